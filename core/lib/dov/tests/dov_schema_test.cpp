// Schema validators and the schema reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dov_reader.h"
#include "dov_schema_builtin.h"
#include "dov_schema_reader.h"

using namespace Ivra;

namespace {

// Both fixture schemas. Player takes undeclared keys because of its allow_undefined_fields option,
// while Team has no such option and refuses them. Team's members field refers to Player by name,
// so each list element goes through the whole Player definition.
const char* const player_schema = R"(
object Player
{
    required name type string
    required speed type float
    optional lives type int default 3
    optional tags type < string > default < >
    option allow_undefined_fields
}
object Team
{
    required members type < Player >
}
)";

// The text is the body of an object without outer braces, so "a 1" already yields an object whose
// key a holds 1.
cDovValue parse_text(const std::string& text) { return dov_parse_string(text, "anonymous-string"); }

// Keeps the order of iteration, which lets the tests check where defaults are placed as well as
// whether they are there.
std::vector<std::string> keys_of(const cDovValue& object) {
    std::vector<std::string> keys;
    for (const auto& entry : object) keys.push_back(entry.first.to_string());
    return keys;
}

// googletest builds a new fixture for each TEST_F, so every test parses the schema into its own
// map and no validator state carries over from one test to the next.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override { map = dov_schema_from_string(player_schema, std::make_shared<cValidatorMap>()); }
    cValidationResult check(const std::string& schema, const std::string& text) {
        return map->at(schema)->validate(parse_text(text));
    }
    std::shared_ptr<cValidatorMap> map;
};

TEST_F(SchemaTest, MissingOptionalFieldsAreAppendedWithTheirDefaults) {
    // The undeclared colour keeps its place from the input; the absent lives and tags then follow
    // in the order the schema declares them.
    cValidationResult result = check("Player", "name Ann speed 2.5 colour red");
    // A failed result holds no value, so this must be an ASSERT: it leaves the test before the
    // dereference below.
    ASSERT_TRUE(result.success) << result.message;
    const cDovValue& player = *result.value;
    EXPECT_EQ(keys_of(player), (std::vector<std::string>{"name", "speed", "colour", "lives", "tags"}));
    EXPECT_EQ(player.at(cDovValue("lives")).as_integer(), 3);
    EXPECT_EQ(player.at(cDovValue("tags")).get_type(), cDovValue::LIST);
    EXPECT_EQ(player.at(cDovValue("tags")).size(), 0u);
    EXPECT_EQ(player.at(cDovValue("colour")).as_string(), "red");
}

TEST_F(SchemaTest, GivenOptionalFieldsAreKeptOrReplacedWhenMistyped) {
    // Fields that are given stay where the text put them, so lives comes first here although the
    // schema declares it third.
    cValidationResult kept = check("Player", "lives 5 name Ann speed 1.0 tags < a b >");
    ASSERT_TRUE(kept.success) << kept.message;
    EXPECT_EQ(keys_of(*kept.value), (std::vector<std::string>{"lives", "name", "speed", "tags"}));
    EXPECT_EQ(kept.value->at(cDovValue("lives")).as_integer(), 5);
    EXPECT_EQ(kept.value->at(cDovValue("tags")).size(), 2u);

    // A mistyped optional field does not fail the object, unlike a mistyped required one. The text
    // "many" is no int, so lives becomes 3. The 2 in tags is no string, so the whole list gives
    // way to the empty default and the valid "a" goes with it.
    cValidationResult replaced = check("Player", "name Ann speed 1.0 lives many tags < a 2 >");
    ASSERT_TRUE(replaced.success) << replaced.message;
    EXPECT_EQ(replaced.value->at(cDovValue("lives")).as_integer(), 3);
    EXPECT_EQ(replaced.value->at(cDovValue("tags")).size(), 0u);
}

