// exUiException: the exception of the interface code (layouts, widget trees, frames).
#pragma once

#include <exception>
#include <string>

namespace Ivra {

class exUiException : public std::exception {
public:
    explicit exUiException(std::string message) : _message(std::move(message)), _what(_message) {}
    const char* what() const noexcept override { return _what.c_str(); }
    const std::string& message() const { return _message; }

private:
    std::string _message;
    std::string _what;
};

}  // namespace Ivra
