// The script value stream: exact payload bytes, round trips of every core type,
// and the refusals of malformed, oversized, too deep and untrusted streams.
#include "util/binary_stream.h"
#include "dov_reader.h"
#include "dov_value.h"
#include "context/quen_function.h"
#include "quen_test_helpers.h"
#include "values/quen_var_function.h"
#include "values/quen_var_type.h"

namespace Ivra {
namespace {

using namespace test;

// Builds the start of a stream entry by hand: the type name with its length in front, then four
// bytes of flags. The payload is left to the caller, which lets the tests below pair a valid
// header with a wrong or missing payload.
std::string entry_header(const std::string& name, int32_t flags) {
  std::ostringstream stream;
  write_string(stream, name);
  write_binary<int32_t>(stream, flags);
  return stream.str();
}

// Four raw bytes in the form the stream uses for counts, lengths and key kinds.
std::string u32(uint32_t value) {
  std::ostringstream stream;
  write_binary<uint32_t>(stream, value);
  return stream.str();
}

TEST(QuenStream, PayloadBytes) {
  cQuenContextStated context;
  // payload_of leaves out the entry header. An Integer takes eight bytes, lowest byte first,
  // whatever its size.
  EXPECT_EQ(payload_of(context, integer(context, 1)), "01 00 00 00 00 00 00 00");
  // The eight bytes of the IEEE 754 double: 1.0 is 0x3FF0000000000000, stored lowest byte first.
  EXPECT_EQ(payload_of(context, real(context, 1.0)), "00 00 00 00 00 00 F0 3F");
  EXPECT_EQ(payload_of(context, text(context, "abc")), "03 00 00 00 61 62 63");
  // Nil has no payload; its type name in the header says it all.
  EXPECT_EQ(payload_of(context, get_shared_nil()), "");
  EXPECT_EQ(payload_of(context, cQuenVarType::init_from_value(context, 0x00310002)), "02 00 31 00");
  EXPECT_EQ(payload_of(context, cQuenVarBoolean::init_from_value(context, true)), "01");
  // A whole entry: name length 7, "Integer", flags 1 for mutable, then the value, 4 + 7 + 4 + 8 =
  // 23 bytes. The scope depth is not among them.
  EXPECT_EQ(bytes_of(stream_of(context, integer(context, 5, -1, VF_MUTABLE))),
            "07 00 00 00 49 6E 74 65 67 65 72 01 00 00 00 05 00 00 00 00 00 00 00");
  EXPECT_EQ(bytes_of(stream_of(context, text(context, ""))), "06 00 00 00 53 74 72 69 6E 67 00 00 00 00 00 00 00 00");
  // A count of 1, then the key as a four-byte kind (3 for an integer key) and its eight-byte
  // value. The key has no header, but the mapped value is a full entry with name and flags.
  const auto dictionary = cQuenVarDictionary::init_from_value(context, {{cDovValue(2), integer(context, 1)}});
  EXPECT_EQ(payload_of(context, dictionary),
            "01 00 00 00 03 00 00 00 02 00 00 00 00 00 00 00 " + bytes_of(stream_of(context, integer(context, 1))));
}

// A value and a read of it agree in type, mutability and text.
void expect_round_trip(cQuenContextStated& context, const tQuenVarPtr& value) {
  const tQuenVarPtr back = read_back(context, stream_of(context, value));
  // Stops on null before the dereferences below. A lone Nil reads back as null, so it cannot be
  // passed to this helper.
  ASSERT_TRUE(back) << value->to_string();
  EXPECT_EQ(back->get_type_id(), value->get_type_id());
  EXPECT_EQ(back->is_mutable(), value->is_mutable());
  EXPECT_EQ(back->to_string(), value->to_string());
  // Comparing the bytes also covers what the text does not show, such as the flags of nested
  // elements.
  EXPECT_EQ(stream_of(context, back), stream_of(context, value));
}

TEST(QuenStream, EveryCoreTypeRoundTrips) {
  cQuenContextStated context;
  const auto nested = array(context, {integer(context, 1), get_shared_nil(), array(context, {text(context, "in")})});
  // Uses a string, an integer and a real key, since each kind of key is written in its own form.
  const auto dictionary = cQuenVarDictionary::init_from_value(
      context, {{cDovValue("s"), nested}, {cDovValue(7), get_shared_nil()}, {cDovValue(2.5), real(context, -0.5)}},
      -1, VF_MUTABLE);
  // The auto variable is a copy of the token list, so it outlives the parsed temporary it is taken
  // from.
  const auto body = dov_parse_string("x (return a;)").at(cDovValue("x")).values();
  const auto script = create_script_function(context, quen_type_integer, "f", {{quen_type_integer, {"a"}}},
                                             {{"a"}}, body);
  auto group = cQuenVarFunctionGroup::init_from_value(context, cQuenFunctionTable());
  group->add_function(context, script);
  // The string with a zero byte is given its length of 3, as construction from the literal alone
  // would stop after "a". It shows that strings are read by their stored length and not up to a
  // terminator.
  for (const tQuenVarPtr& value : std::vector<tQuenVarPtr>{
           cQuenVarBoolean::init_from_value(context, false), integer(context, -2, -1, VF_MUTABLE),
           real(context, 1e300), text(context, std::string("a\0b", 3)),
           cQuenVarType::init_from_value(context, quen_type_set), nested, dictionary,
           cQuenVarSet::create(context, {array(context, {integer(context, 3)})}),
           cQuenVarFunction::init_from_value(context, script), group}) {
    expect_round_trip(context, value);
  }
  // A Nil element reads back as the shared nil; a Nil entry alone as nothing.
  const auto back = std::static_pointer_cast<cQuenVarArray>(read_back(context, stream_of(context, nested)));
  EXPECT_EQ(back->get_value(context)->at(1), get_shared_nil());
  EXPECT_FALSE(read_back(context, stream_of(context, get_shared_nil())));
  // A value read back takes the scope depth current at reading.
  cQuenContextScopePush scope(context);
  EXPECT_EQ(read_back(context, stream_of(context, integer(context, 1)))->get_scope_depth(), 2);
}

// An Array that keeps plain numbers alone streams byte for byte as one holding the
// values, and its data form and text are theirs.
TEST(QuenStream, NumberArraysStreamAsValueArrays) {
  cQuenContextStated context;
  // One list for each element type that can be kept compactly. The shift by 40 gives a number
  // beyond 32 bits, so a narrowing compact form would show up.
  const std::vector<tQuenVarList> contents = {
      {integer(context, 1), integer(context, -7), integer(context, 1ll << 40)},
      {real(context, 0.5), real(context, -2.0)},
      {cQuenVarBoolean::init_from_value(context, true), cQuenVarBoolean::init_from_value(context, false)},
  };
  for (const auto& elements : contents) {
    // Filling an empty Array through the script member "add" yields the compact form, while
    // building it from a list of values yields the general one. The two assertions on compact_type
    // make sure that different forms are being compared.
    const auto numbers = array(context);
    for (const auto& element : elements) call_member(context, numbers, "add", {element});
    ASSERT_NE(numbers->get_value(context)->compact_type(), 0u) << numbers->to_string();
    const auto values = array(context, elements);
    ASSERT_EQ(values->get_value(context)->compact_type(), 0u);
    EXPECT_EQ(stream_of(context, numbers), stream_of(context, values)) << values->to_string();
    EXPECT_EQ(numbers->to_string(), values->to_string());
    const cDovValue data = numbers->to_dov();
    const cDovValue expected = values->to_dov();
    ASSERT_EQ(data.values().size(), expected.values().size());
    // Compares the data forms element by element through their text, after the sizes were asserted
    // equal so that the index stays in range.
    for (size_t i = 0; i < data.values().size(); ++i) {
      EXPECT_EQ(data.values()[i].to_string(), expected.values()[i].to_string());
    }
    const auto back = std::static_pointer_cast<cQuenVarArray>(read_back(context, stream_of(context, values)));
    // Only the bytes are compared here; which of the two forms the array takes after reading is
    // left open.
    EXPECT_EQ(stream_of(context, back), stream_of(context, values));
  }
}

TEST(QuenStream, MalformedStreamsThrowNeverCrash) {
  cQuenContextStated context;
  const auto value = cQuenVarDictionary::init_from_value(
      context, {{cDovValue("k"), array(context, {integer(context, 1), text(context, "abc"), real(context, 2)})}});
  const std::string whole = stream_of(context, value);
  // Tries each proper prefix, from the empty stream to one byte short, so the end falls inside
  // names, flags, counts, keys and payloads in turn. Each cut must end in the stream's own parse
  // exception and not in a partial value.
  for (size_t length = 0; length < whole.size(); ++length) {
    EXPECT_THROW(read_back(context, whole.substr(0, length)), exQuenDeserializeParse) << length;
  }
  // Lengths and counts that promise more than the stream holds, or more than the cap.
  EXPECT_THROW(read_back(context, u32(0xFFFFFFFF) + "Integer"), exQuenDeserializeParse);
  // The header is valid but the String then promises 67,108,863 bytes and none follow. The length
  // must not be believed without checking what the stream holds.
  EXPECT_THROW(read_back(context, entry_header("String", 0) + u32(0x3FFFFFF)), exQuenDeserializeParse);
  EXPECT_THROW(read_back(context, entry_header("Array", 0) + u32(0x7FFFFFFF)), exQuenDeserializeParse);
  EXPECT_THROW(read_back(context, entry_header("Array", 0) + u32(0x04000001)), exQuenDeserializeParse);
  // Names no type has, and Wildcard, which has no values.
  EXPECT_EQ(message_of<exQuenDeserializeParse>([&] { read_back(context, entry_header("Unknown", 0)); }),
            "Unknown type \"Unknown\" in the value stream");
  EXPECT_THROW(read_back(context, entry_header("Wildcard", 0)), exQuenDeserializeParse);
  // One entry with a key of kind 2. No key bytes follow, yet the message names the kind, so the
  // kind is judged before the key is read.
  EXPECT_EQ(message_of<exQuenDeserializeParse>([&] {
              read_back(context, entry_header("Dictionary", 0) + u32(1) + u32(2));
            }),
            "Found a dictionary key of a non-serializable type");
  // A Boolean byte is a truth value whatever it holds; flags other than mutable are dropped.
  const tQuenVarPtr flag = read_back(context, entry_header("Boolean", 6) + std::string(1, '\x02'));
  EXPECT_TRUE(boolean_of(context, flag));
  EXPECT_FALSE(flag->is_reference());
  EXPECT_FALSE(flag->is_mutable());
}

TEST(QuenStream, NestingIsLimited) {
  cQuenContextStated context;
  std::string deep;
  // Each step opens an Array with one element, and that element is the next Array. A level costs
  // only 4 + 5 + 4 + 4 = 17 bytes, so 300 levels fit in 5100 bytes; no size check would stop such
  // a stream, which is why depth has its own limit.
  for (int i = 0; i < 300; ++i) deep += entry_header("Array", 0) + u32(1);
  deep += stream_of(context, integer(context, 1));
  EXPECT_EQ(message_of<exQuenDeserializeParse>([&] { read_back(context, deep); }),
            "Value stream nesting deeper than 256 levels");
  // The same construction with 100 levels is read, so the refusal above is due to the depth and
  // not to the shape.
  std::string fine;
  for (int i = 0; i < 100; ++i) fine += entry_header("Array", 0) + u32(1);
  fine += stream_of(context, integer(context, 1));
  EXPECT_TRUE(read_back(context, fine));
}

TEST(QuenStream, UntrustedDataHoldsNoFunctions) {
  cQuenContextStated context;
  const auto body = dov_parse_string("x (return 1;)").at(cDovValue("x")).values();
  const auto script = create_script_function(context, quen_type_integer, "f", {}, {}, body);
  // The same function is placed on its own, inside an Array and inside a group. The last two show
  // that the check holds for nested entries and not just for the outermost one.
  const std::string function = stream_of(context, cQuenVarFunction::init_from_value(context, script));
  const std::string inside = stream_of(context, array(context, {cQuenVarFunction::init_from_value(context, script)}));
  auto group = cQuenVarFunctionGroup::init_from_value(context, cQuenFunctionTable());
  group->add_function(context, script);
  const std::string grouped = stream_of(context, group);
  for (const std::string* data : {&function, &inside, &grouped}) {
    EXPECT_THROW(read_back(context, *data, eQuenStreamTrust::untrusted), exQuenDeserializeParse);
    // Identical bytes are accepted from a trusted source, so the refusal depends on the trust
    // setting and not on malformed data.
    EXPECT_TRUE(read_back(context, *data, eQuenStreamTrust::trusted));
  }
  EXPECT_EQ(message_of<exQuenDeserializeParse>([&] { read_back(context, function, eQuenStreamTrust::untrusted); }),
            "Refusing to read a Function value from untrusted data");
  // Plain data is read from untrusted sources, and trust comes back afterwards.
  EXPECT_TRUE(read_back(context, stream_of(context, integer(context, 1)), eQuenStreamTrust::untrusted));
  // Trust is state of the context. It must be restored after reads that threw as well, or one
  // refused stream would make later trusted reads fail.
  EXPECT_TRUE(context.is_stream_trusted());
}

TEST(QuenStream, WritingRefusals) {
  cQuenContextStated context;
  const auto bound = quen_make_native_function(context, "f", quen_type_nil, {}, {},
                                               [](cQuenContextStated&, tQuenArgs) { return get_shared_nil(); });
  std::ostringstream stream;
  EXPECT_EQ(message_of<exQuenInvalidType>([&] {
              cQuenVarFunction::init_from_value(context, bound)->serialize(context, stream);
            }),
            "Attempt to call serialize targeting a Function type variable with a bound functor");
  EXPECT_EQ(message_of<exQuenSerializeParse>([&] {
              // A Function value that points to no function is refused as well, but with the
              // serialization exception instead of the one for native bodies.
              cQuenVarFunction::init_from_value(context, nullptr)->serialize(context, stream);
            }),
            "Attempt to call serialize targeting a Function type variable with null value");
  // The parser and the Dictionary accept true as a key, but the stream has no form for it. Writing
  // refuses it with the same message that reading gives for an unknown key kind.
  const tQuenVarPtr flagged = cQuenVar::create_from_dov(context, dov_parse_string("d { true 1 }").at(cDovValue("d")), -1);
  EXPECT_EQ(message_of<exQuenSerializeParse>([&] { stream_of(context, flagged); }),
            "Found a dictionary key of a non-serializable type");
}

}  // namespace
}  // namespace Ivra
