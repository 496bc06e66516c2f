// The condition language: elements with parenthesised parts parsed recursively, then
// comparisons, negation, '&' and '|', each its own level, and the check of the result.
#include "formula_elements.h"
#include "formula_nodes.h"
#include "util/strings.h"
#include "vessik_report.h"

namespace Ivra::Vessik::Formulae::detail {

namespace {

// Parses condition text into a tree of condition nodes. parse_condition_at first flattens the text
// into a list of elements, calling itself for each parenthesised part, and then reduces that list
// in place. The order of the passes is the operator precedence, so a later pass finds the results
// of earlier ones as its operands. The flag ok travels through the passes: once it is false
// nothing more is combined, yet the remaining operators are still checked, so one parse can report
// several errors. Success needs a single element at the end.
constexpr Placement COMPARISON_PLACEMENT = {true, FormulaElement::CONDITION, "conditional"};
// '!' has no left operand, so its head flag is false and only the element after it is checked.
constexpr Placement NEGATION_PLACEMENT = {false, FormulaElement::SOLVER, "solver"};
constexpr Placement JUNCTION_PLACEMENT = {true, FormulaElement::SOLVER, "solver"};
// These ids are positions in the CONDITION_OPERATORS table, so they must change along with its
// order.
constexpr int NOT = 0;
constexpr int FIRST_COMPARISON = 3;
constexpr int LAST_COMPARISON = 8;

// Step 1. False when a parenthesised part does not parse, which fails the whole condition.
bool condition_read_elements(const std::string& text, int depth, Elements& elements) {
    const auto part = [&](const std::string& inner) {
        // The inner text comes without its own parentheses, and depth + 1 is what lets
        // nesting_too_deep end the recursion.
        ConditionalPtr condition = parse_condition_at(inner, depth + 1);
        if (!condition) return false;
        elements.push_back(std::make_shared<FormulaElementCondition>(std::move(condition)));
        return true;
    };
    const auto top = [&](std::size_t& i, std::string& temp) {
        const char c = text[i];
        if (c == '!' || c == '=' || c == '[' || c == ']') {
            flush_temp(elements, temp);
            std::string op(1, c);
            // An '=' directly after joins the operator, and ++i keeps the scan from reading it
            // again: "a!=b" gives a, "!=", b, while "!a" gives "!" and a. A blank between the two
            // keeps them apart.
            if (i + 1 < text.size() && text[i + 1] == '=') {
                op += '=';
                ++i;
            } else {
                VESSIK_ASSERT(c != '=',
                              "Conditional encountered a single '=' sign in - which is unsupported - while parsing "
                              "condition ",
                              text);
            }
            elements.push_back(std::make_shared<FormulaElementOperator>(std::move(op)));
        } else if (c == '&' || c == '|') {
            flush_temp(elements, temp);
            elements.push_back(std::make_shared<FormulaElementOperator>(std::string(1, c)));
        } else {
            // Blanks never reach this point and do not end a word, so "a b" collects as "ab".
            temp += c;
        }
    };
    return scan_elements(text, elements, part, top);
}

int operator_id(const FormulaElement& element, const std::string& text) {
    const auto& table = CONDITION_OPERATORS();
    const std::string& op = operator_text(element);
    const int id = index_of(op, table.data(), static_cast<unsigned>(table.size()), UNUSED);
    VESSIK_ASSERT(id != UNUSED, "Operator ", op, " not understood while parsing condition ", text);
    return id;
}

// Step 2. Like every step, it combines nothing once a check has failed, but still reports.
bool combine_comparisons(Elements& elements, bool ok, const std::string& text) {
    for (std::size_t j = 0; j < elements.size(); ++j) {
        if (elements[j]->type != FormulaElement::OPERATOR) continue;
        const int id = operator_id(*elements[j], text);
        if (id < FIRST_COMPARISON || id > LAST_COMPARISON) continue;
        if (!check_placement(elements, j, operator_text(*elements[j]), COMPARISON_PLACEMENT, "condition", text)) {
            ok = false;
            continue;
        }
        if (!ok) continue;
        // Plain words become numbers or variables only here, since the same word beside '&' would
        // have to become a condition.
        SolverPtr left = solver_of(*elements[j - 1], text);
        SolverPtr right = solver_of(*elements[j + 1], text);
        if (!left || !right) {
            ok = false;
            continue;
        }
        combine(elements, j, std::make_shared<FormulaElementCondition>(
                                 std::make_shared<ConditionalCompare>(id, std::move(left), std::move(right))));
        // The result sits at j - 1 and the list is two shorter, so after the loop's ++j the next
        // element looked at is the one following the result. The placement check has already
        // ensured j >= 1, so this cannot wrap below 0.
        --j;
    }
    return ok;
}

// Step 3: '!' takes the element after it.
bool combine_negations(Elements& elements, bool ok, const std::string& text) {
    for (std::size_t j = 0; j < elements.size(); ++j) {
        if (elements[j]->type != FormulaElement::OPERATOR) continue;
        if (operator_id(*elements[j], text) != NOT) continue;
        // The element after '!' must already be an operand: "!!a" fails because one operator
        // precedes another, while "!(!a)" works because the inner part was parsed on its own.
        if (!check_placement(elements, j, operator_text(*elements[j]), NEGATION_PLACEMENT, "condition", text)) {
            ok = false;
            continue;
        }
        if (!ok) continue;
        ConditionalPtr operand = condition_of(*elements[j + 1], "condition", text);
        if (!operand) {
            ok = false;
            continue;
        }
        elements[j] = std::make_shared<FormulaElementCondition>(std::make_shared<ConditionalNot>(std::move(operand)));
        // Only the operand is removed, as the result took the place of '!'; j already stands on it
        // and needs no step back.
        elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(j + 1));
    }
    return ok;
}

// Step 4, for "&" and then "|".
bool combine_junctions(Elements& elements, const std::string& op, bool ok, const std::string& text) {
    for (std::size_t j = 0; j < elements.size(); ++j) {
        if (elements[j]->type != FormulaElement::OPERATOR || operator_text(*elements[j]) != op) continue;
        if (!check_placement(elements, j, op, JUNCTION_PLACEMENT, "condition", text)) {
            ok = false;
            continue;
        }
        if (!ok) continue;
        ConditionalPtr left = condition_of(*elements[j - 1], "forumla", text);
        ConditionalPtr right = condition_of(*elements[j + 1], "forumla", text);
        if (!left || !right) {
            ok = false;
            continue;
        }
        ConditionalPtr made;
        if (op == "&")
            made = std::make_shared<ConditionalAnd>(std::move(left), std::move(right));
        else
            made = std::make_shared<ConditionalOr>(std::move(left), std::move(right));
        // Combining from the left groups equal operators to the left: "a&b&c" becomes (a&b)&c.
        combine(elements, j, std::make_shared<FormulaElementCondition>(std::move(made)));
        --j;
    }
    return ok;
}

}  // namespace

