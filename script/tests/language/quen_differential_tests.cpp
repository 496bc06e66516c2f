// Differential runs: seeded small Quen programs must give the same text, error and call
// stack with the execution caches on and off, and on a body's first run as on later ones.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "context/quen_context.h"
#include "context/quen_execution.h"
#include "values/quen_exception.h"

namespace Ivra::test {
namespace {

// A small deterministic generator (the standard distributions differ between libraries).
class cDice {
 public:
  // The seed goes through one step of the generator at once, so that neighbouring seeds such as 1
  // and 2 start from widely separated states. The arithmetic is unsigned and wraps modulo 2^64.
  explicit cDice(uint64_t seed) : _state(seed * 6364136223846793005ull + 1442695040888963407ull) {}
  // Returns a value from 0 to n - 1; n must be positive, since it is the divisor. Every call
  // advances the state, so adding or removing a draw anywhere changes the rest of the program
  // written from that seed.
  int below(int n) {
    _state = _state * 6364136223846793005ull + 1442695040888963407ull;
    // The low bits of a generator with a power-of-two modulus repeat after short periods, so the
    // upper 31 bits are used.
    return static_cast<int>((_state >> 33) % static_cast<uint64_t>(n));
  }
  // below(100) gives 0 to 99, so 0 percent never holds and 100 percent always does.
  bool chance(int percent) { return below(100) < percent; }
  template <class T>
  const T& of(const std::vector<T>& items) { return items[below(static_cast<int>(items.size()))]; }

 private:
  uint64_t _state;
};

// The names a statement may use where it stands.
struct cScope {
  std::vector<std::string> integers;   // readable Integer names
  std::vector<std::string> mutables;   // assignable Integer names
  std::vector<std::string> reals;      // assignable Real names
  bool containers = false;             // the body's Arrays, Dictionaries and String are here
  bool in_each = false;                // inside a for-each over the Arrays: none grows
  int depth = 0;                       // blocks around the statement, loops among them
  int calls = 2;                       // 0: none, 1: the helpers that call no other, 2: all
};

// Writes the source of one random Quen program. The expression and statement writers call each
// other recursively and return text; a cScope passed down tells which names and calls are allowed
// at that place, and depth limits keep the nesting finite. Each writer lists its forms as lambdas
// and runs just the drawn one, so the forms not chosen make no draws and do not recurse.
class cProgramWriter {
 public:
  explicit cProgramWriter(uint64_t seed) : _dice(seed) {}

  // The body is a function run three times by the program itself. Its variables are declared anew
  // in each run from literals fixed when the text is written, so the three runs should give the
  // same text.
  std::string program() {
    std::string text = helpers();
    text += "Function<String> body() {\n";
    // These names are part of a contract with the helpers: peek, nudge and scan use i1, i2, d0, es
    // and a0 without declaring them, so renaming one here means renaming it there.
    text += "  mutable String out = \"\";\n  mutable Integer i0 = " + literal() + ";\n  mutable Integer i1 = " + literal() +
            ";\n  mutable Integer i2 = 0;\n  mutable Real r0 = 0.5;\n  mutable Boolean b0 = true;\n";
    text += "  mutable Array a0 = numbers(" + literal() + ");\n  mutable Array es;\n";
    // Four entities are made, matching the % 4 in entity(), which keeps each generated index
    // between 0 and 3.
    text += "  for (mutable Integer k = 0; k < 4; k += 1) { es.add(spawn(k)); }\n";
    text += "  mutable Dictionary d0 = record(" + literal() + ");\n";
    cScope scope{{"i0", "i1", "i2"}, {"i0", "i1", "i2"}, {"r0"}, true, false, 0, 2};
    const int statements = 3 + _dice.below(6);
    for (int s = 0; s < statements; ++s) text += "  " + statement(scope) + "\n";
    // The closing line prints the variables and samples of the containers, so a wrong write shows
    // in the result even if no drawn statement printed it.
    text += "  out += to_string(i0) + \" \" + to_string(i1) + \" \" + to_string(i2) + \" \" + to_string(r0) + \" \" + "
            "(b0 ? \"T\" : \"F\") + \" \" + to_string(a0) + \" \" + to_string(d0.n) + \" \" + to_string(d0.w) + \" \" + "
            "to_string(es[1].x) + \" \" + to_string(es[3].hp);\n";
    text += "  return out;\n};\n";
    text += "mutable String all = \"\";\n";
    // The try stands inside the loop, so a run that raises still lets the later ones happen. Such
    // a run adds "!" with the error's code, reason and call stack in place of its text. Every run
    // ends with "|", which runs_of() splits on.
    text += "for (mutable Integer run = 0; run < 3; run += 1) { try { all += body(); } catch (Exception e) { all += \"!\" + "
            "e.code + \" \" + e.reason + \" @ \" + e.callStack; } all += \"|\"; }\n";
    text += "return all;\n";
    return text;
  }

