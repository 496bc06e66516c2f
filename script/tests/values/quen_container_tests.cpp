// Array, Dictionary and Set: members, text and HTML forms, clones, key order,
// and the refusal of containers that would contain themselves.
#include "dov_value.h"
#include "quen_test_helpers.h"
#include "values/quen_var_exception.h"

namespace Ivra {
namespace {

using namespace test;

// Drives the three container types mostly through their script members and checks results by text,
// by value or by object identity. A test makes its own context, builds containers in it and calls
// members that change them in place, so the later checks depend on the calls before them. The
// refusal tests also look at what the containers hold afterwards, since a refused call must leave
// nothing behind. Nests too deep for the members are built directly from element lists.
tQuenVarPtr boolean(cQuenContextStated& context, bool value) {
  return cQuenVarBoolean::init_from_value(context, value);
}

TEST(QuenArray, Members) {
  cQuenContextStated context;
  const auto host = array(context, {}, 1);
  const tQuenVarPtr one = integer(context, 1);
  // Pointers are compared here: add hands back the very object it was given, not an equal copy.
  EXPECT_EQ(call_member(context, host, "add", {one}), one);
  call_member(context, host, "add", {integer(context, 2)});
  EXPECT_EQ(host->to_string(), "(1, 2)");
  // Arguments are the element and then the index, and the inserted element is returned. Index 0
  // turns (1, 2) into (0, 1, 2).
  EXPECT_EQ(call_member(context, host, "insert", {integer(context, 0), integer(context, 0)})->to_string(), "0");
  // Index 3 equals the size at this point, which is still valid and appends.
  call_member(context, host, "insert", {integer(context, 3), integer(context, 3)});
  EXPECT_EQ(host->to_string(), "(0, 1, 2, 3)");
  EXPECT_EQ(integer_of(context, call_member(context, host, "size")), 4);
  // The argument is a new object, so contains and remove must match by value and not by identity.
  EXPECT_TRUE(boolean_of(context, call_member(context, host, "contains", {integer(context, 3)})));
  EXPECT_TRUE(boolean_of(context, call_member(context, host, "remove", {integer(context, 3)})));
  EXPECT_FALSE(boolean_of(context, call_member(context, host, "remove", {integer(context, 9)})));
  // Both remove_index and pop return nil, not the element taken out. From (0, 1, 2) the first
  // leaves (1, 2) and the second leaves (1).
  EXPECT_EQ(call_member(context, host, "remove_index", {integer(context, 0)}), get_shared_nil());
  EXPECT_EQ(call_member(context, host, "pop"), get_shared_nil());
  EXPECT_EQ(host->to_string(), "(1)");
  EXPECT_EQ(call_member(context, host, "merge", {array(context, {integer(context, 5)})}), host);
  EXPECT_EQ(host->to_string(), "(1, 5)");
  // The constructor member copies the list but not its elements. That is why clearing the host
  // below leaves the copy with its two entries.
  const tQuenVarPtr copy = call_member(context, host, "_Ctor", {host});
  EXPECT_TRUE(copy->equals(host));  // the same element objects
  call_member(context, host, "clear");
  EXPECT_EQ(host->to_string(), "()");
  EXPECT_FALSE(copy->equals(host));
  EXPECT_EQ(copy->describe_summary(context), " <font color=\"#AFAFAF\">(2)</font>");
}

TEST(QuenArray, Refusals) {
  cQuenContextStated context;
  const auto host = array(context, {integer(context, 1)}, 1);
  EXPECT_EQ(message_of<exQuenOutOfBounds>([&] { call_member(context, host, "remove_index", {integer(context, -1)}); }),
            "Attempt to remove invalid index -1 from array of size 1");
  // With one element, insert takes index 0 or 1, so -1 and 2 are the nearest values outside the
  // range on either side.
  for (long long index : {-1ll, 2ll}) {
    EXPECT_EQ(message_of<exQuenOutOfBounds>([&] {
                call_member(context, host, "insert", {integer(context, 0), integer(context, index)});
              }),
              "Attempt to insert at invalid index " + std::to_string(index) + " into array of size 1");
  }
  // The index must be an Integer by type: a Real is refused even though its value 1 would be in
  // range.
  EXPECT_EQ(message_of<exQuenOutOfBounds>([&] { call_member(context, host, "insert", {integer(context, 0), real(context, 1)}); }),
            "Second parameter of array insert function must be Integer, recieved Real");
  const auto empty = array(context, {}, 1);
  EXPECT_EQ(message_of<exQuenOutOfBounds>([&] { call_member(context, empty, "pop"); }), "Attempt to pop from an empty array");
  // Without VF_MUTABLE the array refuses the member call itself, whatever the argument is.
  const auto fixed = array(context, {}, 1, VF_NONE);
  EXPECT_EQ(message_of<exQuenImmutableWrite>([&] { call_member(context, fixed, "add", {integer(context, 1)}); }),
            "Function requires mutable host variable");
  const auto restricted = cQuenVarArray::init_from_value(context, {}, 1, VF_MUTABLE, {quen_type_integer});
  EXPECT_EQ(message_of<exQuenConstraintViolation>([&] { call_member(context, restricted, "add", {real(context, 1)}); }),
            "Attempt to add new element of type Real to array which restricts type to Integer");
  call_member(context, restricted, "insert", {real(context, 1), integer(context, 0)});  // insert does not check
  // The type restriction is still described as Integer after the Real went in, because the text
  // comes from the declared parameter and not from the elements. The angle brackets are escaped
  // for HTML.
  EXPECT_EQ(restricted->describe_type_parameters(context), " &lt; <i>Integer</i> &gt;");
}

TEST(QuenArray, AddStoresTheCallersValue) {
  cQuenContextStated context;
  const auto host = array(context, {}, 1);
  const tQuenVarPtr element = integer(context, 4, 1, VF_MUTABLE);
  // The argument arrives as an immutable reference clone; the member stores the
  // caller's own value (the call's lvalue).
  auto add = context.get_type_entry(quen_type_array)->methods.find(context, "add", std::vector<uint32_t>{quen_type_wildcard});
  // The state is pushed by hand, with the element as the lvalue, because the function is called
  // directly here and not through call_member.
  cQuenContextStatedCallStatePush state(context, host, element, nullptr, false);
  EXPECT_EQ(add->call(context, tQuenVarList{element}), element);
  // This compares pointers, so storing an equal copy of the element would fail.
  EXPECT_EQ(host->get_value(context)->front(), element);
}

TEST(QuenContainers, NoContainerContainsItself) {
  cQuenContextStated context;
  const auto a = array(context, {}, 1);
  const auto b = array(context, {}, 1);
  // From here on a holds b, so putting a anywhere into b would close a loop.
  call_member(context, a, "add", {b});
  const char* refusal = "Attempt to make a container of type Array contain itself or nest deeper than 256 levels";
  // The shortest loop, an array added to itself. The calls below try the longer one, a to b to a,
  // through add, insert, merge and a whole assignment, and expect the same text.
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { call_member(context, a, "add", {a}); }), refusal);
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { call_member(context, b, "add", {a}); }), refusal);
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { call_member(context, b, "insert", {a, integer(context, 0)}); }), refusal);
  // Merge moves over the elements and not the array that carries them, so the check has to look at
  // a inside the argument.
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { call_member(context, b, "merge", {array(context, {a}, 1, VF_NONE)}); }), refusal);
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { b->set_from_variable(context, array(context, {a})); }), refusal);
  // Through a reference to a's storage, and through a dictionary and a set.
  const tQuenVarPtr reference = a->clone(context, false, true);
  // The reference is another variable object over the same storage, so comparing variable objects
  // alone would miss this loop.
  EXPECT_THROW(call_member(context, b, "add", {reference}), exQuenInvalidType);
  const auto dictionary = cQuenVarDictionary::init_from_value(context, {}, 1, VF_MUTABLE);
  call_member(context, a, "add", {dictionary});
  // The path is now a to the dictionary and back to a, so the check must follow elements across
  // container types.
  EXPECT_THROW(call_member(context, dictionary, "insert", {a, text(context, "k")}), exQuenInvalidType);
  const auto set = cQuenVarSet::create(context, {}, 1, VF_MUTABLE);
  call_member(context, dictionary, "insert", {set, text(context, "s")});
  // One step longer: a holds the dictionary, which holds the set, which would hold a.
  EXPECT_THROW(call_member(context, set, "add", {a}), exQuenInvalidType);
  // Only b and the dictionary went in; the refused add of a to itself left no trace.
  EXPECT_EQ(a->get_value(context)->size(), 2u);
}

