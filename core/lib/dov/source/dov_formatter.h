// cDovFormatter: writes a Dov object as indented text that the reader reads back.
#pragma once

#include "dov_value.h"

#include <cstddef>
#include <iosfwd>
#include <string>

namespace Ivra {

class cDovFormatter {
public:
    cDovFormatter();
    // Writes an OBJECT as a document (no braces at the root); any other kind writes
    // nothing and logs a warning.
    void write(std::ostream& out, const cDovValue& value) const;

private:
    std::size_t _count_values(const cDovValue& value, std::size_t limit) const;
    void _write_value(std::ostream& out, const cDovValue& value, std::size_t depth, std::size_t parent_count) const;
    void _write_object(std::ostream& out, const cDovValue& value, std::size_t depth, std::size_t parent_count) const;
    void _write_list(std::ostream& out, const cDovValue& value, std::size_t depth, std::size_t parent_count) const;
    void _write_scalar(std::ostream& out, const cDovValue& value, std::size_t spaces) const;
    void _write_quoted(std::ostream& out, const std::string& text) const;

    std::size_t _indent_width;
    std::size_t _multiline_count;
    std::size_t _items_per_line;
};

} // namespace Ivra