 private:
  // Helpers every program has; their bodies are drawn anew each time.
  std::string helpers() {
    // With calls at 1 the drawn expressions may use rec, safe and mix but not f, g or work. The
    // helpers written with this scope therefore cannot call each other in a circle.
    cScope two{{"a", "b"}, {}, {}, false, false, 1, 1};
    // For the argument inside rec: with calls at 0 no helper is called there, so each level of the
    // recursion makes just one further call.
    cScope plain{{"a", "b"}, {}, {}, false, false, 1, 0};
    cScope grow_scope{{"x"}, {"x"}, {}, false, false, 1, 0};
    std::string text;
    text += "Function<Integer> f(Integer a, Integer b) { mutable Integer t = " + integer(two) + "; " + local_statement("t", two) +
            " " + local_statement("t", two) + " return t; };\n";
    // Whichever way the condition goes, g returns an Integer; its last branch calls f with the
    // arguments swapped, which makes a nested call with differently bound names.
    text += "Function<Integer> g(Integer a, Integer b) { if (" + boolean(two) + ") { return " + integer(two) + "; } return (" +
            boolean(two) + " ? " + integer(two) + " : f(b, a)); };\n";
    text += "Function grow(mutable Integer x) { x += " + integer(grow_scope) + "; };\n";
    // The recursion ends once a is below 1. For example rec(2, b) calls rec(1, ...) and that calls
    // rec(0, ...), so the result is the innermost second argument plus 1 plus 2. Callers pass a
    // bounded first argument, at most 4.
    text += "Function<Integer> rec(Integer a, Integer b) { if (a < 1) { return b; } return rec(a - 1, " + integer(plain) + ") + a; };\n";
    // Callers bound the second argument to a small range containing zero, so the division often
    // has a zero divisor; an error raised by it becomes -1.
    text += "Function<Integer> safe(Integer a, Integer b) { try { return a / b; } catch (Exception e) { return 0 - 1; } };\n";
    // The parameter is a alone; i1 is found by name in the calling body. That is why integer()
    // writes this call just for scopes with containers set.
    text += "Function<Integer> peek(Integer a) { return i1 + a; };\n";
    text += "Function nudge(Integer a) { i2 += a; d0.n += 1; };\n";
    text += "Function<Integer> scan() { mutable Integer t = 0; for (Dictionary e : es) { t += e.hp; } return t + a0[0]; };\n";
    text += "Function<Real> mix(Real v, Integer a) { mutable Real w = v * 0.5; w += a; return (w > 10.0 ? w - 10.0 : w); };\n";
    // insert takes the value first and the key second, so p is later read as .x and h as .hp. For
    // example spawn(3) holds x = 4.5 and hp = 3.
    text += "Function<Dictionary> spawn(Integer a) { mutable Real p = a * 1.5; mutable Integer h = a + 0; mutable Dictionary e; "
            "e.insert(p, x); e.insert(h, hp); return e; };\n";
    // The same pattern gives d0 its keys: record(4) holds n = 4 and w = 3.0.
    text += "Function<Dictionary> record(Integer a) { mutable Integer count = a + 0; mutable Real weight = a * 0.75; mutable Dictionary d; "
            "d.insert(count, n); d.insert(weight, w); return d; };\n";
    // Gives five elements; for a = 3 they are 0, 3, 6, 2 and 5.
    text += "Function<Array> numbers(Integer a) { mutable Array r; for (mutable Integer k = 0; k < 5; k += 1) { mutable Integer v = (k * a) % 7; "
            "r.add(v); } return r; };\n";
    // The locals t, q and m and the parameters a and b are the names work_statement() writes into
    // its text. The return value combines t, the size of q and m.n, so a change to any of the
    // three locals reaches the result.
    text += "Function<Integer> work(Integer a, Integer b) { mutable Integer t; mutable Array q; mutable Dictionary m = record(a); t = " +
            integer(two) + "; " + work_statement(two) + " " + work_statement(two) + " " + work_statement(two) + " return t + q.size() + m.n; };\n";
    text += "Function push(mutable Dictionary e, Real v) { e.x = e.x + v; e.hp += 1; };\n";
    text += "Function<Integer> total(Array a) { mutable Integer t = 0; for (Integer v : a) { t += v; } return t; };\n";
    text += "Function<Real> weigh(Dictionary e, Real v) { Dictionary c = e; return c.x * c.hp + v; };\n";
    text += "Function<String> label(Integer a) { mutable String s; s = \"L\"; if (a > 3) { s += to_string(a); } return s; };\n";
    return text;
  }

