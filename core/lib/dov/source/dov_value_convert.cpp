// Typed access and conversions between the scalar kinds of cDovValue.
#include "dov_value.h"

#include "dov_numeric.h"

#include <boost/lexical_cast.hpp>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace Ivra {

namespace {

// Nearest single-precision number; finite reals beyond its range become infinities
// instead of leaving the conversion undefined.
float to_single(double real) {
    // NaN and infinities fail the isfinite test and take the plain cast, which carries them over.
    // A finite 1e300 lies above FLT_MAX, about 3.4e38, and gives infinity; -1e300 gives minus
    // infinity.
    if (std::isfinite(real) && std::fabs(real) > FLT_MAX)
        return std::copysign(INFINITY, static_cast<float>(real > 0 ? 1 : -1));
    return static_cast<float>(real);
}

} // namespace

// The as_ accessors check the stored kind and refuse what does not fit, while the to_ methods
// below convert. An integer 1 is refused here, though to_bool turns it into true.
bool cDovValue::as_bool() const {
    if (_kind() != BOOLEAN)
        _fail("value is not boolean ");
    return _flag;
}

int64_t cDovValue::as_integer() const {
    if (_kind() != INTEGER)
        _fail("value is not integer ");
    return _integer;
}

double cDovValue::as_float() const {
    if (_kind() == FLOAT)
        return _real;
    // The integer passes through single precision before it is widened, so digits can be lost
    // above 2^24: 16777217 comes back as 16777216.0, where to_double gives 16777217.0.
    if (_kind() == INTEGER)
        return static_cast<double>(static_cast<float>(_integer));
    _fail("value is not float ");
}

// Gives the nearest single-precision number strictly above the value. 0.1 rounds up to about
// 0.10000000149, which is returned as it is; 1.0 is exact, so the result is the float after it,
// about 1.00000012. The integer 16777217 rounds down to 16777216 and steps to 16777218.
float cDovValue::as_float_upper() const {
    double real;
    if (_kind() == FLOAT)
        real = _real;
    else if (_kind() == INTEGER)
        real = static_cast<double>(_integer);
    else
        throw std::invalid_argument("value is not a float or integer");
    float nearest = to_single(real);
    // Compared in double, since narrowing real again would make both sides equal. NaN fails the
    // test and stays NaN through nextafter.
    if (static_cast<double>(nearest) > real)
        return nearest;
    return std::nextafter(nearest, INFINITY);
}

bool cDovValue::to_bool() const {
    switch (_kind()) {
    case NIL: return false;
    // lexical_cast reads a bool as the number 0 or 1, so the text "true" throws bad_lexical_cast.
    case STRING: return boost::lexical_cast<bool>(_text->text);
    case BOOLEAN: return _flag;
    case INTEGER: return _integer != 0;
    case FLOAT: return _real != 0;
    default: _fail("cannot convert aggregates ");
    }
}

int16_t cDovValue::to_short() const {
    switch (_kind()) {
    case NIL: return 0;
    case STRING: {
        // Read as 32 bits: Boost's reader of 16-bit numbers overflows a promoted int on long texts.
        const int32_t wide = boost::lexical_cast<int32_t>(_text->text);
        if (wide < INT16_MIN || wide > INT16_MAX) throw boost::bad_lexical_cast(typeid(std::string), typeid(int16_t));
        return static_cast<int16_t>(wide);
    }
    case BOOLEAN: return _flag ? 1 : 0;
    // Integers wrap to their low 16 bits while texts are range-checked above: the integer 70000
    // gives 4464, the text 70000 throws.
    case INTEGER: return static_cast<int16_t>(static_cast<uint16_t>(_integer));
    case FLOAT:
        return static_cast<int16_t>(static_cast<uint16_t>(detail::dov_truncate_int32(_real)));
    default: _fail("cannot convert aggregates ");
    }
}

int32_t cDovValue::to_int() const {
    switch (_kind()) {
    case NIL: return 0;
    case STRING: return boost::lexical_cast<int32_t>(_text->text);
    case BOOLEAN: return _flag ? 1 : 0;
    // Keeps the low 32 bits, so 4294967297 becomes 1.
    case INTEGER: return static_cast<int32_t>(static_cast<uint32_t>(_integer));
    case FLOAT: return detail::dov_truncate_int32(_real);
    default: _fail("cannot convert aggregates ");
    }
}

int64_t cDovValue::to_integer() const {
    switch (_kind()) {
    case NIL: return 0;
    case STRING: return boost::lexical_cast<int64_t>(_text->text);
    case BOOLEAN: return _flag ? 1 : 0;
    case INTEGER: return _integer;
    case FLOAT: return detail::dov_truncate_int64(_real);
    default: _fail("cannot convert aggregates ");
    }
}

float cDovValue::to_float() const {
    switch (_kind()) {
    case NIL: return 0;
    case STRING: return boost::lexical_cast<float>(_text->text);
    case BOOLEAN: return _flag ? 1 : 0;
    case INTEGER: return static_cast<float>(_integer);
    case FLOAT: return to_single(_real);
    default: _fail("cannot convert aggregates ");
    }
}

double cDovValue::to_double() const {
    switch (_kind()) {
    case NIL: return 0;
    case STRING: return boost::lexical_cast<double>(_text->text);
    case BOOLEAN: return _flag ? 1 : 0;
    case INTEGER: return static_cast<double>(_integer);
    case FLOAT: return _real;
    default: _fail("cannot convert aggregates ");
    }
}

std::string cDovValue::to_string() const {
    switch (_kind()) {
    case NIL: return "nil";
    case STRING: return _text->text;
    case BOOLEAN: return _flag ? "1" : "0";
    case INTEGER: return std::to_string(_integer);
    case FLOAT: {
        double real = _real;
        if (std::isnan(real))
            return std::signbit(real) ? "-nan" : "nan";
        if (std::isinf(real))
            return real < 0 ? "-inf" : "inf";
        // As "%.17g" writes it (the standard defines it so), without printf's cost.
        char buffer[40];
        // Seventeen significant digits are enough to read the same double back; 0.1 comes out as
        // 0.10000000000000001. A long result such as -1.7976931348623157e+308 takes 24 characters,
        // so the buffer suffices and the error code is not consulted.
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, real, std::chars_format::general, 17).ptr);
    }
    default: _fail("cannot convert aggregates at ");
    }
}

} // namespace Ivra
