// The configuration module: merging definitions, the user file and the command line.
#include <glog/logging.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "dov_reader.h"
#include "util/files.h"
#include "ivracfg_module_config.h"
#include "util/strings.h"

using namespace Ivra;

namespace {

// Checks what the configuration module merges, logs and saves, by driving it through its life. A
// test lays out files in the fixture's folder, builds the module and calls init() to merge them
// with the arguments. Values are compared as printed text, so key order counts as much as content.
// Saving happens when the module is destroyed, so tests reset() the pointer before they read files
// back.
std::string config_text(const cDovValue& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The glog lines written while it lives.
class cConfigLogLines : public google::LogSink {
public:
    cConfigLogLines() { google::AddLogSink(this); }
    ~cConfigLogLines() override { google::RemoveLogSink(this); }
    using google::LogSink::send;
    void send(google::LogSeverity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
              size_t length) override {
        // glog passes a buffer with a length, not a terminated string, and it is valid only during
        // the call, so the text is copied.
        _lines.emplace_back(message, length);
    }
    size_t count(const std::string& text) const {
        size_t n = 0;
        for (const std::string& line : _lines) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    std::vector<std::string> _lines;
};

// The temporary stream closes at the end of the statement, so the text is in the file before a
// module reads it. An existing file is replaced.
void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that cannot be opened gives an empty string, not an error, so a missing file shows up as
// a failed comparison.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Each test runs in a fresh folder of its own: the module reads and writes relative paths.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        _previous = std::filesystem::current_path();
        // Process id and test name together keep tests in parallel processes out of each other's
        // folders.
        _folder =
            std::filesystem::temp_directory_path() / ("ivracfg_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        std::filesystem::current_path(_folder);
        write_text("defs.dov", "maxframerate 60\n");
    }
    void TearDown() override {
        // Leaves the folder before deleting it, so the process does not keep a working folder that
        // is gone. Modules held by a test's locals are destroyed before this runs and still write
        // into the test's own folder.
        std::filesystem::current_path(_previous);
        std::filesystem::remove_all(_folder);
    }
    std::unique_ptr<cModuleConfig> make(const std::vector<std::string>& arguments,
                                        const std::string& defs = "defs.dov") {
        return std::make_unique<cModuleConfig>(_application, arguments, defs);
    }
    std::unique_ptr<cModuleConfig> started(const std::vector<std::string>& arguments) {
        auto config = make(arguments);
        config->init();
        return config;
    }

    cApplication _application;
    std::filesystem::path _previous;
    std::filesystem::path _folder;
};

TEST_F(ConfigTest, DefinitionsAloneGiveValuesAndAreWrittenBack) {
    auto config = started({"/opt/game/ivraquen"});
    // The path in argument 0 is cut to its last part for executablename, and the same name picks
    // local/ivraquen.dov below. The values are flat, with the two program entries last; the
    // document nests the settings under api.
    EXPECT_EQ(config_text(config->get_values()),
              "{ \"maxframerate\" 60 \"executablename\" \"ivraquen\" \"programguid\" \"\" }");
    EXPECT_EQ(config_text(config->get_document()), "{ \"api\" { \"maxframerate\" 60 } \"app\" { } }");
    EXPECT_FALSE(file_exists("local"));
    config.reset();
    // local/ is made on the way out.
    EXPECT_EQ(config_text(dov_read_file("local/ivraquen.dov")), "{ \"api\" { \"maxframerate\" 60 } \"app\" { } }");
}

TEST_F(ConfigTest, CommandLineWinsForThisRunOnly) {
    auto config = started({"ivraquen", "proj", "--maxframerate", "30"});
    const cDovValue& rate = config->get_values().at(cDovValue("maxframerate"));
    // The argument is the text 30, yet the value comes out as an integer, like the 60 in the
    // definitions.
    EXPECT_EQ(rate.get_type(), cDovValue::INTEGER);
    EXPECT_EQ(rate.as_integer(), 30);
    config.reset();
    EXPECT_EQ(dov_read_file("local/ivraquen.dov").at(cDovValue("api")).at(cDovValue("maxframerate")).as_integer(), 60);
}

TEST_F(ConfigTest, SavedValuesOverrideDefinitionsAndTypeTheCommandLine) {
    std::filesystem::create_directory("local");
    // 144.5 is a fraction where the definition has the integer 60, and 75.25 from the command line
    // then keeps its fraction too. The key dropped has no definition and is kept all the same.
    write_text("local/ivraquen.dov", "api { maxframerate 144.5 dropped keep } app { lastRunProject demo }");
    auto config = started({"ivraquen", "--maxframerate", "75.25"});
    EXPECT_EQ(config_text(config->get_values().at(cDovValue("maxframerate"))), "75.25");
    EXPECT_EQ(config->get_values().at(cDovValue("dropped")).as_string(), "keep");
    EXPECT_EQ(config->get_app_string("lastRunProject"), "demo");
    EXPECT_TRUE(config->app_value_exists("lastRunProject"));
    EXPECT_FALSE(config->app_value_exists("other"));

    // The first module is still alive and has not saved yet, so this one reads the file as laid
    // out above.
    auto plain = started({"ivraquen"});
    EXPECT_EQ(config_text(plain->get_values().at(cDovValue("maxframerate"))), "144.5");
    EXPECT_EQ(config_text(plain->get_document()),
              "{ \"api\" { \"dropped\" \"keep\" \"maxframerate\" 144.5 } \"app\" { \"lastRunProject\" \"demo\" } }");
}

TEST_F(ConfigTest, UserDefaultsAreReadOnlyWhenTheUserFileIsMissing) {
    std::filesystem::create_directory("local");
    write_text("local/UserDefaults.dov", "api { maxframerate 90 } app { lastRunProject fromDefaults }");
    auto config = started({"ivraquen"});
    EXPECT_EQ(config->get_values().at(cDovValue("maxframerate")).as_integer(), 90);
    config.reset();
    EXPECT_EQ(dov_read_file("local/ivraquen.dov").at(cDovValue("app")).at(cDovValue("lastRunProject")).as_string(),
              "fromDefaults");

    write_text("local/ivraquen.dov", "api { maxframerate 120 } app { }");
    EXPECT_EQ(started({"ivraquen"})->get_values().at(cDovValue("maxframerate")).as_integer(), 120);
}

TEST_F(ConfigTest, KeysComeOutInByteOrder) {
    write_text("defs.dov", "alpha 1 Zeta 2 beta < 1 2 > maxframerate 60");
    // --nosuch has no definition and is passed over, the first --alpha wins (7, not 8), and --beta
    // replaces the whole list < 1 2 > with < 5 >. Zeta comes out first because upper-case letters
    // have lower byte values than lower-case ones.
    auto config = started({"ivraquen", "--nosuch", "--beta", "5", "--alpha", "7", "--alpha", "8"});
    EXPECT_EQ(config_text(config->get_values()),
              "{ \"Zeta\" 2 \"alpha\" 7 \"beta\" < 5 > \"maxframerate\" 60 \"executablename\" \"ivraquen\" "
              "\"programguid\" \"\" }");
}

TEST_F(ConfigTest, ArgumentZeroIsSearchedToo) {
    // The same text serves as program name and as setting, so a list that starts with a setting
    // has it applied and also takes its name from it.
    auto config = started({"--maxframerate", "15"});
    EXPECT_EQ(config->get_values().at(cDovValue("maxframerate")).as_integer(), 15);
    EXPECT_EQ(config->get_program_name(), "--maxframerate");
}

TEST_F(ConfigTest, SettingAppValuesMovesThemToTheEnd) {
    std::filesystem::create_directory("local");
    write_text("local/ivraquen.dov", "api { } app { a 1 b 2 }");
    auto config = started({"ivraquen"});
    // Setting a key removes its old entry and appends the new one: a 1 b 2 becomes b 2 a 3, then c
    // goes behind. Unlike the api keys, app keys are not sorted when saved.
    config->set_app_value("a", cDovValue(3));
    config->set_app_value("c", cDovValue("x"));
    EXPECT_EQ(config_text(config->get_app_values()), "{ \"b\" 2 \"a\" 3 \"c\" \"x\" }");
    EXPECT_EQ(config->get_app_int("a"), 3);
    EXPECT_EQ(config->get_app_float("b"), 2.0f);
    config.reset();
    EXPECT_EQ(config_text(dov_read_file("local/ivraquen.dov").at(cDovValue("app"))), "{ \"b\" 2 \"a\" 3 \"c\" \"x\" }");
}

TEST_F(ConfigTest, MissingAppValuesThrow) {
    auto config = started({"ivraquen"});
    try {
        config->get_app_bool("nothing");
        // FAIL returns from the test and does not throw, so the catch below cannot swallow it.
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Attempt to read a non-existant app config value");
    }
}

TEST_F(ConfigTest, AFailedStartLeavesTheUserFileAsItWas) {
    std::filesystem::create_directory("local");
    // The comment and the uneven spacing would be lost if the file were parsed and printed again,
    // so equal text shows that it was not rewritten.
    const std::string original = "# mine\napi { maxframerate 50 }   app { lastRunProject demo }\n";
    write_text("local/ivraquen.dov", original);

    auto never_started = make({"ivraquen"});
    never_started.reset();
    EXPECT_EQ(read_text("local/ivraquen.dov"), original);

    // A setting with no parameter after it makes init() throw, and destroying the module
    // afterwards must not save what was merged so far.
    auto failed = make({"ivraquen", "--maxframerate"});
    EXPECT_THROW(failed->init(), std::runtime_error);
    failed.reset();
    EXPECT_EQ(read_text("local/ivraquen.dov"), original);
}

// Each start goes on from the defaults with one line naming the key; the file is kept aside
// once, the default is written back, and the next start is clean.
TEST_F(ConfigTest, AWrongShapedSettingsFileIsKeptAsideAndTheDefaultsUsed) {
    write_text("defs.dov", "maxframerate 60\nlanguage english\nresolution < 1024 768 >\n");
    struct Case {
        const char* file;
        const char* key;  // the log line names it
    };
    // In turn: api is not a block, text for a number, a number too large for a double, a list for
    // text, a negative entry where the defaults have none, and app is not a block.
    const Case cases[] = {
        {"api 7 app { lastRunProject demo }", "api 7"},
        {"api { maxframerate \"fast\" } app { lastRunProject demo }", "setting maxframerate"},
        {"api { maxframerate 1e999 } app { lastRunProject demo }", "setting maxframerate"},
        {"api { language < a b > } app { lastRunProject demo }", "setting language"},
        {"api { resolution < 800 -5 > } app { lastRunProject demo }", "setting resolution"},
        {"api { } app 3", "app 3"},
    };
    const std::string defaults =
        "{ \"language\" \"english\" \"maxframerate\" 60 \"resolution\" < 1024 768 > \"executablename\" "
        "\"ivraquen\" \"programguid\" \"\" }";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // This also clears the .bad copy left by the case before, which the checks below would
        // otherwise find.
        std::filesystem::remove_all("local");
        std::filesystem::create_directory("local");
        write_text("local/ivraquen.dov", c.file);
        // The first round meets the bad file. The second meets what the first saved on
        // destruction, so it must log nothing and make no second copy.
        for (int start = 0; start < 2; ++start) {
            cConfigLogLines log;
            auto config = make({"ivraquen"});
            ASSERT_NO_THROW(config->init());
            EXPECT_EQ(config_text(config->get_values()), defaults);
            EXPECT_EQ(log.count(c.key), start == 0 ? 1u : 0u);
            EXPECT_EQ(log.count("is kept as"), start == 0 ? 1u : 0u);
            config.reset();
            EXPECT_EQ(read_text("local/ivraquen.dov.bad"), c.file);
            EXPECT_FALSE(file_exists("local/ivraquen.dov.bad.1"));
        }
        const cDovValue written = dov_read_file("local/ivraquen.dov");
        EXPECT_EQ(config_text(written.at(cDovValue("api"))),
                  "{ \"language\" \"english\" \"maxframerate\" 60 \"resolution\" < 1024 768 > }");
    }
}

// Negative numbers for settings whose defaults are not, and numbers that are not whole, are
// logged and ignored.
TEST_F(ConfigTest, CommandLineValuesOutOfRangeAreIgnored) {
    write_text("defs.dov", "maxframerate 60\nresolution < 1024 768 >\nscripttimelimit 10000\noffset -3\n");
    cConfigLogLines log;
    // A word with a single dash counts as a parameter, so -5 reaches maxframerate. offset accepts
    // -7 because its default, -3, is itself negative.
    auto config = started({"ivraquen", "--maxframerate", "-5", "--resolution", "-5", "-5", "--scripttimelimit",
                           "-1", "--offset", "-7"});
    EXPECT_EQ(config_text(config->get_values()),
              "{ \"maxframerate\" 60 \"offset\" -7 \"resolution\" < 1024 768 > \"scripttimelimit\" 10000 "
              "\"executablename\" \"ivraquen\" \"programguid\" \"\" }");
    EXPECT_EQ(log.count("The command line's --maxframerate is ignored: -5 is below 0; the setting keeps 60"), 1u);
    EXPECT_EQ(log.count("The command line's --resolution is ignored: -5 is below 0"), 1u);
    EXPECT_EQ(log.count("The command line's --scripttimelimit is ignored: -1 is below 0"), 1u);
}

TEST_F(ConfigTest, AnUnwritableUserFileIsNotFatal) {
    write_text("local", "a file where the folder should be");
    auto config = started({"ivraquen"});
    // Saving runs in the destructor, where an exception has no caller to go to, so the failure has
    // to be dealt with inside the module.
    EXPECT_NO_THROW(config.reset());
    EXPECT_EQ(read_text("local"), "a file where the folder should be");
}

TEST_F(ConfigTest, WithoutDefinitionsTheBuiltInDefaultsApplyAndNothingIsWritten) {
    auto config = make({}, "");
    config->set_program_guid("guid-1");
    config->init();
    // With no arguments, executablename falls back to IvraProject. The built-in defaults are not
    // sorted by key: resolution stands before fullscreen.
    EXPECT_EQ(config_text(config->get_values()),
              "{ \"resolution\" < 1024 768 > \"fullscreen\" 0 \"bitmapfont\" \"data/+ivra/font/garamondExport.png\" "
              "\"webpemfile\" \"data/+ivra/qzCA.pem\" \"executablename\" \"IvraProject\" \"programguid\" \"guid-1\" }");
    EXPECT_EQ(config->get_user_file_path(), "");
    config.reset();
    EXPECT_FALSE(file_exists("local"));
}

TEST_F(ConfigTest, AppDefaultsFillKeysTheUserFileLacks) {
    std::filesystem::create_directory("local");
    write_text("local/ivraquen.dov", "api { } app { volume 3 }");
    write_text("app.dov", "volume 9 theme dark");
    auto config = make({"ivraquen"});
    // Loaded before init(), these defaults give way to the user file: volume stays 3, not 9, and
    // only theme is filled in.
    config->load_app_defaults("app.dov");
    config->init();
    EXPECT_EQ(config_text(config->get_app_values()), "{ \"theme\" \"dark\" \"volume\" 3 }");
}

TEST_F(ConfigTest, AModuleIdAndPriority) {
    EXPECT_EQ(cModuleConfig::get_module_id(), hash64("Config Module"));
    EXPECT_EQ(make({"ivraquen"})->get_priority(), 1000);
}

}  // namespace
