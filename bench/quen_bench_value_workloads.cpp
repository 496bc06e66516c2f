// The Quen benchmark's workloads of Function values taken from containers, recursion
// over a container parameter and containers nested in containers.
#include <string>
#include <vector>

#include "quen_bench_workloads.h"

namespace quen_bench {

std::vector<cWorkload> value_workloads() {
  return {
    // Strategies kept in an Array, each taken as an element and called, 100,000 calls.
    {"function_elements_100000",
     "Array steps { Function<Integer>(Integer v) { return v + 7; },"
     " Function<Integer>(Integer v) { Integer d = v * 3; return d % 1009; },"
     " Function<Integer>(Integer v) { if (v > 500) { return v - 400; } return v + 1; } };",
     "{ mutable Integer acc = 1; for (mutable Integer i = 0; i < 100000; i += 1) { Function step = steps[i % 3];"
     " acc = step(acc); }"
     " return acc; }",
     "local steps = { function(v) return v + 7 end, function(v) local d = v * 3 return d % 1009 end,"
     " function(v) if v > 500 then return v - 400 end return v + 1 end }",
     "local acc = 1 for i = 0, 99999 do local step = steps[i % 3 + 1] acc = step(acc) end return acc"},
    // Callbacks picked from a Dictionary by a String key into a local, then called
    // with a Real and an Integer.
    {"callback_locals_100000",
     "mutable Real spent = 0.0; Dictionary on { \"hit\" : Function<Integer>(Real dt, Integer n) {"
     " spent = spent + dt; return n % 5; }, \"miss\" : Function<Integer>(Real dt, Integer n) { return 1; } };"
     " Array names { \"hit\", \"miss\", \"hit\", \"hit\" };",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) {"
     " String name = names[i % 4]; Function handler = on[name]; total += handler(0.5, i); } return total + spent; }",
     "local spent = 0.0 local on = { hit = function(dt, n) spent = spent + dt return n % 5 end,"
     " miss = function(dt, n) return 1 end } local names = {\"hit\", \"miss\", \"hit\", \"hit\"}",
     "local total = 0 for i = 0, 99999 do local handler = on[names[i % 4 + 1]] total = total + handler(0.5, i) end"
     " return total + spent"},
    // A Function parameter called on each element of an Array by a function's loop.
    {"callback_parameter_200x500",
     "Function<Integer> fold(Array items, Function combine) { mutable Integer acc = 0;"
     " for (mutable Integer k = 0; k < items.size(); k += 1) { acc = combine(acc, items[k]); } return acc; };"
     " mutable Array items; for (mutable Integer k = 0; k < 500; k += 1) { items.add((k * 13) % 97); }"
     " Function<Integer> weigh(Integer acc, Integer v) { return (acc + v * 3) % 100003; };",
     "{ mutable Integer total = 0; for (mutable Integer r = 0; r < 200; r += 1) { total += fold(items, weigh); }"
     " return total; }",
     "local function fold(items, combine) local acc = 0 for k = 1, #items do acc = combine(acc, items[k]) end"
     " return acc end local items = {} for k = 0, 499 do items[k + 1] = (k * 13) % 97 end"
     " local function weigh(acc, v) return (acc + v * 3) % 100003 end",
     "local total = 0 for r = 0, 199 do total = total + fold(items, weigh) end return total"},
    // An in-place quicksort of 3,000 Integers: a recursive function that reads and
    // swaps the elements of its mutable Array parameter.
    {"quicksort_in_place_3000",
     "Function quicksort(mutable Array a, Integer lo, Integer hi) { if (lo >= hi) { return; }"
     " Integer pivot = a[(lo + hi) / 2]; mutable Integer i = lo; mutable Integer j = hi;"
     " while (i <= j) { while (a[i] < pivot) { i += 1; } while (a[j] > pivot) { j -= 1; }"
     " if (i <= j) { Integer t = a[i]; a[i] = a[j]; a[j] = t; i += 1; j -= 1; } }"
     " quicksort(a, lo, j); quicksort(a, i, hi); };",
     "{ mutable Array values; mutable Integer seed = 17; for (mutable Integer k = 0; k < 3000; k += 1) {"
     " seed = (seed * 1103 + 12345) % 65536; mutable Integer v = seed; values.add(v); } quicksort(values, 0, 2999);"
     " return values[0] + values[1500] + values[2999]; }",
     "local function quicksort(a, lo, hi) if lo >= hi then return end local pivot = a[(lo + hi) // 2 + 1]"
     " local i, j = lo, hi while i <= j do while a[i + 1] < pivot do i = i + 1 end"
     " while a[j + 1] > pivot do j = j - 1 end if i <= j then local t = a[i + 1] a[i + 1] = a[j + 1] a[j + 1] = t"
     " i = i + 1 j = j - 1 end end quicksort(a, lo, j) quicksort(a, i, hi) end",
     "local values, seed = {}, 17 for k = 0, 2999 do seed = (seed * 1103 + 12345) % 65536 values[k + 1] = seed end"
     " quicksort(values, 0, 2999) return values[1] + values[1501] + values[3000]"},
    // A 100 by 100 height field in a mutable Array local, raised and eroded by nested
    // loops writing its elements, 10 passes.
    {"grid_writes_100x100x10", "",
     "{ mutable Array cells; for (mutable Integer k = 0; k < 10000; k += 1) { mutable Integer c = k % 13; cells.add(c); }"
     " for (mutable Integer pass = 0; pass < 10; pass += 1) { for (mutable Integer y = 1; y < 99; y += 1) {"
     " for (mutable Integer x = 1; x < 99; x += 1) { Integer at = y * 100 + x;"
     " cells[at] = (cells[at - 1] + cells[at + 1] + pass) % 50; cells[at - 100] += 1; } } }"
     " return cells[5050] + cells[0] + cells[9999]; }",
     "",
     "local cells = {} for k = 0, 9999 do cells[k + 1] = k % 13 end"
     " for pass = 0, 9 do for y = 1, 98 do for x = 1, 98 do local at = y * 100 + x + 1"
     " cells[at] = (cells[at - 1] + cells[at + 1] + pass) % 50 cells[at - 100] = cells[at - 100] + 1 end end end"
     " return cells[5051] + cells[1] + cells[10000]"},
    // Entity records in an Array: fields read and written through the for-each
    // variable, with a respawn and a caller's count, over 40 frames.
    {"entity_records_600x40",
     "Function<Dictionary> unit(Integer i) { mutable Real h = 50.0 + (i % 9) * 5.0; mutable Real r = 0.25;"
     " mutable Real b = 0.5 + (i % 4) * 0.75; mutable Integer l = 3; mutable Dictionary e;"
     " e.insert(h, hp); e.insert(r, regen); e.insert(b, burn); e.insert(l, lives); return e; };"
     " mutable Array units; for (mutable Integer i = 0; i < 600; i += 1) { units.add(unit(i)); }",
     "{ mutable Integer deaths = 0; for (mutable Integer f = 0; f < 40; f += 1) {"
     " for (mutable Dictionary e : units) { e.hp = e.hp + e.regen - e.burn;"
     " if (e.hp < 0.0) { e.hp = 60.0; e.lives -= 1; deaths += 1; } } }"
     " return deaths + units[5].hp + units[17].lives; }",
     "local units = {} for i = 0, 599 do units[i + 1] = {hp = 50.0 + (i % 9) * 5.0, regen = 0.25,"
     " burn = 0.5 + (i % 4) * 0.75, lives = 3} end",
     "local deaths = 0 for f = 0, 39 do for _, e in ipairs(units) do e.hp = e.hp + e.regen - e.burn"
     " if e.hp < 0.0 then e.hp = 60.0 e.lives = e.lives - 1 deaths = deaths + 1 end end end"
     " return deaths + units[6].hp + units[18].lives"},
    // Inventories by owner: a Dictionary of Arrays walked by its keys, then each Array,
    // 20 times.
    {"keyed_lists_40x250x20",
     "mutable Dictionary owned; for (mutable Integer o = 0; o < 40; o += 1) { mutable Array items;"
     " for (mutable Integer k = 0; k < 250; k += 1) { items.add((o * 31 + k * 7) % 100); }"
     " owned.insert(items, \"owner\" + to_string(o)); }",
     "{ mutable Integer total = 0; mutable Integer rare = 0; for (mutable Integer r = 0; r < 20; r += 1) {"
     " for (String who : owned.keys()) { for (Integer v : owned[who]) { total += v; if (v > 95) { rare += 1; } } } }"
     " return total + rare; }",
     "local owned = {} for o = 0, 39 do local items = {} for k = 0, 249 do items[k + 1] = (o * 31 + k * 7) % 100 end"
     " owned[\"owner\" .. tostring(o)] = items end",
     "local total, rare = 0, 0 for r = 0, 19 do for who, _ in pairs(owned) do for _, v in ipairs(owned[who]) do"
     " total = total + v if v > 95 then rare = rare + 1 end end end end return total + rare"},
    // Counting words made of a prefix and a number into a Dictionary.
    {"text_key_counts_50000", "",
     "{ mutable Dictionary counts; for (mutable Integer i = 0; i < 50000; i += 1) {"
     " String key = \"tile_\" + to_string((i * 7) % 300); if (counts.contains_key(key)) { counts[key] += 1; }"
     " else { mutable Integer one = 1; counts.insert(one, key); } } return counts[\"tile_7\"] + counts.size(); }",
     "",
     "local counts, size = {}, 0 for i = 0, 49999 do local key = \"tile_\" .. tostring((i * 7) % 300)"
     " if counts[key] then counts[key] = counts[key] + 1 else counts[key] = 1 size = size + 1 end end"
     " return counts[\"tile_7\"] + size"},
  };
}

}  // namespace quen_bench
