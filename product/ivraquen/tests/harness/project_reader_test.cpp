// The project reader over real folders: the order of the walk, each file kind, the reports
// that stop it, the context's root afterwards and folders reached twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "api/api_asset_manager.h"
#include "app/application.h"
#include "asset/asset_manifest.h"
#include "context/quen_context.h"
#include "dov_log_capture.h"
#include "harness/project_reader.h"
#include "script/engine_script_api.h"
#include "ivraquen_test_support.h"
#include "module/module_hobbin.h"
#include "util/files.h"
#include "values/quen_exception.h"
#include "values/quen_types.h"

namespace Ivra::test {
namespace {

namespace fs = std::filesystem;

class cProjectReaderTest : public cPlatformFolderTest {
protected:
    void SetUp() override {
        cPlatformFolderTest::SetUp();
        _hobbin->add_api<cApiAssetManager>();
        fs::create_directories(_folder / "no_plugins");
        _hobbin->set_plugin_folder((_folder / "no_plugins").string());
        _hobbin->init();
        _manifest = _hobbin->get_api<cApiAssetManager>().add_dynamic_manifest();
        reset_context();
    }
    // The asset value types, as the harness registers them, over a fresh context.
    void reset_context() {
        _context.reset();
        _context.add_module_ref(cApiAssetManager::get_tag(), &_hobbin->get_api<cApiAssetManager>());
        register_engine_script_api(_context, *_application);
    }
    void TearDown() override {
        _context.reset();
        cPlatformFolderTest::TearDown();
    }

    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root() / relative).parent_path());
        write_text(root() / relative, text);
    }
    fs::path root() const { return _folder / "game"; }
    std::string read() {
        _manifest->set_root(root().string());
        return load_project_folder(_context, *_hobbin, *_manifest, root().string(), {});
    }
    // A name bound to nothing reads as its own text.
    bool bound(const std::string& name) { return value_of(name) != name; }
    std::string type_of(const std::string& code) {
        return _context.execute_string("return " + code + ";", nullptr, quen_type_wildcard)->get_type_name();
    }
    std::string value_of(const std::string& code) {
        try {
            return _context.execute_string("return to_string(" + code + ");", nullptr, quen_type_wildcard)->to_string();
        } catch (const exQuen& error) {
            return std::string("error: ") + error.what();
        }
    }
    // The scripts in the order they were loaded, as paths below the project.
    std::vector<std::string> loaded_scripts() const {
        std::vector<std::string> scripts;
        const std::string marker = "Loading quenScript: " + root().string() + "/";
        for (const std::string& line : _log.lines())
            if (line.rfind(marker, 0) == 0) scripts.push_back(line.substr(marker.size()));
        return scripts;
    }

    cQuenContextStated _context;
    cAssetManifestDynamic* _manifest = nullptr;
    cDovLogCapture _log;
};

TEST_F(cProjectReaderTest, SubFoldersComeFirstAndEachFileIsHandledByItsKind) {
    write("Main.QUEN", "mutable Integer root_ran = 1;");
    write("readme.TXT", "this is no script(");
    write("notes", "no extension");
    write("odd.xyz", "no factory");
    write("values.dov", "a 1");
    write("a/first.quen", "Integer in_a = 1;");
    write("b/second.quen", "Integer in_b = 2;");
    write("data/table.dov", "b 2");
    // A script of data/ runs with the dictionary "data" as its root: it sees data's assets.
    write("data/uses.quen", "Function<String> kind(Dov d) { return \"dov\"; }; String seen = kind(table);");
    // A link back to the project: read once, no endless walk.
    fs::create_directory_symlink(root(), root() / "b" / "loop");

    EXPECT_EQ(read(), "");
    EXPECT_EQ(loaded_scripts(), (std::vector<std::string>{"a/first.quen", "b/second.quen", "data/uses.quen",
                                                          "Main.QUEN"}));
    EXPECT_EQ(value_of("root_ran"), "1");
    EXPECT_EQ(value_of("a.in_a"), "1");
    EXPECT_EQ(type_of("data.table"), "Dov");
    EXPECT_EQ(value_of("data.seen"), "dov");
    EXPECT_EQ(type_of("values"), "Dov");
    for (const char* skipped : {"notes", "odd", "readme"}) EXPECT_FALSE(bound(skipped)) << skipped;
    EXPECT_FALSE(_context.has_roots());

    const std::string prefix = "Found files: ";
    bool listed = false;
    for (const std::string& line : _log.lines())
        listed = listed || line == prefix + "Main.QUEN notes odd.xyz readme.TXT values.dov";
    EXPECT_TRUE(listed);
}