// A walk past the visited values kept inline: many containers share one leaf, and
// the cycle is found only after more than sixteen of them were visited.
TEST(QuenContainers, WideSharedNestsAreWalkedWhole) {
  cQuenContextStated context;
  const auto leaf = array(context, {}, 1);
  const auto other = array(context);
  tQuenVarList rows;
  // These forty rows do not lead to the leaf. They share one array, so the walk meets it again and
  // again and must not take a repeated visit for a loop.
  for (int i = 0; i < 40; ++i) rows.push_back(array(context, {other, array(context, {other})}));
  // Only this last row reaches the leaf, two levels down, so a walk that stopped early would miss
  // it.
  rows.push_back(array(context, {array(context, {leaf})}));
  const auto hub = array(context, rows, 1);
  EXPECT_THROW(call_member(context, leaf, "add", {hub}), exQuenInvalidType);
  // The leaf takes a harmless nest after the refusal, which shows that the failed add did not
  // block it.
  call_member(context, leaf, "add", {array(context, {array(context)})});
  // The new array holds the same rows as the hub but not the hub itself. Sharing without a loop is
  // allowed, which makes 41 rows plus this one, 42 in all.
  call_member(context, hub, "add", {array(context, rows)});
  EXPECT_EQ(leaf->get_value(context)->size(), 1u);
  EXPECT_EQ(hub->get_value(context)->size(), 42u);
}

