// The Quen benchmark's workloads of containers, host calls, branches and game loops.
#include <string>
#include <vector>

#include "quen_bench_workloads.h"

namespace quen_bench {

std::vector<cWorkload> data_workloads() {
  return {
    {"insert_middle_20000", "",
     "{ mutable Array a; for (mutable Integer i = 0; i < 20000; i += 1) { a.insert(i * 2, a.size() / 2); }"
     " return a.size(); }",
     "", "local a = {} for i = 0, 19999 do table.insert(a, #a // 2 + 1, i * 2) end return #a"},
    {"array_fill_1000000", "",
     "{ mutable Array a; for (mutable Integer i = 0; i < 1000000; i += 1) { a.add(i + 0); } }", "",
     "local a = {} for i = 0, 999999 do a[#a + 1] = i + 0 end"},
    // Filling written otherwise: a while loop adding computed values, and a function
    // adding a loop-body local to its mutable parameter.
    {"array_fill_while_1000000", "",
     "{ mutable Array ids; mutable Integer n = 0; while (n < 1000000) { ids.add(n * 2); n = n + 1; } return ids.size(); }",
     "", "local ids, n = {}, 0 while n < 1000000 do ids[#ids + 1] = n * 2 n = n + 1 end return #ids"},
    {"array_fill_calls_1000000",
     "Function<Integer> fill(mutable Array into, Integer count) { for (mutable Integer k = 0; k < count; k += 1) {"
     " Integer v = (k * 3) % 1000; into.add(v); } return into.size(); };",
     "{ mutable Array cells; return fill(cells, 1000000); }",
     "local function fill(into, count) for k = 0, count - 1 do local v = (k * 3) % 1000 into[#into + 1] = v end"
     " return #into end",
     "local cells = {} return fill(cells, 1000000)"},
    // Counting into the mutable elements of an Array (each from a function's mutable
    // local): a compound element write whose index is an expression.
    {"histogram_100000",
     "Function<Integer> zero() { mutable Integer z = 0; return z; };"
     " mutable Array counts; for (mutable Integer k = 0; k < 10; k += 1) { counts.add(zero()); }",
     "{ for (mutable Integer i = 0; i < 100000; i += 1) { counts[(i * 7) % 10] += 1; } return counts[3]; }",
     "local counts = {} for k = 1, 10 do counts[k] = 0 end",
     "for i = 0, 99999 do local k = (i * 7) % 10 + 1 counts[k] = counts[k] + 1 end return counts[4]"},
    // A function updating the Real elements of its parameter in place from another's,
    // called once per frame: element reads and writes in a function's frame.
    {"particles_1000x100",
     "Function<Real> real(Real v) { mutable Real r = v; return r; };"
     " mutable Array xs; mutable Array vs; for (mutable Integer i = 0; i < 1000; i += 1) {"
     " xs.add(real(i * 1.0)); vs.add(0.5 - (i % 3) * 0.25); }"
     " Function advance(mutable Array x, Array v, Real dt) {"
     " for (mutable Integer i = 0; i < x.size(); i += 1) { x[i] += v[i] * dt; } };",
     "{ for (mutable Integer f = 0; f < 100; f += 1) { advance(xs, vs, 0.016); } return xs[999]; }",
     "local xs, vs = {}, {} for i = 0, 999 do xs[i + 1] = i * 1.0 vs[i + 1] = 0.5 - (i % 3) * 0.25 end "
     "local function advance(x, v, dt) for i = 1, #x do x[i] = x[i] + v[i] * dt end end",
     "for f = 1, 100 do advance(xs, vs, 0.016) end return xs[1000]"},
    // A short queue: each value enters at the front and leaves from the back.
    {"queue_insert_pop_100000", "",
     "{ mutable Array q; mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) {"
     " q.insert(i + 0, 0); if (q.size() > 16) { total += q[q.size() - 1]; q.pop(); } } return total; }",
     "",
     "local q = {} local total = 0 for i = 0, 99999 do table.insert(q, 1, i) "
     "if #q > 16 then total = total + q[#q] table.remove(q) end end return total"},
    // A 64 x 64 grid of Reals kept in one Array, each inner cell set from its four
    // neighbours in another, back and forth: element reads by index arithmetic and
    // a "=" element store in two nested loops of a function's frame.
    {"grid_blur_64x64x20",
     "Function<Real> real(Real v) { mutable Real r = v; return r; };"
     " mutable Array cur; mutable Array nxt; for (mutable Integer k = 0; k < 4096; k += 1) {"
     " cur.add(real(((k * 37) % 101) * 1.0)); nxt.add(real(0.0)); }"
     " Function blur(Array src, mutable Array dst, Integer w) { for (mutable Integer y = 1; y < w - 1; y += 1) {"
     " for (mutable Integer x = 1; x < w - 1; x += 1) { Integer c = y * w + x;"
     " dst[c] = (src[c - 1] + src[c + 1] + src[c - w] + src[c + w]) * 0.25; } } };",
     "{ for (mutable Integer s = 0; s < 10; s += 1) { blur(cur, nxt, 64); blur(nxt, cur, 64); } return cur[2080]; }",
     "local cur, nxt = {}, {} for k = 0, 4095 do cur[k + 1] = (k * 37) % 101 * 1.0 nxt[k + 1] = 0.0 end "
     "local function blur(src, dst, w) for y = 1, w - 2 do for x = 1, w - 2 do local c = y * w + x + 1 "
     "dst[c] = (src[c - 1] + src[c + 1] + src[c - w] + src[c + w]) * 0.25 end end end",
     "for s = 1, 10 do blur(cur, nxt, 64) blur(nxt, cur, 64) end return cur[2081]"},
    // Smoothing the Integer elements of an Array in place, each from itself and its
    // neighbours, in while loops of general code.
    {"smooth_integers_100000",
     "Function<Integer> whole(Integer v) { mutable Integer w = v; return w; };"
     " mutable Array level; for (mutable Integer k = 0; k < 100000; k += 1) { level.add(whole((k * 7919) % 1000)); }",
     "{ mutable Integer pass = 0; while (pass < 2) { mutable Integer i = 1; while (i < 99999) {"
     " level[i] = (level[i - 1] + level[i] * 2 + level[i + 1]) / 4; i += 1; } pass += 1; } return level[50000]; }",
     "local level = {} for k = 0, 99999 do level[k + 1] = (k * 7919) % 1000 end",
     "local pass = 0 while pass < 2 do local i = 2 while i < 100000 do "
     "level[i] = (level[i - 1] + level[i] * 2 + level[i + 1]) // 4 i = i + 1 end pass = pass + 1 end "
     "return level[50001]"},
    // A three-tap filter run over a list of Reals (numbers alone) into one of mutable
    // Reals, by a while loop of a function: element reads by offset and by constant
    // index, one element store.
    {"tap_filter_200x500",
     "Function<Real> real(Real v) { mutable Real r = v; return r; };"
     " mutable Array signal; mutable Array out; mutable Array taps; for (mutable Integer k = 0; k < 500; k += 1) {"
     " signal.add(((k * 13) % 29) * 0.1); out.add(real(0.0)); } taps.add(0.25); taps.add(0.5); taps.add(0.25);"
     " Function filter(Array s, mutable Array o, Array t) { mutable Integer n = s.size() - 1; mutable Integer i = 1;"
     " while (i < n) { o[i] = (s[i - 1] * t[0]) + (s[i] * t[1]) + (s[i + 1] * t[2]); i += 1; } };",
     "{ for (mutable Integer r = 0; r < 200; r += 1) { filter(signal, out, taps); } return out[250]; }",
     "local signal, out, taps = {}, {}, {0.25, 0.5, 0.25} "
     "for k = 0, 499 do signal[k + 1] = (k * 13) % 29 * 0.1 out[k + 1] = 0.0 end "
     "local function filter(s, o, t) local n = #s - 1 local i = 2 "
     "while i <= n do o[i] = s[i - 1] * t[1] + s[i] * t[2] + s[i + 1] * t[3] i = i + 1 end end",
     "for r = 1, 200 do filter(signal, out, taps) end return out[251]"},
    // Running sums of a list of Integers into a list of mutable Integers, each from
    // the one before, and the last one returned.
    {"prefix_sums_4x50000",
     "Function<Integer> whole(Integer v) { mutable Integer w = v; return w; };"
     " mutable Array counts; mutable Array sums; for (mutable Integer k = 0; k < 50000; k += 1) {"
     " counts.add((k * 7) % 13); sums.add(whole(0)); }"
     " Function<Integer> prefix(Array c, mutable Array p) { p[0] = c[0];"
     " for (mutable Integer i = 1; i < c.size(); i += 1) { p[i] = p[i - 1] + c[i]; } return p[c.size() - 1]; };",
     "{ mutable Integer total = 0; for (mutable Integer r = 0; r < 4; r += 1) { total += prefix(counts, sums) % 1000; }"
     " return total; }",
     "local counts, sums = {}, {} for k = 0, 49999 do counts[k + 1] = (k * 7) % 13 sums[k + 1] = 0 end "
     "local function prefix(c, p) p[1] = c[1] for i = 2, #c do p[i] = p[i - 1] + c[i] end return p[#c] end",
     "local total = 0 for r = 1, 4 do total = total + prefix(counts, sums) % 1000 end return total"},
    // Reals returned as a function's mutable locals kept in an Array made and dropped
    // by each run, then summed by for-each: every element is a variable made and destroyed.
    {"returned_reals_50000", "Function<Real> weight(Integer k) { mutable Real w = k * 0.5; return w; };",
     "{ mutable Array ws; for (mutable Integer k = 0; k < 50000; k += 1) { ws.add(weight(k % 100)); }"
     " mutable Real total = 0.0; for (Real w : ws) { total += w; } return total; }",
     "local function weight(k) local w = k * 0.5 return w end",
     "local ws = {} for k = 0, 49999 do ws[#ws + 1] = weight(k % 100) end local total = 0.0 "
     "for _, w in ipairs(ws) do total = total + w end return total"},
    // Code that frames do not take: loop bodies and functions holding a try, a String
    // local with member calls.
    {"try_in_loop_100000", "",
     "{ mutable Integer total = 0; mutable Integer misses = 0; for (mutable Integer i = 0; i < 100000; i += 1) {"
     " try { total += i % 7; total -= i % 3; } catch (Exception e) { misses += 1; } } return total + misses; }",
     "",
     "local total = 0 local misses = 0 for i = 0, 99999 do local ok = pcall(function() total = total + i % 7 "
     "total = total - i % 3 end) if not ok then misses = misses + 1 end end return total + misses"},
    {"guarded_calls_50000",
     "Function<Integer> ratio(Integer a, Integer b) { try { Integer q = a / b; return q + (a % b); }"
     " catch (Exception e) { return 0; } };",
     "{ mutable Integer sum = 0; for (mutable Integer k = 1; k <= 50000; k += 1) { sum += ratio(k * 5, (k % 9) + 1); }"
     " return sum; }",
     "local function ratio(a, b) local ok, r = pcall(function() local q = a // b return q + a % b end) "
     "if ok then return r end return 0 end",
     "local sum = 0 for k = 1, 50000 do sum = sum + ratio(k * 5, k % 9 + 1) end return sum"},
    {"text_members_20000", "",
     "{ mutable Integer chars = 0; for (mutable Integer n = 0; n < 20000; n += 1) {"
     " String name = \"unit_\" + to_string(n % 500); String shown = upper(name);"
     " chars += shown.size() + name.size(); } return chars; }",
     "",
     "local chars = 0 for n = 0, 19999 do local name = \"unit_\" .. tostring(n % 500) local shown = string.upper(name) "
     "chars = chars + #shown + #name end return chars"},
    // A callback of the engine's: a body on its host, reading the host's x beside its locals.
    {"host_calls_100000", "mutable Real spent = 0.0; mutable Vector2D body_host(1.5, 0.0);",
     "Function<Real>(Real dt) { Real half = dt * 0.5; mutable Real v = half + 1.0;"
     " if (v > 2.0) { v = 2.0; } v = v * 2.0 + x; spent = spent + dt; return v; }",
     "local spent = 0.0 local body = {x = 1.5} function body:step(dt) local half = dt * 0.5 local v = half + 1.0"
     " if v > 2.0 then v = 2.0 end v = v * 2.0 + self.x spent = spent + dt return v end",
     "for i = 0, 99999 do body:step(i % 4 ~= 0 and 0.016 or 4.0) end", false, false, 100000},
    // A state machine as a table of functions, each called on the table as its host
    // from a script loop, switching on the caller's variables.
    {"state_table_dispatch_100000",
     "mutable Integer state = 0; mutable Real energy = 0.0; mutable Integer switches = 0;"
     " Dictionary machine { \"idle\" : Function<Integer>(Real dt) { energy = energy + dt;"
     " if (energy > 1.0) { switches += 1; return 1; } return 0; },"
     " \"run\" : Function<Integer>(Real dt) { Real spent = dt * 3.0; energy = energy - spent;"
     " if (energy < 0.0) { energy = 0.0; switches += 1; return 0; } return 1; } };",
     "{ for (mutable Integer i = 0; i < 100000; i += 1) { if (state == 0) { state = machine.idle(0.25); }"
     " else { state = machine.run(0.25); } } return switches; }",
     "local state, energy, switches = 0, 0.0, 0 local machine = {}"
     " function machine:idle(dt) energy = energy + dt if energy > 1.0 then switches = switches + 1 return 1 end"
     " return 0 end"
     " function machine:run(dt) local spent = dt * 3.0 energy = energy - spent"
     " if energy < 0.0 then energy = 0.0 switches = switches + 1 return 0 end return 1 end",
     "for i = 0, 99999 do if state == 0 then state = machine:idle(0.25) else state = machine:run(0.25) end end"
     " return switches"},
    // A native callback reading and writing both fields of its host around a loop of its own.
    {"host_fields_100000", "mutable Integer turns = 0; mutable Vector2D body_host(3.0, 4.0);",
     "Function<Real>(Real dt) { x = x + dt; if (x > 10.0) { x = x - 10.0; turns += 1; }"
     " mutable Real d = x * 0.5 + y; for (mutable Integer k = 0; k < 3; k += 1) { d = d * 0.5 + dt; }"
     " y = d * 0.25; return d; }",
     "local turns = 0 local body = {x = 3.0, y = 4.0} function body:steer(dt) self.x = self.x + dt"
     " if self.x > 10.0 then self.x = self.x - 10.0 turns = turns + 1 end local d = self.x * 0.5 + self.y"
     " for k = 0, 2 do d = d * 0.5 + dt end self.y = d * 0.25 return d end",
     "for i = 0, 99999 do body:steer(i % 4 ~= 0 and 0.016 or 4.0) end", false, false, 100000},
    // A scene object's update on a host of three fields: compound writes of its own
    // fields, a clamp, a bounce, and a caller's counter.
    {"host_spring_100000", "mutable Integer bounces = 0; mutable Vector3D body_host(0.0, 5.0, 1.0);",
     "Function<Real>(Real dt) { Real pull = 0.0 - y * 4.0; z += pull * dt; if (z > 50.0) { z = 50.0; }"
     " y += z * dt; if (y < -1.0) { y = -1.0; z = 0.0 - z * 0.5; bounces += 1; } x = x * 0.99 + dt;"
     " return x + y; }",
     "local bounces = 0 local body = {x = 0.0, y = 5.0, z = 1.0} function body:spring(dt)"
     " local pull = 0.0 - self.y * 4.0 self.z = self.z + pull * dt if self.z > 50.0 then self.z = 50.0 end"
     " self.y = self.y + self.z * dt if self.y < -1.0 then self.y = -1.0 self.z = 0.0 - self.z * 0.5"
     " bounces = bounces + 1 end self.x = self.x * 0.99 + dt return self.x + self.y end",
     "for i = 0, 99999 do body:spring(i % 4 ~= 0 and 0.016 or 4.0) end", false, false, 100000},
    // Handlers kept in a Dictionary beside the data they read through this, picked by
    // a counter from a while loop, each giving the next handler's number.
    {"handler_dictionary_100000",
     "mutable Integer ticks = 0; Dictionary shop { \"rate\" : 3,"
     " \"open\" : Function<Integer>(Integer t) { ticks += this.rate; if (t % 7 == 0) { return 2; } return 1; },"
     " \"serve\" : Function<Integer>(Integer t) { mutable Integer left = t % 5; ticks += left * 2;"
     " if (left > 2) { return 2; } return 0; },"
     " \"close\" : Function<Integer>(Integer t) { ticks -= 1; return 0; } };",
     "{ mutable Integer n = 0; mutable Integer at = 0; while (n < 100000) { n += 1;"
     " if (at == 0) { at = shop.open(n); } else if (at == 1) { at = shop.serve(n); } else { at = shop.close(n); } }"
     " return ticks; }",
     "local ticks = 0 local shop = {rate = 3} function shop:open(t) ticks = ticks + self.rate"
     " if t % 7 == 0 then return 2 end return 1 end"
     " function shop:serve(t) local left = t % 5 ticks = ticks + left * 2 if left > 2 then return 2 end return 0 end"
     " function shop:close(t) ticks = ticks - 1 return 0 end",
     "local n, at = 0, 0 while n < 100000 do n = n + 1 if at == 0 then at = shop:open(n)"
     " elseif at == 1 then at = shop:serve(n) else at = shop:close(n) end end return ticks"},
    // A counter on an Integer host: a step chosen by a conditional, compound and
    // literal writes of both fields, and a caller's count of wraps.
    {"host_counter_100000", "mutable Integer wraps = 0; mutable IntegerVector2D body_host(0, 0);",
     "Function<Integer>(Real dt) { Integer step = (dt > 1.0 ? 3 : 1); x += step;"
     " if (x >= 50) { x = 0; wraps += 1; } y = y + x % 7; if (y > 1000) { y = 5; } return x + y; }",
     "local wraps = 0 local body = {x = 0, y = 0} function body:tick(dt) local step = dt > 1.0 and 3 or 1"
     " self.x = self.x + step if self.x >= 50 then self.x = 0 wraps = wraps + 1 end"
     " self.y = self.y + self.x % 7 if self.y > 1000 then self.y = 5 end return self.x + self.y end",
     "for i = 0, 99999 do body:tick(i % 4 ~= 0 and 0.016 or 4.0) end", false, false, 100000},
    // A callback choosing among three modes by its host's fields in an if/else-if
    // chain, with a local mode, a bounce of the other field and a caller's count.
    {"host_modes_100000", "mutable Integer switches = 0; mutable Vector2D body_host(5.0, 30.0);",
     "Function<Integer>(Real dt) { mutable Integer mode = 0; if (x < 0.0) { x = 0.0; mode = 1; }"
     " else if (x > 100.0) { x = 100.0; mode = 2; } else { x = x + y * dt; }"
     " if (mode > 0) { y = 0.0 - y; switches += 1; } return mode; }",
     "local switches = 0 local body = {x = 5.0, y = 30.0} function body:modes(dt) local mode = 0"
     " if self.x < 0.0 then self.x = 0.0 mode = 1 elseif self.x > 100.0 then self.x = 100.0 mode = 2"
     " else self.x = self.x + self.y * dt end if mode > 0 then self.y = 0.0 - self.y switches = switches + 1 end"
     " return mode end",
     "for i = 0, 99999 do body:modes(i % 4 ~= 0 and 0.016 or 4.0) end", false, false, 100000},
    // Loops the leaf way declines, over plain locals: a Real and an Integer with an if
    // inside; an if/else chain over a body local; a while left by break; and nested
    // loops whose inner one holds a branch, with a Real accumulator.
    {"local_accumulator_100000", "",
     "{ mutable Real total = 0.0; mutable Integer hits = 0; for (mutable Integer i = 0; i < 100000; i += 1) {"
     " total += i * 0.5; if (i % 3 == 0) { hits += 1; } } return hits; }",
     "",
     "local total, hits = 0.0, 0 for i = 0, 99999 do total = total + i * 0.5"
     " if i % 3 == 0 then hits = hits + 1 end end return hits"},
    {"if_chain_100000", "",
     "{ mutable Integer low = 0; mutable Integer mid = 0; mutable Integer high = 0;"
     " for (mutable Integer i = 0; i < 100000; i += 1) { Integer r = (i * 7) % 10;"
     " if (r < 2) { low += r; } else if (r < 6) { mid += 1; } else if (r == 9) { high -= 2; } else { high += 1; } }"
     " return low * 3 + mid - high; }",
     "",
     "local low, mid, high = 0, 0, 0 for i = 0, 99999 do local r = (i * 7) % 10"
     " if r < 2 then low = low + r elseif r < 6 then mid = mid + 1 elseif r == 9 then high = high - 2"
     " else high = high + 1 end end return low * 3 + mid - high"},
    // An else-if ladder over a Real body local, with conditions joined by & and | (both operands solved),
    // stores into the block's locals in each branch.
    {"real_ladder_100000", "",
     "{ mutable Real heat = 0.0; mutable Integer calm = 0; mutable Integer storms = 0;"
     " for (mutable Integer t = 0; t < 100000; t += 1) { Real wave = (t % 17) * 0.5 - 3.0;"
     " if (wave < -2.0 & heat > 1.0) { heat -= 1.0; calm += 1; } else if (wave < 0.0) { heat += 0.25; }"
     " else if (wave > 4.0 | heat > 50.0) { storms += 1; heat = heat * 0.5; } else { heat += wave * 0.1; } }"
     " return storms * 1000 + calm; }",
     "",
     "local heat, calm, storms = 0.0, 0, 0 for t = 0, 99999 do local wave = (t % 17) * 0.5 - 3.0"
     " if wave < -2.0 and heat > 1.0 then heat = heat - 1.0 calm = calm + 1 elseif wave < 0.0 then heat = heat + 0.25"
     " elseif wave > 4.0 or heat > 50.0 then storms = storms + 1 heat = heat * 0.5 else heat = heat + wave * 0.1 end"
     " end return storms * 1000 + calm"},
    {"while_break_100000", "",
     "{ mutable Integer n = 0; mutable Integer sum = 0; while (n >= 0) { n += 1;"
     " if (n > 100000) { break; } sum += n % 7; } return sum; }",
     "",
     "local n, sum = 0, 0 while n >= 0 do n = n + 1 if n > 100000 then break end sum = sum + n % 7 end return sum"},
    {"nested_real_300x300", "",
     "{ mutable Real acc = 0.0; for (mutable Integer i = 0; i < 300; i += 1) { mutable Real row = 0.0;"
     " for (mutable Integer j = 0; j < 300; j += 1) { if (j % 4 == 0) { row += j * 0.25; } else { row -= 0.5; } }"
     " acc += row * 0.01; } return acc; }",
     "",
     "local acc = 0.0 for i = 0, 299 do local row = 0.0 for j = 0, 299 do"
     " if j % 4 == 0 then row = row + j * 0.25 else row = row - 0.5 end end acc = acc + row * 0.01 end return acc"},
    // The same kind of loop in a function's body, called once a run.
    {"function_loop_100000",
     "Function<Integer> tally(Integer n) { mutable Integer odd = 0; mutable Real half = 0.0;"
     " for (mutable Integer k = 0; k < n; k += 1) { if (k % 2 == 1) { odd += 1; } else { half += k * 0.5; } }"
     " return odd; };",
     "return tally(100000);",
     "local function tally(n) local odd, half = 0, 0.0 for k = 0, n - 1 do"
     " if k % 2 == 1 then odd = odd + 1 else half = half + k * 0.5 end end return odd end",
     "return tally(100000)"},
    // Number programs over locals written another way: a while loop of Integer steps
    // in a function called from a loop, and Real declarations in a pass of nested
    // loops whose comparisons feed a compound condition.
    {"collatz_steps_3000",
     "Function<Integer> steps(Integer start) { mutable Integer n = start; mutable Integer count = 0;"
     " while (n != 1) { if ((n % 2) == 0) { n = n / 2; } else { n = (3 * n) + 1; } count += 1; } return count; };",
     "{ mutable Integer total = 0; for (mutable Integer s = 1; s <= 3000; s += 1) { total += steps(s); }"
     " return total; }",
     "local function steps(start) local n, count = start, 0 while n ~= 1 do"
     " if n % 2 == 0 then n = n // 2 else n = 3 * n + 1 end count = count + 1 end return count end",
     "local total = 0 for s = 1, 3000 do total = total + steps(s) end return total"},
    {"conic_grid_200x200", "",
     "{ mutable Integer inside = 0; mutable Real area = 0.0; for (mutable Integer py = 0; py < 200; py += 1) {"
     " Real y = (py * 0.01) - 1.0; mutable Integer px = 0; while (px < 200) { Real x = (px * 0.01) - 1.0;"
     " Real v = ((x * x) + (y * y)) - ((x * y) * 0.5); if ((v < 0.75) & (x > -0.9)) { inside += 1;"
     " area += v * 0.0001; } px += 1; } } return inside; }",
     "",
     "local inside, area = 0, 0.0 for py = 0, 199 do local y = py * 0.01 - 1.0 local px = 0 while px < 200 do"
     " local x = px * 0.01 - 1.0 local v = (x * x + y * y) - (x * y) * 0.5"
     " if v < 0.75 and x > -0.9 then inside = inside + 1 area = area + v * 0.0001 end px = px + 1 end end"
     " return inside"},
    // Loops run whole as programs: a while left by break from an if in a function
    // called from a loop, and a top-level loop around a while over a pass's locals.
    {"bounded_walk_500x400",
     "Function<Integer> walk(Integer seed) { mutable Integer x = seed; mutable Integer steps = 0;"
     " mutable Real energy = 10.0; while (true) { steps += 1; if (x > 500) { x -= 333; energy -= 0.75; }"
     " else { x = (x * 3) % 1009; energy += 0.125; } if ((energy < 0.0) | (steps >= 400)) { break; } }"
     " return steps + x; };",
     "{ mutable Integer total = 0; for (mutable Integer s = 0; s < 500; s += 1) { total += walk(s); } return total; }",
     "local function walk(seed) local x, steps, energy = seed, 0, 10.0 while true do steps = steps + 1"
     " if x > 500 then x = x - 333 energy = energy - 0.75 else x = (x * 3) % 1009 energy = energy + 0.125 end"
     " if energy < 0.0 or steps >= 400 then break end end return steps + x end",
     "local total = 0 for s = 0, 499 do total = total + walk(s) end return total"},
    {"digit_squares_20000", "",
     "{ mutable Integer odd = 0; mutable Real mean = 0.0; for (mutable Integer a = 1; a <= 20000; a += 1) {"
     " mutable Integer b = a; mutable Integer run = 0; while (b > 0) { Integer d = b % 10; run += d * d;"
     " b = b / 10; } if ((run % 2) == 1) { odd += 1; } mean += run * 0.0025; } return odd; }",
     "",
     "local odd, mean = 0, 0.0 for a = 1, 20000 do local b, run = a, 0 while b > 0 do local d = b % 10"
     " run = run + d * d b = b // 10 end if run % 2 == 1 then odd = odd + 1 end mean = mean + run * 0.0025 end"
     " return odd"},
    // A for-each whose body branches, over an Array of Integers.
    {"for_each_branch_100000",
     "mutable Array marks; for (mutable Integer i = 0; i < 100000; i += 1) { marks.add((i * 13) % 100); }",
     "{ mutable Integer over = 0; mutable Integer under = 0; for (Integer m : marks) {"
     " if (m >= 50) { over += m; } else { under += 1; } } return over + under; }",
     "local marks = {} for i = 0, 99999 do marks[i + 1] = (i * 13) % 100 end",
     "local over, under = 0, 0 for _, m in ipairs(marks) do"
     " if m >= 50 then over = over + m else under = under + 1 end end return over + under"},
    // A scene's update over its entities, each a Dictionary, its fields read and
    // written through the for-each variable with a bounce, over 30 frames.
    {"entity_bounce_800x30",
     "Function<Dictionary> spawn(Integer i) { mutable Real px = i * 0.5; mutable Real py = (i % 50) * 1.0;"
     " mutable Real pv = 0.5 + (i % 7) * 0.25; mutable Dictionary e; e.insert(px, x); e.insert(py, y);"
     " e.insert(pv, vy); return e; };"
     " mutable Array entities; for (mutable Integer i = 0; i < 800; i += 1) { entities.add(spawn(i)); }",
     "{ Real h = 40.0; Real dt = 0.016; for (mutable Integer f = 0; f < 30; f += 1) {"
     " for (mutable Dictionary e : entities) { if (e.y > h) { e.vy = -e.vy; } e.y = e.y + e.vy * dt; } }"
     " return entities[7].y; }",
     "entities = {} for i = 0, 799 do entities[i + 1] = {x = i * 0.5, y = (i % 50) * 1.0, vy = 0.5 + (i % 7) * 0.25} end",
     "local h, dt = 40.0, 0.016 for f = 0, 29 do for _, e in ipairs(entities) do"
     " if e.y > h then e.vy = -e.vy end e.y = e.y + e.vy * dt end end return entities[8].y"},
    // Samples of Reals summed in a function: a peak kept by a branch, an energy
    // accumulator and an Integer count of the loud ones.
    {"sample_peaks_100000",
     "mutable Array samples; for (mutable Integer i = 0; i < 100000; i += 1) { samples.add(((i * 37) % 200) * 0.01 - 1.0); }"
     " Function<Real> measure(Array wave) { mutable Real peak = -2.0; mutable Real energy = 0.0;"
     " mutable Integer loud = 0; for (Real s : wave) { energy += s * s; if (s > peak) { peak = s; }"
     " else if (s < -0.9) { loud += 1; } } return energy + peak + loud; };",
     "return measure(samples);",
     "samples = {} for i = 0, 99999 do samples[i + 1] = ((i * 37) % 200) * 0.01 - 1.0 end"
     " function measure(wave) local peak, energy, loud = -2.0, 0.0, 0 for _, s in ipairs(wave) do"
     " energy = energy + s * s if s > peak then peak = s elseif s < -0.9 then loud = loud + 1 end end"
     " return energy + peak + loud end",
     "return measure(samples)"},
    // A particle list: each pass revives every particle, then over 40 frames moves
    // them with `+=`, ages them and flags the dead, keeping only the live ones in a
    // new list every 8 frames.
    {"particle_flags_1000x40",
     "Function<Dictionary> particle(Integer i) { mutable Real px = 0.0; mutable Real pvx = 0.5 + (i % 9) * 0.5;"
     " mutable Real pl = 0.0; mutable Real ps = 0.4 + (i % 17) * 0.15; mutable Boolean pa = true;"
     " mutable Dictionary p; p.insert(px, x); p.insert(pvx, vx); p.insert(pl, life); p.insert(ps, span);"
     " p.insert(pa, alive); return p; };"
     " mutable Array parts; for (mutable Integer i = 0; i < 1000; i += 1) { parts.add(particle(i)); }",
     "{ for (mutable Dictionary p : parts) { p.x = 0.0; p.life = p.span; p.alive = true; }"
     " mutable Array live = parts; Real dt = 0.05;"
     " for (mutable Integer f = 1; f <= 40; f += 1) {"
     " for (mutable Dictionary p : live) { p.x += p.vx * dt; p.life -= dt; if (p.life <= 0.0) { p.alive = false; } }"
     " if (f % 8 == 0) { mutable Array next; for (Dictionary p : live) { if (p.alive) { next.add(p); } } live = next; } }"
     " return live.size() + parts[5].x; }",
     "parts = {} for i = 0, 999 do parts[i + 1] = {x = 0.0, vx = 0.5 + (i % 9) * 0.5, life = 0.0,"
     " span = 0.4 + (i % 17) * 0.15, alive = true} end",
     "for _, p in ipairs(parts) do p.x = 0.0 p.life = p.span p.alive = true end"
     " local live, dt = parts, 0.05 for f = 1, 40 do"
     " for _, p in ipairs(live) do p.x = p.x + p.vx * dt p.life = p.life - dt if p.life <= 0.0 then p.alive = false end end"
     " if f % 8 == 0 then local nxt = {} for _, p in ipairs(live) do if p.alive then nxt[#nxt + 1] = p end end live = nxt end end"
     " return #live + parts[6].x"},
    // Enemies seeking a target through an immutable for-each variable: locals
    // declared in the body from its fields, an Integer field counted up, and the
    // Reals moved in the other branch.
    {"seek_targets_600x30",
     "Function<Dictionary> enemy(Integer i) { mutable Dictionary e; mutable Real a = i * 1.5;"
     " mutable Real b = (i % 40) * 2.0; mutable Real c = 50.0; mutable Real d = 25.0; mutable Integer h = 0;"
     " e.insert(a, x); e.insert(b, y); e.insert(c, tx); e.insert(d, ty); e.insert(h, hits); return e; };"
     " mutable Array enemies; for (mutable Integer i = 0; i < 600; i += 1) { enemies.add(enemy(i)); }",
     "{ mutable Integer near = 0; for (mutable Integer f = 0; f < 30; f += 1) { for (Dictionary e : enemies) {"
     " Real dx = e.tx - e.x; Real dy = e.ty - e.y; if (dx * dx + dy * dy < 4.0) { near += 1; e.hits += 1; }"
     " else { e.x = e.x + dx * 0.2; e.y = e.y + dy * 0.2; } } } return near + enemies[3].hits; }",
     "enemies = {} for i = 0, 599 do enemies[i + 1] = {x = i * 1.5, y = (i % 40) * 2.0, tx = 50.0, ty = 25.0, hits = 0} end",
     "local near = 0 for f = 0, 29 do for _, e in ipairs(enemies) do local dx, dy = e.tx - e.x, e.ty - e.y"
     " if dx * dx + dy * dy < 4.0 then near = near + 1 e.hits = e.hits + 1 else e.x = e.x + dx * 0.2"
     " e.y = e.y + dy * 0.2 end end end return near + enemies[4].hits"},
    // Accounts visited by a mutable for-each variable: interest by "*=", a fee by
    // "-=" in a branch on an Integer field, counts in a nested record by "+=".
    {"ledger_accounts_1000x25",
     "Function<Dictionary> account(Integer i) { mutable Real b = 100.0 + (i % 37) * 3.0; mutable Integer t = i % 5;"
     " mutable Integer n = 0; mutable Real p = 0.0; mutable Dictionary s; s.insert(n, fees); s.insert(p, paid); mutable Dictionary a; a.insert(b, balance);"
     " a.insert(t, tier); a.insert(s, stats); return a; };"
     " mutable Array accounts; for (mutable Integer i = 0; i < 1000; i += 1) { accounts.add(account(i)); }",
     "{ for (mutable Integer m = 0; m < 25; m += 1) { for (mutable Dictionary a : accounts) {"
     " a.balance *= 1.001 + a.tier * 0.0005; if (a.tier < 2) { a.balance -= 0.75; a.stats.fees += 1;"
     " a.stats.paid += 0.75; } a.tier = (a.tier + 1) % 5; } } return accounts[3].balance + accounts[8].stats.fees; }",
     "accounts = {} for i = 0, 999 do accounts[i + 1] = {balance = 100.0 + (i % 37) * 3.0, tier = i % 5,"
     " stats = {fees = 0, paid = 0.0}} end",
     "for m = 0, 24 do for _, a in ipairs(accounts) do a.balance = a.balance * (1.001 + a.tier * 0.0005)"
     " if a.tier < 2 then a.balance = a.balance - 0.75 a.stats.fees = a.stats.fees + 1"
     " a.stats.paid = a.stats.paid + 0.75 end a.tier = (a.tier + 1) % 5 end end"
     " return accounts[4].balance + accounts[9].stats.fees"},
    // Boids over an immutable for-each variable: immutable locals from fields, a
    // loop in the body over the velocity's two parts, a Boolean field from a test.
    {"steer_boids_700x30",
     "Function<Dictionary> boid(Integer i) { mutable Real px = (i % 31) * 2.0; mutable Real py = (i % 17) * 3.0;"
     " mutable Real pv = 0.0; mutable Real qv = 0.0; mutable Boolean c = false; mutable Integer t = 0;"
     " mutable Dictionary b; b.insert(px, x); b.insert(py, y); b.insert(pv, vx); b.insert(qv, vy);"
     " b.insert(c, close); b.insert(t, turns); return b; };"
     " mutable Array boids; for (mutable Integer i = 0; i < 700; i += 1) { boids.add(boid(i)); }",
     "{ Real cx = 30.0; Real cy = 24.0; for (mutable Integer f = 0; f < 30; f += 1) { for (Dictionary b : boids) {"
     " Real dx = cx - b.x; Real dy = cy - b.y; b.vx = b.vx * 0.9 + dx * 0.01; b.vy = b.vy * 0.9 + dy * 0.01;"
     " for (mutable Integer k = 0; k < 2; k += 1) { b.x += b.vx * 0.5; b.y += b.vy * 0.5; }"
     " b.close = dx * dx + dy * dy < 25.0; if (b.close) { b.turns += 1; } } }"
     " return boids[4].x + boids[9].turns; }",
     "boids = {} for i = 0, 699 do boids[i + 1] = {x = (i % 31) * 2.0, y = (i % 17) * 3.0, vx = 0.0, vy = 0.0,"
     " close = false, turns = 0} end",
     "local cx, cy = 30.0, 24.0 for f = 0, 29 do for _, b in ipairs(boids) do local dx, dy = cx - b.x, cy - b.y"
     " b.vx = b.vx * 0.9 + dx * 0.01 b.vy = b.vy * 0.9 + dy * 0.01"
     " for k = 0, 1 do b.x = b.x + b.vx * 0.5 b.y = b.y + b.vy * 0.5 end"
     " b.close = dx * dx + dy * dy < 25.0 if b.close then b.turns = b.turns + 1 end end end"
     " return boids[5].x + boids[10].turns"},
    // Rows of a grid visited as Arrays by a for-each, each summed by an inner for-each.
    {"row_sums_300x300",
     "mutable Array grid; for (mutable Integer y = 0; y < 300; y += 1) { mutable Array row;"
     " for (mutable Integer x = 0; x < 300; x += 1) { row.add(((x * 7 + y * 13) % 100) * 0.01); } grid.add(row); }",
     "{ mutable Real best = 0.0; mutable Integer over = 0; for (Array row : grid) { mutable Real s = 0.0;"
     " for (Real v : row) { s += v; } if (s > best) { best = s; } if (s > 148.0) { over += 1; } } return best + over; }",
     "grid = {} for y = 0, 299 do local row = {} for x = 0, 299 do row[x + 1] = ((x * 7 + y * 13) % 100) * 0.01 end"
     " grid[y + 1] = row end",
     "local best, over = 0.0, 0 for _, row in ipairs(grid) do local s = 0.0 for _, v in ipairs(row) do s = s + v end"
     " if s > best then best = s end if s > 148.0 then over = over + 1 end end return best + over"},
    // Conditionals `c ? a : b` in a frame: nested clamps and a counted edge in a
    // function's loop, and a clamp function returning its parameters, called in a loop.
    {"clamp_conditionals_100000",
     "Function<Real> settle(Integer n) { mutable Real total = 0.0; mutable Integer edges = 0;"
     " for (mutable Integer k = 0; k < n; k += 1) { Real v = (k % 200) * 0.01 - 0.5;"
     " Real c = (v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v)); edges += (c <= 0.0 ? 1 : 0); total += c; }"
     " return total + edges; };",
     "return settle(100000);",
     "local function settle(n) local total, edges = 0.0, 0 for k = 0, n - 1 do local v = (k % 200) * 0.01 - 0.5"
     " local c if v < 0.0 then c = 0.0 elseif v > 1.0 then c = 1.0 else c = v end"
     " if c == 0.0 then edges = edges + 1 end total = total + c end return total + edges end",
     "return settle(100000)"},
    {"clamp_calls_100000",
     "Function<Integer> limit(Integer v, Integer lo, Integer hi) { return v < lo ? lo : (v > hi ? hi : v); };",
     "{ mutable Integer sum = 0; for (mutable Integer i = 0; i < 100000; i += 1) {"
     " sum += limit((i % 300) - 100, 0, 100); } return sum; }",
     "local function clamp(v, lo, hi) if v < lo then return lo elseif v > hi then return hi end return v end",
     "local sum = 0 for i = 0, 99999 do sum = sum + clamp(i % 300 - 100, 0, 100) end return sum"},
    // A conditional returned that chooses a mutable local or a parameter.
    {"pick_calls_100000",
     "Function<Integer> pick(Integer a, Integer b) { mutable Integer m = a * 2; return a > b ? m : (b > 50 ? b : a); };",
     "{ mutable Integer sum = 0; for (mutable Integer i = 0; i < 100000; i += 1) { sum += pick(i % 97, i % 61); }"
     " return sum; }",
     "local function pick(a, b) local m = a * 2 if a > b then return m elseif b > 50 then return b end return a end",
     "local sum = 0 for i = 0, 99999 do sum = sum + pick(i % 97, i % 61) end return sum"},
    // Calls as arguments of a call, each returning a conditional of its parameters.
    {"nested_max_calls_100000", "Function<Integer> most(Integer a, Integer b) { return a > b ? a : b; };",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) {"
     " total += most(most(i % 7, i % 11), most(i % 13, 5)); } return total; }",
     "local function most(a, b) if a > b then return a end return b end",
     "local total = 0 for i = 0, 99999 do total = total + most(most(i % 7, i % 11), most(i % 13, 5)) end return total"},
    // Recursion whose arguments are calls: Takeuchi's function, 63,609 calls, shallow.
    {"tak_calls_18_12_6",
     "Function<Integer> tak(Integer x, Integer y, Integer z) { if (y < x) {"
     " return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y)); } return z; };",
     "return tak(18, 12, 6);",
     "local function tak(x, y, z) if y < x then return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y))"
     " end return z end",
     "return tak(18, 12, 6)"},
    // Divide and conquer over a range with a local midpoint: 131,071 calls, 17 deep.
    {"range_halves_65536",
     "Function<Integer> halves(Integer lo, Integer hi) { if ((hi - lo) == 1) { return lo % 3; }"
     " Integer mid = lo + ((hi - lo) / 2); return halves(lo, mid) + halves(mid, hi); };",
     "return halves(0, 65536);",
     "local function halves(lo, hi) if hi - lo == 1 then return lo % 3 end local mid = lo + (hi - lo) // 2"
     " return halves(lo, mid) + halves(mid, hi) end",
     "return halves(0, 65536)"},
    // Locals of container and text types in function bodies: an Array declared
    // without a value, filled with `add` and summed, and a String taken from a list
    // and measured, each in a function called from a loop.
    {"hit_list_calls_20000",
     "Function<Integer> score(Integer n) { mutable Array hits;"
     " for (mutable Integer k = 0; k < 8; k += 1) { hits.add((n + k * 7) % 13); }"
     " mutable Integer sum = 0; for (mutable Integer k = 0; k < hits.size(); k += 1) { sum += hits[k]; }"
     " return sum; };",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 20000; i += 1) { total += score(i); } return total; }",
     "local function score(n) local hits = {} for k = 0, 7 do hits[#hits + 1] = (n + k * 7) % 13 end"
     " local sum = 0 for k = 1, #hits do sum = sum + hits[k] end return sum end",
     "local total = 0 for i = 0, 19999 do total = total + score(i) end return total"},
    // An Array local of mutable counters made by calls among `add`'s arguments, then
    // updated by a computed index and read back, in a function called from a loop.
    {"counter_list_calls_20000",
     "Function<Integer> zero() { mutable Integer z = 0; return z; };"
     " Function<Integer> spread(Integer n) { mutable Array counts;"
     " for (mutable Integer k = 0; k < 4; k += 1) { counts.add(zero()); }"
     " for (mutable Integer k = 0; k < 12; k += 1) { counts[(n + (k * 5)) % 4] += k; }"
     " return (counts[0] * 3) + counts[3]; };",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 20000; i += 1) { total += spread(i); } return total; }",
     "local function spread(n) local counts = {} for k = 1, 4 do counts[k] = 0 end"
     " for k = 0, 11 do local at = (n + k * 5) % 4 + 1 counts[at] = counts[at] + k end"
     " return counts[1] * 3 + counts[4] end",
     "local total = 0 for i = 0, 19999 do total = total + spread(i) end return total"},
    {"name_local_calls_100000",
     "Array names = (\"ogre\", \"bat\", \"knight\", \"slime\");"
     " Function<Integer> weigh(Integer i) { String name = names[i % 4];"
     " if (name.size() > 3) { return name.size() * 2; } return 1; };",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) { total += weigh(i); }"
     " return total; }",
     "names = {\"ogre\", \"bat\", \"knight\", \"slime\"}"
     " function weigh(i) local name = names[i % 4 + 1] if #name > 3 then return #name * 2 end return 1 end",
     "local total = 0 for i = 0, 99999 do total = total + weigh(i) end return total"},
    // Two String locals taken from a list, compared by their sizes.
    {"tag_locals_calls_100000",
     "Array tags = (\"fire\", \"ice\", \"storm\", \"stone\", \"void\");"
     " Function<Integer> mark(Integer i) { String tag = tags[i % 5]; String other = tags[(i + 2) % 5];"
     " if (tag.size() > other.size()) { return tag.size() - other.size(); } return other.size() + 1; };",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) { total += mark(i); }"
     " return total; }",
     "tags = {\"fire\", \"ice\", \"storm\", \"stone\", \"void\"}"
     " function mark(i) local tag = tags[i % 5 + 1] local other = tags[(i + 2) % 5 + 1]"
     " if #tag > #other then return #tag - #other end return #other + 1 end",
     "local total = 0 for i = 0, 99999 do total = total + mark(i) end return total"},
    // A `try` around an Integer division in a function body, failing once in 50 calls.
    {"guarded_divide_calls_100000",
     "Function<Integer> ratio(Integer a, Integer b) { mutable Integer r = 0;"
     " try { r = a / b; } catch (Exception e) { r = -1; } return r; };",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) { total += ratio(i, i % 50); }"
     " return total; }",
     "local function idiv(a, b) return a // b end"
     " local function ratio(a, b) local ok, r = pcall(idiv, a, b) if ok then return r end return -1 end",
     "local total = 0 for i = 0, 99999 do total = total + ratio(i, i % 50) end return total"},
    // A `try` around an element read in a function body, out of range once in six calls.
    {"guarded_lookup_calls_100000",
     "mutable Array values; for (mutable Integer k = 0; k < 50; k += 1) { values.add(k * 3); }"
     " Function<Integer> pick(Integer i) { mutable Integer v = 0;"
     " try { v = values[i % 60]; } catch (Exception e) { v = -1; } return v; };",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) { total += pick(i); }"
     " return total; }",
     "values = {} for k = 0, 49 do values[k + 1] = k * 3 end"
     " local function at(i) local v = values[i % 60 + 1] if v == nil then error(\"out of range\") end return v end"
     " function pick(i) local ok, v = pcall(at, i) if ok then return v end return -1 end",
     "local total = 0 for i = 0, 99999 do total = total + pick(i) end return total"},
    // Native functions called by name from function bodies run in a loop: a distance
    // with `sqrt` over Arrays of coordinates, and a label built with `floor` and
    // `to_string`.
    {"point_reach_calls_100000",
     "mutable Array xs; mutable Array ys;"
     " for (mutable Integer i = 0; i < 500; i += 1) { xs.add((i % 37) * 1.5); ys.add((i % 23) * 2.5); }"
     " Function<Real> reach(Integer i, Integer j) { Real dx = xs[i] - xs[j]; Real dy = ys[i] - ys[j];"
     " return sqrt((dx * dx) + (dy * dy)); };",
     "{ mutable Real total = 0.0; for (mutable Integer k = 0; k < 100000; k += 1) {"
     " total += reach(k % 500, (k * 7) % 500); } return total; }",
     "xs, ys = {}, {} for i = 0, 499 do xs[i + 1] = (i % 37) * 1.5 ys[i + 1] = (i % 23) * 2.5 end"
     " function reach(i, j) local dx = xs[i + 1] - xs[j + 1] local dy = ys[i + 1] - ys[j + 1]"
     " return math.sqrt(dx * dx + dy * dy) end",
     "local total = 0.0 for k = 0, 99999 do total = total + reach(k % 500, (k * 7) % 500) end return total"},
    {"health_label_calls_30000",
     "Function<String> label(Integer hp, Integer most) { Real share = (hp * 100.0) / most;"
     " return \"hp \" + to_string(hp) + \" (\" + to_string(floor(share)) + \"%)\"; };",
     "{ mutable Integer length = 0; for (mutable Integer i = 0; i < 30000; i += 1) {"
     " length += label(i % 250, 250).size(); } return length; }",
     "function label(hp, most) local share = (hp * 100.0) / most"
     " return \"hp \" .. tostring(hp) .. \" (\" .. tostring(math.floor(share)) .. \"%)\" end",
     "local length = 0 for i = 0, 29999 do length = length + #label(i % 250, 250) end return length"},
    // Text joined with + from an Integer, a Real and a String local, with no to_string.
    {"score_text_calls_30000",
     "Function<String> score(Integer n, Real t) { String head = \"n=\" + n; String tail = \" t=\" + t;"
     " return head + tail + \";\"; };",
     "{ mutable Integer length = 0; for (mutable Integer i = 0; i < 30000; i += 1) {"
     " String text = score(i % 300, i * 0.25); length += text.size(); } return length; }",
     "function score(n, t) local head = \"n=\" .. n local tail = \" t=\" .. string.format(\"%g\", t)"
     " return head .. tail .. \";\" end",
     "local length = 0 for i = 0, 29999 do local text = score(i % 300, i * 0.25) length = length + #text end"
     " return length"},
    // A chain of conditionals returned as a bucket, and one in the caller's sum.
    {"bucket_conditionals_100000",
     "Function<Integer> bucket(Integer v) { return v < 10 ? 0 : (v < 100 ? 1 : (v < 1000 ? 2 : 3)); };",
     "{ mutable Integer hits = 0; for (mutable Integer i = 0; i < 100000; i += 1) { Integer v = (i * 37) % 2000;"
     " hits += bucket(v) * 2 + (v % 2 == 0 ? 1 : 0); } return hits; }",
     "local function bucket(v) if v < 10 then return 0 elseif v < 100 then return 1 elseif v < 1000 then return 2 end"
     " return 3 end",
     "local hits = 0 for i = 0, 99999 do local v = (i * 37) % 2000 local e = 0 if v % 2 == 0 then e = 1 end"
     " hits = hits + bucket(v) * 2 + e end return hits"},
    // Workloads of a game's everyday code, each shaped unlike the rows above.
    // Damage rolled from a local generator, the roll given to a function with locals.
    {"damage_rolls_100000",
     "Function<Integer> damage(Integer roll, Integer armor) { Integer base = 5 + (roll % 20);"
     " mutable Integer dealt = base - armor; if ((roll % 17) == 0) { dealt = dealt * 2; }"
     " if (dealt < 1) { dealt = 1; } return dealt; };",
     "{ mutable Integer seed = 12345; mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) {"
     " seed = ((seed * 1103515245) + 12345) % 2147483648; total += damage(seed / 65536, i % 8); } return total; }",
     "local function damage(roll, armor) local base = 5 + roll % 20 local dealt = base - armor"
     " if roll % 17 == 0 then dealt = dealt * 2 end if dealt < 1 then dealt = 1 end return dealt end",
     "local seed, total = 12345, 0 for i = 0, 99999 do seed = (seed * 1103515245 + 12345) % 2147483648"
     " total = total + damage(seed // 65536, i % 8) end return total"},
    // An agent seeking moving targets: a Real function with `sqrt` and a cap, twice a step.
    {"steer_seek_50000",
     "Function<Real> seek(Real d, Real other, Real speed) { Real len = sqrt((d * d) + (other * other)) + 0.001;"
     " mutable Real s = (d / len) * speed; if (s > 2.5) { s = 2.5; } return s; };",
     "{ mutable Real x = 0.0; mutable Real y = 0.0; mutable Integer n = 0; while (n < 50000) {"
     " Real tx = ((n / 500) % 4) * 20.0; Real ty = ((n / 700) % 3) * 15.0; Real dx = tx - x; Real dy = ty - y;"
     " x += seek(dx, dy, 3.0) * 0.05; y += seek(dy, dx, 3.0) * 0.05; n += 1; } return x + y; }",
     "local function seek(d, other, speed) local len = math.sqrt(d * d + other * other) + 0.001"
     " local s = (d / len) * speed if s > 2.5 then s = 2.5 end return s end",
     "local x, y, n = 0.0, 0.0, 0 while n < 50000 do local tx = ((n // 500) % 4) * 20.0"
     " local ty = ((n // 700) % 3) * 15.0 local dx, dy = tx - x, ty - y x = x + seek(dx, dy, 3.0) * 0.05"
     " y = y + seek(dy, dx, 3.0) * 0.05 n = n + 1 end return x + y"},
    // Binary search over a sorted Array passed to a function, a while loop with a local midpoint.
    {"binary_search_20000",
     "mutable Array sorted; for (mutable Integer k = 0; k < 10000; k += 1) { sorted.add(k * 3); }"
     " Function<Integer> find(Array a, Integer v) { mutable Integer lo = 0; mutable Integer hi = a.size();"
     " while (lo < hi) { Integer mid = (lo + hi) / 2; if (a[mid] < v) { lo = mid + 1; } else { hi = mid; } }"
     " return lo; };",
     "{ mutable Integer found = 0; mutable Integer spot = 0; for (mutable Integer q = 0; q < 20000; q += 1) {"
     " Integer v = (q * 7) % 30000; Integer at = find(sorted, v); if (at < sorted.size()) {"
     " if (sorted[at] == v) { found += 1; } } spot += at; } return (found * 100000) + spot; }",
     "local sorted = {} for k = 0, 9999 do sorted[k + 1] = k * 3 end"
     " local function find(a, v) local lo, hi = 0, #a while lo < hi do local mid = (lo + hi) // 2"
     " if a[mid + 1] < v then lo = mid + 1 else hi = mid end end return lo end",
     "local found, spot = 0, 0 for q = 0, 19999 do local v = (q * 7) % 30000 local at = find(sorted, v)"
     " if at < #sorted then if sorted[at + 1] == v then found = found + 1 end end spot = spot + at end"
     " return found * 100000 + spot"},
    // A sieve of the odd numbers only, its flags made and cleared in a function.
    {"odd_sieve_200000",
     "Function<Integer> odd_primes(Integer limit) { Integer half = limit / 2; mutable Array sieve;"
     " for (mutable Integer k = 0; k < half; k += 1) { mutable Integer on = 1; sieve.add(on); }"
     " mutable Integer count = 1; mutable Integer i = 1; while (i < half) { if (sieve[i] == 1) { count += 1;"
     " Integer p = (2 * i) + 1; mutable Integer j = (p * p) / 2; while (j < half) { sieve[j] = 0; j += p; } }"
     " i += 1; } return count; };",
     "return odd_primes(200000);",
     "local function odd_primes(limit) local half = limit // 2 local sieve = {}"
     " for k = 1, half do sieve[k] = 1 end local count, i = 1, 1 while i < half do"
     " if sieve[i + 1] == 1 then count = count + 1 local p = 2 * i + 1 local j = (p * p) // 2"
     " while j < half do sieve[j + 1] = 0 j = j + p end end i = i + 1 end return count end",
     "return odd_primes(200000)"},
    // Flood fill of a 64 x 64 map with an explicit stack of cell numbers, four times.
    {"flood_fill_64x64x4",
     "mutable Array tiles; for (mutable Integer k = 0; k < 4096; k += 1) { mutable Integer t = 0;"
     " if (((k * 7) % 11) == 0) { t = 1; } tiles.add(t); }",
     "{ mutable Integer filled = 0; for (mutable Integer round = 0; round < 4; round += 1) { mutable Array seen;"
     " for (mutable Integer k = 0; k < 4096; k += 1) { mutable Integer s = tiles[k]; seen.add(s); }"
     " mutable Array stack; stack.add(65 + (round * 2)); while (stack.size() > 0) { Integer c = stack[stack.size() - 1];"
     " stack.pop(); if (seen[c] == 0) { seen[c] = 2; filled += 1; Integer x = c % 64;"
     " if (x > 0) { stack.add(c - 1); } if (x < 63) { stack.add(c + 1); } if (c >= 64) { stack.add(c - 64); }"
     " if (c < 4032) { stack.add(c + 64); } } } } return filled; }",
     "local tiles = {} for k = 0, 4095 do local t = 0 if (k * 7) % 11 == 0 then t = 1 end tiles[k + 1] = t end",
     "local filled = 0 for round = 0, 3 do local seen = {} for k = 1, 4096 do seen[k] = tiles[k] end"
     " local stack = {65 + round * 2} while #stack > 0 do local c = stack[#stack] table.remove(stack)"
     " if seen[c + 1] == 0 then seen[c + 1] = 2 filled = filled + 1 local x = c % 64"
     " if x > 0 then stack[#stack + 1] = c - 1 end if x < 63 then stack[#stack + 1] = c + 1 end"
     " if c >= 64 then stack[#stack + 1] = c - 64 end if c < 4032 then stack[#stack + 1] = c + 64 end end end end"
     " return filled"},
    // A bag's weight: a for-each over item names, each weight read from a Dictionary by name.
    {"inventory_weights_2500x40",
     "Dictionary weights { \"sword\" : 3.5, \"shield\" : 6.0, \"potion\" : 0.5, \"arrow\" : 0.1,"
     " \"helmet\" : 2.25, \"rope\" : 1.5, \"torch\" : 0.75, \"gem\" : 0.05 };"
     " Array names = (\"sword\", \"shield\", \"potion\", \"arrow\", \"helmet\", \"rope\", \"torch\", \"gem\");"
     " mutable Array bag; for (mutable Integer k = 0; k < 40; k += 1) { bag.add(names[(k * 5) % 8]); }"
     " Function<Real> carried(Array items) { mutable Real w = 0.0; for (String item : items) { w += weights[item]; }"
     " return w; };",
     "{ mutable Real total = 0.0; for (mutable Integer t = 0; t < 2500; t += 1) { total += carried(bag); }"
     " return total; }",
     "local weights = {sword = 3.5, shield = 6.0, potion = 0.5, arrow = 0.1, helmet = 2.25, rope = 1.5,"
     " torch = 0.75, gem = 0.05} local names = {\"sword\", \"shield\", \"potion\", \"arrow\", \"helmet\", \"rope\","
     " \"torch\", \"gem\"} local bag = {} for k = 0, 39 do bag[k + 1] = names[(k * 5) % 8 + 1] end"
     " local function carried(items) local w = 0.0 for _, item in ipairs(items) do w = w + weights[item] end"
     " return w end",
     "local total = 0.0 for t = 0, 2499 do total = total + carried(bag) end return total"},
    // Loot dropped by a roll, counted by name in a Dictionary made by the run.
    {"loot_counts_50000",
     "Array drops = (\"coin\", \"gem\", \"herb\", \"bone\", \"scroll\", \"coin\", \"herb\", \"ring\");",
     "{ mutable Dictionary loot; mutable Integer seed = 7; for (mutable Integer k = 0; k < 50000; k += 1) {"
     " seed = ((seed * 75) + 74) % 65537; String name = drops[seed % 8];"
     " if (loot.contains_key(name)) { loot[name] += 1; } else { mutable Integer first = 1; loot.insert(first, name); } }"
     " return (loot.coin * 1000) + (loot.ring * 10) + loot.size(); }",
     "local drops = {\"coin\", \"gem\", \"herb\", \"bone\", \"scroll\", \"coin\", \"herb\", \"ring\"}",
     "local loot, seed, size = {}, 7, 0 for k = 0, 49999 do seed = (seed * 75 + 74) % 65537"
     " local name = drops[seed % 8 + 1] if loot[name] then loot[name] = loot[name] + 1"
     " else loot[name] = 1 size = size + 1 end end return loot.coin * 1000 + loot.ring * 10 + size"},
    // Collision pairs: every pair of 400 positions kept in two Arrays of Reals.
    {"collision_pairs_400",
     "mutable Array px; mutable Array py; for (mutable Integer i = 0; i < 400; i += 1) {"
     " px.add(((i * 37) % 200) * 1.0); py.add(((i * 91) % 150) * 1.0); }",
     "{ mutable Integer hits = 0; Integer n = px.size(); for (mutable Integer i = 0; i < n; i += 1) {"
     " Real ax = px[i]; Real ay = py[i]; for (mutable Integer j = i + 1; j < n; j += 1) { Real dx = px[j] - ax;"
     " Real dy = py[j] - ay; if (((dx * dx) + (dy * dy)) < 64.0) { hits += 1; } } } return hits; }",
     "local px, py = {}, {} for i = 0, 399 do px[i + 1] = ((i * 37) % 200) * 1.0 py[i + 1] = ((i * 91) % 150) * 1.0 end",
     "local hits, n = 0, #px for i = 1, n do local ax, ay = px[i], py[i] for j = i + 1, n do"
     " local dx, dy = px[j] - ax, py[j] - ay if dx * dx + dy * dy < 64.0 then hits = hits + 1 end end end"
     " return hits"},
    // A leaderboard's text: eight lines of rank, name and score joined into one String.
    {"leaderboard_text_3000x8",
     "Array players = (\"ann\", \"bob\", \"cyd\", \"dee\", \"eve\", \"fay\", \"gus\", \"hal\");",
     "{ mutable Integer chars = 0; for (mutable Integer round = 0; round < 3000; round += 1) {"
     " mutable String board = \"\"; for (mutable Integer rank = 0; rank < 8; rank += 1) {"
     " Integer score = ((round * 31) + (rank * 97)) % 1000; board += to_string(rank + 1) + \". \" +"
     " players[(round + rank) % 8] + \" \" + to_string(score) + \" | \"; } chars += board.size(); } return chars; }",
     "local players = {\"ann\", \"bob\", \"cyd\", \"dee\", \"eve\", \"fay\", \"gus\", \"hal\"}",
     "local chars = 0 for round = 0, 2999 do local board = \"\" for rank = 0, 7 do"
     " local score = (round * 31 + rank * 97) % 1000 board = board .. tostring(rank + 1) .. \". \" .."
     " players[(round + rank) % 8 + 1] .. \" \" .. tostring(score) .. \" | \" end chars = chars + #board end"
     " return chars"},
    {"load_900_behaviours", "", behaviour_definitions(900, false), "",
     "local chunk = load(" + behaviour_definitions(900, true) + ") return chunk()", true},
    // Tile rows: 200 rows of 256 tiles, each row an Array filled by `add` from a branch.
    {"tile_rows_200x256", "",
     "{ mutable Array map; for (mutable Integer y = 0; y < 200; y += 1) { mutable Array row;"
     " for (mutable Integer x = 0; x < 256; x += 1) { Integer h = ((x * 13) + (y * 7)) % 16;"
     " if (h < 4) { row.add(0); } else if (h < 12) { row.add(1); } else { row.add(h - 10); } } map.add(row); }"
     " return (map.size() * 1000) + (map[57][100] * 10) + map[199][255]; }",
     "",
     "local map = {} for y = 0, 199 do local row = {} for x = 0, 255 do local h = (x * 13 + y * 7) % 16"
     " if h < 4 then row[#row + 1] = 0 elseif h < 12 then row[#row + 1] = 1 else row[#row + 1] = h - 10 end end"
     " map[#map + 1] = row end return #map * 1000 + map[58][101] * 10 + map[200][256]"},
    // NPCs as Dictionaries passed to a state machine function: an if/else-if over a
    // state field, Real and Integer fields updated in each branch.
    {"npc_states_600x40",
     "Function<Dictionary> make_npc(Integer i) { mutable Dictionary n; mutable Integer s = i % 3;"
     " mutable Real t = (i % 10) * 0.3; mutable Integer life = 50 + (i % 50); mutable Real at = i * 1.0;"
     " n.insert(s, state); n.insert(t, timer); n.insert(life, hp); n.insert(at, x); return n; };"
     " mutable Array npcs; for (mutable Integer i = 0; i < 600; i += 1) { npcs.add(make_npc(i)); }"
     " Function think(mutable Dictionary npc, Real dt) { npc.timer += dt; if (npc.state == 0) {"
     " if (npc.timer > 2.0) { npc.state = 1; npc.timer = 0.0; } } else if (npc.state == 1) { npc.x += 1.5 * dt;"
     " if (npc.x > 700.0) { npc.state = 2; } else if (npc.timer > 3.0) { npc.state = 0; npc.timer = 0.0; } }"
     " else { npc.hp -= 1; npc.x -= 4.0 * dt; if (npc.hp < 10) { npc.hp = 100; npc.state = 0; } } };",
     "{ for (mutable Integer f = 0; f < 40; f += 1) { for (mutable Integer i = 0; i < npcs.size(); i += 1) {"
     " think(npcs[i], 0.1); } } return npcs[7].hp + npcs[123].x + npcs[599].state; }",
     "local npcs = {} for i = 0, 599 do npcs[i + 1] = {state = i % 3, timer = (i % 10) * 0.3, hp = 50 + i % 50,"
     " x = i * 1.0} end local function think(npc, dt) npc.timer = npc.timer + dt if npc.state == 0 then"
     " if npc.timer > 2.0 then npc.state = 1 npc.timer = 0.0 end elseif npc.state == 1 then"
     " npc.x = npc.x + 1.5 * dt if npc.x > 700.0 then npc.state = 2 elseif npc.timer > 3.0 then npc.state = 0"
     " npc.timer = 0.0 end else npc.hp = npc.hp - 1 npc.x = npc.x - 4.0 * dt if npc.hp < 10 then npc.hp = 100"
     " npc.state = 0 end end end",
     "for f = 0, 39 do for i = 1, #npcs do think(npcs[i], 0.1) end end"
     " return npcs[8].hp + npcs[124].x + npcs[600].state"},
    // Rays walked in quarter steps over a walled 64 x 64 grid until a wall, `floor`
    // turning the Real position into a cell.
    {"ray_walk_1500",
     "mutable Array walls; for (mutable Integer k = 0; k < 4096; k += 1) { Integer x = k % 64; Integer y = k / 64;"
     " mutable Integer w = 0; if ((x == 0) | (y == 0) | (x == 63) | (y == 63)) { w = 1; }"
     " else if ((((x * 7) + (y * 13)) % 29) == 0) { w = 1; } walls.add(w); }"
     " Function<Real> cast(Array cells, Real dx, Real dy) { mutable Real x = 32.5; mutable Real y = 32.5;"
     " mutable Real dist = 0.0; while (dist < 90.0) { x += dx * 0.25; y += dy * 0.25; dist += 0.25;"
     " Integer cx = floor(x); Integer cy = floor(y); if (cells[(cy * 64) + cx] == 1) { return dist; } }"
     " return dist; };",
     "{ mutable Real total = 0.0; for (mutable Integer r = 0; r < 1500; r += 1) { Real ax = ((r % 17) - 8) * 1.0;"
     " Real ay = (((r * 5) % 13) - 6) * 1.0; Real len = sqrt((ax * ax) + (ay * ay)) + 0.5;"
     " total += cast(walls, ax / len, ay / len); } return total; }",
     "local walls = {} for k = 0, 4095 do local x, y = k % 64, k // 64 local w = 0"
     " if x == 0 or y == 0 or x == 63 or y == 63 then w = 1 elseif (x * 7 + y * 13) % 29 == 0 then w = 1 end"
     " walls[k + 1] = w end local function cast(cells, dx, dy) local x, y, dist = 32.5, 32.5, 0.0"
     " while dist < 90.0 do x = x + dx * 0.25 y = y + dy * 0.25 dist = dist + 0.25"
     " local cx, cy = math.floor(x), math.floor(y) if cells[cy * 64 + cx + 1] == 1 then return dist end end"
     " return dist end",
     "local total = 0.0 for r = 0, 1499 do local ax = ((r % 17) - 8) * 1.0 local ay = (((r * 5) % 13) - 6) * 1.0"
     " local len = math.sqrt(ax * ax + ay * ay) + 0.5 total = total + cast(walls, ax / len, ay / len) end"
     " return total"},
    // Events on a stack, each handled by an if/else-if chain that may push more.
    {"event_stack_20000", "",
     "{ mutable Array events; mutable Integer handled = 0; mutable Integer score = 0;"
     " for (mutable Integer tick = 0; tick < 20000; tick += 1) { events.add(tick % 4); events.add((tick * 3) % 5);"
     " while (events.size() > 0) { Integer e = events[events.size() - 1]; events.pop(); handled += 1;"
     " if (e == 0) { score += 10; } else if (e == 1) { score += 1; if ((tick % 3) == 0) { events.add(3); } }"
     " else if (e == 2) { score += 2; events.add(0); } else if (e == 3) { score += 5; }"
     " else { score = (score * 2) % 100000; } } } return (handled * 1000000) + score; }",
     "",
     "local events, handled, score = {}, 0, 0 for tick = 0, 19999 do events[#events + 1] = tick % 4"
     " events[#events + 1] = (tick * 3) % 5 while #events > 0 do local e = events[#events] table.remove(events)"
     " handled = handled + 1 if e == 0 then score = score + 10 elseif e == 1 then score = score + 1"
     " if tick % 3 == 0 then events[#events + 1] = 3 end elseif e == 2 then score = score + 2"
     " events[#events + 1] = 0 elseif e == 3 then score = score + 5 else score = (score * 2) % 100000 end end end"
     " return handled * 1000000 + score"},
    // The first height over a limit, found by a for-each left by `return`.
    {"first_over_4000",
     "mutable Array heights; for (mutable Integer k = 0; k < 2000; k += 1) { heights.add((k * 7919) % 1000); }"
     " Function<Integer> first_over(Array hs, Integer limit) { mutable Integer at = 0;"
     " for (Integer h : hs) { if (h > limit) { return at; } at += 1; } return -1; };",
     "{ mutable Integer total = 0; for (mutable Integer q = 0; q < 4000; q += 1) {"
     " total += first_over(heights, 900 + (q % 99)); } return total; }",
     "local heights = {} for k = 0, 1999 do heights[k + 1] = (k * 7919) % 1000 end"
     " local function first_over(hs, limit) local at = 0 for _, h in ipairs(hs) do if h > limit then return at end"
     " at = at + 1 end return -1 end",
     "local total = 0 for q = 0, 3999 do total = total + first_over(heights, 900 + q % 99) end return total"},
    // Hotbar keys: a slot's key made by `to_string`, its item read from a Dictionary by
    // that text and compared.
    {"hotbar_keys_30000",
     "Dictionary hotbar { \"1\" : \"sword\", \"2\" : \"bow\", \"3\" : \"potion\", \"4\" : \"torch\", \"5\" : \"bomb\","
     " \"6\" : \"shield\", \"7\" : \"map\", \"8\" : \"rope\", \"9\" : \"key\" };",
     "{ mutable Integer chars = 0; mutable Integer potions = 0; for (mutable Integer press = 0; press < 30000; press += 1) {"
     " String slot = to_string(((press * 7) % 9) + 1); String item = hotbar[slot]; chars += item.size();"
     " if (item == \"potion\") { potions += 1; } } return (chars * 100) + potions; }",
     "local hotbar = {[\"1\"] = \"sword\", [\"2\"] = \"bow\", [\"3\"] = \"potion\", [\"4\"] = \"torch\","
     " [\"5\"] = \"bomb\", [\"6\"] = \"shield\", [\"7\"] = \"map\", [\"8\"] = \"rope\", [\"9\"] = \"key\"}",
     "local chars, potions = 0, 0 for press = 0, 29999 do local slot = tostring((press * 7) % 9 + 1)"
     " local item = hotbar[slot] chars = chars + #item if item == \"potion\" then potions = potions + 1 end end"
     " return chars * 100 + potions"},
  };
}

}  // namespace quen_bench
