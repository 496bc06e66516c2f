// The formula language: a ternary split, a flat element list with parenthesised parts parsed
// recursively, one combining pass per operator character, and the check of the result.
#include "formula_elements.h"
#include "formula_nodes.h"
#include "vessik_report.h"

#include <vector>

namespace Ivra::Vessik::Formulae::detail {

namespace {

constexpr const char* PASS_ORDER = "~#@^%*/+-";
constexpr Placement FORMULA_PLACEMENT = {true, FormulaElement::CONDITION, "conditional"};

int operator_index(char c) {
    for (std::size_t i = 0; i < FORMULA_OPERATORS.size(); ++i)
        if (FORMULA_OPERATORS[i] == c) return static_cast<int>(i);
    return UNUSED;
}

// Step 1: the first ':' at depth 0 splits at the last '?' before it. Sets `split` when the
// text was a ternary; its result is then the whole parse.
SolverPtr split_ternary(const std::string& text, int depth, bool& split) {
    int parenDepth = 0;
    long ternaryPoint = UNUSED;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') {
            ++parenDepth;
        } else if (c == ')') {
            --parenDepth;
            VESSIK_ASSERT(parenDepth >= 0, "Too many closing parenthesis in formula ", text);
        } else if (c == '?' && parenDepth == 0) {
            ternaryPoint = static_cast<long>(i);
        } else if (c == ':' && parenDepth == 0) {
            split = true;
            VESSIK_ASSERT(ternaryPoint != UNUSED, ": operator detected with no previous ? operator in formula ", text);
            // Without a '?' the condition is the whole text and the true branch all before ':'.
            const std::size_t start = static_cast<std::size_t>(ternaryPoint + 1);
            const std::string condition = ternaryPoint == UNUSED ? text : text.substr(0, static_cast<std::size_t>(ternaryPoint));
            const ConditionalPtr test = parse_condition_at(condition, depth + 1);
            if (!test) return nullptr;
            const SolverPtr whenTrue = parse_formula_at(text.substr(start, i - start), depth + 1);
            if (!whenTrue) return nullptr;
            const SolverPtr whenFalse = parse_formula_at(text.substr(i + 1), depth + 1);
            if (!whenFalse) return nullptr;
            return std::make_shared<SolverConditional>(test, whenTrue, whenFalse);
        }
    }
    VESSIK_ASSERT(ternaryPoint == UNUSED, "Unmatched Ternary operator found in formula ", text);
    VESSIK_ASSERT(parenDepth == 0, "Unmatched parenthesis found in formula ", text);
    return nullptr;
}

void add_infix(Elements& elements, std::string& temp, char c, const std::string& text) {
    VESSIK_ASSERT(!elements.empty() || !temp.empty(),
                  "Attempting to add operator other than types: { '(', '-' } to head of formula elements in formula ",
                  text);
    VESSIK_ASSERT((!elements.empty() && elements.back()->type != FormulaElement::OPERATOR) || !temp.empty(),
                  "Attempting to add operator other than types: { '(', '-' } directly after another operator ",
                  text);
    flush_temp(elements, temp);
    elements.push_back(std::make_shared<FormulaElementOperator>(std::string(1, c)));
}

// Step 2; false when a parenthesised part does not parse, which fails the whole formula. The
// places of the sign minuses go to `signs`, in order.
bool formula_read_elements(const std::string& text, int depth, Elements& elements, std::vector<std::size_t>& signs) {
    const auto part = [&](const std::string& inner) {
        SolverPtr solver = parse_formula_at(inner, depth + 1);
        if (!solver) return false;
        elements.push_back(std::make_shared<FormulaElementSolver>(std::move(solver)));
        return true;
    };
    const auto top = [&](std::size_t i, std::string& temp) {
        const char c = text[i];
        if (c == '-' && temp.empty() && (elements.empty() || elements.back()->type == FormulaElement::OPERATOR)) {
            // A sign: its operand subtracted from 0, before any operator combines.
            elements.push_back(std::make_shared<FormulaElementUnsorted>("0"));
            signs.push_back(elements.size());
            elements.push_back(std::make_shared<FormulaElementOperator>("-"));
        } else if (std::string_view(PASS_ORDER).find(c) != std::string_view::npos) {
            add_infix(elements, temp, c, text);
        } else {
            temp += c;
        }
    };
    return scan_elements(text, elements, part, top);
}

// Step 3, one pass of the operator character c. After a misplaced operator nothing more is
// combined, but later passes still report what they meet; false once anything failed.
bool combine_pass(Elements& elements, char c, bool ok, const std::string& text) {
    const std::string pass(1, c);
    for (std::size_t j = 0; j < elements.size(); ++j) {
        if (elements[j]->type != FormulaElement::OPERATOR) continue;
        if (!check_placement(elements, j, pass, FORMULA_PLACEMENT, "formula", text)) {
            ok = false;
            continue;
        }
        if (!ok || operator_text(*elements[j]) != pass) continue;
        SolverPtr left = solver_of(*elements[j - 1], text);
        SolverPtr right = solver_of(*elements[j + 1], text);
        if (!left || !right) {
            ok = false;
            continue;
        }
        combine(elements, j, std::make_shared<FormulaElementSolver>(
                                 std::make_shared<SolverOperator>(operator_index(c), std::move(left), std::move(right))));
        // Everything before the new element was scanned already; go on after it.
        --j;
    }
    return ok;
}

// The signs bind to their operands first: from the last, so that "--3" is -(-3) and the places
// of the earlier ones stay where they were.
bool combine_signs(Elements& elements, const std::vector<std::size_t>& signs, const std::string& text) {
    bool ok = true;
    for (auto j = signs.rbegin(); j != signs.rend(); ++j) {
        if (!check_placement(elements, *j, "-", FORMULA_PLACEMENT, "formula", text)) {
            ok = false;
            continue;
        }
        if (!ok) continue;
        SolverPtr left = solver_of(*elements[*j - 1], text);
        SolverPtr right = solver_of(*elements[*j + 1], text);
        if (!left || !right) {
            ok = false;
            continue;
        }
        combine(elements, *j, std::make_shared<FormulaElementSolver>(std::make_shared<SolverOperator>(
                                  operator_index('-'), std::move(left), std::move(right))));
    }
    return ok;
}

}  // namespace

SolverPtr parse_formula_at(const std::string& text, int depth) {
    if (nesting_too_deep(text, depth)) return nullptr;
    bool split = false;
    SolverPtr ternary = split_ternary(text, depth, split);
    if (split) return ternary;

    Elements elements;
    std::vector<std::size_t> signs;
    if (!formula_read_elements(text, depth, elements, signs)) return nullptr;
    bool ok = combine_signs(elements, signs, text);
    for (const char* c = PASS_ORDER; *c; ++c) ok = combine_pass(elements, *c, ok, text);
    if (!ok) return nullptr;

    VESSIK_ASSERT(elements.size() == 1, "Singular result not obtained while parsing formula ", text);
    if (elements.size() != 1) return nullptr;
    if (elements[0]->type == FormulaElement::UNSORTED)
        return static_cast<const FormulaElementUnsorted&>(*elements[0]).export_solver();
    VESSIK_ASSERT(elements[0]->type == FormulaElement::SOLVER, "Non-Solver result recieved while parsing formula ", text);
    if (elements[0]->type != FormulaElement::SOLVER) return nullptr;
    return static_cast<const FormulaElementSolver&>(*elements[0]).solver;
}

}  // namespace Ivra::Vessik::Formulae::detail
