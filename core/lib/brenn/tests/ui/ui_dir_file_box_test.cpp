// The directory and file boxes on a temporary tree: the filter, moving by double clicks,
// refused edits and which clicks report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "dov_log_capture.h"
#include "ui/kinds/ui_dir_box.h"
#include "ui/kinds/ui_file_box.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

namespace fs = std::filesystem;

// Double clicks at the heights y1 (updates 1 and 3) and y2 (updates 6 and 8).
std::string double_clicks(int y1, int y2) {
    // A click takes two updates, down in the first and up in the next, since a second press counts
    // only after a release.
    const auto at = [](int update, int y) {
        return "{ update " + std::to_string(update) + " cursor < 50 " + std::to_string(y) +
               " > down < \"Left Mouse\" > } { update " + std::to_string(update + 1) + " up < \"Left Mouse\" > } ";
    };
    // The first double click takes updates 1 to 4 and the second 6 to 9. Tests therefore call
    // step(5) twice, with one full double click in each call.
    return "script < " + at(1, y1) + at(3, y1) + at(6, y2) + at(8, y2) + ">";
}

// Each test makes its tree first, then puts boxes at the top left of the screen, where the
// scripted cursor at x 50 reaches them. With rows 16 high, a cursor at y 20 is on row 1 and at y
// 40 on row 2. The fixture owns the folder and deletes it after the test.
class UIDirFileBox : public cUIKindsTest {
protected:
    void make_tree() {
        // The process id keeps test processes that run at the same time out of each other's trees.
        _root = fs::temp_directory_path() / ("ui_boxes_" + std::to_string(::getpid()));
        // Clears what an aborted run with the same process id may have left, since an extra file
        // would change the lists.
        fs::remove_all(_root);
        fs::create_directories(_root / "data" / "maps" / "images");
        // A folder whose name ends like an image file; a file box must not list it, whatever the
        // filter.
        fs::create_directories(_root / "files" / "sub.png");
        for (const char* name : {"x.png", "y.jpg", "Z.PNG", "notes.txt", "README"})
            std::ofstream(_root / "files" / name) << "x";
    }
    void TearDown() override {
        // The path is empty when a test never made its tree, and then there is nothing to delete.
        if (!_root.empty()) fs::remove_all(_root);
        cUIKindsTest::TearDown();
    }
    std::string path(const std::string& below) const { return (_root / below).string(); }
    // A code-built box of rows 16 high at the top of a frame of the manager.
    template <class T, class... A>
    std::shared_ptr<T> in_frame(A&&... arguments) {
        // The counter gives each frame its own name, as the manager looks frames up by name.
        auto frame = add_frame("Name top" + std::to_string(++_frames));
        // The style comes last, after the forwarded arguments, so callers pass only what differs
        // between the boxes: a path, or a path and a filter.
        auto box = std::make_shared<T>(iUI::UIInternalParam(ui, "box", pixel_layout(0, 0, 200, 200), *frame),
                                       std::forward<A>(arguments)..., cUIListBox::default_style());
        frame->add_child(box);
        return box;
    }

    fs::path _root;
    int _frames = 0;
};

TEST_F(UIDirFileBox, TheFilterMatchesExtensionsWithoutCaseAndAnEmptyEntryNone) {
    start();
    make_tree();
    auto box = in_frame<cUIFileBox>(path("files"), "png;.JPG");
    struct tCase {
        const char* filter;
        std::vector<std::string> files;
    };
    // A filter is a list parted by semicolons; the dot is optional and case does not matter. An
    // empty entry matches names without an extension, so "png;" adds README to the images. "*"
    // works only as a whole entry: "*.png" is no pattern and matches nothing. Names are ordered by
    // character code, capitals first.
    const tCase cases[] = {
        {"png;.JPG", {"Z.PNG", "x.png", "y.jpg"}},
        {"*", {"README", "Z.PNG", "notes.txt", "x.png", "y.jpg"}},
        {"", {"README"}},
        {"png;", {"README", "Z.PNG", "x.png"}},
        {"*.png", {}},
    };
    for (const tCase& c : cases) {
        box->set_filter(c.filter);
        // Checked without a step in between: setting the filter has to refill the list at once.
        EXPECT_EQ(box->get_items(), c.files) << '"' << c.filter << '"';
    }
}

