// Writing of cWebpage and its content items, one element per line.
#include "site/webpage.h"

namespace Ivra {

// Prints a page as HTML text by walking its tree of content items. The page writes its head,
// styles and script functions first and then its body items at depth 2; a div passes its children
// a depth two greater, while a tag hands its own depth on. Depth is a number of spaces, and zero
// or less writes none. Nothing is escaped on the way, so whoever builds the items must do that.
void cWebpage::_Content::write_indent(std::ostream& out, int depth) {
    if (depth > 0) out << std::string(static_cast<size_t>(depth), ' ');
}

void cWebpage::ContentText::write(std::ostream& out, int depth) const {
    write_indent(out, depth);
    out << _text << '\n';
}

// The child ends its own line, so the closing tag starts a new one. Without a child the closing
// tag follows on the same line, after the indent.
void cWebpage::ContentTag::write(std::ostream& out, int depth) const {
    write_indent(out, depth);
    out << '<' << _tag << '>';
    // The child's own indent follows the opening tag on its line.
    if (_child) _child->write(out, depth);
    write_indent(out, depth);
    out << "</" << _tag << ">\n";
}

void cWebpage::ContentDiv::write(std::ostream& out, int depth) const {
    write_indent(out, depth);
    out << "<div";
    // Pointers avoid copying the strings. A value is written between double quotes, so it must not
    // contain one itself; the onclick calls use single quotes for that reason.
    const std::pair<const char*, const std::string*> attributes[] = {
        {"class", &_class}, {"style", &_style}, {"id", &_id}, {"onclick", &_onclick}};
    for (const auto& [name, value] : attributes)
        if (!value->empty()) out << ' ' << name << "=\"" << *value << '"';
    out << ">\n";
    for (const tContentPtr& child : _children) child->write(out, depth + 2);
    write_indent(out, depth);
    out << "</div>\n";
}

void cWebpage::write(std::ostream& out) const {
    out << "<!DOCTYPE html>\n"
        << "<html lang=\"" << _language << "\">\n"
        << "<head>\n"
        << "<title>" << _title << "</title>\n"
        << "<meta charset=\"utf-8\"/>\n"
        << "<style type=\"text/css\">\n";
    // The map is sorted by selector, so equal styles are written in the same order each time. A
    // null style still gives an empty rule, whereas a null function below is left out altogether.
    for (const auto& [selector, style] : _styles) {
        out << selector << " {\n";
        if (style)
            for (const auto& [name, value] : style->properties) out << "  " << name << ": " << value << ";\n";
        out << "}\n";
    }
    out << "</style>\n"
        << "<script>\n";
    for (const auto& [name, function] : _functions) {
        if (!function) continue;
        out << "  function " << name << '(';
        // The separator goes before each parameter but the first, so openIds and closeIds come out
        // as "openIds, closeIds".
        for (size_t i = 0; i < function->parameters.size(); ++i) out << (i ? ", " : "") << function->parameters[i];
        out << " ) { " << function->body << " }\n";
    }
    out << "</script>\n"
        << "</head>\n"
        << "<body>\n";
    for (const tContentPtr& item : _body) item->write(out, 2);
    out << "</body>\n"
        << "</html>\n";
}

}  // namespace Ivra
