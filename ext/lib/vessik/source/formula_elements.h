// The flat element list both parsers build: unparsed text, operators, and the solvers and
// conditions already made. Each kind's type number is set by its constructor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formulae.h"

struct FormulaElement {
    enum Type : std::int32_t { UNSORTED = 0, OPERATOR = 1, SOLVER = 2, CONDITION = 3 };
    explicit FormulaElement(std::int32_t kind) : type(kind) {}
    std::int32_t type;
};

struct FormulaElementUnsorted : FormulaElement {
    explicit FormulaElementUnsorted(std::string unparsed) : FormulaElement(UNSORTED), text(std::move(unparsed)) {}
    // A number when the text is only digits, '.' and '-', otherwise a variable.
    Ivra::Vessik::Formulae::SolverPtr export_solver() const;
    // "true"/"y" and "false"/"n" in any case are constants, any other text names an entry.
    Ivra::Vessik::Formulae::ConditionalPtr export_condition() const;
    std::string text;
};

struct FormulaElementOperator : FormulaElement {
    explicit FormulaElementOperator(std::string op) : FormulaElement(OPERATOR), text(std::move(op)) {}
    std::string text;
};

struct FormulaElementSolver : FormulaElement {
    explicit FormulaElementSolver(Ivra::Vessik::Formulae::SolverPtr made)
        : FormulaElement(SOLVER), solver(std::move(made)) {}
    Ivra::Vessik::Formulae::SolverPtr solver;
};

struct FormulaElementCondition : FormulaElement {
    explicit FormulaElementCondition(Ivra::Vessik::Formulae::ConditionalPtr made)
        : FormulaElement(CONDITION), condition(std::move(made)) {}
    Ivra::Vessik::Formulae::ConditionalPtr condition;
};

namespace Ivra::Vessik::Formulae::detail {

using Elements = std::vector<std::shared_ptr<FormulaElement>>;

// The parsers at a nesting depth; past MAX_NESTING they log once and give an empty result.
SolverPtr parse_formula_at(const std::string& text, int depth);
ConditionalPtr parse_condition_at(const std::string& text, int depth);
bool nesting_too_deep(const std::string& text, int depth);

bool is_blank(char c);
// Appends a non-empty `temp` as an Unsorted element and empties it.
void flush_temp(Elements& elements, std::string& temp);

// The element scan both languages start with: blanks are dropped, a part in parentheses at
// depth 0 goes whole to `part` (whose false fails the scan; an unclosed one swallows the rest),
// and every other character at depth 0 to `top` (i, temp), which may step i past the next one.
// A non-empty `temp` left at the end becomes an Unsorted element.
template <typename Part, typename Top>
bool scan_elements(const std::string& text, Elements& elements, Part part, Top top) {
    std::string temp;
    int parenDepth = 0;
    std::size_t open = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (parenDepth > 0) {
            if (c == '(') ++parenDepth;
            if (c == ')' && --parenDepth == 0 && !part(text.substr(open + 1, i - open - 1))) return false;
        } else if (is_blank(c)) {
        } else if (c == '(') {
            open = i;
            flush_temp(elements, temp);
            parenDepth = 1;
        } else {
            top(i, temp);
        }
    }
    flush_temp(elements, temp);
    return true;
}

const std::string& operator_text(const FormulaElement& element);

// The placement checks of the operator at j; `foreign` is the neighbour type that may not
// stand beside it (a condition in a formula or comparison, a solver beside '&' and '|').
// Each failed check is logged; false when any failed.
struct Placement {
    bool head;  // the operator needs a left operand
    std::int32_t foreign;
    const char* foreignName;
};
bool check_placement(const Elements& elements, std::size_t j, const std::string& op, const Placement& rules,
                     const char* language, const std::string& text);

// An operand as a solver or a condition; empty after the "Bad formula element type" report.
SolverPtr solver_of(const FormulaElement& element, const std::string& text);
ConditionalPtr condition_of(const FormulaElement& element, const char* language, const std::string& text);

// Replaces Left, operator and Right (j - 1 to j + 1) by one element.
void combine(Elements& elements, std::size_t j, std::shared_ptr<FormulaElement> made);

}  // namespace Ivra::Vessik::Formulae::detail
