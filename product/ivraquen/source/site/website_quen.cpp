// The state snapshot site: the page's styles and folding script, the sections and the
// entries of types and values with their folding markers.
#include "site/website_quen.h"

#include <cstdio>

#include "context/quen_context.h"
#include "values/quen_var.h"

namespace Ivra {

namespace {

using tDiv = std::shared_ptr<cWebpage::ContentDiv>;

// Must stay equal to the last selector in page_styles, without its dot, or the markers lose their
// pointer cursor.
const char* const hideable = "variableEntryContentHideable";
// The starting styles of foldable blocks. They are the same two settings that toggle_body assigns
// on a click, so a block folded again returns to its first state.
const char* const shown = "display:inherit";
const char* const hidden = "display:none";

// Looks up each id and replaces that element's whole inline style. An id with no element gives
// null and stops the script there, so each id named in an onclick needs its div on the page.
const char* const toggle_body =
    "      for(var i=0; i<openIds.length; ++i) {         document.getElementById(openIds[i]).style = "
    "\"display:inherit\";      }      for(var i=0; i<closeIds.length; ++i) {         "
    "document.getElementById(closeIds[i]).style = \"display:none\";      }";

// toggle_divs(['a', 'b'],['c']): shows the first ids, hides the second.
std::string toggle(const std::vector<std::string>& open, const std::vector<std::string>& close) {
    // The ids go between single quotes without escaping, so they must hold no quote; web_id_text
    // sees to that for names.
    auto list = [](const std::vector<std::string>& ids) {
        std::string text = "[";
        for (size_t i = 0; i < ids.size(); ++i) text += (i ? ", '" : "'") + ids[i] + "'";
        return text + "]";
    };
    return "toggle_divs(" + list(open) + "," + list(close) + ")";
}

// Non-breaking spaces, because a browser would collapse ordinary ones. Depth 2 gives four of them.
std::string indent(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "&nbsp;&nbsp;";
    return text;
}

// Returns the div under its own type, so that content can be added to it.
tDiv new_div(std::string class_name = {}, std::string style = {}, std::string id = {}, std::string onclick = {}) {
    return std::make_shared<cWebpage::ContentDiv>(std::move(class_name), std::move(style), std::move(id),
                                                  std::move(onclick));
}

template <class Parent>
void add_text(Parent& parent, std::string text) {
    parent.add_content(std::make_shared<cWebpage::ContentText>(std::move(text)));
}

// The closed and open markers of prefix p into the entry, its content block into the list.
tDiv add_folding(const tDiv& entry, const tDiv& list, const std::string& p, const std::string& open_text) {
    // The content block goes into the list beside the entry, not inside it, since the entry is a
    // flex row. With the prefix "ab" the ids are "abcd" for the content, "abvc" for the closed
    // marker and "abvo" for the open one.
    const tDiv content = list->add_content(new_div({}, hidden, p + "cd"));
    // The entry starts folded. Clicking this marker shows the open marker and the content and
    // hides itself; the marker made below does the reverse.
    const tDiv closed = entry->add_content(new_div(hideable, shown, p + "vc", toggle({p + "vo", p + "cd"}, {p + "vc"})));
    add_text(*closed, "<font color=\"blue\"> <u>...</u></font>");
    const tDiv open = entry->add_content(new_div(hideable, hidden, p + "vo", toggle({p + "vc"}, {p + "vo", p + "cd"})));
    add_text(*open, open_text);
    return content;
}

cWebpage::tStyles page_styles() {
    const std::pair<const char*, std::string> font{"font-family", "helvetica"};
    auto style = [&](std::map<std::string, std::string> properties) {
        // insert leaves an existing key alone, so a style that brings its own font-family would
        // keep it.
        properties.insert(font);
        return std::make_shared<cWebpage::Style>(std::move(properties));
    };
    return {{"body", style({})},
            {"h1", style({})},
            {".variableEntry", style({{"display", "flex"}, {"margin-bottom", "5px"}})},
            {".variableEntryName", style({})},
            {".variableEntryContent", style({{"flex", "1"}})},
            {".variableEntryContentHideable", style({{"flex", "1"}, {"cursor", "pointer"}})}};
}

std::string type_name_of(const cQuenContextStated& context, uint32_t type_id) {
    // A type the context does not know is shown by its number in hexadecimal, so the id 26 becomes
    // "0x1a". The buffer holds the prefix, eight digits and the terminating zero with room to
    // spare.
    if (const auto* entry = context.find_type_entry(type_id)) return entry->name;
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(type_id));
    return text;
}

}  // namespace

