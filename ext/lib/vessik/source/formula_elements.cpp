// What the formula and condition parsers share: operands from elements, the operator
// placement checks, and the nesting limit.
#include "formula_elements.h"

#include <string_view>

#include "formula_nodes.h"
#include "util/strings.h"
#include "vessik_report.h"

using namespace Ivra::Vessik::Formulae;

// Supplies the shared steps of parsing: entry points that start at depth 0, the nesting limit,
// helpers for the scan, operator checks and the conversion of list elements into operands. The
// condition parser checks an operator's placement first, then converts its neighbours, and calls
// combine last. Unsorted text is converted only when an operand is needed, so the same word can
// end up as a variable or as a condition. Failures come back as false or an empty pointer, which
// the caller must test before going on.
SolverPtr FormulaElementUnsorted::export_solver() const {
    VESSIK_ASSERT(!text.empty(), "Cannot export solver for null unsorted formula element");
    // One other character makes the whole text a variable: "-2.5" is a number, but "1e5" and "+5"
    // are variables, and "a.b" is split into the parts a and b.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) {
            std::vector<std::string> parts;
            Ivra::split(parts, text, ".");
            return std::make_shared<SolverVariable>(std::move(parts));
        }
    return std::make_shared<SolverStatic>(static_cast<float>(Ivra::to_real(text)));
}

ConditionalPtr FormulaElementUnsorted::export_condition() const {
    VESSIK_ASSERT(!text.empty(), "Cannot export solver for null unsorted formula element");
    const std::string lower = Ivra::to_lower(text);
    if (lower == "true" || lower == "y") return std::make_shared<ConditionalStatic>(true);
    if (lower == "false" || lower == "n") return std::make_shared<ConditionalStatic>(false);
    // The lower-case copy serves only the tests above; the name keeps its own case. "yes" is not a
    // constant and ends up here.
    return std::make_shared<ConditionalString>(text);
}

namespace Ivra::Vessik::Formulae {

SolverPtr parse_formula(const std::string& text) { return detail::parse_formula_at(text, 0); }
ConditionalPtr parse_condition(const std::string& text) { return detail::parse_condition_at(text, 0); }

namespace detail {

bool nesting_too_deep(const std::string& text, int depth) {
    // A depth equal to MAX_NESTING is still allowed; the first level beyond it is refused.
    if (depth <= MAX_NESTING) return false;
    VESSIK_ASSERT(false, "Nesting deeper than ", MAX_NESTING, " levels while parsing ", text);
    return true;
}

bool is_blank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

void flush_temp(Elements& elements, std::string& temp) {
    if (!temp.empty()) elements.push_back(std::make_shared<FormulaElementUnsorted>(std::move(temp)));
    // A moved-from string has unspecified contents, so this clear is what guarantees an empty
    // start for the next word.
    temp.clear();
}

const std::string& operator_text(const FormulaElement& element) {
    // The cast is unchecked: the caller must have tested that the type is OPERATOR.
    return static_cast<const FormulaElementOperator&>(element).text;
}

bool check_placement(const Elements& elements, std::size_t j, const std::string& op, const Placement& rules,
                     const char* language, const std::string& text) {
    const bool first = j == 0;
    const bool last = j + 1 == elements.size();
    const FormulaElement* left = first ? nullptr : elements[j - 1].get();
    const FormulaElement* right = last ? nullptr : elements[j + 1].get();
    // Checks do not stop at the first failure, so one operator can log several reports.
    bool placed = true;
    // The report's texts are made only for a failed check.
    const auto check = [&](bool ok, std::string_view what) {
        VESSIK_ASSERT(ok, "Operator ", op, " found ", what, " while parsing ", language, " ", text);
        placed = placed && ok;
    };
    if (rules.head) check(!first, "at the head of the element list");
    check(!last, "at the tail of the element list");
    // Without the head rule the left side is ignored, which is what lets '!' follow another
    // operator, as in "a&!b".
    if (rules.head && left && left->type == FormulaElement::OPERATOR)
        check(false, "trailing another operator " + operator_text(*left));
    if (right && right->type == FormulaElement::OPERATOR) check(false, "preceding another operator " + operator_text(*right));
    // For a comparison the foreign type is a condition, so a parenthesised part on either side of
    // it is refused.
    if (rules.head && left && left->type == rules.foreign)
        check(false, std::string("trailing a ") + rules.foreignName + " expression");
    if (right && right->type == rules.foreign) check(false, std::string("preceding a ") + rules.foreignName + " expression");
    return placed;
}

SolverPtr solver_of(const FormulaElement& element, const std::string& text) {
    // The type number is the only record of an element's kind, as the base has no virtual
    // functions; each cast here depends on the test before it.
    if (element.type == FormulaElement::SOLVER) return static_cast<const FormulaElementSolver&>(element).solver;
    if (element.type == FormulaElement::UNSORTED)
        return static_cast<const FormulaElementUnsorted&>(element).export_solver();
    VESSIK_ASSERT(false, "Bad formula element type ", element.type, " while parsing forumla ", text);
    return nullptr;
}

ConditionalPtr condition_of(const FormulaElement& element, const char* language, const std::string& text) {
    if (element.type == FormulaElement::CONDITION)
        return static_cast<const FormulaElementCondition&>(element).condition;
    if (element.type == FormulaElement::UNSORTED)
        return static_cast<const FormulaElementUnsorted&>(element).export_condition();
    VESSIK_ASSERT(false, "Bad formula element type ", element.type, " while parsing ", language, " ", text);
    return nullptr;
}

void combine(Elements& elements, std::size_t j, std::shared_ptr<FormulaElement> made) {
    // The operator must have a neighbour on both sides. The result overwrites the left one, then
    // the operator and the right one go: [a, op, b, x] with j = 1 becomes [made, x].
    elements[j - 1] = std::move(made);
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(j), elements.begin() + static_cast<std::ptrdiff_t>(j + 2));
}

}  // namespace detail
}  // namespace Ivra::Vessik::Formulae