  // A whole number from 0 to 11, small enough that products and conditions vary without growing
  // quickly.
  std::string literal() { return std::to_string(_dice.below(12)); }

  // The result lies between -4 and 4 whichever sign the remainder takes. It limits the depth of
  // rec, and as a divisor it is deliberately allowed to be zero.
  std::string bounded(const std::string& e) { return "(" + e + " % 5)"; }
  // The remainder lies between -6 and 6, so adding 8 gives 2 to 14 and the divisor cannot be zero.
  std::string nonzero(const std::string& e) { return "((" + e + " % 7) + 8)"; }
  // Adding 4 and taking the remainder again brings a negative value into range: for -3 the steps
  // are -3, 1 and 1.
  std::string entity(const std::string& e) { return "(((" + e + " % 4) + 4) % 4)"; }
  // The same folding against the Array's current size: with five elements, -7 gives -2, then 3. It
  // needs a0 to have at least one element, which holds because numbers() makes five and the
  // generated pop runs just when more than two are left.
  std::string index(const std::string& e) { return "(((" + e + " % a0.size()) + a0.size()) % a0.size())"; }

  // Writes an Integer expression. From depth 2 on it is a leaf, a literal or a name in scope, so
  // the recursion ends; above that it is a leaf in 35 of 100 draws. A form the scope does not
  // allow falls back to a plain subexpression, which keeps the list the same length in every
  // scope.
  std::string integer(const cScope& scope, int depth = 0) {
    if (depth > 1 || _dice.chance(35)) {
      return _dice.chance(40) || scope.integers.empty() ? literal() : _dice.of(scope.integers);
    }
    const auto sub = [&] { return integer(scope, depth + 1); };
    const std::vector<std::function<std::string()>> forms = {
        [&] { return "(" + sub() + " + " + sub() + ")"; },
        [&] { return "(" + sub() + " - " + sub() + ")"; },
        [&] { return "(" + sub() + " * " + sub() + ")"; },
        [&] { return "(" + sub() + " / " + nonzero(sub()) + ")"; },
        [&] { return "(" + sub() + " % " + nonzero(sub()) + ")"; },
        [&] { return "(" + boolean(scope, depth + 1) + " ? " + sub() + " : " + sub() + ")"; },
        [&] { return scope.calls > 1 ? "f(" + sub() + ", " + sub() + ")" : sub(); },
        [&] { return scope.calls > 1 ? "g(" + sub() + ", " + sub() + ")" : sub(); },
        [&] { return scope.calls > 0 ? "rec(" + bounded(sub()) + ", " + sub() + ")" : sub(); },
        [&] { return scope.calls > 0 ? "safe(" + sub() + ", " + bounded(sub()) + ")" : sub(); },
        [&] { return scope.containers ? "a0[" + index(sub()) + "]" : sub(); },
        [&] { return scope.containers ? "es[" + entity(sub()) + "].hp" : sub(); },
        [&] { return scope.containers ? "d0.n" : sub(); },
        [&] { return scope.containers ? "a0.size()" : sub(); },
        [&] { return scope.containers ? "peek(" + sub() + ")" : sub(); },
        [&] { return scope.containers ? "total(a0)" : sub(); },
        [&] { return scope.containers ? "scan()" : sub(); },
        [&] { return scope.calls > 1 ? "work(" + sub() + ", " + sub() + ")" : sub(); },
        [&] { return scope.containers ? "work(i2, d0.n)" : sub(); },
    };
    // The drawn lambda is called while the local list is still alive, as the returned reference
    // points into it.
    return _dice.of(forms)();
  }

