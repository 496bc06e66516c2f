// The state snapshot site: entries, ids and folding of a small context, the type listing,
// missing values and ids made safe.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "context/quen_context.h"
#include "site/website_quen.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"

namespace Ivra::test {
namespace {

// An Integer whose summary is empty: shown as an object.
class cSilentInteger : public cQuenVarInteger {
public:
    using cQuenVarInteger::cQuenVarInteger;
    // Just the summary changes: the -1 given below must not show, as an empty text makes the page
    // print a grey (Object) instead.
    std::string describe_summary(cQuenContextStated&) const override { return {}; }
};

// Renders the context as it stands at this call, so types and variables have to be added before
// it.
std::string index_page(cQuenContextStated& context) {
    cWebsiteQuen site("project", &context);
    std::ostringstream out;
    site.get_page("index")->write(out);
    return out.str();
}

// The lines inside the div with this id (up to its closing line at the same indent).
std::string block(const std::string& page, const std::string& id) {
    // The leading blank and both quotes make the match exact: a search for configcd does not stop
    // at configvolumecd.
    const size_t at = page.find(" id=\"" + id + "\"");
    if (at == std::string::npos) return "(no block " + id + ")";
    const size_t line = page.rfind('\n', at) + 1;
    // The indent alone tells this block's closing line from those of the divs nested in it, which
    // are indented deeper.
    const std::string closing = "\n" + page.substr(line, page.find('<', line) - line) + "</div>\n";
    const size_t start = page.find('\n', at) + 1;
    // The search starts at the newline that ends the opening line, so an empty block, closed on
    // the very next line, matches at start - 1 and gives length 0. From start on, it would run
    // past that line to a later one.
    return page.substr(start, page.find(closing, start - 1) + 1 - start);
}

void register_pair(cQuenContextStated& context) {
    // The 2 is the number of type constraints, which the page shows as C1 and C2 after the name.
    context.register_type({0x7700001, "Pair", 2, nullptr, nullptr, nullptr, nullptr});
}

TEST(WebsiteQuenTest, ListsTheEntriesOfASmallContext) {
    cQuenContextStated context;
    register_pair(context);
    context.add_variable("score", cQuenVarInteger::init_from_value(context, 3));
    // The result is a Dictionary whose volume entry is an Array, which gives one nested level. Ids
    // join the names on the way down: config, then configvolume.
    context.add_variable("config", context.execute_string("return (volume : (1, 2));", nullptr, quen_type_wildcard));
    context.add_variable("silent", std::make_shared<cSilentInteger>(context, -1, VF_NONE, tQuenConstraints{}));
    context.add_variable("nothing", get_shared_nil());
    // A null pointer, unlike the shared Nil object above; both are expected to read as Nil.
    context.add_variable("missing", nullptr);
    const std::string page = index_page(context);

    const std::string indent10(10, ' ');
    const struct {
        const char* what;
        // Searching one block ties each text to its section. Entry ids end in cd for the content,
        // vc for the closed marker and vo for the open one.
        const char* block_id;
        std::string expected;
    } cases[] = {
        {"score's line", "Global VariablesList", "<i>Integer</i>&nbsp;<b>score</b>&nbsp;\n"},
        {"score's summary in a plain div", "Global VariablesList",
         "<b>score</b>&nbsp;\n        </div>\n        <div class=\"variableEntryContent\" style=\"display:inherit\">\n" +
             indent10 + " = 3\n"},
        {"score's content block is empty", "Global VariablesList",
         "      <div style=\"display:none\" id=\"scorecd\">\n      </div>\n"},
        {"config lists volume one level deeper", "configcd", "&nbsp;&nbsp;<i>Array</i>&nbsp;<b>volume</b>"},
        {"volume's closed marker", "configcd",
         "id=\"configvolumevc\" onclick=\"toggle_divs(['configvolumevo', 'configvolumecd'],['configvolumevc'])\""},
        {"volume's open marker", "configcd",
         "id=\"configvolumevo\" onclick=\"toggle_divs(['configvolumevc'],['configvolumevo', 'configvolumecd'])\""},
        {"volume's content block", "configcd", "id=\"configvolumecd\""},
        {"config is a dictionary", "DictionariesList", "<i>Dictionary</i>&nbsp;<b>config</b>"},
        {"two type constraints", "TypesList", "<i>Type</i> Pair&lt;C1, C2&gt;&nbsp;\n"},
        {"an empty summary is an object", "Global VariablesList",
         "<b>silent</b>&nbsp;\n        </div>\n        <div class=\"variableEntryContent\" style=\"display:inherit\">\n" +
             indent10 + "<font color=\"#afafaf\"> = (Object)</font>\n"},
        {"Nil shows no summary", "Global VariablesList",
         "<i>Nil</i>&nbsp;<b>nothing</b>&nbsp;\n        </div>\n        <div class=\"variableEntryContent\" "
         "style=\"display:inherit\">\n" + indent10 + "\n        </div>\n"},
        {"a variable without a value is Nil", "Global VariablesList", "<i>Nil</i>&nbsp;<b>missing</b>&nbsp;\n"},
        {"a function's description", "console_5finputcd", "//<font color=\"#7f007f\"> Displays text to the debug console</font>"},
    };
    // A missing block fails here as well: block then returns a short note that holds none of the
    // expected texts, and the message prints it.
    for (const auto& c : cases)
        EXPECT_NE(block(page, c.block_id).find(c.expected), std::string::npos) << c.what << "\n" << block(page, c.block_id);

    // toggle_divs takes the ids to show first and the ids to hide second. At the start the closed
    // marker is visible; a click on it shows the open marker and the list and hides the marker
    // itself.
    EXPECT_NE(page.find("<div class=\"variableEntryContentHideable\" style=\"display:inherit\" id=\"TypesClosed\" "
                        "onclick=\"toggle_divs(['TypesOpen', 'TypesList'],['TypesClosed'])\">"),
              std::string::npos);
    EXPECT_NE(page.find("<div class=\"variableEntryContentHideable\" style=\"display:none\" id=\"TypesOpen\" "
                        "onclick=\"toggle_divs(['TypesClosed'],['TypesOpen', 'TypesList'])\">"),
              std::string::npos);
    // The search runs from the variables block to the end of the page, so it relies on the
    // Dictionaries section coming earlier. The table above already requires that block; without it
    // the search would start at npos and pass.
    EXPECT_EQ(page.find("<b>config</b>", page.find("id=\"Global VariablesList\"")), std::string::npos);
}

TEST(WebsiteQuenTest, AFreshContextHasEveryHeaderAndListsEachTypeOnceInIdOrder) {
    cQuenContextStated context;
    register_pair(context);
    const std::string page = index_page(context);

    EXPECT_NE(page.find("<title>Quen State Snapshot</title>"), std::string::npos);
    EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos);
    EXPECT_NE(page.find("  function toggle_divs(openIds, closeIds ) {       for(var i=0; i<openIds.length; ++i) {"),
              std::string::npos);
    for (const char* title : {"Types", "Dictionaries", "Global Functions", "Global Variables"})
        EXPECT_NE(page.find(std::string(">\n        ") + title + " <font color=\"blue\"><u>...</u></font>\n"),
                  std::string::npos)
            << title;
    EXPECT_NE(page.find("    <div style=\"display:none\" id=\"Global VariablesList\">\n    </div>\n"), std::string::npos);

