// The main-menu scene over the headless platform, driven by input scripts: the option rows'
// geometry and selection, the server rows, adding a server, the join and remove queues, the
// stored user name, Escape through the scene manager, and the constructor's refusals.
#include <gtest/gtest.h>

#include <algorithm>

#include "dov_reader.h"
#include "ivracfg_module_config.h"
#include "module/module_host_list.h"
#include "network/api_network.h"
#include "scene/module_scene_manager.h"
#include "scene/scene_fixture.h"
#include "scene/scene_menu_base.h"
#include "ui/kinds/ui_button.h"
#include "ui/module/ui_exception.h"
#include "ui/frame/ui_frame_grid.h"
#include "ui/kinds/ui_image.h"

namespace Ivra::test {
namespace {

// On the 800 × 600 screen: "ButtonLists" is 600 wide from (100, 40), "Servers" fills the
// lower right quarter and a server row is 400 × 16 with Remove at x 200 and Join at x 260.
const char* const menu_ui = R"(Name Menu Children {
  Label { Name Header Zone < 0 0 800 20 > }
  Label { Name Credits Zone < 0 580 800 20 > }
  Frame { Name ButtonLists Zone < 100 40 600 150 > }
  Button { Name HostGameButton Zone < 0 200 100 30 > Text Host }
  TextField { Name UserNameField Zone < 0 240 200 20 > }
  TextField { Name NewServerField Zone < 0 270 200 20 > }
  Button { Name AddServerButton Zone < 210 270 100 20 > Text Add }
  FrameGrid { Name Servers Zone < 400 300 400 300 > }
})";
const char* const row_ui = R"(Name Row Zone < 0 0 400 16 > Children {
  Label { Name ServerName Zone < 0 0 200 16 > }
  Button { Name Remove Zone < 200 0 60 16 > Text X }
  Button { Name Join Zone < 260 0 60 16 > Text Join }
  Image { Name Health Zone < 320 0 16 16 > }
})";

// A click: the button goes down in one update and up in the next.
std::string click(int update, int x, int y) {
    // click(1, 600, 72) gives "{ update 1 cursor < 600 72 > down < "Left Mouse" > } { update 2 up
    // < "Left Mouse" > }". A click takes two updates, so the steps that follow one in these
    // scripts start at least two updates later.
    return "{ update " + std::to_string(update) + " cursor < " + std::to_string(x) + " " + std::to_string(y) +
           " > down < \"Left Mouse\" > } { update " + std::to_string(update + 1) + " up < \"Left Mouse\" > }";
}
// Down and up fall in the same update, so a tap takes one update where a click takes two. The key
// is written without quotes, so a name with a space, such as "Left Mouse", must bring its own.
std::string tap(int update, const char* key) {
    return "{ update " + std::to_string(update) + " down < " + key + " > up < " + key + " > }";
}
std::string script(const std::string& steps) { return "script < " + steps + " >"; }
// The middle of row i's Join and Remove buttons.
int row_y(int i) { return 308 + 16 * i; }
// The grid starts at x 400 and both buttons are 60 wide: Join is at 400 + 260 + 30 = 690, Remove
// at 400 + 200 + 30 = 630. In row_y, 308 is the grid's top of 300 plus half a row.
constexpr int join_x = 690, remove_x = 630;

// Fixture for the menu scene. A test writes its input script first, because start() takes it, then
// adds hosts and calls open(). From there each frame() plays one update of the script, so the
// update numbers in a script are the frame counts in the test.
class SceneMenu : public cSceneTest {
protected:
    // The two flags are read here, so a test that wants a service left out must clear them before
    // start(). Without the host list `hosts` stays null and add_host() must not be called.
    void add_services() override {
        cSceneTest::add_services();
        if (with_hosts) hosts = &application->add_module<cModuleHostList>();
        if (with_network) hobbin->add_api<cApiNetwork>();
    }
    // The scenes were built on the application, so they are destroyed before the base class tears
    // its own set-up down. Left to the members' destructors, they would go after it.
    void TearDown() override {
        scene_manager.reset();
        menu.reset();
        cSceneTest::TearDown();
    }