  // Works like integer(), with leaves such as 7.25 whose quarter is exact in binary. Some forms
  // take an Integer operand or argument, so mixed arithmetic and parameter conversion are
  // exercised too.
  std::string real(const cScope& scope, int depth = 0) {
    if (depth > 1 || _dice.chance(30)) {
      return _dice.chance(50) || scope.reals.empty() ? literal() + ".25" : _dice.of(scope.reals);
    }
    const auto sub = [&] { return real(scope, depth + 1); };
    const std::vector<std::function<std::string()>> forms = {
        [&] { return "(" + sub() + " + " + sub() + ")"; },
        [&] { return "(" + sub() + " * " + sub() + ")"; },
        [&] { return "(" + sub() + " - " + integer(scope, depth + 1) + ")"; },
        [&] { return scope.calls > 0 ? "mix(" + sub() + ", " + integer(scope, depth + 1) + ")" : sub(); },
        [&] { return scope.containers ? "es[" + entity(integer(scope, depth + 1)) + "].x" : sub(); },
        [&] { return scope.containers ? "d0.w" : sub(); },
        [&] { return scope.containers ? "weigh(es[" + entity(integer(scope, depth + 1)) + "], " + sub() + ")" : sub(); },
    };
    return _dice.of(forms)();
  }

  // Has no leaf check of its own: its operands are written one level deeper, and integer() and
  // real() stop from depth 2 on, which ends the mutual recursion.
  std::string boolean(const cScope& scope, int depth = 0) {
    const std::vector<std::function<std::string()>> forms = {
        [&] { return "(" + integer(scope, depth + 1) + " < " + integer(scope, depth + 1) + ")"; },
        [&] { return "(" + integer(scope, depth + 1) + " == " + integer(scope, depth + 1) + ")"; },
        [&] { return "(" + real(scope, depth + 1) + " >= " + real(scope, depth + 1) + ")"; },
        [&] { return "((" + integer(scope, depth + 1) + " > 3) | (" + integer(scope, depth + 1) + " != 2))"; },
        [&] { return scope.containers ? "(!b0)" : "true"; },
    };
    return _dice.of(forms)();
  }

  // A statement changing only the local `name`, for the helpers' bodies.
  std::string local_statement(const std::string& name, const cScope& scope) {
    // The helper f passes a scope listing a and b but not the local itself, so the right-hand
    // sides read the parameters while the local is changed.
    const std::vector<std::function<std::string()>> forms = {
        [&] { return name + " += " + integer(scope) + ";"; },
        [&] { return name + " = " + integer(scope) + ";"; },
        [&] { return "if (" + boolean(scope) + ") { " + name + " *= 2; } else { " + name + " -= 1; }"; },
        [&] { return "for (mutable Integer k = 0; k < 3; k += 1) { " + name + " += k; }"; },
    };
    return _dice.of(forms)();
  }

