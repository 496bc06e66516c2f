// The HTML page writer: a site of two pages against a golden file, and a page that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "ivraquen_test_support.h"
#include "site/website.h"

namespace Ivra::test {
namespace {

using cPage = cWebpage;

// Page "a": no styles or functions, nested divs, a tag, every div attribute.
// Page "b": styles and functions given out of order, a text with a less-than sign.
cWebsite make_site() {
    cWebsite site;
    site.get_page("b") = std::make_shared<cPage>(
        "B",
        cPage::tStyles{{"h1", std::make_shared<cPage::Style>(std::map<std::string, std::string>{
                                  {"font-family", "x"}, {"color", "red"}})},
                       {".a", std::make_shared<cPage::Style>(std::map<std::string, std::string>{{"margin", "0"}})}},
        cPage::tFunctions{{"g", std::make_shared<cPage::Function>(std::vector<std::string>{}, "")},
                          {"f", std::make_shared<cPage::Function>(std::vector<std::string>{"a", "b"}, "return;")}});
    site.get_page("b")->add_content(std::make_shared<cPage::ContentText>("1 < 2"));

    auto a = std::make_shared<cPage>("A", cPage::tStyles{}, cPage::tFunctions{}, "de");
    auto outer = a->add_content(std::make_shared<cPage::ContentDiv>("", "", "x"));
    auto inner = outer->add_content(std::make_shared<cPage::ContentDiv>("c"));
    inner->add_content(std::make_shared<cPage::ContentText>("deep"));
    a->add_content(std::make_shared<cPage::ContentTag>("h2", std::make_shared<cPage::ContentText>("T")));
    a->add_content(std::make_shared<cPage::ContentDiv>("k", "s", "i", "o()"));
    site.get_page("a") = a;
    return site;
}

class WebsiteTest : public cFolderTest {};

TEST_F(WebsiteTest, WritesEachPageAsTheGoldenFileHoldsIt) {
    ASSERT_TRUE(make_site().write(_folder.string() + "/"));
    EXPECT_EQ(read_text("a.html") + read_text("b.html"), read_text(IVRA_TEST_DATA_DIR "/site_golden.html"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(_folder)) ++files;
    EXPECT_EQ(files, 2u);
}

TEST_F(WebsiteTest, APageThatCannotBeWrittenLeavesTheOthersWritten) {
    cWebsite site = make_site();
    site.get_page("missing/c") = site.get_page("a");
    site.get_page("empty");  // an entry without a page writes nothing
    EXPECT_FALSE(site.write(_folder.string() + "/"));
    EXPECT_TRUE(std::filesystem::exists("a.html"));
    EXPECT_TRUE(std::filesystem::exists("b.html"));
    EXPECT_FALSE(std::filesystem::exists("empty.html"));
}

}  // namespace
}  // namespace Ivra::test