TEST_F(cProjectReaderTest, ModelFilesBindAsMeshesUnderTheirStemTheFbxBeforeItsCopy) {
    // The 3D script library registers the type itself; binding needs only the value.
    write("ship.fbx", "imported elsewhere");
    write("ship.pqm", "");
    write("rock.PQM", "");
    EXPECT_EQ(read(), "");
    EXPECT_EQ(type_of("ship"), "Mesh");
    EXPECT_EQ(type_of("rock"), "Mesh");
}

TEST_F(cProjectReaderTest, TheFirstFailureStopsTheWalkAndTheRootIsRestored) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;
        std::string report_begin;  // empty: the failure leaves the reader as an exception
        std::string report_part;
    };
    const Case cases[] = {
        {{{"a/b/x.quen", "nosuch();"}, {"a/b/y.quen", "Integer later = 1;"}, {"main.quen", "Integer root = 1;"}},
         "#C4228Exception caught in script load process, Project:\"b\", File:\"",
         "/game/a/b/x.quen\" #C3338"},
        // A value of another type under a content file's name is not the reader's to report.
        {{{"sub/a.quen", "Integer shown = 1;"}, {"sub/shown.dov", "a 1"}}, "", ""},
    };
    for (const Case& c : cases) {
        fs::remove_all(root());
        for (const auto& [path, text] : c.files) write(path, text);
        reset_context();
        _hobbin->get_api<cApiAssetManager>().clear_manifests();
        _manifest = _hobbin->get_api<cApiAssetManager>().add_dynamic_manifest();
        if (c.report_begin.empty()) {
            EXPECT_THROW(read(), exQuen);
        } else {
            const std::string report = read();
            EXPECT_EQ(report.rfind(c.report_begin, 0), 0u) << report;
            EXPECT_NE(report.find(c.report_part), std::string::npos) << report;
        }
        EXPECT_FALSE(_context.has_roots()) << c.files.front().first;
        EXPECT_FALSE(bound("root")) << "the walk went on after the failure";
        EXPECT_EQ(value_of("a.b.later").rfind("error", 0), 0u);
    }
}

// Two files of one stem are one asset id: the report names both, the first keeps the name and
// every other file still loads.
TEST_F(cProjectReaderTest, AClashOfNamesIsReportedWithBothFilesAndTheWalkGoesOn) {
    write("sub/y.dov", "c 3");
    write("sub/y.lcl", "d 4");
    write("sub/z.dov", "e 5");
    write("main.quen", "Integer early = 1;");
    write("x.dov", "a 1");
    write("x.lcl", "b 2");
    write("w.dov", "f 6");
    write("z.quen", "Integer root = 1;");
    EXPECT_EQ(read(),
              "Resource Exception: Resource entry already exists for sub.y: sub/y.dov and sub/y.lcl have the same "
              "name; sub/y.lcl is not loaded\n"
              "Resource Exception: Resource entry already exists for x: x.dov and x.lcl have the same name; "
              "x.lcl is not loaded");
    for (const char* dov : {"x", "w", "sub.y", "sub.z"}) EXPECT_EQ(type_of(dov), "Dov") << dov;
    EXPECT_EQ(value_of("root"), "1");
    EXPECT_FALSE(_context.has_roots());
}

TEST(ProjectReader, TheFoundFilesLineListsAHundredNames) {
    std::vector<std::string> names;
    for (int i = 0; i < 101; ++i) names.push_back("f" + std::to_string(i));
    const std::string line = describe_found_files(names);
    EXPECT_EQ(line.substr(line.size() - 8), " f99 ...") << line;
    names.pop_back();
    EXPECT_EQ(describe_found_files(names).substr(describe_found_files(names).size() - 4), " f99");
    EXPECT_EQ(describe_found_files({}), "");
}

}  // namespace
}  // namespace Ivra::test