    void add_host(const std::string& name, const std::string& ip) {
        hosts->add_host(dov_parse_string("Name \"" + name + "\" IP \"" + ip + "\" Remote false"));
    }
    // Four hosts: one with underscores, one without a name, two plain.
    void add_four_hosts() {
        add_host("My_Home_Server", "10.0.0.1");
        add_host("", "192.168.1.5");
        add_host("Third", "10.0.0.3");
        add_host("Fourth", "10.0.0.4");
    }
    cSceneMenuBase::MenuDefinition definition() {
        cSceneMenuBase::MenuDefinition d;
        d.menu_ui = dov_parse_string(menu_ui);
        d.server_row_ui = dov_parse_string(row_ui);
        d.header = "The Game";
        d.credits = "Made by us";
        // Records index and user name as one string, for example "0 headless", so a test can check
        // which host was joined, under which name and how often.
        d.join = [this](std::uint32_t index, const std::string& name) {
            joins.push_back(std::to_string(index) + " " + name);
        };
        // The false answer makes the menu rebuild its server rows, which the hosting test looks
        // for.
        d.host = [this] {
            ++hosted;
            return false;
        };
        // The lists are shared pointers, so a test that keeps its definition sees the `selected`
        // value the scene writes into them.
        d.button_lists = {list("Mode", {"Easy", "Normal", "Hard"}), list("Map", {"Only"})};
        return d;
    }
    static std::shared_ptr<cSceneMenuBase::ButtonList> list(const std::string& title, std::vector<std::string> labels) {
        auto made = std::make_shared<cSceneMenuBase::ButtonList>();
        made->title = title;
        made->labels = std::move(labels);
        return made;
    }
    // Opens the scene directly, without a scene manager. The rows are built by on_open(), so hosts
    // added before this call are the ones shown.
    cSceneMenuBase& open(const cSceneMenuBase::MenuDefinition& d) {
        menu = std::make_unique<cSceneMenuBase>(*application, d);
        menu->on_open();
        return *menu;
    }

    iUI& root() { return *menu->get_root(); }
    iUI& lists() { return *root().get_child("ButtonLists"); }
    cUIButton& button(iUI& parent, const std::string& name) {
        auto* found = dynamic_cast<cUIButton*>(parent.get_child(name).get());
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // The rows are children of the grid's inner container and not of the grid itself, so counting
    // and lookup both go through it.
    iUI& servers() { return *dynamic_cast<cUIFrameGrid&>(*root().get_child("Servers")).get_container(); }
    std::size_t row_count() { return servers().get_child_count(); }
    // Each row is a widget named "Server: " and its index, with the parsed row layout "Row" inside
    // it. The indices start at 0 and are given anew when the rows are rebuilt.
    iUI& row(int i) { return *servers().get_child("Server: " + std::to_string(i))->get_child("Row"); }
    // Runs the release callbacks without any mouse input, so a test can make several requests
    // between two frames, which a scripted click cannot do.
    void press(int row_index, const char* which) { button(row(row_index), which).run_release_callbacks(); }
    std::vector<std::string> host_names() {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < hosts->get_host_count(); ++i) names.push_back(hosts->get_host(i)->name);
        return names;
    }
    std::string stored_name() {
        return application->get_module<cModuleConfig>().get_app_string(cSceneMenuBase::user_name_key());
    }

    bool with_hosts = true;
    bool with_network = true;
    cModuleHostList* hosts = nullptr;
    std::unique_ptr<cSceneMenuBase> menu;
    std::unique_ptr<cModuleSceneManager> scene_manager;
    std::vector<std::string> joins;
    int hosted = 0;
};