ConditionalPtr parse_condition_at(const std::string& text, int depth) {
    if (nesting_too_deep(text, depth)) return nullptr;
    Elements elements;
    if (!condition_read_elements(text, depth, elements)) return nullptr;
    // Comparisons come first, so '!' in front of one negates the whole comparison, and "a|b&c" is
    // read as a|(b&c).
    bool ok = combine_comparisons(elements, true, text);
    ok = combine_negations(elements, ok, text);
    ok = combine_junctions(elements, "&", ok, text);
    ok = combine_junctions(elements, "|", ok, text);
    if (!ok) return nullptr;

    VESSIK_ASSERT(elements.size() == 1, "Singular result not obtained while parsing condition ", text);
    // Empty text leaves no element and "(a)(b)" leaves two with no operator between them; both
    // fail here.
    if (elements.size() != 1) return nullptr;
    // A lone word was no operator's operand, so nothing has converted it yet.
    if (elements[0]->type == FormulaElement::UNSORTED)
        return static_cast<const FormulaElementUnsorted&>(*elements[0]).export_condition();
    VESSIK_ASSERT(elements[0]->type == FormulaElement::CONDITION,
                  "Non-Conditional result recieved while parsing formula ", text);
    if (elements[0]->type != FormulaElement::CONDITION) return nullptr;
    return static_cast<const FormulaElementCondition&>(*elements[0]).condition;
}

}  // namespace Ivra::Vessik::Formulae::detail