TEST_F(SchemaTest, NestedDefinitionsValidateThroughNames) {
    // The rewritten elements must reach the outer result: Ann has no lives and gets 3, Bob keeps
    // his own 1.
    cValidationResult team = check("Team", "members < { name Ann speed 1.5 } { name Bob speed 2.0 lives 1 } >");
    ASSERT_TRUE(team.success) << team.message;
    const cDovValue& members = team.value->at(cDovValue("members"));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members.at(cDovValue(0)).at(cDovValue("lives")).as_integer(), 3);
    EXPECT_EQ(members.at(cDovValue(1)).at(cDovValue("lives")).as_integer(), 1);

    // The message is built from the inside out: Player reports the missing speed, the list adds
    // the zero-based index 1 for Bob, and Team puts the field name in front. One bad element fails
    // the whole value.
    cValidationResult bad = check("Team", "members < { name Ann speed 1.5 } { name Bob } >");
    EXPECT_FALSE(bad.success);
    EXPECT_FALSE(bad.value.has_value());
    EXPECT_EQ(bad.message, "Field `\"members\"` Missing required field `\"speed\"` at index 1");
}

TEST_F(SchemaTest, FailuresCarryTheirTexts) {
    struct Case {
        const char* schema;
        const char* value;
        const char* message;
    };
    // The messages give types by number: 1 is a string, 3 an integer, 4 a float and 5 a list.
    // Changing those numbers changes these texts.
    const Case cases[] = {
        {"Player", "speed 1.0", "Missing required field `\"name\"`"},
        {"Player", "name Ann speed fast", "Field `\"speed\"` Expected type 4 got type 1"},
        {"Team", "members < > coach Carl", "Unexpected, undefined field `coach`"},
        {"Team", "members 3", "Field `\"members\"` Expected type 5 got type 3"},
    };
    for (const Case& c : cases) {
        cValidationResult result = check(c.schema, c.value);
        EXPECT_FALSE(result.success) << c.value;
        EXPECT_EQ(result.message, c.message) << c.value;
    }
}

TEST(SchemaListTest, ElementTypesRepeatAsAPattern) {
    // With a null map the reader makes one and returns it. The two element types are applied in
    // turn, so even indices must be floats and odd ones strings. In "1.0 a b" index 2 falls on
    // float again and finds a string. An empty list passes.
    auto map = dov_schema_from_string("object S { required xs type < float string > }", nullptr);
    auto& schema = *map->at("S");
    EXPECT_TRUE(schema.validate(parse_text("xs < 1.0 a 2.0 b >")).success);
    EXPECT_TRUE(schema.validate(parse_text("xs < >")).success);
    cValidationResult third = schema.validate(parse_text("xs < 1.0 a b >"));
    EXPECT_EQ(third.message, "Field `\"xs\"` Expected type 4 got type 1 at index 2");
}

TEST(SchemaReaderTest, MalformedDocumentsThrowWithTheirContext) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The end of a message shows how far reading had got: a field name, an object name in angle
    // brackets, or a numbered placeholder when the object has no name yet.
    const Case cases[] = {
        {"object A { } object B name { }", "Malformed schema: Expecting `1` next in definition of: <object B>"},
        {"thing A { }", "Malformed schema: Expecting `object` next in definition of: <new object#0>"},
        {"object A", "Malformed schema: Expecting `0` next in definition of: <object A>"},
        {"object A { required x }", "Malformed schema: Incomplete field definition: x in definition of: x"},
        {"object A { required x kind int }", "Malformed schema: Expecting `type` next in definition of: x"},
        {"object A { optional x type int }", "Malformed schema: Expecting `default` next in definition of: x"},
        {"object A { required x type < int < a > > }",
         "Malformed schema: Expected list inner type to be a string in definition of: x"},
        {"object A { required x type 5 }", "Malformed schema: Expected list or string in definition of `type` for: x"},
    };
    for (const Case& c : cases) {
        try {
            dov_schema_from_string(c.text, std::make_shared<cValidatorMap>());
            // ADD_FAILURE records the failure and lets the loop go on to the remaining cases,
            // where FAIL would leave the test.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const exMalformedSchema& error) {
            EXPECT_STREQ(error.what(), c.message) << c.text;
        }
    }
}