TEST_F(SceneMenu, OpeningBuildsTheRowsAndAPressSelectsAnOption) {
    // The point is the middle of "Hard": the frame's middle is x 400 and the button lies 200 to
    // its right, and y is 40 + 16 for the title + 16 for half a button = 72.
    start(script(click(1, 600, 72)));
    add_four_hosts();
    // A health other than zero makes the third row's image red; the three other hosts keep the
    // default and show green.
    hosts->get_host(2)->health = 3;
    cSceneMenuBase::MenuDefinition d = definition();
    d.button_lists.push_back(list("Nothing", {}));
    open(d);

    EXPECT_EQ(root().get_child_text("Header"), "The Game");
    EXPECT_EQ(root().get_child_text("Credits"), "Made by us");
    EXPECT_TRUE(root().get_child("HostGameButton")->is_visible());
    // x of the middle against the middle of the 600-wide frame, y from its top.
    const struct {
        const char* name;
        long long x, y, w, h;
        const char* text;
    } placed[] = {
        {"BL-L0", 0, 0, 600, 16, "Mode"},     {"BL-B0:0", -200, 16, 192, 32, "Easy"},
        {"BL-B0:1", 0, 16, 192, 32, "Normal"}, {"BL-B0:2", 200, 16, 192, 32, "Hard"},
        {"BL-L1", 0, 64, 600, 16, "Map"},      {"BL-B1:0", 0, 80, 248, 32, "Only"},
        {"BL-L2", 0, 128, 600, 16, "Nothing"},
    };
    const cZone2D<long long>& area = lists().get_zone();
    const long long middle = (area.first.x + area.second.x) / 2;
    for (const auto& p : placed) {
        SCOPED_TRACE(p.name);
        const std::shared_ptr<iUI> widget = lists().get_child(p.name);
        ASSERT_NE(widget, nullptr);
        const cZone2D<long long>& zone = widget->get_zone();
        EXPECT_EQ((zone.first.x + zone.second.x) / 2 - middle, p.x);
        EXPECT_EQ(zone.first.y - area.first.y, p.y);
        EXPECT_EQ(widget->get_size(), cVector2D<long long>(p.w, p.h));
        EXPECT_EQ(lists().get_child_text(p.name), p.text);
    }
    // A list without labels has its title only.
    EXPECT_EQ(lists().get_child_count(), 7u);

    // Underscores show as spaces, a host without a name by its address; a status tints red.
    const struct {
        const char* shown;
        cColor tint;
    } rows[] = {{"My Home Server", {0, 1, 0, 1}}, {"192.168.1.5", {0, 1, 0, 1}}, {"Third", {1, 0, 0, 1}},
                {"Fourth", {0, 1, 0, 1}}};
    ASSERT_EQ(row_count(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row(i).get_child_text("ServerName"), rows[i].shown);
        EXPECT_EQ(dynamic_cast<cUIImage&>(*row(i).get_child("Health")).get_color(), rows[i].tint);
        EXPECT_EQ(row(i).get_zone(), cZone2D<long long>({400, 300 + 16 * i}, {800, 316 + 16 * i}));
    }

    // The mouse is freed and shown, and the network's local name becomes the stored name.
    EXPECT_EQ(journalled("input.set_mouse_locked").size(), 1u);
    EXPECT_EQ(journalled("input.set_mouse_hidden").size(), 1u);
    EXPECT_FALSE(input().is_mouse_locked());
    EXPECT_FALSE(input().is_mouse_hidden());
    EXPECT_EQ(stored_name(), "headless");
    EXPECT_EQ(root().get_child_text("UserNameField"), "headless");

    // The press on "Hard" selects it; the rows show it from the next frame.
    EXPECT_TRUE(frame(*menu));
    // The choice is made in the first update, when the button goes down, and does not wait for the
    // release in the second. The widgets lag one frame because their selected state is refreshed
    // before the input of that frame is handled.
    EXPECT_EQ(d.button_lists[0]->selected, 2);
    EXPECT_FALSE(button(lists(), "BL-B0:2").is_selected());
    EXPECT_TRUE(frame(*menu));
    EXPECT_TRUE(button(lists(), "BL-B0:2").is_selected());
    EXPECT_FALSE(button(lists(), "BL-B0:0").is_selected());
    // Nobody touched the second list, so its first option is still the selected one.
    EXPECT_TRUE(button(lists(), "BL-B1:0").is_selected());
}

TEST_F(SceneMenu, TypingAnAddressEnablesAddAndAddingMakesALocalHost) {
    // Updates 1 and 2 click into the address field, 3 to 5 type one letter each, and 6 and 7 press
    // and release the Add button at (260, 280).
    start(script(click(1, 100, 280) + tap(3, "L") + tap(4, "A") + tap(5, "N") + click(6, 260, 280)));
    open(definition());
    cUIButton& add = button(root(), "AddServerButton");
    for (int i = 0; i < 3; ++i) frame(*menu);
    // The controller ran before the first letter of frame 3 arrived.
    EXPECT_FALSE(add.is_enabled());
    frame(*menu);
    EXPECT_TRUE(add.is_enabled());
    frame(*menu);
    frame(*menu);
    EXPECT_EQ(root().get_child_text("NewServerField"), "lan");
    // This is the end of frame 6: the Add button is down but not yet released, so no host has been
    // added.
    EXPECT_EQ(hosts->get_host_count(), 0u);
    frame(*menu);
    // The release in frame 7 adds the host, empties the field and rebuilds the rows within the
    // same frame, unlike join and remove requests, which wait for the next one.
    ASSERT_EQ(hosts->get_host_count(), 1u);
    const cbHost& host = *hosts->get_host(0);
    EXPECT_EQ(host.name, "");
    EXPECT_EQ(host.ip, "lan");
    EXPECT_FALSE(host.remote);
    EXPECT_EQ(root().get_child_text("NewServerField"), "");
    ASSERT_EQ(row_count(), 1u);
    EXPECT_EQ(row(0).get_child_text("ServerName"), "lan");
    frame(*menu);
    // The field was emptied after frame 7 had checked it, so the button goes grey one frame later.
    EXPECT_FALSE(add.is_enabled());
    EXPECT_EQ(hosts->get_host_count(), 1u);
}