TEST(QuenContainers, DeepNestingIsRefusedNotOverflowed) {
  cQuenContextStated context;
  // Built directly (no member checks), deeper than every walk allows.
  tQuenVarPtr nested = array(context);
  // This gives 401 nested arrays, well past the limit of 256 named in the refusal text. The walks
  // must stop with an exception before the recursion uses up the stack.
  for (int i = 0; i < 400; ++i) nested = array(context, {nested});
  EXPECT_THROW(nested->to_string(), std::runtime_error);
  EXPECT_THROW(nested->to_dov(), std::runtime_error);
  EXPECT_THROW(nested->clone(context, false, false), exQuenInvalidType);
  EXPECT_THROW(stream_of(context, nested), exQuenInvalidType);
  EXPECT_THROW(call_member(context, array(context, {}, 1), "add", {nested}), exQuenInvalidType);
}

TEST(QuenContainers, ClonesAreDeepOrShared) {
  cQuenContextStated context;
  const auto inner = cQuenVarDictionary::init_from_value(context, {}, -1, VF_MUTABLE);
  const auto outer = cQuenVarDictionary::init_from_value(context, {{cDovValue("in"), inner}}, 1, VF_MUTABLE);
  const auto deep = std::static_pointer_cast<cQuenVarDictionary>(outer->clone(context, true, false));
  // The copy is reached through the same key. It must be a different object from inner, and the
  // insert below must not show up in inner.
  const tQuenVarPtr inner_copy = deep->get_value(context)->at(cDovValue("in"));
  EXPECT_NE(inner_copy, inner);
  call_member(context, inner_copy, "insert", {integer(context, 1), text(context, "x")});
  EXPECT_TRUE(inner->get_value(context)->empty());
  const tQuenVarPtr shared = outer->clone(context, false, true);
  // With the last argument true the clone points at the same storage instead of copying it.
  EXPECT_EQ(shared->get_pvalue(), outer->get_pvalue());
  // An Exception element has no copy clone.
  const auto holder = array(context, {cQuenVarException::init_from_value(context, exQuen())});
  // One element that cannot be copied makes the whole clone throw; it is not left out or shared
  // instead.
  EXPECT_THROW(holder->clone(context, false, false), exQuenInvalidType);
}

TEST(QuenDictionary, KeysOrderByHashWordAndKeepDistinctTexts) {
  cQuenContextStated context;
  const auto host = cQuenVarDictionary::init_from_value(context, {}, 1, VF_MUTABLE);
  // The member takes the element first and the key second, and this helper keeps that order.
  auto insert = [&](tQuenVarPtr element, tQuenVarPtr key) { call_member(context, host, "insert", {element, key}); };
  insert(integer(context, 10), integer(context, 1));
  insert(integer(context, 20), real(context, 1.5));  // the same key as Integer 1
  EXPECT_EQ(host->to_string(), "(1)");
  // The second insert replaced the element 10 with 20 and left one entry, still found under
  // Integer 1.
  EXPECT_EQ(integer_of(context, host->get_value(context)->at(cDovValue(1))), 20);
  // "costarring" and "liquid" share their 32-bit hash word, yet stay two keys.
  insert(integer(context, 1), text(context, "costarring"));
  insert(integer(context, 2), text(context, "liquid"));
  EXPECT_EQ(host->get_value(context)->size(), 3u);
  EXPECT_TRUE(boolean_of(context, call_member(context, host, "contains_key", {text(context, "liquid")})));
  // The two members treat a Real key differently: contains_key answers false for 1.5, while
  // remove_key below takes out the entry stored under Integer 1.
  EXPECT_FALSE(boolean_of(context, call_member(context, host, "contains_key", {real(context, 1.5)})));
  EXPECT_TRUE(boolean_of(context, call_member(context, host, "remove_key", {real(context, 1.5)})));
  EXPECT_TRUE(boolean_of(context, call_member(context, host, "remove_key", {text(context, "costarring")})));
  // Removing one of two texts with the same hash word must leave the other, so the full text
  // decides and not the hash alone.
  EXPECT_EQ(host->to_string(), "(\"liquid\")");
  EXPECT_EQ(message_of<exQuenOutOfBounds>([&] { insert(integer(context, 1), boolean(context, true)); }),
            "Second parameter of dictionary insert function must be Integer, String, or Real, recieved Boolean");
}