  // A statement of the helper with String, Array and Dictionary locals.
  std::string work_statement(const cScope& scope) {
    // The loops here end by construction: the counted ones make three passes, and the while adds
    // an element to q on each pass until it holds three. The form with a return leaves the helper
    // from inside a block that has a String local.
    const std::vector<std::function<std::string()>> forms = {
        [&] { return "t += " + integer(scope) + ";"; },
        [&] { return "q.add(" + integer(scope) + ");"; },
        [&] { return "m.n += " + integer(scope) + ";"; },
        [&] { return "{ mutable Dictionary c = m; c.n += 1; t += c.n; }"; },
        [&] { return "for (mutable Integer k = 0; k < 3; k += 1) { t += k * b; q.add(t); }"; },
        [&] { return "for (Integer v : q) { t += v % 5; }"; },
        [&] { return "if (" + boolean(scope) + ") { mutable String s; s = \"x\"; return t + q.size(); }"; },
        [&] { return "try { t = a / b; } catch (Exception e) { t = 0 - 2; }"; },
        [&] { return "while (q.size() < 3) { q.add(a); }"; },
        // The caller's names written by name while a parameter of them is read.
        [&] { return "for (mutable Integer k = 0; k < 3; k += 1) { i2 += k + 1; t += a * 10 + b; q.add(a); }"; },
    };
    return _dice.of(forms)();
  }

  // The scope is taken by value, so the raised depth holds for this block's statements and the
  // caller's scope stays as it was.
  std::string block(cScope scope) {
    ++scope.depth;
    std::string text = "{ ";
    const int statements = 1 + _dice.below(3);
    for (int s = 0; s < statements; ++s) text += statement(scope) + " ";
    return text + "}";
  }

  // The number keeps rising through the whole program, so nested or neighbouring statements cannot
  // declare the same name twice.
  std::string fresh(const std::string& stem) { return stem + std::to_string(_names++); }