TEST_F(UIDirFileBox, DoubleClicksMoveIntoAFolderAndDotDotBack) {
    // Rows of 16: "images" of ".", "..", "images"; then ".." of ".", "..".
    start(double_clicks(40, 20));
    make_tree();
    auto box = in_frame<cUIDirBox>(path("data/maps"));
    ASSERT_EQ(box->get_items(), (std::vector<std::string>{".", "..", "images"}));
    std::vector<std::string> seen;
    // Records the last item along with the path, which shows the state of the list at the moment
    // the callback runs.
    box->add_dir_change_path_callback([&](const std::string& to) { seen.push_back(to + " " + box->get_items().back()); });
    cUIEventLog log({"DirBoxChangePath", "ListBoxSelect"});
    step(5);
    EXPECT_EQ(box->get_path(), path("data/maps") + "/images");
    // The callbacks see the new path while the items are the old folder's.
    EXPECT_EQ(seen, (std::vector<std::string>{path("data/maps") + "/images images"}));
    // The selection is kept, only clamped: row 2 becomes row 1, "..".
    EXPECT_EQ(box->get_selected_item(), "..");
    step(5);
    // The second double click hits row 1, "..", and cuts the last part off the path, so the box is
    // back where it began.
    EXPECT_EQ(box->get_path(), path("data/maps"));
    // Built in code: no single click reported.
    EXPECT_EQ(log.names(), (std::vector<std::string>{"DirBoxChangePath", "DirBoxChangePath"}));
}

TEST_F(UIDirFileBox, ATrailingSlashJoinsWithASecondOneAndAPathWithoutParentStays) {
    start(double_clicks(40, 20));
    make_tree();
    auto box = in_frame<cUIDirBox>(path("data") + "/");
    step(5);
    // The box adds its own slash without looking for one, so a path given with a closing slash
    // gets two.
    EXPECT_EQ(box->get_path(), path("data") + "//maps");
    // Comes before the callbacks are added, so that this change is not counted below.
    box->change_path(".");
    int changes = 0;
    box->add_dir_change_path_callback([&](const std::string&) { ++changes; });
    int triggers = 0;
    box->add_trigger_callback([&] { ++triggers; });
    // Row 1 lies under a cursor at y 20 only while the list is scrolled to the top.
    box->set_scroll(0);
    // Row 1 of "." is "..": the parent of "." is empty, so only the trigger fires.
    step(5);
    EXPECT_EQ(box->get_selected_item(), "..");
    EXPECT_EQ(box->get_path(), ".");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(triggers, 1);
}

TEST_F(UIDirFileBox, EditsByHandAreRefusedWithAWarning) {
    start();
    make_tree();
    // Created before the edits, so that the capture is in place when the warnings are written.
    cDovLogCapture log;
    auto dirs = in_frame<cUIDirBox>(path("data"));
    auto files = in_frame<cUIFileBox>(path("files"), "*");
    const auto before = files->get_items();
    dirs->clear();
    dirs->add_item("x");
    files->add_items({"x", "y"});
    files->clear();
    // Neither the added names nor the clear has touched the list; the contents follow from the
    // path and the filter alone.
    EXPECT_EQ(files->get_items(), before);
    EXPECT_EQ(dirs->get_items(), (std::vector<std::string>{".", "..", "maps"}));
    for (const char* warning : {" Attempt to clear a dirBox", " Attempt to manually add items to a dirBox",
                                " Attempt to manually add items to a fileBox", " Attempt to clear a fileBox"})
        EXPECT_TRUE(log.contains(warning)) << warning;
}

TEST_F(UIDirFileBox, OnlyADefinitionBuiltFileBoxReportsSingleClicksBothReportDoubleClicks) {
    // Row 2 of "README", "Z.PNG", "notes.txt", ...
    start(double_clicks(40, 40));
    make_tree();
    cUIEventLog log({"ListBoxSelect", "FileBoxSelect"});
    std::vector<int> payloads;
    log.on_event = [&](const cUIEventLog::tEvent& event) {
        // The event carries an untyped pointer to the row number. The cast has to match the 16-bit
        // type that the box sends, or the read would be wrong.
        if (event.name == "FileBoxSelect") payloads.push_back(*static_cast<const std::int16_t*>(event.payload));
    };
    auto built = build<cUIFileBox>("FileBox { Zone < 0 0 200 200 > Path \"" + path("files") + "\" Filter \"*\" }");
    step(5);
    // The first click gives one ListBoxSelect. The second gives another and, as it completes the
    // double click, FileBoxSelect after it.
    EXPECT_EQ(log.names(), (std::vector<std::string>{"ListBoxSelect", "ListBoxSelect", "FileBoxSelect"}));
    EXPECT_EQ(built->get_selected_path(), path("files") + "/notes.txt");
    // Takes the first box off the screen; it covers the same area as the next one and would still
    // be in the manager for the second pair of clicks.
    manager->clear();
    log.events.clear();
    auto coded = in_frame<cUIFileBox>(path("files"), "*");
    step(5);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"FileBoxSelect"}));
    // The payloads are not cleared between the two boxes, so this holds one row number from each:
    // row 2, notes.txt, both times.
    EXPECT_EQ(payloads, (std::vector<int>{2, 2}));
}

}  // namespace
}  // namespace Ivra::test
