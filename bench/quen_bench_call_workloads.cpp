// The Quen benchmark's workloads of calls and locals, element reads, stacks, records and texts.
#include <string>
#include <vector>

#include "quen_bench_workloads.h"

namespace quen_bench {

// Builds the table of call, element, stack, record and text benchmarks, pairing each Quen program
// with a Lua counterpart. An entry holds five texts in order: a label, Quen definitions and data,
// the Quen statements that use them, then the same two parts for Lua. The statements rely on names
// the preceding part declares, so that part has to run first and in the same environment; an empty
// second or fourth text means nothing is prepared. Several bodies change the prepared records in
// place, so running one again continues from the altered values unless the setup is repeated.
std::vector<cWorkload> call_workloads() {
  // Position alone decides what each string means, so an empty one must stay, and neighbouring
  // literals without a comma join with nothing between them: a continued piece needs its own space
  // where two words would meet. Change both languages together, minding that Quen arrays start at
  // 0 and Lua tables at 1: heat_cells returns cells[5] and cells[7] in Quen, cells[6] and cells[8]
  // in Lua. Its loop stops at 1199 of 1200 cells because spread reads element i + 1. Sizes in
  // labels are plain text and must follow the loops, as 250 rounds of 400 levels give 100000.
  return {
    {"count_to_1000000", "", "{ mutable Integer i = 0; while (i < 1000000) { i += 1; } }", "",
     "local i = 0 while i < 1000000 do i = i + 1 end"},
    {"nested_1000x1000", "",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 1000; i += 1) {"
     " for (mutable Integer j = 0; j < 1000; j += 1) { total += 1; } } }",
     "", "local total = 0 for i = 0, 999 do for j = 0, 999 do total = total + 1 end end"},
    {"fib_25", "Function<Integer> fib(Integer n) { if (n < 2) { return n; } return fib(n - 1) + fib(n - 2); };",
     "return fib(25);", "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end",
     "return fib(25)"},
    {"for_each_100000", "mutable Array big; for (mutable Integer i = 0; i < 100000; i += 1) { big.add(i); }",
     "{ mutable Integer total = 0; for (Integer x : big) { total += x; } }",
     "local big = {} for i = 1, 100000 do big[i] = i - 1 end",
     "local total = 0 for _, x in ipairs(big) do total = total + x end"},
    {"string_building_20000", "", "{ mutable String s = \"\"; for (mutable Integer i = 0; i < 20000; i += 1) { s += \"x\"; } }",
     "", "local s = \"\" for i = 1, 20000 do s = s .. \"x\" end"},
    {"dictionary_reads_100000", "mutable Dictionary d; d.insert(1, alpha); d.insert(2, beta); d.insert(3, gamma);",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) { total += d.beta; } }",
     "local d = {alpha = 1, beta = 2, gamma = 3}",
     "local total = 0 for i = 1, 100000 do total = total + d.beta end"},
    {"throw_catch_10000", "",
     "{ mutable Integer caught = 0; for (mutable Integer i = 0; i < 10000; i += 1) {"
     " try { nosuch(1); } catch (Exception e) { caught += 1; } } }",
     "", "local caught = 0 for i = 1, 10000 do if not pcall(function() error(\"nosuch\") end) then caught = caught + 1 end end"},
    // The everyday kinds: locals in called functions, element reads and writes, member
    // calls, field updates, texts, loading and filling.
    {"local_calls_100000",
     "Function<Integer> step(Integer n) { Integer half = n / 2; mutable Integer r = half + 1; r += n % 3; return r; };",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) { total += step(i); } }",
     "local function step(n) local half = n // 2 local r = half + 1 r = r + n % 3 return r end",
     "local total = 0 for i = 0, 99999 do total = total + step(i) end"},
    // Functions with locals written otherwise: Real locals and a clamp in a function
    // called from a while loop; a Boolean argument, a nested helper call and two
    // returns in a function called from a for loop counting by `=`.
    {"absorb_calls_100000",
     "Function<Real> absorb(Real damage, Integer armor) { Real blocked = armor * 0.75;"
     " mutable Real left = damage - blocked; if (left < 0.0) { left = 0.0; } return left; };",
     "{ mutable Real taken = 0.0; mutable Integer n = 0; while (n < 100000) {"
     " taken = taken + absorb((n % 40) * 1.0, n % 9); n = n + 1; } return taken; }",
     "local function absorb(damage, armor) local blocked = armor * 0.75 local left = damage - blocked"
     " if left < 0.0 then left = 0.0 end return left end",
     "local taken, n = 0.0, 0 while n < 100000 do taken = taken + absorb((n % 40) * 1.0, n % 9) n = n + 1 end"
     " return taken"},
    {"combo_points_calls_100000",
     "Function<Integer> squared(Integer v) { return v * v; };"
     " Function<Integer> points(Integer combo, Boolean critical) { Integer base = combo * 10; mutable Integer bonus = 0;"
     " if (combo > 5) { bonus = squared(combo - 5); } if (critical) { return (base + bonus) * 2; } return base + bonus; };",
     "{ mutable Integer score = 0; for (mutable Integer hit = 0; hit < 100000; hit = hit + 1) {"
     " Boolean crit = (hit % 16) == 0; score = score + points(hit % 12, crit); } return score; }",
     "local function squared(v) return v * v end"
     " local function points(combo, critical) local base = combo * 10 local bonus = 0"
     " if combo > 5 then bonus = squared(combo - 5) end if critical then return (base + bonus) * 2 end"
     " return base + bonus end",
     "local score = 0 for hit = 0, 99999 do local crit = hit % 16 == 0 score = score + points(hit % 12, crit) end"
     " return score"},
    // A mutable parameter updated in place by a function with a local, its caller's loop
    // counter passed by value.
    {"mutable_parameter_calls_100000",
     "Function tally(mutable Integer sum, Integer n) { Integer sq = n * n; sum += sq % 7; };",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) { tally(total, i); }"
     " return total; }",
     "local function tally(sum, n) local sq = n * n return sum + sq % 7 end",
     "local total = 0 for i = 0, 99999 do total = tally(total, i) end return total"},
    // Two locals and an if/else chain, whose result a nested call limits, added into
    // an operator with a literal.
    {"branch_calls_100000",
     "Function<Integer> limit(Integer v, Integer lo, Integer hi) { if (v < lo) { return lo; }"
     " else if (v > hi) { return hi; } return v; };"
     " Function<Integer> score(Integer n) { Integer a = n % 17; mutable Integer b = a * 3;"
     " if (a > 8) { b -= n % 5; } else if (a > 3) { b += 2; } else { b = b + a; } return limit(b, 0, 40); };",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) { total += score(i) + 1; }"
     " return total; }",
     "local function limit(v, lo, hi) if v < lo then return lo elseif v > hi then return hi end return v end "
     "local function score(n) local a = n % 17 local b = a * 3 "
     "if a > 8 then b = b - n % 5 elseif a > 3 then b = b + 2 else b = b + a end return limit(b, 0, 40) end",
     "local total = 0 for i = 0, 99999 do total = total + score(i) + 1 end return total"},
    // A Real-valued function with a local, one call nested in another's arguments.
    {"real_calls_100000", "Function<Real> lerp(Real a, Real b, Real t) { Real d = b - a; return a + d * t; };",
     "{ mutable Real acc = 0.0; mutable Real t = 0.0; for (mutable Integer i = 0; i < 100000; i += 1) {"
     " t += 0.00001; acc = lerp(acc, lerp(0.0, 2.0, t), 0.5); } return acc; }",
     "local function lerp(a, b, t) local d = b - a return a + d * t end",
     "local acc = 0.0 local t = 0.0 for i = 0, 99999 do t = t + 0.00001 acc = lerp(acc, lerp(0.0, 2.0, t), 0.5) end "
     "return acc"},
    // Calls on both sides of an operator, under another with a local.
    {"paired_real_calls_100000", "Function<Real> sq(Real v) { return v * v; };",
     "{ mutable Real acc = 0.0; for (mutable Integer i = 0; i < 100000; i += 1) { Real x = i * 0.001;"
     " acc = acc * 0.5 + (sq(x) + sq(x + 1.0)); } return acc; }",
     "local function sq(v) return v * v end",
     "local acc = 0.0 for i = 0, 99999 do local x = i * 0.001 acc = acc * 0.5 + (sq(x) + sq(x + 1.0)) end return acc"},
    // Recursion with two parameters and a mutable local passed on, 400 levels deep
    // (the call limit is 512), 250 times.
    {"recursive_pair_calls_100000",
     "Function<Integer> walk(Integer n, Integer acc) { if (n == 0) { return acc; }"
     " mutable Integer next = acc + (n % 7); if (next > 1000) { next -= 1000; } return 1 + walk(n - 1, next); };",
     "{ mutable Integer total = 0; for (mutable Integer k = 0; k < 250; k += 1) { total += walk(400, k); }"
     " return total; }",
     "local function walk(n, acc) if n == 0 then return acc end local nxt = acc + n % 7 "
     "if nxt > 1000 then nxt = nxt - 1000 end return 1 + walk(n - 1, nxt) end",
     "local total = 0 for k = 0, 249 do total = total + walk(400, k) end return total"},
    // A small helper with two locals and two parameters, called from a loop.
    {"helper_locals_calls_100000",
     "Function<Integer> mix(Integer a, Integer b) { Integer s = a + b; mutable Integer d = a + b * 3; d *= 2;"
     " return s + (d % 5); };",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) { total += mix(i, 7); }"
     " return total; }",
     "local function mix(a, b) local s = a + b local d = a + b * 3 d = d * 2 return s + d % 5 end",
     "local total = 0 for i = 0, 99999 do total = total + mix(i, 7) end return total"},
    // Recursion over two parameters whose result adds two calls: the lattice paths
    // of a 10 by 9 grid, 184,755 calls, 19 deep.
    {"grid_paths_10_9",
     "Function<Integer> paths(Integer r, Integer c) { if ((r == 0) | (c == 0)) { return 1; }"
     " return paths(r - 1, c) + paths(r, c - 1); };",
     "return paths(10, 9);",
     "local function paths(r, c) if r == 0 or c == 0 then return 1 end return paths(r - 1, c) + paths(r, c - 1) end",
     "return paths(10, 9)"},
    // A call returned with its arguments computed: a running sum 400 deep, 250 times.
    {"sum_down_calls_100000",
     "Function<Integer> sum_down(Integer n, Integer acc) { if (n == 0) { return acc; }"
     " return sum_down(n - 1, acc + n); };",
     "{ mutable Integer total = 0; for (mutable Integer k = 0; k < 250; k += 1) { total += sum_down(400, k); }"
     " return total; }",
     "local function sum_down(n, acc) if n == 0 then return acc end return (sum_down(n - 1, acc + n)) end",
     "local total = 0 for k = 0, 249 do total = total + sum_down(400, k) end return total"},
    // A Real and an Integer parameter mixed, the result chosen by an Integer test.
    {"mixed_parameter_calls_100000",
     "Function<Real> scale(Real x, Integer k) { Real f = x * k; if ((k % 2) == 0) { return f + 0.5; }"
     " return f * 0.25; };",
     "{ mutable Real acc = 0.0; for (mutable Integer i = 0; i < 100000; i += 1) {"
     " acc = (acc * 0.5) + scale(i * 0.001, i % 5); } return acc; }",
     "local function scale(x, k) local f = x * k if k % 2 == 0 then return f + 0.5 end return f * 0.25 end",
     "local acc = 0.0 for i = 0, 99999 do acc = acc * 0.5 + scale(i * 0.001, i % 5) end return acc"},
    // A Real function of three parameters, called from nested loops with an
    // accumulator that is a loop variable of general code.
    {"nested_real_calls_300x300",
     "Function<Real> blend(Real x, Real y, Integer w) { Real s = x * w + y; return s * 0.5; };",
     "{ mutable Real sum = 0.0; for (mutable Integer i = 0; i < 300; i += 1) {"
     " for (mutable Integer j = 0; j < 300; j += 1) { sum += blend(i * 0.5, j * 0.25, j % 4); } } return sum; }",
     "local function blend(x, y, w) local s = x * w + y return s * 0.5 end",
     "local sum = 0.0 for i = 0, 299 do for j = 0, 299 do sum = sum + blend(i * 0.5, j * 0.25, j % 4) end end "
     "return sum"},
    // Calls from a function's own while loop (frame to frame): a Boolean argument and
    // the caller's mutable locals passed by value.
    {"while_frame_calls_100000",
     "Function<Integer> pick(Boolean odd, Integer a, Integer b) { if (odd) { return a + b * 3; } return a + b; };"
     " Function<Integer> drive(Integer n) { mutable Integer k = 0; mutable Integer acc = 0;"
     " while (k < n) { acc = pick((k % 2) == 1, acc, k) % 1000; k += 1; } return acc; };",
     "return drive(100000);",
     "local function pick(odd, a, b) if odd then return a + b * 3 end return a + b end "
     "local function drive(n) local k, acc = 0, 0 while k < n do acc = pick(k % 2 == 1, acc, k) % 1000 k = k + 1 end "
     "return acc end",
     "return drive(100000)"},
    // A Real function with an if chain over a mutable local, called from a function's
    // while loop inside an operator; an Integer function whose result another's
    // return passes on, fed back into its own argument.
    {"damped_calls_100000",
     "Function<Real> damp(Real v, Real k) { mutable Real out = v * k; if (out > 1.0) { out = 1.0 + (out - 1.0) * 0.1; }"
     " else if (out < -1.0) { out = -1.0; } return out; };"
     " Function<Real> settle(Integer n) { mutable Real acc = 0.0; mutable Integer i = 0;"
     " while (i < n) { acc = (acc * 0.9) + damp((i % 50) * 0.05 - 1.0, 1.5); i += 1; } return acc; };",
     "return settle(100000);",
     "local function damp(v, k) local out = v * k if out > 1.0 then out = 1.0 + (out - 1.0) * 0.1"
     " elseif out < -1.0 then out = -1.0 end return out end"
     " local function settle(n) local acc, i = 0.0, 0 while i < n do acc = acc * 0.9 + damp((i % 50) * 0.05 - 1.0, 1.5)"
     " i = i + 1 end return acc end",
     "return settle(100000)"},
    {"passed_on_calls_100000",
     "Function<Integer> wrap_at(Integer v, Integer m) { if (v >= m) { return v - m; } return v; };"
     " Function<Integer> advance(Integer s) { return wrap_at(s * 7 + 3, 1009); };",
     "{ mutable Integer s = 1; mutable Integer sum = 0; for (mutable Integer i = 0; i < 100000; i += 1) {"
     " s = advance(s) % 1009; sum += s; } return sum; }",
     "local function wrap_at(v, m) if v >= m then return v - m end return v end"
     " local function advance(s) return wrap_at(s * 7 + 3, 1009) end",
     "local s, sum = 1, 0 for i = 0, 99999 do s = advance(s) % 1009 sum = sum + s end return sum"},
    {"element_reads_100000",
     "mutable Array values; for (mutable Integer i = 0; i < 100000; i += 1) { values.add(i * 3); }",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) { total += values[i]; } }",
     "local values = {} for i = 0, 99999 do values[i + 1] = i * 3 end",
     "local total = 0 for i = 1, 100000 do total = total + values[i] end"},
    // Element reads written otherwise: a while loop over `size()` keeping a maximum
    // and its index from a local, and a function reading each element beside the one
    // before it into an Integer and a Real total.
    {"tallest_reads_100000",
     "mutable Array heights; for (mutable Integer i = 0; i < 100000; i += 1) { heights.add((i * 7919) % 100003); }",
     "{ mutable Integer best = -1; mutable Integer at = 0; mutable Integer above = 0; mutable Integer i = 0;"
     " while (i < heights.size()) { Integer h = heights[i]; if (h > best) { best = h; at = i; }"
     " if (h > 50000) { above += 1; } i += 1; } return best + at + above; }",
     "local heights = {} for i = 0, 99999 do heights[i + 1] = (i * 7919) % 100003 end",
     "local best, at, above, i = -1, 0, 0, 0 while i < #heights do local h = heights[i + 1]"
     " if h > best then best = h at = i end if h > 50000 then above = above + 1 end i = i + 1 end"
     " return best + at + above"},
    {"climb_reads_100000",
     "mutable Array track; for (mutable Integer i = 0; i < 100000; i += 1) { track.add((i * 37) % 101); }"
     " Function<Real> climb(Array v) { mutable Integer up = 0; mutable Real weighted = 0.0;"
     " for (mutable Integer i = 1; i < v.size(); i += 1) { Integer step = v[i] - v[i - 1];"
     " if (step > 0) { up += step; weighted += step * 0.5; } } return up + weighted; };",
     "return climb(track);",
     "local track = {} for i = 0, 99999 do track[i + 1] = (i * 37) % 101 end"
     " local function climb(v) local up, weighted = 0, 0.0 for i = 2, #v do local step = v[i] - v[i - 1]"
     " if step > 0 then up = up + step weighted = weighted + step * 0.5 end end return up + weighted end",
     "return climb(track)"},
    // Elements are mutable when the value added is: a function's mutable result is.
    {"sieve_100000", "Function<Boolean> flag(Boolean v) { mutable Boolean b = v; return b; };",
     "{ mutable Array flags; for (mutable Integer i = 0; i <= 100000; i += 1) { flags.add(flag(true)); }"
     " mutable Integer found = 0;"
     " for (mutable Integer i = 2; i <= 100000; i += 1) { if (flags[i]) { found += 1;"
     " for (mutable Integer j = i * i; j <= 100000; j += i) { flags[j] = false; } } } return found; }",
     "local function flag(v) local b = v return b end",
     "local flags = {} for i = 0, 100000 do flags[i + 1] = flag(true) end local found = 0 "
     "for i = 2, 100000 do if flags[i + 1] then found = found + 1 "
     "for j = i * i, 100000, i do flags[j + 1] = false end end end return found"},
    // Sieves written otherwise: Integer marks made by a function from a loop body's
    // mutable local and struck by while loops; a smallest-factor table of mutable
    // Integers reset, filled by nested for loops and summed at the top level.
    {"sieve_while_100000",
     "Function<Integer> count_primes(Integer limit) { mutable Array composite; mutable Integer k = 0;"
     " while (k <= limit) { mutable Integer mark = 0; composite.add(mark); k += 1; }"
     " mutable Integer primes = 0; mutable Integer p = 2; while (p <= limit) { if (composite[p] == 0) { primes += 1;"
     " mutable Integer m = p * p; while (m <= limit) { composite[m] = 1; m += p; } } p += 1; } return primes; };",
     "return count_primes(100000);",
     "local function count_primes(limit) local composite = {} local k = 0"
     " while k <= limit do composite[k + 1] = 0 k = k + 1 end local primes, p = 0, 2"
     " while p <= limit do if composite[p + 1] == 0 then primes = primes + 1 local m = p * p"
     " while m <= limit do composite[m + 1] = 1 m = m + p end end p = p + 1 end return primes end",
     "return count_primes(100000)"},
    {"factor_sieve_100000",
     "mutable Array spf; for (mutable Integer i = 0; i <= 100000; i += 1) { mutable Integer slot = 0; spf.add(slot); }",
     "{ for (mutable Integer i = 0; i <= 100000; i += 1) { spf[i] = 0; }"
     " for (mutable Integer i = 2; i <= 100000; i += 1) { if (spf[i] == 0) {"
     " for (mutable Integer j = i; j <= 100000; j += i) { if (spf[j] == 0) { spf[j] = i; } } } }"
     " mutable Integer sum = 0; for (mutable Integer i = 2; i <= 100000; i += 1) { sum += spf[i]; } return sum; }",
     "local spf = {} for i = 0, 100000 do spf[i + 1] = 0 end",
     "for i = 0, 100000 do spf[i + 1] = 0 end for i = 2, 100000 do if spf[i + 1] == 0 then"
     " for j = i, 100000, i do if spf[j + 1] == 0 then spf[j + 1] = i end end end end"
     " local sum = 0 for i = 2, 100000 do sum = sum + spf[i + 1] end return sum"},
    // Calls among a member call's arguments made from a function body's loop, into
    // an Array local: each result is added as a new element.
    {"squares_list_calls_2000x50",
     "Function<Integer> square(Integer v) { mutable Integer s = v * v; return s; };"
     " Function<Integer> squares(Integer n) { mutable Array got;"
     " for (mutable Integer k = 0; k < n; k += 1) { got.add(square(k)); } return got[n - 1] + got.size(); };",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 2000; i += 1) { total += squares(50); } return total; }",
     "local function square(v) local s = v * v return s end"
     " local function squares(n) local got = {} for k = 0, n - 1 do got[#got + 1] = square(k) end"
     " return got[n] + #got end",
     "local total = 0 for i = 0, 1999 do total = total + squares(50) end return total"},
    {"stack_add_pop_100000", "",
     "{ mutable Array stack; for (mutable Integer i = 0; i < 100000; i += 1) { stack.add(i + 0); }"
     " mutable Integer total = 0;"
     " while (stack.size() > 0) { total += stack[stack.size() - 1]; stack.pop(); } return total; }",
     "",
     "local stack = {} for i = 0, 99999 do stack[#stack + 1] = i end local total = 0 "
     "while #stack > 0 do total = total + stack[#stack] table.remove(stack) end return total"},
    // Stacks written otherwise: Reals emptied through a size kept in a loop-body
    // local; Integers pushed and drained by two functions, ten rounds, with a branch
    // on the top element.
    {"undo_stack_100000", "",
     "{ mutable Array undo; for (mutable Integer step = 0; step < 100000; step += 1) { undo.add(step * 0.5); }"
     " mutable Real restored = 0.0; while (undo.size() > 0) { Integer n = undo.size();"
     " restored = restored + undo[n - 1]; undo.pop(); } return restored; }",
     "",
     "local undo = {} for step = 0, 99999 do undo[#undo + 1] = step * 0.5 end local restored = 0.0"
     " while #undo > 0 do local n = #undo restored = restored + undo[n] table.remove(undo) end return restored"},
    {"path_stack_calls_10x10000",
     "Function push_all(mutable Array s, Integer count) { for (mutable Integer k = 0; k < count; k += 1) { s.add(k % 97); } };"
     " Function<Integer> drain(mutable Array s) { mutable Integer odd = 0; mutable Integer even = 0;"
     " while (s.size() > 0) { Integer top = s[s.size() - 1]; s.pop(); if (top % 2 == 1) { odd += top; }"
     " else { even += 1; } } return odd * 10 + even; };",
     "{ mutable Array path; mutable Integer total = 0; for (mutable Integer round = 0; round < 10; round += 1) {"
     " push_all(path, 10000); total += drain(path); } return total; }",
     "local function push_all(s, count) for k = 0, count - 1 do s[#s + 1] = k % 97 end end"
     " local function drain(s) local odd, even = 0, 0 while #s > 0 do local top = s[#s] table.remove(s)"
     " if top % 2 == 1 then odd = odd + top else even = even + 1 end end return odd * 10 + even end",
     "local path, total = {}, 0 for round = 0, 9 do push_all(path, 10000) total = total + drain(path) end return total"},
    {"entity_fields_1000x20",
     "Function<Real> num(Real v) { mutable Real r = v; return r; };"
     " mutable Array entities; for (mutable Integer i = 0; i < 1000; i += 1) {"
     " mutable Dictionary e; e.insert(num(i * 1.0), x); e.insert(num(0.0), y); e.insert(1.5, vx); e.insert(-0.5, vy);"
     " entities.add(e); }"
     " Function move(mutable Dictionary e, Real dt) { e.x = e.x + e.vx * dt; e.y = e.y + e.vy * dt; };",
     "{ for (mutable Integer f = 0; f < 20; f += 1) {"
     " for (mutable Integer i = 0; i < 1000; i += 1) { move(entities[i], 0.016); } } }",
     "local function num(v) local r = v return r end "
     "local entities = {} for i = 0, 999 do entities[i + 1] = {x = num(i * 1.0), y = num(0.0), vx = 1.5, vy = -0.5} end "
     "local function move(e, dt) e.x = e.x + e.vx * dt e.y = e.y + e.vy * dt end",
     "for f = 1, 20 do for i = 1, 1000 do move(entities[i], 0.016) end end"},
    // Field updates written otherwise: records of loop-body locals chasing a
    // moving target through a function with Real locals and an Integer field in the
    // other branch; records made by a function, updated through a for-each by a
    // function that calls a clamp helper and wraps a position.
    {"enemy_chase_1000x20",
     "mutable Array enemies; for (mutable Integer i = 0; i < 1000; i += 1) { mutable Dictionary foe;"
     " mutable Real fx = i * 2.0; mutable Real fy = (i % 30) * 1.0; mutable Integer life = 100;"
     " foe.insert(fx, x); foe.insert(fy, y); foe.insert(1.0 + (i % 4) * 0.5, speed); foe.insert(life, hp);"
     " enemies.add(foe); }"
     " Function chase(mutable Dictionary foe, Real tx, Real ty, Real dt) { Real dx = tx - foe.x; Real dy = ty - foe.y;"
     " if (dx * dx + dy * dy < 1.0) { foe.hp -= 1; } else { foe.x += dx * foe.speed * dt; foe.y += dy * foe.speed * dt; } };",
     "{ for (mutable Integer frame = 0; frame < 20; frame += 1) { Real tx = 500.0 + frame;"
     " for (mutable Integer i = 0; i < enemies.size(); i += 1) { chase(enemies[i], tx, 15.0, 0.016); } }"
     " return enemies[10].x + enemies[500].hp; }",
     "local enemies = {} for i = 0, 999 do enemies[i + 1] = {x = i * 2.0, y = (i % 30) * 1.0,"
     " speed = 1.0 + (i % 4) * 0.5, hp = 100} end"
     " local function chase(foe, tx, ty, dt) local dx = tx - foe.x local dy = ty - foe.y"
     " if dx * dx + dy * dy < 1.0 then foe.hp = foe.hp - 1 else foe.x = foe.x + dx * foe.speed * dt"
     " foe.y = foe.y + dy * foe.speed * dt end end",
     "for frame = 0, 19 do local tx = 500.0 + frame for i = 1, #enemies do chase(enemies[i], tx, 15.0, 0.016) end end"
     " return enemies[11].x + enemies[501].hp"},
    {"ship_thrust_1000x20",
     "Function<Real> clampf(Real v, Real lo, Real hi) { if (v < lo) { return lo; } if (v > hi) { return hi; } return v; };"
     " Function<Dictionary> make_ship(Integer id) { mutable Dictionary s; mutable Real at = id * 1.0;"
     " mutable Real speed = 0.0; mutable Real push = 1.0 + (id % 5) * 0.5; mutable Integer count = 0;"
     " s.insert(at, position); s.insert(speed, velocity); s.insert(push, accel); s.insert(count, laps);"
     " return s; };"
     " mutable Array ships; mutable Integer n = 0; while (n < 1000) { ships.add(make_ship(n)); n += 1; }"
     " Function thrust(mutable Dictionary s, Real dt) { Real wanted = s.velocity + s.accel * dt;"
     " s.velocity = clampf(wanted, -5.0, 5.0); s.position = s.position + s.velocity * dt;"
     " if (s.position > 1000.0) { s.position = s.position - 1000.0; s.laps = s.laps + 1; s.accel = 0.0 - s.accel; } };",
     "{ mutable Integer frame = 0; while (frame < 20) { for (mutable Dictionary ship : ships) { thrust(ship, 0.02); }"
     " frame += 1; } return ships[3].velocity + ships[999].laps; }",
     "local function clampf(v, lo, hi) if v < lo then return lo end if v > hi then return hi end return v end"
     " local ships = {} for n = 0, 999 do ships[n + 1] = {position = n * 1.0, velocity = 0.0,"
     " accel = 1.0 + (n % 5) * 0.5, laps = 0} end"
     " local function thrust(s, dt) local wanted = s.velocity + s.accel * dt s.velocity = clampf(wanted, -5.0, 5.0)"
     " s.position = s.position + s.velocity * dt if s.position > 1000.0 then s.position = s.position - 1000.0"
     " s.laps = s.laps + 1 s.accel = 0.0 - s.accel end end",
     "local frame = 0 while frame < 20 do for _, ship in ipairs(ships) do thrust(ship, 0.02) end frame = frame + 1 end"
     " return ships[4].velocity + ships[1000].laps"},
    // Fields updated by "+=" and "-=" through a function, six per record, one read
    // by a condition; and a loop (no call) that accumulates into fields of one record.
    {"particle_fields_500x40",
     "Function<Real> num(Real v) { mutable Real r = v; return r; };"
     " mutable Array particles; for (mutable Integer i = 0; i < 500; i += 1) {"
     " mutable Dictionary p; p.insert(num(i * 0.5), x); p.insert(num(1.0), y); p.insert(num(0.0), z);"
     " p.insert(num(0.25), vx); p.insert(num(2.0), vy); p.insert(num(i * 0.01), life); particles.add(p); }"
     " Function step(mutable Dictionary p, Real dt) { p.vy -= 9.8 * dt; p.x += p.vx * dt; p.y += p.vy * dt;"
     " p.z += dt; p.life -= dt; if (p.life < 0.0) { p.life += 5.0; p.vy = 2.0; } };",
     "{ for (mutable Integer f = 0; f < 40; f += 1) {"
     " for (mutable Integer i = 0; i < 500; i += 1) { step(particles[i], 0.016); } } }",
     "local function num(v) local r = v return r end "
     "local particles = {} for i = 0, 499 do particles[i + 1] = {x = num(i * 0.5), y = num(1.0), z = num(0.0),"
     " vx = num(0.25), vy = num(2.0), life = num(i * 0.01)} end "
     "local function step(p, dt) p.vy = p.vy - 9.8 * dt p.x = p.x + p.vx * dt p.y = p.y + p.vy * dt"
     " p.z = p.z + dt p.life = p.life - dt if p.life < 0.0 then p.life = p.life + 5.0 p.vy = 2.0 end end",
     "for f = 1, 40 do for i = 1, 500 do step(particles[i], 0.016) end end"},
    {"field_accumulator_100000",
     "Function<Real> num(Real v) { mutable Real r = v; return r; };"
     " Function<Integer> whole(Integer v) { mutable Integer r = v; return r; };"
     " mutable Dictionary counts; counts.insert(num(0.0), total); counts.insert(whole(0), hits);"
     " counts.insert(whole(3), every);",
     "{ for (mutable Integer i = 0; i < 100000; i += 1) { counts.total += i * 0.5;"
     " if (i % counts.every == 0) { counts.hits += 1; } } return counts.hits; }",
     "local counts = {total = 0.0, hits = 0, every = 3}",
     "for i = 0, 99999 do counts.total = counts.total + i * 0.5"
     " if i % counts.every == 0 then counts.hits = counts.hits + 1 end end return counts.hits"},
    // Fields of Dictionaries nested in each record, updated through a function.
    {"nested_fields_1000x20",
     "Function<Real> num(Real v) { mutable Real r = v; return r; };"
     " mutable Array bodies; for (mutable Integer i = 0; i < 1000; i += 1) {"
     " mutable Dictionary p; p.insert(num(i * 1.0), x); p.insert(num(0.0), y);"
     " mutable Dictionary v; v.insert(num(0.5), x); v.insert(num(i * 0.001), y);"
     " mutable Dictionary b; b.insert(p, pos); b.insert(v, vel); b.insert(num(2.0), mass); bodies.add(b); }"
     " Function drift(mutable Dictionary b, Real dt) { b.pos.x += b.vel.x * dt; b.pos.y += b.vel.y * dt / b.mass; };",
     "{ for (mutable Integer f = 0; f < 20; f += 1) {"
     " for (mutable Integer i = 0; i < 1000; i += 1) { drift(bodies[i], 0.016); } } }",
     "local function num(v) local r = v return r end "
     "local bodies = {} for i = 0, 999 do bodies[i + 1] = {pos = {x = num(i * 1.0), y = num(0.0)},"
     " vel = {x = num(0.5), y = num(i * 0.001)}, mass = num(2.0)} end "
     "local function drift(b, dt) b.pos.x = b.pos.x + b.vel.x * dt b.pos.y = b.pos.y + b.vel.y * dt / b.mass end",
     "for f = 1, 20 do for i = 1, 1000 do drift(bodies[i], 0.016) end end"},
    // Records of a grid, each a Dictionary with a nested one, updated through a
    // function: neighbours' fields read off element reads, an Integer field counted
    // by a branch, a Boolean field stored from a comparison.
    {"heat_cells_1200x20",
     "Function<Real> num(Real v) { mutable Real r = v; return r; };"
     " Function<Integer> whole(Integer v) { mutable Integer r = v; return r; };"
     " mutable Array cells; for (mutable Integer i = 0; i < 1200; i += 1) { mutable Dictionary m;"
     " m.insert(num(0.0), peak); m.insert(whole(0), over); mutable Boolean h = false; mutable Dictionary c; c.insert(num((i % 23) * 1.0), heat);"
     " c.insert(num(0.9 + (i % 3) * 0.02), keep); c.insert(m, mark); c.insert(h, hot); cells.add(c); }"
     " Function spread(mutable Array cs, Integer i) { cs[i].heat = (cs[i].heat + cs[i + 1].heat * 0.5) * cs[i].keep;"
     " cs[i].hot = cs[i].heat > 12.0; if (cs[i].hot) { cs[i].mark.over += 1; cs[i].mark.peak += cs[i].heat; } };",
     "{ for (mutable Integer f = 0; f < 20; f += 1) { for (mutable Integer i = 0; i < 1199; i += 1) { spread(cells, i); } }"
     " return cells[5].mark.over + cells[7].heat; }",
     "local function num(v) local r = v return r end "
     "cells = {} for i = 0, 1199 do cells[i + 1] = {heat = num((i % 23) * 1.0), keep = num(0.9 + (i % 3) * 0.02),"
     " mark = {peak = 0.0, over = 0}, hot = false} end "
     "function spread(cs, i) cs[i].heat = (cs[i].heat + cs[i + 1].heat * 0.5) * cs[i].keep"
     " cs[i].hot = cs[i].heat > 12.0 if cs[i].hot then cs[i].mark.over = cs[i].mark.over + 1"
     " cs[i].mark.peak = cs[i].mark.peak + cs[i].heat end end",
     "for f = 0, 19 do for i = 1, 1199 do spread(cells, i) end end return cells[6].mark.over + cells[8].heat"},
    // Keys longer than 8 bytes read and written off element reads in a loop, with a branch.
    {"long_key_records_2000x10",
     "Function<Real> num(Real v) { mutable Real r = v; return r; };"
     " Function<Integer> whole(Integer v) { mutable Integer r = v; return r; };"
     " mutable Array stock; for (mutable Integer i = 0; i < 2000; i += 1) {"
     " mutable Dictionary item; item.insert(num((i % 13) * 1.0), unit_price); item.insert(whole(i % 7), quantity_held);"
     " item.insert(whole(0), times_restocked); stock.add(item); }",
     "{ mutable Real value = 0.0; for (mutable Integer pass = 0; pass < 10; pass += 1) {"
     " for (mutable Integer i = 0; i < 2000; i += 1) { value += stock[i].unit_price * stock[i].quantity_held;"
     " if (stock[i].quantity_held < 2) { stock[i].times_restocked += 1; stock[i].quantity_held += 5; }"
     " else { stock[i].quantity_held -= 1; } } } return value; }",
     "local function num(v) local r = v return r end "
     "local stock = {} for i = 0, 1999 do stock[i + 1] = {unit_price = num((i % 13) * 1.0),"
     " quantity_held = num(i % 7), times_restocked = num(0)} end",
     "local value = 0.0 for pass = 1, 10 do for i = 1, 2000 do"
     " value = value + stock[i].unit_price * stock[i].quantity_held"
     " if stock[i].quantity_held < 2 then stock[i].times_restocked = stock[i].times_restocked + 1"
     " stock[i].quantity_held = stock[i].quantity_held + 5"
     " else stock[i].quantity_held = stock[i].quantity_held - 1 end end end return value"},
    // Eight fields of Reals and Integers, two of them added after the records were
    // made, read into a local and written back by "=" in a function with a branch.
    {"spring_records_800x25",
     "Function<Real> num(Real v) { mutable Real r = v; return r; };"
     " Function<Integer> whole(Integer v) { mutable Integer r = v; return r; };"
     " mutable Array springs; for (mutable Integer i = 0; i < 800; i += 1) {"
     " mutable Dictionary s; s.insert(num(i * 0.01), pos); s.insert(num(0.0), vel); s.insert(num(0.5), rest);"
     " s.insert(num(3.0 + (i % 4)), k); s.insert(num(0.2), damping); s.insert(num(1.0 + (i % 3)), mass);"
     " springs.add(s); }"
     " for (mutable Integer i = 0; i < 800; i += 1) { springs[i].insert(whole(0), bounces);"
     " springs[i].insert(whole(i % 5), group); }"
     " Function relax(mutable Dictionary s, Real dt) {"
     " Real force = (s.rest - s.pos) * s.k - s.vel * s.damping;"
     " s.vel = s.vel + force / s.mass * dt; s.pos = s.pos + s.vel * dt;"
     " if (s.pos < 0.0) { s.pos = 0.0 - s.pos; s.vel = 0.0 - s.vel; s.bounces = s.bounces + 1; } };",
     "{ mutable Integer f = 0; while (f < 25) { mutable Integer i = 0;"
     " while (i < 800) { relax(springs[i], 0.02); i += 1; } f += 1; } }",
     "local function num(v) local r = v return r end "
     "local springs = {} for i = 0, 799 do springs[i + 1] = {pos = num(i * 0.01), vel = num(0.0), rest = num(0.5),"
     " k = num(3.0 + i % 4), damping = num(0.2), mass = num(1.0 + i % 3)} end "
     "for i = 1, 800 do springs[i].bounces = 0 springs[i].group = (i - 1) % 5 end "
     "local function relax(s, dt) local force = (s.rest - s.pos) * s.k - s.vel * s.damping"
     " s.vel = s.vel + force / s.mass * dt s.pos = s.pos + s.vel * dt"
     " if s.pos < 0.0 then s.pos = 0.0 - s.pos s.vel = 0.0 - s.vel s.bounces = s.bounces + 1 end end",
     "local f = 0 while f < 25 do local i = 1 while i <= 800 do relax(springs[i], 0.02) i = i + 1 end f = f + 1 end"},
    // Integer fields of records and of a record nested in each, summed in a loop
    // (no call) into a statistics record, with a running maximum.
    {"order_totals_3000x10",
     "Function<Integer> whole(Integer v) { mutable Integer r = v; return r; };"
     " mutable Array orders; for (mutable Integer i = 0; i < 3000; i += 1) {"
     " mutable Dictionary cost; cost.insert(whole(100 + (i % 50)), base); cost.insert(whole(i % 9), discount);"
     " mutable Dictionary o; o.insert(whole(1 + (i % 6)), count); o.insert(cost, price); o.insert(whole(i % 4), region);"
     " orders.add(o); }"
     " mutable Dictionary stats; stats.insert(whole(0), sum); stats.insert(whole(0), items); stats.insert(whole(0), peak);",
     "{ for (mutable Integer pass = 0; pass < 10; pass += 1) {"
     " for (mutable Integer i = 0; i < 3000; i += 1) {"
     " Integer line = orders[i].count * (orders[i].price.base - orders[i].price.discount);"
     " stats.sum += line; stats.items += orders[i].count;"
     " if (line > stats.peak) { stats.peak = line; } } } return stats.sum + stats.peak; }",
     "local function whole(v) local r = v return r end "
     "local orders = {} for i = 0, 2999 do orders[i + 1] = {count = whole(1 + i % 6),"
     " price = {base = whole(100 + i % 50), discount = whole(i % 9)}, region = whole(i % 4)} end "
     "local stats = {sum = 0, items = 0, peak = 0}",
     "for pass = 1, 10 do for i = 1, 3000 do"
     " local line = orders[i].count * (orders[i].price.base - orders[i].price.discount)"
     " stats.sum = stats.sum + line stats.items = stats.items + orders[i].count"
     " if line > stats.peak then stats.peak = line end end end return stats.sum + stats.peak"},
    // Stock records sold from by a function: compound writes of Integer and Real fields
    // when enough is held, literal restocks and a price rise otherwise.
    {"stock_sales_1500x15",
     "Function<Integer> whole(Integer v) { mutable Integer r = v; return r; };"
     " Function<Real> num(Real v) { mutable Real r = v; return r; };"
     " mutable Array items; for (mutable Integer i = 0; i < 1500; i += 1) { mutable Dictionary it;"
     " it.insert(whole(i % 9), stock); it.insert(num(1.0 + (i % 5)), price); it.insert(num(0.0), earned);"
     " items.add(it); }"
     " Function sell(mutable Dictionary it, Integer wanted) { if (it.stock >= wanted) { it.stock -= wanted;"
     " it.earned += it.price * wanted; } else { it.stock = 12; it.price = it.price * 1.05; } };",
     "{ for (mutable Integer pass = 0; pass < 15; pass += 1) {"
     " for (mutable Integer i = 0; i < 1500; i += 1) { sell(items[i], (i + pass) % 4); } } }",
     "local function whole(v) local r = v return r end local function num(v) local r = v return r end "
     "local items = {} for i = 0, 1499 do items[i + 1] = {stock = whole(i % 9), price = num(1.0 + i % 5),"
     " earned = num(0.0)} end "
     "local function sell(it, wanted) if it.stock >= wanted then it.stock = it.stock - wanted"
     " it.earned = it.earned + it.price * wanted else it.stock = 12 it.price = it.price * 1.05 end end",
     "for pass = 0, 14 do for i = 1, 1500 do sell(items[i], (i - 1 + pass) % 4) end end"},
    {"text_to_string_20000", "",
     "{ mutable Integer length = 0; for (mutable Integer i = 0; i < 20000; i += 1) {"
     " String label = \"item \" + to_string(i) + \" of \" + to_string(i * 2) + \" done\"; length += 1; } return length; }",
     "",
     "local length = 0 for i = 0, 19999 do local label = \"item \" .. tostring(i) .. \" of \" .. tostring(i * 2) .. \" done\" "
     "length = length + 1 end return length"},
    // Texts built otherwise: a mutable String grown by `+=` and `=` in the loop body,
    // and a function returning a text of two numbers, its result kept in a local.
    {"score_lines_20000", "",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 20000; i += 1) {"
     " mutable String line = \"P\" + to_string(i % 4) + \": \"; line += to_string(i * 10);"
     " line = line + \" pts, combo x\" + to_string(i % 7); total += line.size(); } return total; }",
     "",
     "local total = 0 for i = 0, 19999 do local line = \"P\" .. tostring(i % 4) .. \": \" line = line .. tostring(i * 10)"
     " line = line .. \" pts, combo x\" .. tostring(i % 7) total = total + #line end return total"},
    {"hud_text_calls_20000",
     "Function<String> hud(Integer hp, Integer ammo) { return \"HP \" + to_string(hp) + \" | AMMO \" + to_string(ammo); };",
     "{ mutable Integer chars = 0; mutable Integer i = 0; while (i < 20000) { String text = hud(100 - (i % 100), i % 30);"
     " chars += text.size(); i += 1; } return chars; }",
     "local function hud(hp, ammo) return \"HP \" .. tostring(hp) .. \" | AMMO \" .. tostring(ammo) end",
     "local chars, i = 0, 0 while i < 20000 do local text = hud(100 - i % 100, i % 30) chars = chars + #text i = i + 1 end"
     " return chars"},
  };
}

}  // namespace quen_bench