  // Writes one statement valid in the given scope, which needs at least one name in mutables.
  // Below depth 2 it may open blocks; from there on the nesting forms become simple assignments,
  // which bounds both the text and the nested loops.
  std::string statement(const cScope& scope) {
    const bool nest = scope.depth < 2;
    const std::string target = _dice.of(scope.mutables);
    const std::vector<std::function<std::string()>> forms = {
        [&] { return target + " += " + integer(scope) + ";"; },
        [&] { return target + " = " + integer(scope) + ";"; },
        [&] { return target + " -= " + integer(scope) + ";"; },
        [&] { return "r0 += " + real(scope) + ";"; },
        [&] { return "b0 = " + boolean(scope) + ";"; },
        [&] { return "out += to_string(" + integer(scope) + ") + \",\";"; },
        [&] { return "out += (" + boolean(scope) + " ? \"y\" : \"n\");"; },
        [&] { return "out += label(" + integer(scope) + ");"; },
        [&] { return nest ? "if (" + boolean(scope) + ") " + block(scope) + " else " + block(scope) : target + " += 1;"; },
        [&] { return nest ? "if (" + boolean(scope) + ") " + block(scope) : target + " += 2;"; },
        [&] {
          if (!nest) return target + " *= 2;";
          const std::string k = fresh("k");
          cScope inner = scope;
          // The counter goes into integers but not mutables: the block may read it but not draw it
          // as a target, so the loop makes its planned 1 to 4 passes.
          inner.integers.push_back(k);
          return "for (mutable Integer " + k + " = 0; " + k + " < " + std::to_string(1 + _dice.below(4)) + "; " + k + " += 1) " +
                 block(inner);
        },
        [&] {
          if (!nest) return target + " -= 1;";
          const std::string w = fresh("w");
          cScope inner = scope;
          inner.integers.push_back(w);
          // The counter is declared without a block around it, so a repeated name would clash with
          // an earlier loop's; fresh() prevents that. It is raised before the block runs, and its
          // absence from mutables keeps drawn statements from resetting it.
          return "mutable Integer " + w + " = 0; while (" + w + " < " + std::to_string(1 + _dice.below(3)) + ") { " + w +
                 " += 1; " + block(inner) + " }";
        },
        [&] {
          // The explicit std::string is needed because both returns of the lambda must have the
          // same type, and the other one gives a std::string.
          if (!nest) return std::string("i2 += 1;");
          const std::string v = fresh("v");
          cScope inner = scope;
          inner.integers.push_back(v);
          // Inside this loop the forms that add to or pop from a0 are replaced by assignments, so
          // the Array keeps its size while it is walked.
          inner.in_each = true;
          inner.depth = 1;  // its block holds no loop: the Array may have grown
          return "for (Integer " + v + " : a0) " + block(inner);
        },
        [&] {
          if (!nest) return std::string("i2 -= 1;");
          const std::string e = fresh("e");
          cScope inner = scope;
          inner.in_each = true;
          // statement() is called directly here, not through block(), so the depth is set straight
          // to the limit and the inner statement cannot open another loop.
          inner.depth = 2;
          // An hp above 6 goes back to 0, which keeps the entities' values from building up over
          // repeated loops.
          return "for (mutable Dictionary " + e + " : es) { " + e + ".x = " + e + ".x + " + real(scope) + "; " + e +
                 ".hp += " + integer(scope) + "; if (" + e + ".hp > 6) { " + e + ".hp = 0; } " + statement(inner) + " }";
        },
        [&] { return scope.in_each ? target + " += 3;" : "{ mutable Integer v = " + integer(scope) + "; a0.add(v); }"; },
        [&] { return scope.in_each ? target + " += 4;" : "a0.add(" + integer(scope) + ");"; },
        [&] { return scope.in_each ? target + " -= 3;" : "if (a0.size() > 2) { a0.pop(); }"; },
        [&] { return "a0[" + index(integer(scope)) + "] = " + integer(scope) + ";"; },
        [&] { return "a0[" + index(integer(scope)) + "] += " + integer(scope) + ";"; },
        [&] { return "d0.n += " + integer(scope) + ";"; },
        [&] { return "d0.w = " + real(scope) + ";"; },
        [&] { return "push(es[" + entity(integer(scope)) + "], " + real(scope) + ");"; },
        [&] { return "grow(" + target + ");"; },
        [&] { return "nudge(" + integer(scope) + ");"; },
        [&] {
          const std::string c = fresh("c");
          const std::string at = entity(integer(scope));
          const std::string changed = _dice.chance(50) ? c : "es[" + at + "]";
          // One side is changed and both are printed, so the text tells a copy from a shared
          // value. Starting at hp 2 and changing the copy, separate values print 2:7 and a shared
          // one would print 7:7.
          return "{ mutable Dictionary " + c + " = es[" + at + "]; " + changed + ".hp += 5; out += to_string(es[" + at + "].hp) + \":\" + to_string(" +
                 c + ".hp) + \",\"; }";
        },
        [&] {
          const std::string c = fresh("c");
          const std::string changed = _dice.chance(50) ? c : "a0";
          // The same check for an Array. Element 0 exists because the generated pops leave at
          // least two elements.
          return "{ mutable Array " + c + " = a0; " + changed + "[0] += 1; out += to_string(a0[0]) + \":\" + to_string(" + c + "[0]) + \",\"; }";
        },
        [&] {
          if (!nest) return std::string("i2 += 5;");
          const std::string v = fresh("v");
          cScope inner = scope;
          inner.integers.push_back(v);
          // Unlike the counter of a counted loop, the element variable may be assigned: the loop's
          // length comes from a0, not from this variable. What such writes do to the Array shows
          // in the closing line, which prints a0.
          inner.mutables.push_back(v);
          inner.in_each = true;
          inner.depth = 1;
          return "for (mutable Integer " + v + " : a0) " + block(inner);
        },
        [&] {
          if (!nest) return std::string("i2 -= 5;");
          const std::string e = fresh("e");
          cScope inner = scope;
          inner.in_each = true;
          // Each of these touches the entities or the body's variables while the loop holds an
          // element: through a helper's parameter, by name from a helper, by a second walk over
          // es, or by index. The hp added to the target afterwards shows what the loop variable
          // saw.
          const std::vector<std::string> uses = {"push(" + e + ", 0.5);", "nudge(" + e + ".hp);", "i0 += scan();",
                                                 "es[0].hp += 1;", "out += to_string(" + e + ".hp);"};
          return "for (mutable Dictionary " + e + " : es) { " + e + ".hp += 1; " + _dice.of(uses) + " " + target + " += " + e + ".hp; }";
        },
        [&] {
          const std::string c = fresh("c");
          const std::string changed = _dice.chance(50) ? c : "d0";
          return "{ mutable Dictionary " + c + " = d0; " + changed + ".n += " + integer(scope) + "; out += to_string(d0.n) + \":\" + to_string(" +
                 c + ".n) + \",\"; }";
        },
        [&] {
          if (!nest) return std::string("i2 += 3;");
          const std::string e = fresh("e");
          const std::string h = fresh("h");
          // The factor 10 keeps the two values apart in one number: with hp 2, a separate copy
          // adds 2 * 10 + 3 = 23, while a shared one would add 33.
          return "for (Dictionary " + e + " : es) { mutable Dictionary " + h + " = " + e + "; " + h + ".hp += 1; " + target + " += " + e +
                 ".hp * 10 + " + h + ".hp; }";
        },
        [&] {
          const std::string t = fresh("t");
          cScope inner = scope;
          inner.integers.push_back(t);
          // The new local is both readable and assignable for the one inner statement, so it may
          // be drawn as a target before its value is added to the outer one.
          inner.mutables.push_back(t);
          return "{ mutable Integer " + t + "; " + t + " = " + integer(scope) + "; " + statement(inner) + " " + target + " += " + t + "; }";
        },
        [&] {
          const std::string s = fresh("s");
          return "{ mutable String " + s + " = \"<\"; " + s + " += to_string(" + integer(scope) + "); out += " + s + "; }";
        },
        [&] {
          const std::string t = fresh("t");
          // The second element is the target's old value, stored before the target is overwritten
          // with the difference.
          return "{ mutable Array " + t + "; " + t + ".add(" + integer(scope) + "); " + t + ".add(" + target + "); " + target +
                 " = " + t + "[0] - " + t + "[1]; }";
        },
        [&] {
          // The bounded divisor may be zero. The handler prints the call stack as well as the
          // code, so both must agree between the cached and the uncached run.
          return "try { " + target + " = " + integer(scope) + " / " + bounded(integer(scope)) +
                 "; } catch (Exception ex) { out += ex.code + \" \" + ex.callStack + \";\"; }";
        },
        [&] { return target + " = " + integer(scope) + " / " + bounded(integer(scope)) + ";"; },
        // Rarely: ill-formed, or a name nothing declares.
        [&] { return _dice.chance(10) ? target + " += ;" : target + " += 1;"; },
        [&] { return _dice.chance(20) ? target + " += nosuch;" : target + " -= 2;"; },
    };
    return _dice.of(forms)();
  }

