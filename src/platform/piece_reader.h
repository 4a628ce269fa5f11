#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// A file read from its start to its end in pieces, one piece held at a time.
class PieceReader {
  public:
    static Result<PieceReader> open(const std::string& path, std::size_t pieceSize);

    // The next piece, valid until the next call; empty at the end.
    Result<std::string_view> next();
    // How much of the file has been read, from 0 to 1.
    double share() const;

  private:
    PieceReader(std::string path, std::ifstream in, std::size_t pieceSize, std::uint64_t size)
        : path_(std::move(path)), in_(std::move(in)), piece_(pieceSize, '\0'), size_(size) {}

    std::string path_;
    std::ifstream in_;
    std::string piece_;
    std::uint64_t size_;
    std::uint64_t done_ = 0;
};

}  // namespace pennywren
