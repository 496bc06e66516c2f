// The harness through the built program, headless: projects load, scenes start, errors show
// on the overlay, intents and drops act, and the run ends cleanly however it ends.
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "harness_run_support.h"

namespace Ivra::test {
namespace {

using cHarnessProgramTest = cHarnessRunTest;

// A scene that draws its name with graphics.print each frame, so the journal shows it ran.
std::string printing_scene(const std::string& name) {
    // The variable is the name with _scene added, so a test can append handlers of its own:
    // printing_scene("game") declares game_scene, which draws "game runs" in each frame its on_2d
    // is called.
    return "mutable Scene " + name + "_scene = create_scene(\"" + name + "\");\n" + name +
           "_scene.on_2d = Function() { graphics.print(0, 0, \"" + name + " runs\", \"white\"); };\n";
}

// The quotes around the text make it match a whole drawn string: "game" does not match a line that
// draws "game runs". The journal escapes quotes and line ends, so a text holding either must be
// given in its escaped form.
bool drew(const cHarnessRun& run, const std::string& text) { return !run.lines_with("\"" + text + "\"").empty(); }

// Counts overlapping matches too, as the search goes on one character after each find: "aa" is in
// "aaa" twice. Tests use it where an output must appear an exact number of times, which a plain
// search cannot tell.
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(cHarnessProgramTest, TheMoveExampleMovesItsBoxAndEndsOnEscape) {
    const fs::path example = fs::path(IVRAQUEN_TESTS_DIR) / ".." / ".." / ".." / "examples" / "move";
    // Right is held in frames 2 to 11 and released in 12, so it moves the box ten times; Escape
    // comes two frames later, when the box must stand still. The slash at the end of the folder is
    // part of the test: a project path may end in one.
    const cHarnessRun result =
        run("'" + example.string() + "/'", "{ update 2 down < Right > } { update 12 up < Right > } "
                                            "{ update 14 down < Escape > }");
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_TRUE(result.has("Project folder: ")) << result.output;
    // The names must follow each other directly, so a file added to the example can call for a
    // change here.
    EXPECT_TRUE(result.has("Found files: README.txt main.quen")) << result.output;
    EXPECT_TRUE(result.has("Loading quenScript: ")) << result.output;
    EXPECT_TRUE(drew(result, "Arrow keys move the box, Escape ends.")) << result.journal;
    // Ten frames of Right, four pixels each, from x 100; the run ends in the Escape frame.
    EXPECT_FALSE(result.lines_with("14 graphics.push_transform 140 100 0 40 40").empty()) << result.journal;
    // One step past 140: the box would get here if the release in frame 12 still counted as a
    // frame of movement.
    EXPECT_TRUE(result.lines_with("graphics.push_transform 144 100").empty()) << result.journal;
    EXPECT_TRUE(result.lines_with("15 graphics.").empty()) << "ran past the Escape frame";
}

TEST_F(cHarnessProgramTest, TheMenuExampleChangesScenesFromItsButtonAndBack) {
    const fs::path example = fs::path(IVRAQUEN_TESTS_DIR) / ".." / ".." / ".." / "examples" / "menu";
    // Start pressed in frame 5, Escape in frame 12, Start again in frame 15.
    const std::string clicks = "{ update 5 cursor < 60 90 > down < \"Left Mouse\" > } { update 6 up < \"Left Mouse\" > } "
                               "{ update 12 down < Escape > } { update 13 up < Escape > } "
                               "{ update 15 down < \"Left Mouse\" > } { update 16 up < \"Left Mouse\" > }";
    // The limit of 20 lies just after frame 19, the last one checked below.
    const cHarnessRun result = run("'" + example.string() + "'", clicks, 20);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    const std::string game = "graphics.draw_text 20 20 16 16 12 16 \"The game. Escape goes back to the menu.\"";
    const std::string menu = "graphics.draw_text 100 92 16 16 12 16 \"Start\"";
    // The frame number and its space must open the line, so frame 1 is not mistaken for frame 14;
    // rfind with position 0 looks at the start of the line alone.
    const auto drawn_in = [&result](int frame, const std::string& text) {
        for (const std::string& line : result.lines_with(text))
            if (line.rfind(std::to_string(frame) + " ", 0) == 0) return true;
        return false;
    };
    // The menu is expected before the click of frame 5 and again after the Escape of frame 12. The
    // frames in which a key or button changes are left out, and the other scene's text must be
    // absent, so two scenes drawn at once fail as well.
    for (const int frame : {1, 4, 14}) EXPECT_TRUE(drawn_in(frame, menu) && !drawn_in(frame, game)) << frame;
    // Frames 7 and 11 lie between the first click and Escape, 17 and 19 after the second click,
    // which needs no new cursor position because the cursor stays where frame 5 put it.
    for (const int frame : {7, 11, 17, 19}) EXPECT_TRUE(drawn_in(frame, game) && !drawn_in(frame, menu)) << frame;
    EXPECT_EQ(count_of(result.output, "Creating anonymous frame"), 1u) << "a second open shows the same frame";
}

TEST_F(cHarnessProgramTest, WithoutAProjectTheOverlayAsksForOne) {
    const cHarnessRun result = run("", "", 3);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_FALSE(result.lines_with("graphics.draw_text 0 0 16 16 12 16 \"ERROR!\" 1 0 0 1").empty()) << result.journal;
    // The overlay draws its title at height 0 and the report in one text at height 24. The journal
    // writes a line end as a backslash and an n, hence the doubled backslashes here and in the
    // other overlay texts.
    EXPECT_FALSE(result.lines_with("graphics.draw_text 0 24 16 16 12 16 \"   No project detected, please drag a "
                                   "project folder onto this window.\\n\\n\\n\\n(#C0358F1#C3338 to open state webpage)")
                     .empty())
        << result.journal;
}

TEST_F(cHarnessProgramTest, LoadErrorsShowOnTheOverlayAndOnLoadDoesNotRun) {
    struct Case {
        std::string script;
        std::vector<std::string> shown;
    };
    // An unknown function must give a report with a call stack, a value of the wrong type one with
    // the solver and source sections. The project's path differs from run to run, so the first
    // heading is matched in two pieces around it.
    const Case cases[] = {
        {"nosuch();\n",
         {"#C4228Exception caught in script load process, Project:\\\"project\\\", File:\\\"", "/project/main.quen",
          "#C5558\\n\\n   Call Stack: #C3338"}},
        {"Integer x = \"text\";\n", {"#C5558\\n\\n   Solver:#C3338", "#C5558\\n\\n   Source:#C3338"}},
    };
    for (const Case& c : cases) {
        // The failing line comes last, after a scene and an on_load that would both draw. Without
        // them the checks below that nothing of theirs was drawn would pass for any project.
        write("main.quen", printing_scene("game") +
                               "Function on_load() { graphics.print(0, 0, \"on_load ran\", \"white\"); };\n" + c.script);
        const cHarnessRun result = run_project("", 3);
        EXPECT_EQ(result.exit_code, 0) << result.output;
        const std::vector<std::string> overlay = result.lines_with("graphics.draw_text 0 24 ");
        // Must stop the test here, as back() below is undefined on an empty vector.
        ASSERT_FALSE(overlay.empty()) << c.script << result.journal;
        for (const std::string& text : c.shown) EXPECT_NE(overlay.back().find(text), std::string::npos) << overlay.back();
        EXPECT_FALSE(drew(result, "on_load ran"));
        EXPECT_FALSE(drew(result, "game runs")) << "the scene's functions do not run under the overlay";
    }
}

// Each project runs a few frames; the text must be drawn (by a scene or on the overlay).
struct cDrawnCase {
    std::string script;
    // The start of the drawn text: the search asks for the opening quote but no closing one, so a
    // report may go on after it, while a scene's text is usually given whole.
    std::string drawn;
};

// Writes each script over main.quen, runs the project and looks for the text among the draw_text
// lines, where graphics.print ends up too, as does the overlay. One search therefore serves scenes
// and reports. The caller's function starts the run and so sets its length.
void expect_drawn(cHarnessRunTest& test, const std::vector<cDrawnCase>& cases,
                  const std::function<cHarnessRun()>& run) {
    for (const cDrawnCase& c : cases) {
        test.write("main.quen", c.script);
        const cHarnessRun result = run();
        EXPECT_EQ(result.exit_code, 0) << result.output;
        bool found = false;
        for (const std::string& line : result.lines_with("graphics.draw_text"))
            found = found || line.find("\"" + c.drawn) != std::string::npos;
        EXPECT_TRUE(found) << c.script << "\n" << result.journal;
    }
}

TEST_F(cHarnessProgramTest, TheFirstSceneByNameStartsUnlessOnLoadChoosesOne) {
    // The menu is declared first and yet game starts, so the order is that of the names and not
    // that of the script. With an empty script there is no scene to start, which the overlay
    // reports.
    expect_drawn(*this,
                 {
                     {printing_scene("menu") + printing_scene("game"), "game runs"},
                     {printing_scene("menu") + printing_scene("game") + "Function on_load() { change_scene(\"menu\"); };\n",
                      "menu runs"},
                     {"", "   No suitable default scene found in this project"},
                 },
                 [this] { return run_project("", 3); });
}

TEST_F(cHarnessProgramTest, HarnessFunctionsChangeScenesExecuteAndBreak) {
    const std::string unknown =
        "   Attempt to transition to a scene named \\\"nowhere\\\", which is not listed in the sceneManager";
    // A wrong scene name must give the same report from on_load, before a scene runs, and from
    // on_update, in the middle of a frame. The third case shows that execute hands the value of
    // its script back to the caller: 1 + 2 is drawn as 3.
    expect_drawn(*this,
                 {
                     {printing_scene("game") + "Function on_load() { change_scene(\"nowhere\"); };\n", unknown},
                     {printing_scene("game") +
                          "game_scene.on_update = Function<Boolean>() { change_scene(\"nowhere\"); return true; };\n",
                      unknown},
                     {"mutable Scene game_scene = create_scene(\"game\");\n"
                      "game_scene.on_2d = Function() { graphics.print(0, 0, to_string(execute(\"return 1 + 2;\")), "
                      "\"white\"); };\n",
                      "3"},
                     // Without a debugger attached it only logs.
                     {printing_scene("game") + "Function on_load() { _debugbreak(); };\n", "game runs"},
                 },
                 [this] { return run_project("", 3); });
}

TEST_F(cHarnessProgramTest, AMalformedManifestIsShownAsADataError) {
    // The text ends inside two things left open, the block and the entry a, so the reader fails at
    // the end of the file.
    write("broken.man", "assets { a ");
    const cHarnessRun result = run_project("", 3);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    // The opening quote and three spaces tie the match to the start of the overlay's report, not
    // to a mention further in.
    EXPECT_FALSE(result.lines_with("\"   DOV Exception: ").empty()) << result.journal;
}

TEST_F(cHarnessProgramTest, DropsLoadOneFolderAndRememberIt) {
    // The dot makes the folder's name look like that of a file with an extension; it must load as
    // a folder all the same.
    fs::create_directories(_folder / "other.game");
    write_text(_folder / "other.game" / "main.quen", printing_scene("dropped"));
    write_text(_folder / "file.quen", "");
    const std::string folder = (_folder / "other.game").string();
    struct Case {
        std::string drop;
        bool loads;
    };
    // Two paths are refused even when both name the same good folder, and so is a single file. The
    // accepted drop must stay the last case: the settings its run leaves behind are what the start
    // after the loop opens.
    const Case cases[] = {
        {"\"" + folder + "\" \"" + folder + "\"", false},
        {"\"" + (_folder / "file.quen").string() + "\"", false},
        {"\"" + folder + "/\"", true},
    };
    for (const Case& c : cases) {
        // Clears the remembered project, so that what a case loads or stores comes from its own
        // drop.
        fs::remove_all(_folder / "local");
        const cHarnessRun result = run("", "{ update 2 drop < " + c.drop + " > }", 5);
        EXPECT_EQ(result.exit_code, 0) << result.output;
        EXPECT_EQ(drew(result, "dropped runs"), c.loads) << c.drop;
        const bool refused = !result.lines_with("Please drag exactly one project folder onto this project.").empty();
        EXPECT_EQ(refused, !c.loads) << c.drop << result.journal;
        const std::string settings = read_text(_folder / "local" / "ivraquen.dov");
        // The folder must be stored after an accepted drop and must not be after a refused one, or
        // the next start would open a project the user was told is not accepted.
        EXPECT_EQ(settings.find(folder) != std::string::npos, c.loads) << settings;
    }
    // The remembered project opens at the next start without an argument.
    EXPECT_TRUE(drew(run("", "", 3), "dropped runs"));
}

TEST_F(cHarnessProgramTest, KeysReloadWriteThePageAndRefuseWithoutAProject) {
    // The counter lives in the script, so it tells a fresh context from a kept one: a reload that
    // kept the old values would print "on_load 2".
    write("main.quen", printing_scene("game") + "mutable Integer loads = 0;\n"
                       "Function on_load() { loads += 1; console_print(\"on_load \" + to_string(loads)); };\n");
    // F12 reloads: on_load runs again in a fresh context. Control+F1 writes the page only.
    const cHarnessRun result =
        run_project("{ update 3 down < F12 > up < F12 > } { update 5 down < \"Left Control\" F1 > }", 7);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    // Each load runs main.quen in a fresh context, then on_load.
    EXPECT_EQ(count_of(result.output, "on_load 1"), 2u) << result.output;
    EXPECT_EQ(count_of(result.output, "on_load 2"), 0u) << result.output;
    EXPECT_TRUE(fs::exists(_folder / "local" / "ivraQuen" / "statePage" / "index.html"));
    EXPECT_EQ(count_of(result.output, "State page not opened"), 0u) << "Control+F1 only writes the page";
    EXPECT_EQ(count_of(result.output, "xdg-open"), 0u);

    // The two keys come in different frames and each must be refused with its own message, hence
    // the count of 2 below.
    const cHarnessRun without = run("", "{ update 2 down < F1 > } { update 3 down < F11 > }", 4);
    EXPECT_EQ(without.exit_code, 0) << without.output;
    EXPECT_EQ(count_of(without.output, "Cannot send intent of this type without project open"), 2u) << without.output;
}

TEST_F(cHarnessProgramTest, OnCloseRunsAndItsValuesAreSavedHoweverTheRunEnds) {
    write("main.quen", printing_scene("game") +
                           "game_scene.on_close = Function() { write_local(\"closed\", \"yes\"); };\n"
                           "game_scene.on_update = Function<Boolean>() { return !input.press(\"Escape\"); };\n");
    const fs::path data = _folder / "local" / "ivraQuen" / "project.dat";
    // Alt+F4 (the quit key), then on_update answering false.
    for (const std::string& input : {std::string(), std::string("{ update 3 down < Escape > }")}) {
        // Removes the file the run before has written, which would otherwise satisfy the check
        // even if this ending saved nothing.
        fs::remove_all(_folder / "local");
        const cHarnessRun result = run_project(input, 5);
        EXPECT_EQ(result.exit_code, 0) << result.output;
        EXPECT_NE(read_text(data).find("closed"), std::string::npos) << input;
    }
    // After a report nothing is written, not even by on_close.
    write("main.quen", printing_scene("game") +
                           "game_scene.on_close = Function() { write_local(\"closed\", \"yes\"); };\n"
                           "game_scene.on_update = Function<Boolean>() { nosuch(); return true; };\n");
    // The runs above have left the file there, and the check below needs it to be absent at the
    // start.
    fs::remove_all(_folder / "local");
    const cHarnessRun failed = run_project("", 5);
    EXPECT_EQ(failed.exit_code, 0) << failed.output;
    EXPECT_FALSE(fs::exists(data));
}

// The program's log files and its peak memory (the largest of the children waited for).
std::string logs_of(const fs::path& folder) {
    // Stays empty when there is no logs folder. A link to a log passes as a regular file, so the
    // same text can be in the result twice: good for a search, not for counting.
    std::string text;
    if (fs::is_directory(folder / "logs"))
        for (const auto& entry : fs::directory_iterator(folder / "logs"))
            if (entry.is_regular_file()) text += read_text(entry.path());
    return text;
}

// The system keeps one maximum over all children that have ended, so the value can stay or grow
// but not fall. A baseline must be read before the run it is compared with.
long children_peak_mb() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    // Linux gives ru_maxrss in kilobytes.
    return usage.ru_maxrss / 1024;
}

// Builds the first 33 bytes of a PNG: the signature and a complete header chunk with a valid
// checksum, but no pixels. A reader thus accepts the header and meets the claimed size before
// anything else can stop it.
std::vector<std::uint8_t> png_header(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores numbers with the highest byte first: 20000 becomes 00 00 4e 20.
    for (std::uint32_t side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(side >> shift));
    // Eight bits a channel and colour with alpha, so four bytes a pixel; the zeros are the
    // standard compression and filter and no interlacing.
    out.insert(out.end(), {8, 6, 0, 0, 0});
    // The checksum covers the chunk's type and data but not its length: it starts at 12, after 8
    // bytes of signature and 4 of length, and spans 4 + 13 = 17 bytes.
    const uLong crc = crc32(0, out.data() + 12, 17);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(crc >> shift));
    return out;
}