TEST_F(SceneMenu, JoinAndRemoveRequestsWaitForTheNextFrame) {
    start(script(click(1, join_x, row_y(0)) + click(5, remove_x, row_y(1))));
    add_four_hosts();
    open(definition());
    cDovLogCapture log;
    const std::string refused = "There is already as server load queued, ignoring request to join server";

    // Join on row 0 by the mouse, then on row 2 in the same frame: the second is refused.
    frame(*menu);
    // The release in frame 2 queues the join but does not run it. There is room for one join, so
    // the press on row 2 is refused and the first request stays.
    frame(*menu);
    EXPECT_TRUE(joins.empty());
    press(2, "Join");
    EXPECT_TRUE(log.contains(refused));
    frame(*menu);
    EXPECT_EQ(joins, std::vector<std::string>{"0 headless"});
    frame(*menu);
    // The request is cleared once it has run, so a further frame does not join again.
    EXPECT_EQ(joins.size(), 1u);

    // Remove on row 1 by the mouse, again on row 1 and on row 2, and a join of row 3 (Fourth),
    // all in one frame: the two hosts go, each once, and the join follows Fourth to index 1.
    frame(*menu);
    frame(*menu);
    press(1, "Remove");
    press(2, "Remove");
    press(3, "Join");
    // All requests are still waiting here. If a removal took effect at once, the indices held by
    // the rows would no longer fit the host list when the next button is pressed.
    EXPECT_EQ(hosts->get_host_count(), 4u);
    frame(*menu);
    EXPECT_EQ(host_names(), (std::vector<std::string>{"My_Home_Server", "Fourth"}));
    // Fourth was index 3 when its Join was pressed. The hosts at 1 and 2 went before it, so the
    // join is called with 3 - 2 = 1. Row 1 was asked to go twice but counts once, or the index
    // would be wrong and Fourth might be removed as well.
    EXPECT_EQ(joins, (std::vector<std::string>{"0 headless", "1 headless"}));
    EXPECT_EQ(row_count(), 2u);
    EXPECT_EQ(row(1).get_child_text("ServerName"), "Fourth");

    // A join of a host removed in the same frame is dropped.
    press(0, "Remove");
    press(0, "Join");
    frame(*menu);
    EXPECT_EQ(host_names(), std::vector<std::string>{"Fourth"});
    EXPECT_EQ(joins.size(), 2u);
    const auto lines = log.lines();
    // One refusal in the whole test: the join of row 3 was accepted, and the join of the removed
    // host was dropped without this message.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(refused) != std::string::npos; }),
              1);
}

TEST_F(SceneMenu, TheTypedNameIsStoredAFrameLaterAndShownAtTheNextOpening) {
    start(script(click(1, 100, 250) + tap(3, "Z")));
    open(definition());
    for (int i = 0; i < 3; ++i) frame(*menu);
    // Read back from the field instead of being spelled out, so the test does not depend on where
    // in the name the letter lands.
    const std::string typed = root().get_child_text("UserNameField");
    EXPECT_NE(typed, "headless");
    // Frame 3 looked at the field before the key arrived, so the new name is stored in frame 4.
    EXPECT_EQ(stored_name(), "headless");
    frame(*menu);
    EXPECT_EQ(stored_name(), typed);
    root().set_child_text("UserNameField", "elsewhere");
    // No frame runs between the change and the reopening, so "elsewhere" is not stored and the
    // opening replaces it with the stored name.
    menu->on_open();
    EXPECT_EQ(root().get_child_text("UserNameField"), typed);
}

TEST_F(SceneMenu, EscapePopsAndReopeningKeepsTheMenu) {
    start(script("{ update 2 down < Escape > }"));
    scene_manager = std::make_unique<cModuleSceneManager>(*application);
    cSceneMenuBase::MenuDefinition d = definition();
    scene_manager->add_scene([d](cApplication& app) { return new cSceneMenuBase(app, d); }, true);
    scene_manager->init();
    ASSERT_EQ(scene_manager->get_stack(), std::vector<std::string>{"BrennMenu"});
    // The reference is used again after the scene has been popped, so this relies on the manager
    // keeping the scene. The cast holds because the factory above makes this type.
    auto& scene = static_cast<cSceneMenuBase&>(*scene_manager->get_scene("BrennMenu"));
    const std::shared_ptr<iUI> built = scene.get_root();
    // Steps the manager instead of calling frame(), since the stack changes inside the manager's
    // update. Escape goes down in update 2, so the first step leaves the scene on the stack and
    // the second takes it off.
    const auto step_manager = [&] {
        hobbin->update();
        scene_manager->update();
    };
    step_manager();
    EXPECT_EQ(scene_manager->get_stack().size(), 1u);
    step_manager();
    EXPECT_TRUE(scene_manager->get_stack().empty());
    scene_manager->push_scene("BrennMenu");
    EXPECT_EQ(scene.get_root(), built);
    // Two titles and four options: opening again must not add a second set to the widgets already
    // there.
    EXPECT_EQ(built->get_child("ButtonLists")->get_child_count(), 6u);
}

