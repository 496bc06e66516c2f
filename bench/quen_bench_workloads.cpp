// The Quen benchmark's workloads of loading and refusing scripts, the script texts they load,
// and the whole table in its order.
#include <string>
#include <vector>

#include "quen_bench_workloads.h"

namespace quen_bench {
namespace {

// A script of `count` function definitions of everyday shape, about 130 bytes each.
std::string quen_definitions(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    const std::string n = std::to_string(k);
    text += "Function<Integer> fn_" + n + "(Integer a, Integer b) { mutable Integer t = a * " + n +
            "; if (t > b) { t = t - b; } else { t = t + b * 2; } return t + " + n + "; };\n";
  }
  return text;
}

std::string repeated(const std::string& text, int count) {
  std::string all;
  for (int k = 0; k < count; ++k) all += text;
  return all;
}

// 150 statements, each a list nested `depth` levels in parentheses beside a
// condition; in Lua, tables in the source text of a long string.
std::string nested_lists(int depth, bool lua) {
  std::string text;
  for (int k = 0; k < 150; ++k) {
    const std::string n = std::to_string(k);
    std::string list = n;
    for (int level = 0; level < depth; ++level) {
      const std::string test = std::to_string(level) + " > 2 " + (lua ? "and " + n + " or 1" : "? " + n + " : 1");
      list = (lua ? "{" : "(") + list + ", (" + test + ")" + (lua ? "}" : ")");
    }
    text += (lua ? "local l_" : "mutable Array l_") + n + " = " + list + (lua ? "\n" : ";\n");
  }
  return lua ? "[[" + text + "return l_149[2] ]]" : text + "return l_149[1];";
}

// About 300 KB of mixed everyday statements: declarations, a Dictionary literal, a
// function with a loop and an if/else, a while loop and a branch, `units` times. In
// Lua the same statements as globals (a chunk holds at most 200 locals), given to
// load as the text of a long string.
std::string mixed_script(int units, bool lua) {
  std::string text;
  for (int k = 0; k < units; ++k) {
    const std::string n = std::to_string(k);
    if (lua) {
      text += "c_" + n + " = " + n + " * 3 + 1\ns_" + n + " = \"unit \" .. tostring(" + n + ")\nd_" + n + " = { x = " + n +
              ", y = " + n + " + 1, z = 2 }\nfunction step_" + n +
              "(a, b) local t = a for i = 0, 3 do if t > b then t = t - b else t = t + i * 2 end end return t + " + n +
              " end\nw_" + n + " = 0\nwhile w_" + n + " < 3 do w_" + n + " = w_" + n + " + 1 end\nif c_" + n +
              " > 100 then c_" + n + " = step_" + n + "(c_" + n + ", 7) else c_" + n + " = c_" + n + " + d_" + n + ".x end\n";
    } else {
      text += "mutable Integer c_" + n + " = " + n + " * 3 + 1;\nString s_" + n + " = \"unit \" + to_string(" + n +
              ");\nDictionary<Integer> d_" + n + " { \"x\" : " + n + ", \"y\" : " + n + " + 1, \"z\" : 2 };\n" +
              "Function<Integer> step_" + n +
              "(Integer a, Integer b) { mutable Integer t = a; for (mutable Integer i = 0; i < 4; i += 1) {"
              " if (t > b) { t = t - b; } else { t = t + i * 2; } } return t + " + n + "; };\nmutable Integer w_" + n +
              " = 0;\nwhile (w_" + n + " < 3) { w_" + n + " += 1; }\nif (c_" + n + " > 100) { c_" + n + " = step_" + n +
              "(c_" + n + ", 7); } else { c_" + n + " = c_" + n + " + d_" + n + ".x; }\n";
    }
  }
  const std::string last = std::to_string(units - 1);
  return lua ? "[[" + text + "return c_" + last + " + step_0(1, 2) ]]" : text + "return c_" + last + " + step_0(1, 2);";
}

// `count` statements, each arithmetic nested `depth` levels in parentheses, its
// value added to a list.
std::string deep_arithmetic(int count, int depth, bool lua) {
  std::string text = lua ? "local v = {} local b = 3\n" : "mutable Array v; mutable Integer b = 3;\n";
  for (int k = 0; k < count; ++k) {
    std::string e = std::to_string(k % 7 + 1);
    for (int level = 0; level < depth; ++level) {
      const char op = "+-*"[(k + level) % 3];
      const std::string operand = level % 4 == 0 ? "b" : std::to_string(level % 5 + 1);
      e = (level % 6 == 5 ? "-(" : "(") + e + " " + op + " " + operand + ")";
    }
    text += lua ? "v[#v + 1] = " + e + "\n" : "v.add(" + e + ");\n";
  }
  return text + (lua ? "return #v" : "return v.size();");
}

// A level's setup as data: `count` entities, each a Dictionary literal of fields and an
// Array literal of tags, with a spawn function every 40 entities; the script ends by
// calling the first function. In Lua, tables and globals in the text of a long string.
std::string setup_literals(int count, bool lua) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    const std::string n = std::to_string(k);
    const std::string hp = std::to_string(50 + k % 7 * 10);
    if (lua) {
      text += "e_" + n + " = { x = " + n + " * 1.5, y = 2.0, hp = " + hp + ", name = \"unit" + n + "\" }\n" + "tags_" + n +
              " = { " + n + ", " + n + " + 1, 3 }\n";
    } else {
      text += "Dictionary e_" + n + " { \"x\" : " + n + " * 1.5, \"y\" : 2.0, \"hp\" : " + hp + ", \"name\" : \"unit" + n +
              "\" };\nArray<Integer> tags_" + n + " { " + n + ", " + n + " + 1, 3 };\n";
    }
    if (k % 40 == 0) {
      text += lua ? "function spawn_" + n + "(t) local hp = e_" + n + ".hp if t > 1.0 then hp = hp - t end return hp * 2 end\n"
                  : "Function<Real> spawn_" + n + "(Real t) { mutable Real hp = e_" + n +
                        ".hp + 0.0; if (t > 1.0) { hp = hp - t; } return hp * 2.0; };\n";
    }
  }
  return lua ? "[[" + text + "return spawn_0(2.0) ]]" : text + "return spawn_0(2.0);";
}

