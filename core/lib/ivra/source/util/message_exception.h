// exMessageException: an exception that carries its message text, the base of the engine's own.
#pragma once

#include <exception>
#include <string>

namespace Ivra {

class exMessageException : public std::exception {
public:
    explicit exMessageException(std::string message) : _message(std::move(message)) {}
    const char* what() const noexcept override { return _message.c_str(); }
    const std::string& message() const { return _message; }

private:
    std::string _message;
};

}  // namespace Ivra