TEST_F(SceneMenu, WithoutCallablesJoinWarnsAndHostingIsHidden) {
    start();
    add_host("Only", "10.0.0.9");
    cSceneMenuBase::MenuDefinition d = definition();
    d.join = nullptr;
    d.host = nullptr;
    open(d);
    EXPECT_FALSE(root().get_child("HostGameButton")->is_visible());
    cDovLogCapture log;
    press(0, "Join");
    frame(*menu);
    EXPECT_TRUE(log.contains("The main menu has no join function, ignoring request to join server"));
    frame(*menu);
    // The request without a join function has no other effect: the menu goes on and the host keeps
    // its row.
    EXPECT_EQ(row_count(), 1u);
}

TEST_F(SceneMenu, HostingCallsHostAndAFalseAnswerRebuildsTheRows) {
    start(script(click(1, 50, 215)));
    add_host("Only", "10.0.0.9");
    open(definition());
    // Holding the old row keeps it alive, so a new row cannot get the same address and the
    // comparison at the end really proves a rebuild.
    const std::shared_ptr<iUI> first_row = servers().get_child("Server: 0");
    frame(*menu);
    EXPECT_EQ(hosted, 0);
    frame(*menu);
    // Hosting runs in the frame of the release, without the one-frame wait of a join.
    EXPECT_EQ(hosted, 1);
    EXPECT_NE(servers().get_child("Server: 0"), first_row);
}

TEST_F(SceneMenu, AMissingWidgetFailsTheOpeningWithTheInterfaceError) {
    start();
    // The row layout is used when a row is built, so the missing Join button would go unnoticed
    // with an empty host list.
    add_host("Only", "10.0.0.9");
    const std::string menu_text = menu_ui;
    const auto without = [](std::string text, const std::string& part) {
        // The part must match the layout text to the letter. If it is not found, erase() gets npos
        // and throws, so a changed layout cannot turn a case into a test of the complete menu.
        return text.erase(text.find(part), part.size());
    };
    const struct {
        std::string menu, row;
        const char* expected;
    } cases[] = {
        {without(menu_text, "Frame { Name ButtonLists Zone < 100 40 600 150 > }"), row_ui,
         "Could not find valid child ButtonLists"},
        {without(menu_text, "FrameGrid { Name Servers Zone < 400 300 400 300 > }"), row_ui,
         "Could not find valid child Servers"},
        {menu_text, without(row_ui, "Button { Name Join Zone < 260 0 60 16 > Text Join }"),
         "Could not find valid child Join"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        cSceneMenuBase::MenuDefinition d = definition();
        d.menu_ui = dov_parse_string(c.menu);
        d.server_row_ui = dov_parse_string(c.row);
        cSceneMenuBase scene(*application, d);
        try {
            scene.on_open();
            ADD_FAILURE() << "opened";
        } catch (const exUiException& error) {
            EXPECT_STREQ(error.what(), c.expected);
        }
    }
}

struct tMissing {
    bool hosts, network;
    const char* expected;
};

class SceneMenuConstruction : public SceneMenu, public ::testing::WithParamInterface<tMissing> {};

TEST_P(SceneMenuConstruction, NeedsTheHostListAndTheNetwork) {
    // Set before start(), which is when the services are added. The host list and the network are
    // left out one at a time, so each message is tied to one missing service.
    with_hosts = GetParam().hosts;
    with_network = GetParam().network;
    start();
    try {
        cSceneMenuBase scene(*application, definition());
        ADD_FAILURE() << "constructed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), GetParam().expected);
    }
}

// The name of each case tells what is absent: with the host list present it is the network that is
// missing, and the other way round.
INSTANTIATE_TEST_SUITE_P(
    SceneMenu, SceneMenuConstruction,
    ::testing::Values(tMissing{false, true, "Cannot create a main menu scene without the moduleHostList module"},
                      tMissing{true, false, "Cannot create a main menu scene without the network and input apis"}),
    [](const auto& info) { return std::string(info.param.hosts ? "WithoutNetwork" : "WithoutHostList"); });

}  // namespace
}  // namespace Ivra::test