// A long straight-line setup: for each of `count` units a few computed settings, a
// name built from text, a clamp, and a call of one of three helpers defined at the top.
std::string straight_setup(int count, bool lua) {
  std::string text =
      lua ? "total = 0\nfunction configure(k, s) if s > 40 then return k end return k * 2 end\n"
            "function label(k) return \"u\" .. tostring(k) end\nfunction weight(a, b) return a * 3 + b end\n"
          : "mutable Integer total = 0;\nFunction<Integer> configure(Integer k, Real s) { if (s > 40.0) { return k; } "
            "return k * 2; };\nFunction<String> label(Integer k) { return \"u\" + to_string(k); };\n"
            "Function<Integer> weight(Integer a, Integer b) { return a * 3 + b; };\n";
  for (int k = 0; k < count; ++k) {
    const std::string n = std::to_string(k);
    if (lua) {
      text += "speed_" + n + " = " + n + " * 0.25 + 3\nname_" + n + " = label(" + n + ") .. \"_enemy\"\nif speed_" + n +
              " > 50 then speed_" + n + " = 50 end\ntotal = total + configure(" + n + ", speed_" + n + ") + weight(" + n +
              ", 7)\n";
    } else {
      text += "mutable Real speed_" + n + " = " + n + " * 0.25 + 3.0;\nString name_" + n + " = label(" + n +
              ") + \"_enemy\";\nif (speed_" + n + " > 50.0) { speed_" + n + " = 50.0; }\ntotal += configure(" + n +
              ", speed_" + n + ") + weight(" + n + ", 7);\n";
    }
  }
  return lua ? "[[" + text + "return total ]]" : text + "return total;";
}

