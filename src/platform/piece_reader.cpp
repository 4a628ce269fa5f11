/*
 * Reads a file front to back into one reused buffer of the chosen piece size. It counts the bytes
 * handed out so far, so progress can be given against the size taken when the file was opened.
 */
#include "platform/piece_reader.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/failure_reasons.h"

namespace pennywren {

namespace {

Status readFailure(const std::string& path) {
    const int error = errno;
    const std::string message = "无法读取文件 " + path + ": " + systemReason(error);
    return error == ENOENT ? Status::notFound(message) : Status::ioError(message);
}

}  // namespace

Result<PieceReader> PieceReader::open(const std::string& path, std::size_t pieceSize) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return readFailure(path);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // When the size cannot be found it counts as 0, and share then reports the file as wholly
    // read.
    return PieceReader(path, std::move(in), pieceSize, error ? 0 : size);
}

Result<std::string_view> PieceReader::next() {
    in_.read(piece_.data(), static_cast<std::streamsize>(piece_.size()));
    // A short last read sets eof and fail but not bad, so only bad is a failure; gcount still
    // gives the bytes that arrived.
    if (in_.bad()) return readFailure(path_);
    const auto count = static_cast<std::size_t>(in_.gcount());
    done_ += count;
    return std::string_view(piece_.data(), count);
}

double PieceReader::share() const {
    return size_ == 0 ? 1.0
                      : std::min(1.0, static_cast<double>(done_) / static_cast<double>(size_));
}

}  // namespace pennywren