    std::vector<std::string> listed, registered;
    // The name ends at the first character outside the class, so Pair is captured without its
    // constraints, just as it is registered.
    const std::regex type_line("\n *<i>Type</i> ([A-Za-z0-9_]+)");
    for (std::sregex_iterator it(page.begin(), page.end(), type_line), end; it != end; ++it) listed.push_back((*it)[1]);
    for (const auto& [id, entry] : context.get_types()) registered.push_back(entry->name);
    // Two empty lists would compare equal below, so this makes sure there is something to compare.
    EXPECT_GT(registered.size(), 5u);
    EXPECT_EQ(listed, registered);
}

TEST(WebsiteQuenTest, NamesAndKeysAreShownAsTextAndIdsStayInsideTheirAttributes) {
    cQuenContextStated context;
    context.add_variable("label", cQuenVarString::init_from_value(context, std::string("<b>x</b>")));
    // Written unchanged into an onclick, this key would close the quoted id and its list and add a
    // statement of its own.
    context.add_variable("keys",
                         context.execute_string("return (\"'],[]);alert(1);//\" : 1);", nullptr, quen_type_wildcard));
    const std::string page = index_page(context);

    EXPECT_NE(page.find("= \"&lt;b&gt;x&lt;/b&gt;\""), std::string::npos);
    EXPECT_EQ(page.find("<b>x</b>"), std::string::npos);
    EXPECT_NE(page.find("<b>'],[]);alert(1);//</b>"), std::string::npos);
    // Ids keep to letters, digits, blanks and '_'; an onclick is one call with two lists of such ids.
    const std::regex attribute("(id|onclick)=\"([^\"]*)\"");
    const std::regex id("[A-Za-z0-9 _]*");
    const std::regex onclick(R"(toggle_divs\(\[('[A-Za-z0-9 _]*'(, )?)*\],\[('[A-Za-z0-9 _]*'(, )?)*\]\))");
    size_t attributes = 0;
    for (std::sregex_iterator it(page.begin(), page.end(), attribute), end; it != end; ++it, ++attributes) {
        const std::string value = (*it)[2];
        EXPECT_TRUE(std::regex_match(value, (*it)[1] == "id" ? id : onclick)) << value;
    }
    // Without a match the loop above would check nothing and still pass.
    EXPECT_GT(attributes, 10u);
    // Each escape is the character's hex code: the quote gives _27, the bracket _5d, the comma
    // _2c. In _281 the code is _28 and the 1 is the key's own digit.
    EXPECT_NE(page.find("id=\"keys_27_5d_2c_5b_5d_29_3balert_281_29_3b_2f_2fcd\""), std::string::npos);
}

TEST(WebsiteQuenTest, IdTextsKeepLettersDigitsAndBlanks) {
    // Escaping works byte by byte, so a two-byte UTF-8 letter gives two escapes. The underscore is
    // escaped too, which keeps the name a_27b (a_5f27b) apart from a'b (a_27b).
    const std::pair<const char*, const char*> cases[] = {
        {"score", "score"}, {"Global Variables", "Global Variables"}, {"a'b", "a_27b"},
        {"_", "_5f"},       {"\xc3\xa9", "_c3_a9"},                     {"", ""},
    };
    for (const auto& [name, id] : cases) EXPECT_EQ(web_id_text(name), id) << name;
}

}  // namespace
}  // namespace Ivra::test