// Turns a name into text that can stand inside an id and a quoted script string. Letters, digits
// and spaces stay; any other byte becomes an underscore and two hexadecimal digits. The underscore
// is encoded too, so "a_b" gives "a_5fb" and different names cannot give the same text.
std::string web_id_text(const std::string& name) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(name.size());
    for (const char c : name) {
        // Made unsigned first, as a byte above 127 could otherwise be negative and the shift below
        // would index outside the digits.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == ' ';
        if (plain) {
            text += c;
        } else {
            text += '_';
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
    }
    return text;
}

// Builds the whole page during construction, so the site is a snapshot that later changes in the
// context do not reach. The context is dereferenced at once and must not be null.
cWebsiteQuen::cWebsiteQuen(std::string name, cQuenContextStated* context)
    : _name(std::move(name)), _context(context) {
    cWebpage::tFunctions functions{
        {"toggle_divs", std::make_shared<cWebpage::Function>(std::vector<std::string>{"openIds", "closeIds"},
                                                             toggle_body)}};
    auto page = std::make_shared<cWebpage>("Quen State Snapshot", page_styles(), std::move(functions), "en");
    get_page("index") = page;

    // Held here so that the listed values outlive the listing.
    const std::map<std::string, tQuenVarPtr> roots = _context->get_all_variables();
    // These maps hold plain pointers into the values that roots keeps alive.
    tNamedValues dictionaries, functions_found, variables;
    for (const auto& [key, value] : roots) {
        // A null value counts as nil and so ends up among the global variables, where add_entry
        // shows it as Nil.
        const uint32_t type = value ? value->get_type_id() : quen_type_nil;
        if (type == quen_type_dictionary) dictionaries.emplace(key, value.get());
        else if (type == quen_type_function || type == quen_type_function_group) functions_found.emplace(key, value.get());
        else variables.emplace(key, value.get());
    }

    const tDiv top = page->add_content(new_div());
    list_types(add_section(top, "Types"));
    list_variables(add_section(top, "Dictionaries"), dictionaries, {}, 0);
    list_variables(add_section(top, "Global Functions"), functions_found, {}, 0);
    list_variables(add_section(top, "Global Variables"), variables, {}, 0);
}

// The folding header of a section into the top block, then its list, which is returned.
cWebsiteQuen::tDiv cWebsiteQuen::add_section(const tDiv& top, const std::string& title) {
    // The header goes inside the h2, while the list is added to the top block after it, so the
    // entries are not part of the heading.
    const tDiv header = new_div();
    top->add_content(std::make_shared<cWebpage::ContentTag>("h2", header));
    // The title "Types" gives the ids TypesOpen, TypesClosed and TypesList, so the titles have to
    // differ from one another.
    const std::string open = title + "Open", closed = title + "Closed", list = title + "List";
    // A section starts folded: the closed title is visible, and the open title and the list are
    // hidden until a click swaps them.
    const tDiv closed_title = header->add_content(new_div(hideable, shown, closed, toggle({open, list}, {closed})));
    add_text(*closed_title, title + " <font color=\"blue\"><u>...</u></font>");
    const tDiv open_title = header->add_content(new_div(hideable, hidden, open, toggle({closed}, {open, list})));
    add_text(*open_title, title);
    return top->add_content(new_div({}, hidden, list));
}

void cWebsiteQuen::list_types(const tDiv& list) {
    for (const auto& [type_id, type] : _context->get_types()) {
        if (!type) continue;
        const tDiv entry = list->add_content(new_div("variableEntry"));
        std::string line = "<i>Type</i> " + quen_html_escape(type->name);
        if (type->constraint_count > 0) {
            line += "&lt;";
            // Parameters are numbered from 1, so a count of 2 is listed as "C1, C2" between the
            // angle brackets.
            for (uint32_t i = 1; i <= type->constraint_count; ++i) line += (i > 1 ? ", C" : "C") + std::to_string(i);
            line += "&gt;";
        }
        add_text(*entry->add_content(new_div("variableEntryName")), line + "&nbsp;");
        const tDiv content =
            add_folding(entry, list, web_id_text(type->name), "<font color=\"#afafaf\"> = (Type)</font>");

        // A type without properties gets no empty list; the methods below are treated the same
        // way.
        if (!type->properties.empty()) {
            std::string members = "<ul>\n";
            for (const auto& [member, definition] : type->properties) {
                members += std::string("<li>") + (definition.writable ? "mutable " : "") + "<i>" +
                           quen_html_escape(type_name_of(*_context, definition.type_id)) + "</i> " +
                           quen_html_escape(member) + "</li>\n";
            }
            add_text(*content, members + "</ul>\n");
        }
        if (!type->methods.empty()) {
            std::string methods = "<ul>\n";
            for (const auto& [id, method] : type->methods) {
                if (!method) continue;
                // The method's name is escaped here, but its signature is added as it comes and so
                // has to be HTML already.
                methods += "<li><i>Function</i> <b>" + quen_html_escape(method->get_name()) + "</b>" +
                           method->get_html_signature(*_context) + "</li>\n";
            }
            add_text(*content, methods + "</ul>\n");
        }
    }
}