// A hostile project: files that hang or exhaust a reader, and paths and links that lead out of
// the project. It loads, each bad file is named in the log, and the run ends cleanly.
TEST_F(cHarnessProgramTest, FilesThatHangLeadOutsideOrClaimHugeImagesAreSkippedWithAWarning) {
    // The same program on a plain project first: its peak is the baseline (sanitizers add much).
    write("main.quen", "graphics.print(0, 0, \"main ran\", \"white\");\n");
    ASSERT_EQ(run_project("", 5).exit_code, 0);
    // Read before the hostile files exist, because the maximum would include their run afterwards.
    const long baseline_mb = children_peak_mb();
    const fs::path outside = _folder / "outside";
    fs::create_directories(outside);
    // A real image, so that a skipped load is due to where the file lies and not to what it holds.
    write_text(outside / "secret.png", read_text(fs::path(IVRAQUEN_DATA_DIR) / "+ivra/font/garamondExport.png"));
    write_text(outside / "stolen.quen", "graphics.print(0, 0, \"outside ran\", \"white\");\n");
    // The texture it cannot find is skipped with its error; the rest of the project loads.
    write("zz.man", "secret { type TEX path \"../outside/\" }\n");
    // Opening a pipe to read waits for a writer, and none comes: a loader that opened it before
    // checking its kind would hang the run.
    ASSERT_EQ(::mkfifo((project() / "hang.quen").c_str(), 0600), 0);
    // This one opens at once but has no end, so reading it whole would use up the memory.
    fs::create_symlink("/dev/zero", project() / "zero.quen");
    fs::create_directory_symlink(outside, project() / "elsewhere");
    // A text chunk claiming 1.6 GB in a file of a few bytes.
    std::vector<std::uint8_t> text = png_header(1, 1);
    // The length 0x60000000 is 1610612736, the number the log must name. Behind it stand the type,
    // three bytes of data and four for the checksum, so a reader that reserves the claimed size
    // first would fail the memory check at the end.
    text.insert(text.end(), {0x60, 0, 0, 0, 't', 'E', 'X', 't', 'k', 0, 'v', 0, 0, 0, 0});
    // Both sizes exceed the limit of 16384 on a side. At four bytes a pixel even the smaller would
    // need 20000 x 20000 x 4 bytes, about 1.6 GB.
    const std::pair<const char*, std::vector<std::uint8_t>> images[] = {
        {"huge.png", png_header(65535, 65535)}, {"wide.png", png_header(20000, 20000)}, {"text.png", text}};
    for (const auto& [name, bytes] : images)
        std::ofstream(project() / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    const cHarnessRun result = run("'" + project().string() + "'", "", 5);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    const std::string log = logs_of(_folder);
    for (const std::string& line :
         {"Project file skipped, it is no regular file: " + project().string() + "/hang.quen",
          "Project file skipped, it resolves outside the project (to /dev/zero): " + project().string() + "/zero.quen",
          "Project folder skipped, it resolves outside the project (to " + outside.string() + "): " +
              project().string() + "/elsewhere",
          "Asset file skipped, it resolves outside the project (to " + (outside / "secret.png").string() + ")",
          "could not read the image " + project().string() + "/huge.png: the image is 65535 x 65535, more than 16384 on a side",
          "could not read the image " + project().string() + "/wide.png: the image is 20000 x 20000, more than 16384 on a side",
          "could not read the image " + project().string() + "/text.png: the chunk tEXt claims 1610612736 bytes"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_TRUE(drew(result, "main ran")) << result.journal;
    EXPECT_FALSE(drew(result, "outside ran"));
    EXPECT_NE(log.find("The manifest entry \"secret\" at " + project().string() +
                       "/zz.man:1:1 is skipped: Could not resolve the path of the Low detail texture for secret"),
              std::string::npos)
        << log;
    // The difference is what the hostile run needed beyond the plain one, and 0 if it needed no
    // more. The bound is far below the 1.6 GB that the wide image or the text chunk would take.
    EXPECT_LT(children_peak_mb() - baseline_mb, 256) << "MB more than the plain project's " << baseline_mb;
}

// F142 and F214 share a hash64, as c4 and e0 do: as image files beside each other and as
// widgets of one frame both are kept, each under its own name.
TEST_F(cHarnessProgramTest, NamesOfOneHashLiveSideBySideAsAssetsAndAsWidgets) {
    const std::string image = read_text(fs::path(IVRAQUEN_DATA_DIR) / "+ivra/ui/assets/bauble.png");
    write("F142.png", image);
    write("F214.png", image);
    write("layout.dov", "Name Pair\nChildren {\n  Label { Name c4 Text \"first\" Zone < 10 10 100 16 > }\n"
                        "  Label { Name e0 Text \"second\" Zone < 10 40 100 16 > }\n}\n");
    // The script reaches the file layout.dov by the global layout and each label by its own name.
    // If one widget had replaced the other, the two texts could not come out as "first second".
    write("main.quen", printing_scene("game") + R"(
mutable String pair = "";
game_scene.on_open = Function() {
    pair = game_scene.add_ui(layout);
    game_scene.show_ui(pair);
    graphics.print(0, 0, game_scene.get_ui(pair).c4.text + " " + game_scene.get_ui(pair).e0.text, "white");
};
)");
    const cHarnessRun result = run_project("", 5);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_FALSE(result.has("Resource entry already exists")) << result.output;
    EXPECT_TRUE(drew(result, "first second")) << result.journal;
    EXPECT_TRUE(drew(result, "game runs")) << result.journal;
}

// The tilewalk sample's image and tileset share the name tiles: the report names both files,
// and the sample's other files are bound as their kinds.
TEST_F(cHarnessProgramTest, AClashOfNamesNamesBothFilesAndTheOtherAssetsLoad) {
    const fs::path data = fs::path(IVRAQUEN_TESTS_DIR) / ".." / ".." / ".." / "examples" / "tilewalk" / "data";
    for (const char* file : {"tiles.png", "tiles.tst", "rock.png", "world.dov"})
        fs::copy_file(data / file, project() / file);
    // The name z.quen sorts behind rock.png and world.dov: a script that ran before those are read
    // would not find their globals.
    write("z.quen", "console_print(\"rock is \" + to_string(type_of(rock)) + \", world is \" +\n"
                    "              to_string(type_of(world)) + \"\\n\");\n");
    const cHarnessRun result = run_project("", 3);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    // The clash concerns two files but must be reported once, not once for each.
    EXPECT_EQ(count_of(result.output, "Resource entry already exists for tiles: tiles.png and tiles.tst"), 1u)
        << result.output;
    EXPECT_TRUE(result.has("rock is Texture, world is Dov")) << result.output;
}

// What the log files keep: the path of a project that is not there, reports without the
// overlay's colour codes, and the files of the last five runs only.
TEST_F(cHarnessProgramTest, TheLogsNameAMissingProjectKeepPlainReportsAndTheLastRuns) {
    const cHarnessRun missing = run("'" + (_folder / "no such project").string() + "'", "", 2);
    EXPECT_TRUE(missing.has("No project folder at the path given: " + (_folder / "no such project").string()))
        << missing.output;
    write("main.quen", "nosuch();\n");
    // With the run on the missing folder these make seven runs, so the logs of the two oldest must
    // be gone.
    for (int i = 0; i < 6; ++i) run_project("", 2);
    std::set<std::string> runs;
    std::string errors;
    for (const auto& entry : fs::directory_iterator(_folder / "logs")) {
        const std::string name = entry.path().filename().string();
        // Links are passed over because they point to logs that the loop meets anyway under their
        // own names.
        if (entry.is_symlink() || name.find(".log.") == std::string::npos) continue;
        // The part after the last dot is shared by the files of one run, so the set counts runs
        // and not files.
        runs.insert(name.substr(name.rfind('.') + 1));
        if (name.find(".log.ERROR.") != std::string::npos) errors += read_text(entry.path());
    }
    EXPECT_EQ(runs.size(), 5u);
    EXPECT_NE(errors.find("Exception caught in script load process, Project:\"project\""), std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("#C"), std::string::npos) << errors;
}

// A sub-folder's script reaches the library and the engine; what it declares is the folder's,
// and the project's own scripts, read last, call it by its full name.
TEST_F(cHarnessProgramTest, ASubFolderScriptCallsTheLibraryAndSharesItsFunctions) {
    write("lib/util.quen",
          "console_print(\"util loads\\n\");\n"
          "Function<Integer> clamp(Integer v, Integer low, Integer high) {\n"
          "    if (v < low) { return low; } if (v > high) { return high; } return v; };\n"
          "console_print(to_string(clamp(-5, 0, 100)) + \"\\n\");\n"
          "Function<String> label(Integer v) { return \"clamped \" + to_string(clamp(v, 0, 100)); };\n");
    // Inside lib/util.quen clamp is called by its bare name; from here label needs the folder's
    // name in front.
    write("main.quen",
          "console_print(lib.label(150) + \"\\n\");\n"
          "mutable Scene scene = create_scene(\"game\");\n"
          "scene.on_2d = Function() { graphics.print(0, 0, lib.label(7), \"white\"); };\n");
    const cHarnessRun result = run_project("", 4);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    // The order is part of the check: the sub-folder's script runs to its end before main.quen
    // starts. clamp(-5, 0, 100) gives 0, and label(150) is cut to 100.
    EXPECT_TRUE(result.has("util loads\n0\nclamped 100\n")) << result.output;
    EXPECT_FALSE(result.has("Exception")) << result.output;
    // The 7 lies within the limits and stays as it is. This call comes from a scene's function, so
    // the folder's functions must still be reachable after the load.
    EXPECT_FALSE(result.lines_with("\"clamped 7\"").empty()) << result.journal;
}

// Sprite and tileset files become globals whose types scripts can name and whose members answer.
TEST_F(cHarnessProgramTest, SpriteAndTilesetGlobalsNameTheirTypesAndAnswerTheirMembers) {
    const fs::path tilewalk = fs::path(IVRAQUEN_TESTS_DIR) / ".." / ".." / ".." / "examples" / "tilewalk" / "data";
    write("hero.spt", read_text(tilewalk / "hero.spt"));
    // Copied under another name, as tiles.tst beside tiles.png would be a clash of names.
    write("terrain.tst", read_text(tilewalk / "tiles.tst"));
    write("tiles.png", read_text(tilewalk / "tiles.png"));
    write("hero_sheet.png", read_text(tilewalk / "hero_sheet.png"));
    // on_load runs once every file is read: main.quen itself runs before terrain.tst is.
    write("main.quen",
          "Function on_load() {\n"
          "    console_print(to_string(type_of(hero)) + \"\\n\");\n"
          "    console_print(to_string(type_of(terrain)) + \"\\n\");\n"
          "    console_print(hero.id() + \" \" + terrain.id() + \"\\n\");\n"
          "    console_print(\"[\" + hero.path() + \"]\\n\");\n"
          "};\n"
          "mutable Scene scene = create_scene(\"game\");\n");
    const cHarnessRun result = run_project("", 3);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    // An id is r: and the file's name without its extension, and path() gives the project's folder
    // with a slash at its end.
    EXPECT_TRUE(result.has("Sprite\nTileset\nr:hero r:terrain\n[" + project().string() + "/]\n")) << result.output;
    EXPECT_FALSE(result.has("Could not resolve")) << result.output;
}

}  // namespace
}  // namespace Ivra::test