TEST(QuenDictionary, MembersAndPairs) {
  cQuenContextStated context;
  const auto host = cQuenVarDictionary::init_from_value(context, {}, 1, VF_MUTABLE);
  const tQuenVarPtr seven = integer(context, 70);
  call_member(context, host, "insert", {seven, integer(context, 7)});
  call_member(context, host, "insert", {text(context, "<v>"), text(context, "a&b")});
  // Key 7 is in both dictionaries and "new" only in this one, so the merge adds one entry and the
  // size becomes 3.
  const auto other = cQuenVarDictionary::init_from_value(
      context, {{cDovValue(7), integer(context, 0)}, {cDovValue("new"), integer(context, 1)}});
  EXPECT_EQ(call_member(context, host, "merge", {other}), host);
  EXPECT_EQ(host->get_value(context)->at(cDovValue(7)), seven);  // the host keeps its element
  EXPECT_EQ(integer_of(context, call_member(context, host, "size")), 3);
  const auto keys = std::static_pointer_cast<cQuenVarArray>(call_member(context, host, "keys"));
  EXPECT_EQ(keys->get_value(context)->size(), 3u);
  const auto values = std::static_pointer_cast<cQuenVarArray>(call_member(context, host, "values"));
  // The search is by pointer: values lists the stored objects themselves.
  EXPECT_TRUE(std::find(values->get_value(context)->begin(), values->get_value(context)->end(), seven) !=
              values->get_value(context)->end());
  for (const auto& pair : host->get_elements(context)) {
    const auto& members = *std::static_pointer_cast<cQuenVarDictionary>(pair)->get_value(context);
    // The pair gives its key as a String even where the dictionary key is the Integer 7.
    EXPECT_EQ(members.at(cDovValue("key"))->get_type_id(), quen_type_string);
  }
  // Remove looks for an element equal to 70, not for a key; the entry under key 7 goes and two
  // remain.
  EXPECT_TRUE(boolean_of(context, call_member(context, host, "remove", {integer(context, 70)})));
  // Child names keep the raw key text, with the ampersand not escaped.
  EXPECT_EQ(host->get_named_children().count("a&b"), 1u);
  EXPECT_EQ(host->describe_summary(context), " <font color=\"#AFAFAF\">(2)</font>");
  const auto restricted = cQuenVarDictionary::init_from_value(context, {}, 1, VF_MUTABLE, {quen_type_integer});
  EXPECT_EQ(message_of<exQuenConstraintViolation>([&] {
              call_member(context, restricted, "insert", {real(context, 1), text(context, "k")});
            }),
            "Attempt to add new element of type Real to dictionary which restricts type to Integer");
}

TEST(QuenSet, Members) {
  cQuenContextStated context;
  const auto host = cQuenVarSet::create(context, {}, 1, VF_MUTABLE);
  call_member(context, host, "add", {integer(context, 1)});
  call_member(context, host, "add", {integer(context, 1)});  // another object with an equal value
  // Equal values in separate objects count as two members, so the set is keyed by object and not
  // by value.
  EXPECT_EQ(integer_of(context, call_member(context, host, "size")), 2);
  EXPECT_TRUE(boolean_of(context, call_member(context, host, "contains", {integer(context, 1)})));
  // Contains and remove do match by value, and remove takes out just one of the two equal members.
  EXPECT_TRUE(boolean_of(context, call_member(context, host, "remove", {integer(context, 1)})));
  EXPECT_EQ(host->to_string(), "(1)");
  // Merging a set into itself must cope with reading and changing the same storage; the one member
  // is already there, so the size stays 1.
  EXPECT_EQ(call_member(context, host, "merge", {host}), host);
  EXPECT_EQ(integer_of(context, call_member(context, host, "size")), 1);
  const auto restricted = cQuenVarSet::create(context, {}, 1, VF_MUTABLE, {quen_type_integer});
  EXPECT_EQ(message_of<exQuenConstraintViolation>([&] { call_member(context, restricted, "add", {real(context, 1)}); }),
            "Attempt to add new element of type Real to set which restricts type to Integer");
  // Unlike add, merge lets a Real into the set restricted to Integer without an exception.
  call_member(context, restricted, "merge", {cQuenVarSet::create(context, {real(context, 2)})});
  EXPECT_EQ(call_member(context, host, "clear"), get_shared_nil());
  EXPECT_EQ(host->to_string(), "()");
  const tQuenVarPtr shared = host->clone(context, true, true);
  call_member(context, shared, "add", {integer(context, 3)});
  // The element was added through the clone and is seen through the host, since both use one
  // storage.
  EXPECT_EQ(host->to_string(), "(3)");
}

}  // namespace
}  // namespace Ivra