void cWebsiteQuen::list_variables(const tDiv& list, const tNamedValues& values, const std::string& prefix,
                                  int depth) {
    for (const auto& [name, value] : values) add_entry(list, value, &name, prefix, depth);
}

void cWebsiteQuen::list_elements(const tDiv& list, const std::vector<cQuenVar*>& values, const std::string& prefix,
                                 int depth) {
    // The index becomes part of the prefix, so the first element under "list" gets "list0". It is
    // passed without a name, and add_entry then uses the prefix unchanged.
    for (size_t i = 0; i < values.size(); ++i) add_entry(list, values[i], nullptr, prefix + std::to_string(i), depth);
}

// One entry: a named one extends the prefix by its name, an element came with its index.
// A missing value is shown as Nil.
void cWebsiteQuen::add_entry(const tDiv& list, cQuenVar* value, const std::string* name, const std::string& prefix,
                             int depth) {
    const tDiv entry = list->add_content(new_div("variableEntry"));
    std::string line = indent(depth) + "<i>" + quen_html_escape(value ? value->get_type_name() : "Nil") + "</i>";
    if (name) line += "&nbsp;<b>" + quen_html_escape(*name) + "</b>";
    // Added without escaping, unlike the type name and the variable's name, so it has to be ready
    // HTML.
    if (value) line += value->describe_type_parameters(*_context);
    add_text(*entry->add_content(new_div("variableEntryName")), line + "&nbsp;");
    // Prefixes grow along the path to the value: the member "x" of the variable "d" has "dx", and
    // the first element of that member "dx0".
    add_details(value, entry, list, name ? prefix + web_id_text(*name) : prefix, depth);
}

void cWebsiteQuen::add_details(cQuenVar* value, const tDiv& entry, const tDiv& list, const std::string& prefix,
                               int depth) {
    // Nested values come back here through list_variables or list_elements and add_entry. The
    // guard is a local, so it is held for as long as the deeper calls run, and the check is made
    // before this level adds anything. An exception from it leaves the constructor, and
    // write_state_page then reports that no page was written.
    const cQuenNestingGuard guard;
    guard.require(*_context, "the state page");
    std::string summary = value ? value->describe_summary(*_context) : std::string();
    // Nil and a missing value keep their empty summary; any other value without one is labelled as
    // an object.
    if (summary.empty() && value && value->get_type_id() != quen_type_nil)
        summary = "<font color=\"#afafaf\"> = (Object)</font>";

    tDiv content;
    // The summary of an expandable value sits in the open marker, so it appears once the entry is
    // unfolded. For other values it is visible from the start and no folding markers are made.
    if (value && value->is_expandable()) {
        content = add_folding(entry, list, prefix, summary);
    } else {
        content = list->add_content(new_div({}, hidden, prefix + "cd"));
        add_text(*entry->add_content(new_div("variableEntryContent", shown)), summary);
    }
    // A missing value is done once its row and empty content block exist; everything below
    // dereferences it.
    if (!value) return;
    if (!value->get_description().empty()) {
        add_text(*content, indent(depth) + "//<font color=\"#7f007f\"> " + quen_html_escape(value->get_description()) +
                               "</font>");
    }
    // Goes into the page as it is, whereas the description above is escaped.
    const std::string detail = value->describe_content(*_context);
    if (!detail.empty()) add_text(*content, detail);
    // Members and elements both go into this value's content block, one level deeper, so folding
    // the value hides them too. A value may have both kinds, and the members come first.
    const tNamedValues members = value->get_named_children();
    if (!members.empty()) list_variables(content, members, prefix, depth + 1);
    const std::vector<cQuenVar*> elements = value->get_children();
    if (!elements.empty()) list_elements(content, elements, prefix, depth + 1);
}

}  // namespace Ivra