  cDice _dice;
  int _names = 0;
};

// The result's type and text, or the error's name, text and call stack.
std::string run_program(const std::string& code, bool caches) {
  // The settings are shared state outside the context, so they are set before the program runs;
  // the caller holds a cSettingsKept to restore them.
  quen_execution_settings().caches = caches;
  quen_execution_settings().has_deadline = true;
  // The deadline is a point in time, not a duration, so it is set again for each run; otherwise
  // the second run would have what the first one left.
  quen_execution_settings().deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // A new context for each call keeps variables and functions declared by one run out of the next.
  cQuenContextStated context;
  std::string text;
  try {
    const auto result = context.execute_string(code, nullptr, quen_type_wildcard);
    text = result->get_type_name() + " " + result->to_string();
  } catch (const exQuen& exception) {
    text = "error " + exception.get_name() + ": " + exception.what() + " @ " + exception.get_call_stack();
  } catch (const std::exception& exception) {
    text = std::string("exception ") + exception.what();
  }
  // Leftover scopes or call states are written into the text, after an error too, so a leak in
  // just one of the two modes makes the comparison fail.
  if (context.get_scope_depth() != 1) text += " [scopes left]";
  if (context.get_call_state_count() != 1) text += " [call states left]";
  return text;
}

// The parts between "|" of a program's result: one per run of its body.
std::vector<std::string> runs_of(const std::string& text) {
  std::vector<std::string> runs;
  // Skips the type name: in "String 1|2|3|" the space is at 6, so the first part starts at 7 and
  // the parts are 1, 2 and 3. Text after the last bar is not a run and is dropped.
  size_t start = text.find(' ') + 1;
  for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1) runs.push_back(text.substr(start, bar - start));
  return runs;
}

// Puts the execution settings back as they were.
struct cSettingsKept {
  // The copy is taken when the object is created, so it must be declared before the first change
  // to the settings.
  cQuenExecutionSettings saved = quen_execution_settings();
  ~cSettingsKept() { quen_execution_settings() = saved; }
};

// The 200 seeds run in four shards of 50, side by side under ctest.
constexpr uint64_t seeds_per_shard = 50;

// The parameter is a shard number from 0 to 3, not a seed.
class Differential : public testing::TestWithParam<uint64_t> {};

TEST_P(Differential, CachesOnAndOffAndFirstAndLaterRunsAgree) {
  // A failing ASSERT returns from the test at once; the destructor still restores the settings
  // then.
  const cSettingsKept kept;
  // Seeds start at 1: shard 2, for example, covers 101 to 150.
  const uint64_t first = GetParam() * seeds_per_shard + 1;
  int clean = 0;
  for (uint64_t seed = first; seed < first + seeds_per_shard; ++seed) {
    const std::string code = cProgramWriter(seed).program();
    const std::string on = run_program(code, true);
    const std::string off = run_program(code, false);
    EXPECT_EQ(on, off) << "seed " << seed << ":\n" << code;
    // A program that fails as a whole, for instance on an ill-formed statement, has no separate
    // runs to compare. Its error text has already been compared between the two modes.
    if (on.rfind("String ", 0) != 0) continue;
    const auto runs = runs_of(on);
    ASSERT_EQ(runs.size(), 3u) << on;
    // A leading "!" marks a run ended by an exception, so this counts the programs whose first run
    // returned normally.
    if (runs[0].rfind("!", 0) != 0) ++clean;
    EXPECT_EQ(runs[0], runs[1]) << "seed " << seed << ":\n" << code;
    EXPECT_EQ(runs[1], runs[2]) << "seed " << seed << ":\n" << code;
  }
  // At least 36 of the shard's 50 programs must finish their first run. Without this floor, a
  // change to the generator could make most programs fail early while the comparisons still
  // passed.
  EXPECT_GT(clean, 35);  // most programs run to their end
}

// The range excludes its end, so the shards are 0, 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Seeds, Differential, testing::Range<uint64_t>(0, 4),
                         [](const testing::TestParamInfo<uint64_t>& info) {
                           // The suffix names the seeds covered, such as 1to50 or 151to200. It
                           // uses letters and digits because test names may not contain a dash.
                           const uint64_t first = info.param * seeds_per_shard + 1;
                           return std::to_string(first) + "to" + std::to_string(first + seeds_per_shard - 1);
                         });

}  // namespace
}  // namespace Ivra::test
