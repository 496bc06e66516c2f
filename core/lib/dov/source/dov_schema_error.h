// Errors of schema documents and schema building.
#pragma once

#include <exception>
#include <string>

namespace Ivra {

class exDuplicateField : public std::exception {
public:
    explicit exDuplicateField(std::string text) : _text(std::move(text)) {}
    const char* what() const noexcept override { return _text.c_str(); }

private:
    std::string _text;
};

class exMalformedSchema : public std::exception {
public:
    explicit exMalformedSchema(const std::string& message) : _text("Malformed schema: " + message) {}
    const char* what() const noexcept override { return _text.c_str(); }

private:
    std::string _text;
};

}  // namespace Ivra
