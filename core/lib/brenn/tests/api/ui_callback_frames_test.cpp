// Widget callbacks fired again and again, as the fast way runs them once they have run: a name
// is the widget's property exactly on the kinds that have one, with the caches on and off.
#include <gtest/gtest.h>

#include "api/ui_members_fixture.h"
#include "context/quen_execution.h"

namespace Ivra::test {
namespace {

class UICallbackFrames : public cUIMembersTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        saved = quen_execution_settings().caches;
        quen_execution_settings().caches = GetParam();
        begin();
        top = add_frame("Name top Children { Button { Name ok Zone < 100 100 200 50 > Text go } "
                        "Frame { Name plain Zone < 0 0 10 10 > Children { Label { Name l } } } }");
        let("b", top->get_child("ok"));
        let("f", top->get_child("plain"));
    }
    void TearDown() override {
        cUIMembersTest::TearDown();
        quen_execution_settings().caches = saved;
    }
    // Fires the trigger callbacks of the named widget `count` times.
    void fire(const char* name, int count) {
        for (int i = 0; i < count; ++i)
            top->get_child(name)->run_trigger_callbacks();
    }
    std::shared_ptr<iUI> top;
    bool saved = true;
};

TEST_P(UICallbackFrames, ANameIsTheWidgetsPropertyOnlyOnTheKindsThatHaveOne) {
    // A button has the properties pressed and text, a frame neither: there the local and the
    // global are read, on the button the button's (not pressed, "go").
    run("mutable Integer hits = 0; String text = \"global\";"
        "Function count = Function() { Boolean pressed = true; mutable Integer n = 1;"
        " if (pressed) { n = 10; } if (text == \"go\") { n = n + 100; } hits = hits + n; };"
        "f.add_trigger_callback(count); b.add_trigger_callback(count);");
    fire("plain", 5);
    fire("ok", 5);
    fire("plain", 5);
    EXPECT_EQ(run("return hits;"), "Integer 605");
}

TEST_P(UICallbackFrames, AMethodOfTheWidgetIsCalledAndACalleeRunsOnTheWidget) {
    // child_count is a member of every widget kind: a local of that name is the local, the call
    // the member; the callee's own call of it reaches the same widget.
    run("mutable String seen = \"\"; Function<Integer> count_of() { return child_count(); };"
        "Function add = Function() { Integer child_count = 5; mutable Integer k = child_count + 1;"
        " if (k == 6) { seen = seen + to_string(child_count()) + to_string(count_of()) + \" \"; } };"
        "f.add_trigger_callback(add); b.add_trigger_callback(add);");
    fire("plain", 3);
    fire("ok", 3);
    EXPECT_EQ(run("return seen;"), "String 11 11 11 00 00 00 ");
}

INSTANTIATE_TEST_SUITE_P(Caches, UICallbackFrames, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
}  // namespace Ivra::test
