// The chat module as the headless plug-in's journal shows it: the lines newest nearest the
// origin, up or down by the line offset, their fading, and the input line opened, typed in
// and closed through the plug-in's scripted input.
#include <gtest/gtest.h>

#include <sstream>

#include "headless_platform.h"
#include "module/module_chat.h"
#include "module/module_net_nexus.h"
#include "services/api_input.h"

namespace Ivra {
namespace {

// One journalled text draw: where, what, its alpha and its cursor.
struct cDrawnText {
    long long x = 0, y = 0;
    std::string text;
    double alpha = 0;
    long long cursor = 0;
};

// "graphics.draw_text x y cw ch ax ay "text" r g b a cursor ..."; texts here hold no quotes.
cDrawnText parse_text(const std::string& line) {
    cDrawnText drawn;
    std::istringstream head(line.substr(line.find(' ') + 1));
    head >> drawn.x >> drawn.y;
    const std::size_t open = line.find('"');
    const std::size_t close = line.find('"', open + 1);
    drawn.text = line.substr(open + 1, close - open - 1);
    std::istringstream tail(line.substr(close + 1));
    double r = 0, g = 0, b = 0;
    tail >> r >> g >> b >> drawn.alpha >> drawn.cursor;
    return drawn;
}

class ChatDrawTest : public test::cHeadlessPlatformTest {
protected:
    void SetUp() override {}
    void start(std::int32_t max_entries, std::int32_t line_offset, const std::string& script = "") {
        _max = max_entries;
        _offset = line_offset;
        headless_options = "input { script < " + script + " > }\n";
        cHeadlessPlatformTest::SetUp();
        application->get_module<cModuleNetNexus>().init();
        chat->init();
    }
    void add_services() override {
        application->add_module<cModuleNetNexus>().pre_init();
        chat = &application->add_module<cModuleChat>(_max, _offset, cVector2D<long long>(200, 20));
        chat->pre_init();
    }
    // One frame: the platform (input script, graphics), the chat's update, its drawing.
    std::vector<cDrawnText> frame(float elapsed = 1.0f / 60) {
        application->get_elapsed() = elapsed;
        hobbin->update();
        ++_frame;
        chat->update();
        chat->draw(origin);
        std::vector<cDrawnText> drawn;
        const std::string head = std::to_string(_frame) + " graphics.draw_text ";
        for (const std::string& line : journal())
            if (line.rfind(head, 0) == 0) drawn.push_back(parse_text(line.substr(line.find(' ') + 1)));
        return drawn;
    }
    std::size_t clips_of_frame() const {
        return journalled(std::to_string(_frame) + " graphics.draw_clip").size();
    }

    cModuleChat* chat = nullptr;
    const cVector2D<long long> origin{400, 300};

private:
    std::int32_t _max = 8;
    std::int32_t _offset = -20;
    long long _frame = 0;
};

TEST_F(ChatDrawTest, TheNewestLinesAreKeptAndDrawnNearestTheOrigin) {
    start(3, -20);
    for (const char* text : {"A", "B", "C", "D"}) chat->add_entry(text);
    const std::vector<cDrawnText> drawn = frame();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].text, "D");
    EXPECT_EQ(drawn[1].text, "C");
    EXPECT_EQ(drawn[2].text, "B");
    EXPECT_EQ(drawn[0].y, 280);
    EXPECT_EQ(drawn[1].y, 264);
    for (const cDrawnText& text : drawn) EXPECT_EQ(text.x, 400);
}

TEST_F(ChatDrawTest, APositiveOffsetGrowsTheListDownward) {
    start(8, 20);
    chat->add_entry("older");
    chat->add_entry("newer");
    const std::vector<cDrawnText> drawn = frame();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].y, 320);
    EXPECT_EQ(drawn[1].y, 336);
}

TEST_F(ChatDrawTest, ALineFadesInItsLastSecondAndGoesAtEightAndAHalfSeconds) {
    start(8, -20);
    chat->add_entry("fading");
    std::vector<double> alphas;
    // Half-second frames: 7.5, 8.0 and 8.5 seconds after the line came.
    for (int i = 1; i <= 17; ++i) {
        const std::vector<cDrawnText> drawn = frame(0.5f);
        if (i >= 15) alphas.push_back(drawn.empty() ? -1 : drawn[0].alpha);
    }
    EXPECT_EQ(alphas, (std::vector<double>{1.0, 0.5, -1}));
    EXPECT_TRUE(chat->get_entries().empty());
}

TEST_F(ChatDrawTest, EnterOpensTheInputLineAnEmptyOneClosesItAndEscapeCancels) {
    start(8, -20,
          "{ update 2 down < Enter > up < Enter > } { update 3 down < Enter > up < Enter > }"
          " { update 4 down < Enter > up < Enter > } { update 5 text \"hi\" }"
          " { update 6 down < Escape > up < Escape > }");
    frame();
    EXPECT_FALSE(chat->is_typing());
    EXPECT_EQ(clips_of_frame(), 0u);
    frame();
    EXPECT_TRUE(chat->is_typing());
    EXPECT_EQ(clips_of_frame(), 2u);
    frame();
    EXPECT_FALSE(chat->is_typing());
    EXPECT_TRUE(chat->get_entries().empty());
    frame();
    const std::vector<cDrawnText> typed = frame();
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].text, "hi");
    EXPECT_EQ(typed[0].x, 300);
    EXPECT_EQ(typed[0].y, 292);
    EXPECT_EQ(typed[0].cursor, 2);
    frame();
    EXPECT_FALSE(chat->is_typing());
    EXPECT_EQ(chat->get_input(), "");
    EXPECT_EQ(clips_of_frame(), 0u);
}

}  // namespace
}  // namespace Ivra