// Many small scene definitions, each a list literal, a record literal with a text built
// in it, a function reading both, a global set from a call and a branch on a field; in
// Lua, tables and globals in the text of a long string.
std::string scene_definitions(int count, bool lua) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    const std::string n = std::to_string(k);
    const std::string lights = std::to_string(k % 4);
    const std::string fog = k % 3 == 0 ? " > 100" : " < 100";
    if (lua) {
      text += "spawn_" + n + " = { " + n + " * 0.5, 1.0, -2.5, " + n + " + 0.25 }\nscene_" + n + " = { name = \"scene\" .. tostring(" +
              n + "), lights = " + lights + ", fog = " + n + fog + ", gravity = -9.8 }\nfunction enter_" + n +
              "(budget) local left = budget - scene_" + n + ".lights if left < 0 then left = 0 end return left * 2 + #spawn_" + n +
              " end\nscore_" + n + " = enter_" + n + "(" + std::to_string(k % 9) + ")\nif scene_" + n + ".fog then score_" + n +
              " = score_" + n + " + 1 end\n";
    } else {
      text += "Array<Real> spawn_" + n + " { " + n + " * 0.5, 1.0, -2.5, " + n + " + 0.25 };\nDictionary scene_" + n +
              " { \"name\" : \"scene\" + to_string(" + n + "), \"lights\" : " + lights + ", \"fog\" : " + n + fog +
              ", \"gravity\" : -9.8 };\nFunction<Integer> enter_" + n + "(Integer budget) { mutable Integer left = budget - scene_" +
              n + ".lights; if (left < 0) { left = 0; } return (left * 2) + spawn_" + n + ".size(); };\nmutable Integer score_" +
              n + " = enter_" + n + "(" + std::to_string(k % 9) + ");\nif (scene_" + n + ".fog) { score_" + n + " += 1; }\n";
    }
  }
  const std::string last = "score_" + std::to_string(count - 1);
  return lua ? "[[" + text + "return " + last + " ]]" : text + "return " + last + ";";
}

// Interface panels laid out at load: per panel a record with a text built in it and a
// comparison, a list of numbers, a function with a while loop over that list, and a
// global set from one call of it; in Lua, tables and globals in a long string.
std::string ui_layout(int count, bool lua) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    const std::string n = std::to_string(k);
    const std::string row = std::to_string(k % 10);
    if (lua) {
      text += "panel_" + n + " = { id = \"panel\" .. tostring(" + n + "), x = " + n + " * 4, y = " + row +
              " * 12, visible = " + n + " % 2 == 0 }\norder_" + n + " = { " + n + ", " + n + " + 1, " + n + " + 2, " + n +
              " + 3 }\nfunction width_" + n + "(scale) local w = 0 local i = 0 while i < scale do w = w + order_" + n +
              "[i % 4 + 1] i = i + 1 end return w end\nlayout_" + n + " = width_" + n + "(3)\n";
    } else {
      text += "Dictionary panel_" + n + " { \"id\" : \"panel\" + to_string(" + n + "), \"x\" : " + n + " * 4, \"y\" : " +
              row + " * 12, \"visible\" : (" + n + " % 2) == 0 };\nArray<Integer> order_" + n + " { " + n + ", " + n +
              " + 1, " + n + " + 2, " + n + " + 3 };\nFunction<Integer> width_" + n +
              "(Integer scale) { mutable Integer w = 0; mutable Integer i = 0; while (i < scale) { w += order_" + n +
              "[i % 4]; i += 1; } return w; };\nmutable Integer layout_" + n + " = width_" + n + "(3);\n";
    }
  }
  const std::string last = "layout_" + std::to_string(count - 1);
  return lua ? "[[" + text + "return " + last + " ]]" : text + "return " + last + ";";
}

// `count` easing functions written as a developer lays them out, a comment and one
// statement a line, each a Real blend of its parameters with a branch.
std::string tween_definitions(int count, bool lua) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    const std::string n = std::to_string(k);
    if (lua) {
      text += "-- ease " + n + "\nfunction tween_" + n + "(from, to, t)\n  local span = to - from\n  local eased = t * t\n" +
              "  if t > 0.5 then\n    eased = 1.0 - (1.0 - t) * (1.0 - t)\n  end\n  return from + span * eased + " + n +
              " * 0.001\nend\n";
    } else {
      text += "# ease " + n + "\nFunction<Real> tween_" + n + "(Real from, Real to, Real t) {\n  Real span = to - from;\n" +
              "  mutable Real eased = t * t;\n  if (t > 0.5) {\n    eased = 1.0 - (1.0 - t) * (1.0 - t);\n  }\n" +
              "  return from + span * eased + " + n + " * 0.001;\n};\n";
    }
  }
  const std::string last = std::to_string(count - 1);
  return lua ? "[[" + text + "return tween_" + last + "(0.0, 10.0, 0.75) ]]"
             : text + "return tween_" + last + "(0.0, 10.0, 0.75);";
}

