#pragma once

#include <exception>
#include <string>

// Base of every failure the program reports itself. The message is UTF-8, as every text
// inside the program.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    ~Exception() override;

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};
