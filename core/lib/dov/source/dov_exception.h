// cDovException and its subclasses: Dov text errors with the line and column where they occur.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace Ivra {

class cDovException : public std::exception {
public:
    cDovException(std::string message, int64_t line, int64_t column);
    const char* what() const noexcept override;
    const std::string& message() const { return _message; }
    int64_t line() const { return _line; }
    int64_t column() const { return _column; }

private:
    std::string _message;
    std::string _what;
    int64_t _line;
    int64_t _column;
};

class exDovIdentTooLong : public cDovException {
public:
    exDovIdentTooLong(int64_t line, int64_t column) : cDovException("Overlong identifier", line, column) {}
};

class exDovUnknownToken : public cDovException {
public:
    exDovUnknownToken(int64_t line, int64_t column) : cDovException("Unknown token", line, column) {}
};

class exDovUnterminatedValue : public cDovException {
public:
    exDovUnterminatedValue(int64_t line, int64_t column)
        : cDovException("Unterminated list or object at EOF", line, column) {}
};

// Aggregates nested deeper than the reader allows (it recurses once per level).
class exDovNestingTooDeep : public cDovException {
public:
    static constexpr int max_depth = 1000;
    exDovNestingTooDeep(int64_t line, int64_t column)
        : cDovException("Nesting deeper than 1000 levels", line, column) {}
};

} // namespace Ivra