TEST(SchemaReaderTest, CompletedDefinitionsStayAndTheFirstOfANameWins) {
    auto map = std::make_shared<cValidatorMap>();
    // There is no rollback. A is already stored in the caller's map when B fails, so code that
    // catches this exception must expect a partly filled map.
    EXPECT_THROW(dov_schema_from_string("object A { required a type int } object B name { }", map), exMalformedSchema);
    EXPECT_EQ(map->count("A"), 1u);
    EXPECT_EQ(map->count("B"), 0u);

    // A repeated object name raises no error and the later definition is dropped: "a 1" passes,
    // and "b 1" fails against the first A.
    map = dov_schema_from_string("object A { required a type int } object A { required b type int }", nullptr);
    EXPECT_TRUE(map->at("A")->validate(parse_text("a 1")).success);
    EXPECT_FALSE(map->at("A")->validate(parse_text("b 1")).success);

    // Repeated fields are stricter than repeated objects: they throw, even when one is required
    // and the other optional.
    try {
        dov_schema_from_string("object A { required a type int optional a type int default 1 }", nullptr);
        ADD_FAILURE() << "duplicate field accepted";
    } catch (const exDuplicateField& error) {
        EXPECT_STREQ(error.what(), "Duplicate field: a");
    }
}

TEST(SchemaReaderTest, OptionsAndUnknownKeysChangeNothing) {
    // Neither the unknown option nor the stray colour pair stops the reader from reaching field a,
    // and neither opens the object to undeclared keys, so b is still refused.
    auto map = dov_schema_from_string("object A { option strict colour blue required a type int }", nullptr);
    EXPECT_TRUE(map->at("A")->validate(parse_text("a 1")).success);
    EXPECT_EQ(map->at("A")->validate(parse_text("a 1 b 2")).message, "Unexpected, undefined field `b`");
}

TEST(SchemaReaderTest, NamesResolveWhenValidatingIncludingCallerValidators) {
    // Reading succeeds although neither type exists yet, because names are looked up only during
    // validation. Definitions may therefore come in any order.
    auto map = dov_schema_from_string("object Sprite { required tint type Colour required shape type Shape }", nullptr);
    EXPECT_EQ(map->at("Sprite")->validate(parse_text("tint red shape x")).message,
              "Field `\"tint\"` Unknown DOV type: Colour");
    (*map)["Colour"] = std::make_shared<Schema::IsColor>();
    // The result can be ignored because Shape is added to the map passed in. Sprite sees both this
    // entry and the caller's Colour without being read again.
    dov_schema_from_string("object Shape { required sides type int }", map);
    EXPECT_TRUE(map->at("Sprite")->validate(parse_text("tint \"#ff00FF\" shape { sides 3 }")).success);
}

TEST(SchemaReaderTest, RecursiveSchemasValidateAndReset) {
    // Node can contain itself because its kids refer to it by name. The input nests three levels,
    // and the innermost node, id 3, gives no kids and must receive the empty default.
    auto map =
        dov_schema_from_string("object Node { required id type int optional kids type < Node > default < > }", nullptr);
    cValidationResult tree = map->at("Node")->validate(parse_text("id 1 kids < { id 2 kids < { id 3 } > } { id 4 } >"));
    ASSERT_TRUE(tree.success) << tree.message;
    const cDovValue& deepest =
        tree.value->at(cDovValue("kids")).at(cDovValue(0)).at(cDovValue("kids")).at(cDovValue(0));
    EXPECT_EQ(deepest.at(cDovValue("kids")).size(), 0u);
    // Passes only if the call returns, so a reset that followed the reference from Node to itself
    // without a stop would hang or overflow the stack here.
    map->at("Node")->reset();
}

TEST(SchemaReaderTest, ReadsFromAFile) {
    auto map = dov_schema_from_file(std::string(IVRA_TEST_DATA_DIR) + "/player_schema.dov", nullptr);
    EXPECT_EQ(map->size(), 2u);
    EXPECT_TRUE(map->at("Player")->validate(parse_text("name Ann speed 1.0")).success);
}

