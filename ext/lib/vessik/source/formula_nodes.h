// The node classes of the formula and condition trees. Evaluation only reads: a tree may be
// shared and evaluated any number of times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formulae.h"

namespace Ivra::Vessik::Formulae {

class SolverStatic : public Solver {
public:
    explicit SolverStatic(float value) : _value(value) {}
    float evaluate(const Context&) const override { return _value; }

private:
    float _value;
};

// A name split at ".": a named value, an ingredient's property, or a property of the substance.
class SolverVariable : public Solver {
public:
    explicit SolverVariable(std::vector<std::string> parts) : _parts(std::move(parts)) {}
    float evaluate(const Context& context) const override;
    const std::vector<std::string>& get_parts() const { return _parts; }

private:
    std::vector<std::string> _parts;
};

class SolverOperator : public Solver {
public:
    SolverOperator(int op, SolverPtr left, SolverPtr right)
        : _operator(op), _left(std::move(left)), _right(std::move(right)) {}
    float evaluate(const Context& context) const override;

private:
    int _operator;
    SolverPtr _left;
    SolverPtr _right;
};

class SolverConditional : public Solver {
public:
    SolverConditional(ConditionalPtr condition, SolverPtr whenTrue, SolverPtr whenFalse)
        : _condition(std::move(condition)), _whenTrue(std::move(whenTrue)), _whenFalse(std::move(whenFalse)) {}
    float evaluate(const Context& context) const override;

private:
    ConditionalPtr _condition;
    SolverPtr _whenTrue;
    SolverPtr _whenFalse;
};

class ConditionalStatic : public Conditional {
public:
    explicit ConditionalStatic(bool value) : _value(value) {}
    bool evaluate(const Context&) const override { return _value; }

private:
    bool _value;
};

// True when the text names the substance or product at hand (tag, names, key, universe,
// group) or an ingredient that has a substance chosen.
class ConditionalString : public Conditional {
public:
    explicit ConditionalString(std::string text);
    bool evaluate(const Context& context) const override;
    const std::string& get_text() const { return _text; }

private:
    std::string _text;
    std::uint32_t _code;
};

// Index 3 to 8 of CONDITION_OPERATORS; a NaN operand makes every comparison false.
class ConditionalCompare : public Conditional {
public:
    ConditionalCompare(int op, SolverPtr left, SolverPtr right)
        : _operator(op), _left(std::move(left)), _right(std::move(right)) {}
    bool evaluate(const Context& context) const override;

private:
    int _operator;
    SolverPtr _left;
    SolverPtr _right;
};

class ConditionalNot : public Conditional {
public:
    explicit ConditionalNot(ConditionalPtr operand) : _operand(std::move(operand)) {}
    bool evaluate(const Context& context) const override { return !_operand->evaluate(context); }

private:
    ConditionalPtr _operand;
};

class ConditionalOr : public Conditional {
public:
    ConditionalOr(ConditionalPtr left, ConditionalPtr right) : _left(std::move(left)), _right(std::move(right)) {}
    bool evaluate(const Context& context) const override {
        return _left->evaluate(context) || _right->evaluate(context);
    }

private:
    ConditionalPtr _left;
    ConditionalPtr _right;
};

class ConditionalAnd : public Conditional {
public:
    ConditionalAnd(ConditionalPtr left, ConditionalPtr right) : _left(std::move(left)), _right(std::move(right)) {}
    bool evaluate(const Context& context) const override {
        return _left->evaluate(context) && _right->evaluate(context);
    }

private:
    ConditionalPtr _left;
    ConditionalPtr _right;
};

}  // namespace Ivra::Vessik::Formulae
