#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace pennywren {

// What kind of failure a Status reports, so callers can act on it without
// reading the message.
enum class StatusCode {
    Ok,
    Failed,     // anything the other codes do not name
    NotFound,   // a file, row or setting that is not there
    Busy,       // another program holds the file
    Damaged,    // a file that is not what it should be
    Refused,    // input or an action the rules do not allow
    Cancelled,  // the user said no
    IoError,    // the disk or the system failed
};

// The outcome of an operation that can fail. A failed Status carries a code and
// a message meant for the user; callers must look at it, never drop it.
class [[nodiscard]] Status {
  public:
    static Status ok() { return Status(); }
    static Status error(std::string message) { return {StatusCode::Failed, std::move(message)}; }
    static Status notFound(std::string message) {
        return {StatusCode::NotFound, std::move(message)};
    }
    static Status busy(std::string message) { return {StatusCode::Busy, std::move(message)}; }
    static Status damaged(std::string message) { return {StatusCode::Damaged, std::move(message)}; }
    static Status refused(std::string message) { return {StatusCode::Refused, std::move(message)}; }
    static Status cancelled(std::string message) {
        return {StatusCode::Cancelled, std::move(message)};
    }
    static Status ioError(std::string message) { return {StatusCode::IoError, std::move(message)}; }

    bool isOk() const { return code_ == StatusCode::Ok; }
    explicit operator bool() const { return isOk(); }
    StatusCode code() const { return code_; }
    const std::string& message() const { return message_; }
    // The same failure with more said in front of its message.
    Status withContext(const std::string& context) const {
        return isOk() ? *this : Status(code_, context + message_);
    }

  private:
    Status() = default;
    Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {}
    StatusCode code_ = StatusCode::Ok;
    std::string message_;
};

// A value or the Status that explains why there is none. Reading the value of
// a failure is a programming error that stops the program with its message.
template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)), status_(Status::ok()) {}
    Result(Status failure) : status_(std::move(failure)) {
        if (status_.isOk()) status_ = Status::error("没有结果");
    }

    bool isOk() const { return value_.has_value(); }
    explicit operator bool() const { return isOk(); }
    const Status& status() const { return status_; }
    const T& value() const& { return checked(); }
    T& value() & { return checked(); }
    T&& value() && { return std::move(checked()); }
    const T* operator->() const { return &checked(); }
    T* operator->() { return &checked(); }
    const T& operator*() const& { return checked(); }
    T& operator*() & { return checked(); }

  private:
    const T& checked() const {
        if (!value_) failWithoutValue();
        return *value_;
    }
    T& checked() {
        if (!value_) failWithoutValue();
        return *value_;
    }
    [[noreturn]] void failWithoutValue() const {
        std::fprintf(stderr, "Result read without a value: %s\n", status_.message().c_str());
        std::abort();
    }

    std::optional<T> value_;
    Status status_;
};

}  // namespace pennywren