TEST(ValidatorTest, SimpleValidators) {
    EXPECT_TRUE(cPassValidator().validate(cDovValue(1)).success);
    EXPECT_EQ(cFailValidator().validate(cDovValue(1)).message, "FailValidator");
    EXPECT_EQ(cValueValidator(cDovValue("a")).validate(cDovValue("b")).message,
              "Value [\"b\"] isn't the expected [\"a\"]");
    EXPECT_TRUE(cValueValidator(cDovValue(3)).validate(cDovValue(3)).success);

    // Both bounds are inclusive. Length means characters for a string and elements for a list; an
    // integer has none and gets a message of its own.
    cLengthValidator length(2, 3);
    EXPECT_TRUE(length.validate(cDovValue("ab")).success);
    EXPECT_TRUE(length.validate(parse_text("x < 1 2 3 >").at(cDovValue("x"))).success);
    EXPECT_EQ(length.validate(cDovValue("abcd")).message, "Value is not 2 <= 4 <= 3");
    EXPECT_EQ(length.validate(cDovValue(5)).message, "Value of type 3 does not have a length");

    // One matching value is enough. When none matches, the message is the validator's own and not
    // that of a child.
    cAnyOfValidator any;
    any.add_value(cDovValue("red")).add_value(cDovValue("blue"));
    EXPECT_TRUE(any.validate(cDovValue("blue")).success);
    EXPECT_EQ(any.validate(cDovValue("green")).message, "Value [\"green\"] did not conform to any validation");

    cAllOfValidator all;
    // The inner validator always fails, so this child always succeeds with 7 in place of its
    // input. If that 7 were handed on, the string check after it would fail for "s"; each child
    // must see the original value.
    auto with_default = std::make_shared<cDefaultValueValidator>(cDovValue(7));
    with_default->set_inner(std::make_shared<cFailValidator>());
    all.add(with_default).add(std::make_shared<cTypeValidator>(cDovValue::STRING));
    cValidationResult kept = all.validate(cDovValue("s"));
    ASSERT_TRUE(kept.success);
    EXPECT_EQ(kept.value->as_string(), "s");  // the children's rewrites are dropped
    EXPECT_EQ(all.validate(cDovValue(1)).message, "Expected type 1 got type 3");
}

TEST(ValidatorTest, RepetitionCountsUntilReset) {
    // The count lives in the validator and grows with each call, whatever the value. With both
    // bounds at 2, the first call fails, the second passes and the third fails; after reset the
    // same sequence starts again.
    cRepetitionValidator twice(2, 2);
    EXPECT_EQ(twice.validate(cDovValue(1)).message, "Field appears too many times");
    EXPECT_TRUE(twice.validate(cDovValue(1)).success);
    EXPECT_FALSE(twice.validate(cDovValue(1)).success);
    twice.reset();
    EXPECT_FALSE(twice.validate(cDovValue(1)).success);
    EXPECT_TRUE(twice.validate(cDovValue(1)).success);
}

TEST(ValidatorTest, TypeCheckRefusesATokenAsAString) {
    // The quoted word arrives as a TOKEN, a type separate from STRING, and the string check
    // compares types without converting.
    const cDovValue tokens = parse_text("code ('word)").at(cDovValue("code"));
    const cDovValue token = tokens.at(cDovValue(0));
    ASSERT_EQ(token.get_type(), cDovValue::TOKEN);
    EXPECT_EQ(Schema::IsString().validate(token).message, "Expected type 1 got type 8");
    EXPECT_TRUE(Schema::IsFloat().validate(cDovValue(0.5)).success);
}

TEST(ValidatorTest, ColourDescriptions) {
    struct Case {
        const char* text;
        const char* message;  // empty when accepted
    };
    // Each refused string breaks one rule alone: "#12345" has 6 characters, "x123456" has 7 but no
    // '#', and "#12345g" fails only on its last digit. The name red passes although it is just 3
    // characters long. In lists 3.0 is refused for being a float, although its value is whole and
    // in range.
    const Case cases[] = {
        {"c red", ""},
        {"c \"#a0B1c2\"", ""},
        {"c \"#a0B1c2Ff\"", ""},
        {"c < 0 128 255 255 >", ""},
        {"c < 1 2 3 >", ""},
        {"c \"#12345\"", "Expected color string to be 7 or 9 characters"},
        {"c x123456", "Expected color string to start with '#'"},
        {"c \"#12345g\"", "Expected color string to only have hex digits a-fA-F0-9"},
        {"c < 1 2 256 >", "Expected color list to contain only integers [0, 255]"},
        {"c < 1 2 3.0 >", "Expected color list to contain only integers [0, 255]"},
        {"c < 1 2 >", "Expected list of size 3 or 4 for a color list"},
        {"c 7", "Expected color to be STRING or LIST"},
    };
    Schema::IsColor colour;
    for (const Case& c : cases) {
        cValidationResult result = colour.validate(parse_text(c.text).at(cDovValue("c")));
        // An empty expected message stands for success, and the next check also requires that an
        // accepted value leaves the message empty.
        EXPECT_EQ(result.success, std::string(c.message).empty()) << c.text;
        EXPECT_EQ(result.message, c.message) << c.text;
    }
}

}  // namespace
