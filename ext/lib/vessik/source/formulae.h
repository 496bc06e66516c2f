// The formula and condition trees' faces: the evaluation context, the abstract numeric and
// boolean nodes, the operator tables and the two parsers.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vocabulary.h"

namespace Ivra::Vessik {

class cSubstance;
class cProduct;

namespace Formulae {

// The named values an expression reads: a table, or a lookup of the caller's own (a product's
// evaluation keeps its figures in no table of texts).
class Values {
public:
    using tFind = const float* (*)(const void* source, const std::string& name);
    Values(const std::map<std::string, float>& table) : _source(&table), _find(&find_in_table) {}
    Values(const std::map<std::string, float>&&) = delete;  // it would hold a gone table
    Values(const void* source, tFind find) : _source(source), _find(find) {}
    // The value of the name, or null.
    const float* find(const std::string& name) const { return _find(_source, name); }

private:
    static const float* find_in_table(const void* source, const std::string& name);

    const void* _source;
    tFind _find;
};

// What an expression is evaluated against; built by the product code.
struct Context {
    const cSubstance* substance;
    const cProduct* product;
    Values values;
    // The substance chosen for each of the product's ingredients, in ingredient order; an entry
    // may be empty, and missing entries count as empty.
    const std::vector<std::shared_ptr<const cSubstance>>& ingredientSubstances;
};

class Solver {
public:
    virtual ~Solver() = default;
    virtual float evaluate(const Context& context) const = 0;
};

class Conditional {
public:
    virtual ~Conditional() = default;
    virtual bool evaluate(const Context& context) const = 0;
};

using SolverPtr = std::shared_ptr<const Solver>;
using ConditionalPtr = std::shared_ptr<const Conditional>;

// A SolverOperator's index is its character's position here; 0 to 2 are never combined.
inline constexpr std::array<char, 12> FORMULA_OPERATORS = {'?', '(', '.', '~', '#', '@',
                                                           '^', '%', '*', '/', '+', '-'};

// Parenthesised parts, ternary branches and inner conditions nest at most this deep.
inline constexpr int MAX_NESTING = 64;

// Empty when the text does not parse to a single solver or condition; every fault is logged.
SolverPtr parse_formula(const std::string& text);
ConditionalPtr parse_condition(const std::string& text);

}  // namespace Formulae
}  // namespace Ivra::Vessik
