// cDovFormatter: layout of objects, lists and token lists, and the text of scalars.
#include "dov_formatter.h"

#include <glog/logging.h>

#include <ostream>

namespace Ivra {

namespace {

void write_spaces(std::ostream& out, std::size_t count) {
    static const char spaces[] = "                                                                ";
    constexpr std::size_t chunk = sizeof spaces - 1;
    for (; count > chunk; count -= chunk)
        out.write(spaces, chunk);
    out.write(spaces, static_cast<std::streamsize>(count));
}

bool holds_container(const cDovValue& value) {
    auto type = value.get_type();
    return type == cDovValue::LIST || type == cDovValue::OBJECT || type == cDovValue::TOKEN_LIST;
}

// A bare word ends at a blank or a bracket, and one that starts with a quote or a bracket
// reads as something else: such texts are written quoted, or they would not read back.
bool needs_quotes(const std::string& text) {
    if (text.empty() || text[0] == '"')
        return true;
    return text.find_first_of(" \t\n\r\v\f{}<>()") != std::string::npos;
}

void write_quoted_text(std::ostream& out, const std::string& text) {
    out << '"';
    for (char c : text) {
        if (c == '"')
            out << '\\';
        out << c;
    }
    out << '"';
}

} // namespace

cDovFormatter::cDovFormatter() : _indent_width(3), _multiline_count(5), _items_per_line(8) {}

void cDovFormatter::write(std::ostream& out, const cDovValue& value) const {
    if (value.get_type() != cDovValue::OBJECT) {
        LOG(WARNING) << "Passed non-object type dov to cDovFormatter::write(). Ignore it.";
        return;
    }
    _write_value(out, value, 0, 0);
}

// The number of values in the tree (object keys not counted), counted no further than
// limit: layout only asks whether it reaches the multi-line count.
std::size_t cDovFormatter::_count_values(const cDovValue& value, std::size_t limit) const {
    if (!holds_container(value))
        return 1;
    std::size_t count = 1;
    for (const auto& entry : value) {
        if (count >= limit)
            break;
        count += _count_values(entry.second, limit - count);
    }
    return count;
}

void cDovFormatter::_write_value(std::ostream& out, const cDovValue& value, std::size_t depth,
                                 std::size_t parent_count) const {
    switch (value.get_type()) {
    case cDovValue::OBJECT:
        _write_object(out, value, depth, parent_count);
        break;
    case cDovValue::LIST:
    case cDovValue::TOKEN_LIST:
        _write_list(out, value, depth, parent_count);
        break;
    default:
        _write_scalar(out, value, 1);
    }
}

void cDovFormatter::_write_object(std::ostream& out, const cDovValue& value, std::size_t depth,
                                  std::size_t parent_count) const {
    const std::size_t count = _count_values(value, _multiline_count);
    const bool multiline = count >= _multiline_count;
    const bool outer = depth == 0 || parent_count >= _multiline_count;
    const std::size_t indent = depth * _indent_width;
    const bool braced_lines = depth > 0 && multiline;

    if (braced_lines) {
        out << '\n';
        write_spaces(out, indent);
    } else {
        out << ' ';
    }
    if (depth > 0)
        out << '{';
    out << (braced_lines ? '\n' : ' ');
    for (const auto& entry : value) {
        if (outer)
            write_spaces(out, indent);
        else
            out << ' ';
        _write_scalar(out, entry.first, outer ? indent : 1);
        _write_value(out, entry.second, depth + 1, count);
        if (outer)
            out << '\n';
    }
    if (braced_lines) {
        out << '\n';
        write_spaces(out, indent);
        out << "}\n";
    } else if (depth > 0) {
        out << '}';
    }
}

// Elements share lines in groups of _items_per_line when the list spans lines.
void cDovFormatter::_write_list(std::ostream& out, const cDovValue& value, std::size_t depth,
                                std::size_t parent_count) const {
    const bool tokens = value.get_type() == cDovValue::TOKEN_LIST;
    const std::size_t count = _count_values(value, _multiline_count);
    const bool multiline = count >= _multiline_count;
    const bool outer = depth == 0 || parent_count >= _multiline_count;
    const std::size_t indent = depth * _indent_width;

    out << ' ' << (tokens ? '(' : '<') << (multiline ? '\n' : ' ');
    const std::size_t size = value.size();
    std::size_t index = 0;
    for (const auto& entry : value) {
        if (multiline)
            write_spaces(out, indent);
        else
            out << ' ';
        if (tokens && entry.second.is_quoted())
            _write_quoted(out, entry.second.as_string()); // a string literal of code stays one
        else
            _write_value(out, entry.second, depth, count);
        ++index;
        if (outer && multiline && index % _items_per_line == 0 && index < size)
            out << '\n';
    }
    if (multiline) {
        out << '\n';
        write_spaces(out, depth > 0 ? indent - _indent_width : 0);
        out << (tokens ? ')' : '>') << '\n';
    } else {
        out << (tokens ? ')' : '>') << ' ';
    }
}

void cDovFormatter::_write_quoted(std::ostream& out, const std::string& text) const {
    out << ' ';
    write_quoted_text(out, text);
}

void cDovFormatter::_write_scalar(std::ostream& out, const cDovValue& value, std::size_t spaces) const {
    write_spaces(out, spaces);
    switch (value.get_type()) {
    case cDovValue::NIL:
        out << "nil";
        return;
    case cDovValue::STRING:
    case cDovValue::TOKEN: {
        // A token keeps its apostrophe, which marks it again inside a token list.
        if (value.get_type() == cDovValue::TOKEN)
            out << '\'';
        const std::string& text = value.as_string();
        if (needs_quotes(text))
            write_quoted_text(out, text);
        else
            out << text;
        return;
    }
    case cDovValue::BOOLEAN:
        out << (value.as_bool() ? "true" : "false");
        return;
    case cDovValue::INTEGER:
        out << value.as_integer();
        return;
    case cDovValue::FLOAT:
        out << value.as_float();
        return;
    default:
        // Aggregate keys have no text form; nil keeps the document readable.
        LOG(WARNING) << "cDovFormatter: an aggregate used as a key is written as nil";
        out << "nil";
    }
}

} // namespace Ivra