// `count` hit handlers over a record parameter, each with a loop and a field write;
// the script ends by making a record and calling the last handler on it.
std::string handler_definitions(int count, bool lua) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    const std::string n = std::to_string(k);
    const std::string cut = std::to_string(k % 7);
    if (lua) {
      text += "function on_hit_" + n + "(target, damage)\n  local left = damage - " + cut +
              "\n  for k = 0, 2 do\n    if left > 10 then left = left - 2 end\n  end\n" +
              "  target.hp = target.hp - left\n  return target.hp\nend\n";
    } else {
      text += "Function<Integer> on_hit_" + n + "(mutable Dictionary target, Integer damage) {\n  mutable Integer left = damage - " +
              cut + ";\n  for (mutable Integer k = 0; k < 3; k += 1) {\n    if (left > 10) { left = left - 2; }\n  }\n" +
              "  target.hp = target.hp - left;\n  return target.hp;\n};\n";
    }
  }
  const std::string last = std::to_string(count - 1);
  return lua ? "[[" + text + "local dummy = { hp = 500 }\nreturn on_hit_" + last + "(dummy, 40) ]]"
             : text + "Function<Integer> full() { mutable Integer h = 500; return h; };\nmutable Dictionary dummy;\n" +
                   "dummy.insert(full(), hp);\nreturn on_hit_" + last + "(dummy, 40);";
}

// `count` behaviour functions of an NPC record, laid out a statement a line under a
// comment: a mood from fields, an if/else-if on a field, a while loop, a helper call.
// The script ends by making a record and calling the last one.
}  // namespace

std::string behaviour_definitions(int count, bool lua) {
  std::string text = lua ? "function calm(m) if m > 20 then return m - 5 end return m end\n"
                         : "Function<Integer> calm(Integer m) { if (m > 20) { return m - 5; } return m; };\n";
  for (int k = 0; k < count; ++k) {
    const std::string n = std::to_string(k);
    const std::string low = std::to_string(10 + k % 30);
    if (lua) {
      text += "-- behaviour " + n + "\nfunction behave_" + n + "(npc, dt)\n  local mood = npc.mood + " + n +
              " % 13\n  if npc.hp < " + low + " then\n    mood = mood - 3\n  elseif npc.hp > 80 then\n" +
              "    mood = mood + 2\n  end\n  local tries = 0\n  while tries < 3 do\n    mood = mood + tries\n" +
              "    tries = tries + 1\n  end\n  if dt > 0.5 then\n    mood = calm(mood)\n  end\n  return mood % 10\nend\n";
    } else {
      text += "# behaviour " + n + "\nFunction<Integer> behave_" + n + "(Dictionary npc, Real dt) {\n" +
              "  mutable Integer mood = npc.mood + (" + n + " % 13);\n  if (npc.hp < " + low + ") {\n" +
              "    mood -= 3;\n  } else if (npc.hp > 80) {\n    mood += 2;\n  }\n  mutable Integer tries = 0;\n" +
              "  while (tries < 3) {\n    mood = mood + tries;\n    tries += 1;\n  }\n  if (dt > 0.5) {\n" +
              "    mood = calm(mood);\n  }\n  return mood % 10;\n};\n";
    }
  }
  const std::string last = std::to_string(count - 1);
  return lua ? "[[" + text + "return behave_" + last + "({hp = 90, mood = 4}, 1.0) ]]"
             : text + "Dictionary npc { \"hp\" : 90, \"mood\" : 4 };\nreturn behave_" + last + "(npc, 1.0);";
}

const char* const lua_definitions =
    "local parts = {} for k = 0, 2999 do parts[#parts + 1] = string.format("
    "'function fn_%d(a, b) local t = a * %d if t > b then t = t - b else t = t + b * 2 end return t + %d end\\n',"
    " k, k, k) end local source = table.concat(parts)";

