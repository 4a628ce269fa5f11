.PHONY: run test test-asan build bench install package fuzz clean

PREFIX ?= /usr/local

build:
	./scripts/setup.sh

run: build
	./scripts/run.sh

test: build
	cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel 2

bench: build
	./build/bench/pennywren_bench
	./bench/end_to_end.sh build
	./bench/diary_open.sh build
	./bench/delete_undo.sh build
	./bench/photo_memory.sh build
	./bench/csv_import.sh build
	./bench/migration.sh build
	./bench/sharing.sh build

install: build
	cmake --install build --prefix $(PREFIX)

package: build
	cd build && cpack -G DEB

test-asan:
	./scripts/test_asan.sh

fuzz: build
	./fuzz/run.sh

clean:
	rm -rf build build-asan build-fuzz
