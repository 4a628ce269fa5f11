#pragma once

#include <cstddef>
#include <string_view>

namespace pennywren {

// A file the program carries inside itself.
struct EmbeddedFile {
    const char* name;
    const unsigned char* data;
    std::size_t size;

    std::string_view bytes() const { return {reinterpret_cast<const char*>(data), size}; }
};

}  // namespace pennywren