std::vector<cWorkload> loading_workloads() {
  return {
    {"load_3000_functions", "", quen_definitions(3000) + "return fn_2999(1, 2);", lua_definitions,
     "local chunk = load(source) chunk() return fn_2999(1, 2)", true},
    // Definitions laid out otherwise, each loaded until the last can be called: Real
    // easing functions a line per statement with comments, and handlers of a record
    // parameter with a loop.
    {"load_2000_tweens", "", tween_definitions(2000, false), "",
     "local chunk = load(" + tween_definitions(2000, true) + ") return chunk()", true},
    {"load_1500_handlers", "", handler_definitions(1500, false), "",
     "local chunk = load(" + handler_definitions(1500, true) + ") return chunk()", true},
    {"refuse_nesting_30000", "", "return " + std::string(30000, '(') + "1" + std::string(30000, ')') + ";", "",
     "local nested = string.rep('(', 30000) .. '1' .. string.rep(')', 30000) assert(not load('return ' .. nested))",
     false, true},
    // Refusing deep nesting of each bracket kind costs about what reading the text does.
    {"refuse_nesting_100000", "", "return " + std::string(100000, '(') + "1" + std::string(100000, ')') + ";", "",
     "local nested = string.rep('(', 100000) .. '1' .. string.rep(')', 100000) assert(not load('return ' .. nested))",
     false, true},
    {"refuse_elements_30000", "", "return a" + repeated("[a", 30000) + "[1" + std::string(30001, ']') + ";", "",
     "local nested = string.rep('a[', 30000) .. '1' .. string.rep(']', 30000) assert(not load('return ' .. nested))",
     false, true},
    {"refuse_blocks_30000", "", std::string(30000, '{') + " x; " + std::string(30000, '}'), "",
     "local nested = string.rep('do ', 30000) .. 'x = 1 ' .. string.rep('end ', 30000) assert(not load(nested))",
     false, true},
    // Calls nested in the arguments of calls, each beside operators, on lines of their own.
    {"refuse_calls_20000", "", "return " + repeated("total + scale(2 * clamp(\n", 10000) + "1" + std::string(20000, ')') + ";",
     "",
     "local nested = string.rep('total + scale(2 * clamp(\\n', 10000) .. '1' .. string.rep(')', 20000) "
     "assert(not load('return ' .. nested))",
     false, true},
    // Lists nested in their last element; in Lua, tables.
    {"refuse_lists_30000", "", "return " + repeated("(key, ", 30000) + "0" + std::string(30000, ')') + ";", "",
     "local nested = string.rep('{key, ', 30000) .. '0' .. string.rep('}', 30000) "
     "assert(not load('return ' .. nested))",
     false, true},
    // An assignment of members and comparisons nested in calls, ending in a string.
    {"refuse_assignments_20000", "", "x = " + repeated("total.scale(limit >= clamp(\n", 10000) + "\"end\"" +
                                         std::string(20000, ')') + ";",
     "",
     "local nested = string.rep('total.scale(limit >= clamp(\\n', 10000) .. '\"end\"' .. string.rep(')', 20000) "
     "assert(not load('x = ' .. nested))",
     false, true},
    // A comment and a string holding a bracket before the nesting, a comment after it.
    {"refuse_commented_30000", "", "# deep data\nlabel = \"a (b\" + " + std::string(30000, '(') + "1" +
                                       std::string(30000, ')') + "; # done",
     "",
     "local nested = string.rep('(', 30000) .. '1' .. string.rep(')', 30000) "
     "assert(not load('-- deep data\\nlabel = \"a (b\" .. ' .. nested .. ' -- done'))",
     false, true},
    // Refusals whose deep point comes after statements that run first, inside an if
    // chain's branch, after a conditional, at the bottom of blocks inside a branch, and in
    // a loop body of calls, lists and elements mixed.
    {"refuse_after_statements_20000", "",
     "Integer base = 4;\nmutable Real speed = 1.5;\nFunction<Integer> twice(Integer a) { return a * 2; };\n"
     "String name = \"unit (a)\";\nreturn twice(base) + " + std::string(20000, '(') + "speed" + std::string(20000, ')') + ";",
     "",
     "local nested = string.rep('(', 20000) .. 'speed' .. string.rep(')', 20000) "
     "assert(not load('local base = 4\\nlocal speed = 1.5\\nlocal function twice(a) return a * 2 end\\n"
     "local name = \"unit (a)\"\\nreturn twice(base) + ' .. nested))",
     false, true},
    {"refuse_if_chain_20000", "",
     "Integer mode = 2;\nif (mode == 1) { return 0; } else if (mode == 2) { mutable Integer n = mode * 3;\n  return n + " +
         repeated("scale(n, ", 10000) + "1" + std::string(10000, ')') + "; } else { return 1; }",
     "",
     "local nested = string.rep('scale(n, ', 10000) .. '1' .. string.rep(')', 10000) "
     "assert(not load('local mode = 2\\nif mode == 1 then return 0 elseif mode == 2 then local n = mode * 3\\n"
     "  return n + ' .. nested .. ' else return 1 end'))",
     false, true},
    {"refuse_conditional_30000", "",
     "return count > 2 ? limit : grid" + std::string(30000, '[') + "0" + std::string(30000, ']') + ";", "",
     "local nested = 'grid' .. string.rep('[', 30000) .. '0' .. string.rep(']', 30000) "
     "assert(not load('return count > 2 and limit or ' .. nested))",
     false, true},
    {"refuse_nested_blocks_30000", "",
     "Integer depth = 3;\nif (depth > 1) {\n" + std::string(30000, '{') + " depth + 1; " + std::string(30000, '}') + "\n}",
     "",
     "local nested = string.rep('do ', 30000) .. 'local x = depth + 1 ' .. string.rep('end ', 30000) "
     "assert(not load('local depth = 3\\nif depth > 1 then\\n' .. nested .. '\\nend'))",
     false, true},
    {"refuse_loop_body_10000", "",
     "mutable Integer total = 0;\nfor (mutable Integer i = 0; i < 3; i += 1) {\n  total += i;\n  total = " +
         repeated("clamp(1, (key, items[", 10000) + "0" + repeated("]))", 10000) + ";\n}\nreturn total;",
     "",
     "local nested = string.rep('clamp(1, {key, items[', 10000) .. '0' .. string.rep(']})', 10000) "
     "assert(not load('local total = 0\\nfor i = 0, 2 do\\n  total = total + i\\n  total = ' .. nested .. "
     "'\\nend\\nreturn total'))",
     false, true},
    // Lists and conditions nested in parentheses: each level is read once.
    {"load_nested_lists_20", "", nested_lists(20, false), "",
     "local chunk = load(" + nested_lists(20, true) + ") return chunk()", true},
    // Loading written otherwise: a large script of mixed statements, and many deep
    // arithmetic expressions, each read and run until its result is returned.
    {"load_mixed_script_300kb", "", mixed_script(650, false), "",
     "local chunk = load(" + mixed_script(650, true) + ") return chunk()", true},
    {"load_deep_arithmetic_400x30", "", deep_arithmetic(400, 30, false), "",
     "local chunk = load([[" + deep_arithmetic(400, 30, true) + "]]) return chunk()", true},
    // Loading a level's setup: many small literals with a few functions, and a long
    // straight-line script calling helpers, each read and run until its result is returned.
    {"load_setup_literals_1200", "", setup_literals(1200, false), "",
     "local chunk = load(" + setup_literals(1200, true) + ") return chunk()", true},
    {"load_straight_setup_1500", "", straight_setup(1500, false), "",
     "local chunk = load(" + straight_setup(1500, true) + ") return chunk()", true},
    // A game's scenes defined one after another: literals, a function and top-level
    // statements mixed in each.
    {"load_scene_definitions_600", "", scene_definitions(600, false), "",
     "local chunk = load(" + scene_definitions(600, true) + ") return chunk()", true},
    // Interface panels: records, lists and a small function per panel, each called once.
    {"load_ui_layout_500", "", ui_layout(500, false), "", "local chunk = load(" + ui_layout(500, true) + ") return chunk()",
     true},
  };
}

const std::vector<cWorkload>& workloads() {
  static const std::vector<cWorkload> all = [] {
    std::vector<cWorkload> table = call_workloads();
    for (auto part : {loading_workloads(), data_workloads(), value_workloads()})
      table.insert(table.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    return table;
  }();
  return all;
}

}  // namespace quen_bench
