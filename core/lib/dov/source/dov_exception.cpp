// cDovException: message plus " at line:L column:C".
#include "dov_exception.h"

namespace Ivra {

cDovException::cDovException(std::string message, int64_t line, int64_t column)
    : _message(std::move(message)), _line(line), _column(column) {
    _what = _message + " at line:" + std::to_string(line) + " column:" + std::to_string(column);
}

const char* cDovException::what() const noexcept { return _what.c_str(); }

} // namespace Ivra
