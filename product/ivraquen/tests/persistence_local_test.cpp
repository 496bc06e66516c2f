// The persistence module's local file and the script functions read_local and write_local.
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include "persistence_test_support.h"
#include "util/binary_stream.h"
#include "values/quen_exception.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"

namespace Ivra::test {
namespace {

using cLocalFileTest = cPersistenceTest;

// The version 100010001 and the count 2 as little-endian 32-bit numbers, the layout file_of
// writes. The length 8 is given because a string made from the bare literal would end at the first
// zero byte, after \x02.
const std::string header_of_two = std::string("\x11\x08\xF6\x05\x02\x00\x00\x00", 8);

TEST_F(cLocalFileTest, KeysAreWrittenInOrderAndReadBack) {
    attach();
    EXPECT_TRUE(fs::is_directory(_folder / "local" / "ivraQuen"));  // made by the first read
    run("write_local(\"b\", 2); write_local(\"a\", \"text\");");
    // write_local changes only the table in memory; the file appears at a save, here the explicit
    // flush.
    EXPECT_FALSE(fs::exists(data_file()));
    _module->flush();

    const std::string bytes = read_text(data_file());
    // 8 header bytes, 4 for the length of the first key and 1 for the key itself. An ASSERT,
    // because substr throws when its start lies past the end of a shorter file.
    ASSERT_GE(bytes.size(), 13u);
    EXPECT_EQ(bytes.substr(0, 8), header_of_two);
    // "a" was written after "b" but comes first, so entries are in key order. The literal is split
    // because "\x00a" would be read as one hex escape, the byte 0x0A.
    EXPECT_EQ(bytes.substr(8, 5), std::string("\x01\x00\x00\x00" "a", 5));

    // Attaching again loads the file, so the values below come from disk and not from the table
    // the script filled.
    attach();
    EXPECT_EQ(run("return read_local(\"a\", 0);")->to_string(), "text");
    EXPECT_EQ(run("return read_local(\"b\", 0);")->to_string(), "2");
    EXPECT_EQ(read_text(data_file()), bytes);  // reading writes nothing
}

TEST_F(cLocalFileTest, ContainersFunctionsAndNilSurviveTheFile) {
    attach();
    run("mutable Array list; list.add(1); list.add(\"two\"); write_local(\"items\", list);"
        "Function<Integer> twice(Integer n) { return n * 2; }; write_local(\"doubler\", twice);");
    _module->write_value(_context, "nothing", get_shared_nil());
    _module->flush();

    attach();
    EXPECT_EQ(run("Array got = read_local(\"items\", 0); return got[1];")->to_string(), "two");
    EXPECT_EQ(run("Function<Integer> f = read_local(\"doubler\", 0); return f(21);")->to_string(), "42");
    // A missing key would give the default 5; nil shows that a stored nil counts as a value.
    const tQuenVarPtr nothing = run("return read_local(\"nothing\", 5);");
    EXPECT_EQ(nothing->get_type_id(), quen_type_nil);
    EXPECT_FALSE(_log.contains("corrupted"));
}

// Goes through the context's own serializer, so the cases below can cut or join entries as the
// program writes them.
std::string entry_of(cQuenContextStated& context, const std::string& key, const tQuenVarPtr& value) {
    std::ostringstream out;
    write_string(out, key);
    context.serialize_variable(out, value);
    return out.str();
}

// The count is written as given and never checked against the entries, so a caller can build a
// header that contradicts its contents, such as count -1 before one entry.
std::string file_of(std::uint32_t version, std::int32_t count, const std::string& entries) {
    std::ostringstream out;
    write_binary(out, version);
    write_binary(out, count);
    return out.str() + entries;
}

// Every unreadable file: its line, an empty table, the file kept aside as .bad by the next save.
TEST_F(cLocalFileTest, UnreadableFilesGiveAnEmptyTableAndAreKeptAside) {
    const std::string corrupted = "Local persistent data was corrupted and has been ignored";
    const std::string one = entry_of(_context, "a", cQuenVarInteger::init_from_value(_context, 7));
    std::string unknown_type;
    {
        std::ostringstream out;
        write_string(out, "a");
        write_string(out, "NoSuchType");
        write_binary<std::int32_t>(out, 0);
        unknown_type = out.str();
    }
    // The string announces 0xFFFFFFF0 bytes and none follow, so the length alone has to make the
    // reader give up.
    std::string huge_string;
    {
        std::ostringstream out;
        write_string(out, "a");
        write_string(out, "String");
        write_binary<std::int32_t>(out, 0);
        write_binary<std::uint32_t>(out, 0xFFFFFFF0u);
        huge_string = out.str();
    }
    const std::string dat = "local/ivraQuen/Demo.dat";
    // The cuts count from the 8 header bytes: substr(0, 6) leaves the version and half of the
    // count, while 8 + one.size() - 1 leaves a good header and an entry that lacks its last byte.
    const struct {
        const char* name;
        std::string bytes;
        std::string line;
        std::string where = "";  // the line that says where reading stopped
        std::string kept = "0";  // "a" as read: an entry before a bad one stays
    } cases[] = {
        {"higher version", file_of(100010002, 1, one),
         "Local persistent data was of a higher version than quen and has been ignored"},
        {"lower version", file_of(100010000, 1, one),
         "Local persistent data was of a lower version than quen and has been ignored (we may fix this later "
         "with migrations/backwards compat)"},
        {"shorter than the version", std::string("\x11\x08", 2), corrupted},
        {"no count", file_of(100010001, 1, "").substr(0, 6), corrupted},
        {"truncated value", file_of(100010001, 1, one).substr(0, 8 + one.size() - 1), corrupted},
        {"largest count, 8 bytes left",
         file_of(100010001, std::numeric_limits<std::int32_t>::max(), std::string(8, '\0')), corrupted,
         dat + ": the entry count 2147483647 does not fit the file"},
        {"negative count", file_of(100010001, -1, one), corrupted},
        {"second entry cut short", file_of(100010001, 2, one + one.substr(0, one.size() - 1)), corrupted,
         dat + ", entry 2: ", "7"},
        {"unknown type", file_of(100010001, 1, unknown_type), corrupted, dat + ", entry 1: Unknown type"},
        {"string longer than the cap", file_of(100010001, 1, huge_string), corrupted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(_folder / "local");
        write_bytes_to(data_file(), c.bytes);
        // A new capture for each case, made before attach, so that the same "corrupted" line from
        // an earlier case cannot satisfy this one.
        cDovLogCapture log;
        ASSERT_NO_THROW(attach());
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_TRUE(c.where.empty() || log.contains(c.where)) << c.where;
        // "0" is the default handed to read_local, so it means that "a" was not loaded. Only the
        // case with a whole first entry expects the stored 7.
        EXPECT_EQ(run("return read_local(\"a\", 0);")->to_string(), c.kept);

        // The write is needed: without a change flush saves nothing, and the bad file would stay
        // in place.
        run("write_local(\"b\", 1);");
        _module->flush();
        EXPECT_EQ(read_text(data_file().string() + ".bad"), c.bytes);
        attach();
        EXPECT_EQ(run("return read_local(\"b\", 0);")->to_string(), "1");
    }
}

// Each later bad file is kept beside the earlier ones, which stay as they were.
TEST_F(cLocalFileTest, EveryBadFileIsKeptUnderANameOfItsOwn) {
    const std::string bad = data_file().string() + ".bad";
    // The order matters: ".1" is used only once ".bad" is taken, and ".2" once both are, so each
    // round relies on the files the earlier rounds left.
    for (const std::string& aside : {bad, bad + ".1", bad + ".2"}) {
        SCOPED_TRACE(aside);
        const std::string bytes = file_of(100010002, 0, aside);  // a higher version, told apart
        write_bytes_to(data_file(), bytes);
        attach();
        run("write_local(\"b\", 1);");
        _module->flush();
        EXPECT_EQ(read_text(aside), bytes);
        EXPECT_TRUE(_log.contains("is kept as " + fs::relative(aside, _folder).string())) << aside;
    }
    // Checked after all three rounds, when two later saves have had the chance to overwrite the
    // first file set aside.
    EXPECT_EQ(read_text(bad), file_of(100010002, 0, bad));
    attach();
    EXPECT_EQ(run("return read_local(\"b\", 0);")->to_string(), "1");
}

// What cannot be read at all (a folder, a file without read permission) is no file: the
// project starts, and the next save keeps it aside.
TEST_F(cLocalFileTest, WhatCannotBeReadIsLoggedAndKeptAsideBySaving) {
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "no read permission");
        fs::remove_all(_folder / "local");
        if (folder) {
            fs::create_directories(data_file() / "inside");
        } else {
            // A valid file with no entries, so only the missing permission can make the load fail.
            write_bytes_to(data_file(), file_of(100010001, 0, ""));
            fs::permissions(data_file(), fs::perms::none);
            if (std::ifstream(data_file())) continue;  // as root every file reads
        }
        cDovLogCapture log;
        ASSERT_NO_THROW(attach());
        EXPECT_TRUE(log.contains("Could not read local persistent data from local/ivraQuen/Demo.dat"));
        run("write_local(\"b\", 1);");
        _module->flush();
        // The folder is moved aside whole, so what carries the .bad name is a folder too.
        EXPECT_EQ(fs::is_directory(data_file().string() + ".bad"), folder);
        attach();
        EXPECT_EQ(run("return read_local(\"b\", 0);")->to_string(), "1");
    }
}

// Until a save, the unreadable file stays where it is, unchanged.
TEST_F(cLocalFileTest, ABadFileStaysInPlaceUntilASave) {
    write_bytes_to(data_file(), file_of(100010002, 0, ""));
    attach();
    attach();
    // Ten seconds is well past the save period, yet neither the frames nor the flush touch the
    // file, because loading a bad file does not count as a change.
    frames(10, 1.0f);
    _module->flush();
    EXPECT_EQ(read_text(data_file()), file_of(100010002, 0, ""));
    EXPECT_FALSE(fs::exists(data_file().string() + ".bad"));
}

TEST_F(cLocalFileTest, ThePeriodicSaveCollectsChangesForThreeSeconds) {
    attach();
    run("write_local(\"a\", 1);");
    frames(6, 0.5f);  // 3.0 s: not yet more than the period
    EXPECT_FALSE(fs::exists(data_file()));
    // 3.5 s in all. Steps of 0.5 add up exactly in a float, so the six frames before end on 3.0
    // and show that the limit itself does not save yet.
    frames(1, 0.5f);
    EXPECT_TRUE(fs::exists(data_file()));
    EXPECT_EQ(_module->get_save_count(), 1u);
    EXPECT_FALSE(_module->is_dirty());

    frames(20, 0.5f);  // ten idle seconds
    EXPECT_EQ(_module->get_save_count(), 1u);
    // The idle time counts towards the period: ten seconds after the last save, a change is
    // written in the very next frame.
    run("write_local(\"a\", 2);");
    frames(1, 0.016f);
    EXPECT_EQ(_module->get_save_count(), 2u);
    run("write_local(\"a\", 3);");
    frames(180, 0.016f);  // 2.9 s
    EXPECT_EQ(_module->get_save_count(), 2u);
    // The period runs from the last save: 180 frames of 0.016 s make 2.88 s, and these ten bring
    // it to 3.04 s, just past three.
    frames(10, 0.016f);
    EXPECT_EQ(_module->get_save_count(), 3u);
}

TEST_F(cLocalFileTest, AnEmptyTableOrADetachedProjectWritesNothing) {
    attach();
    frames(10, 1.0f);
    _module->flush();
    EXPECT_FALSE(fs::exists(data_file()));

    run("write_local(\"a\", 1);");
    // Detached before any save, so the change has no file to go to: it stays in the table and the
    // module stays dirty.
    _module->clear_project();
    frames(10, 1.0f);
    _module->flush();
    EXPECT_FALSE(fs::exists(data_file()));
    EXPECT_TRUE(_module->is_dirty());
    // Detached, the functions still work on the table in memory.
    EXPECT_EQ(run("return read_local(\"a\", 0);")->to_string(), "1");
}

TEST_F(cLocalFileTest, AFailedWriteIsLoggedAndRetriedNextPeriod) {
    attach();
    // Made after attach on purpose. A folder already there at load would be kept aside by the
    // save, and the write would then succeed.
    fs::create_directories(data_file());  // a folder where the file goes: the write fails
    run("write_local(\"a\", 1);");
    frames(4, 1.0f);
    EXPECT_TRUE(_log.contains("Could not write local persistent data to local/ivraQuen/Demo.dat"));
    EXPECT_TRUE(_module->is_dirty());
    EXPECT_EQ(_module->get_save_count(), 0u);

    fs::remove(data_file());
    // The failure came in the fourth frame and set the time back to zero, so these frames reach
    // exactly 3.0 s and the retry waits for one more.
    frames(3, 1.0f);  // the period starts again after a failure
    EXPECT_FALSE(fs::exists(data_file()));
    frames(1, 1.0f);
    EXPECT_EQ(_module->get_save_count(), 1u);
    EXPECT_FALSE(_module->is_dirty());
}

TEST_F(cLocalFileTest, ReadLocalGivesTheDefaultItselfOrAFreshCopy) {
    attach();
    const tQuenVarPtr key = cQuenVarString::init_from_value(_context, "k");
    const tQuenVarPtr fallback = cQuenVarInteger::init_from_value(_context, 5);
    // Compares pointers: for a missing key the caller gets back the very object it passed in.
    EXPECT_EQ(call("read_local", {key, fallback}), fallback);

    // The later assignment of 10 must not reach the table, so write_local has to store a copy and
    // not the variable.
    run("mutable Integer stored = 9; write_local(\"k\", stored); stored = 10;");
    const tQuenVarPtr first = call("read_local", {key, fallback});
    const tQuenVarPtr second = call("read_local", {key, fallback});
    // Two reads give separate objects of equal value, so a script that changes what it got, as
    // with got += 1 below, leaves the stored 9 alone.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->to_string(), "9");
    EXPECT_TRUE(first->equals(second));
    EXPECT_EQ(run("mutable Integer got = read_local(\"k\", 0); got += 1; return read_local(\"k\", 0);")->to_string(),
              "9");
}

TEST_F(cLocalFileTest, WriteLocalRefusesWhatItCannotStore) {
    attach();
    const tQuenVarPtr key = cQuenVarString::init_from_value(_context, "k");
    // The same kind of integer as elsewhere, but flagged VF_EXTERNAL; the flag alone gets it
    // refused. Parameters are counted from 0, so the value is "parameter 1" in the message.
    const tQuenVarPtr external = std::make_shared<cQuenVarInteger>(_context, -1, VF_EXTERNAL, tQuenConstraints{});
    const std::string refused = message_of<exQuenFunctionInvalidParamType>([&] { call("write_local", {key, external}); });
    EXPECT_NE(refused.find("[Non external variable needed for persistence]"), std::string::npos) << refused;
    EXPECT_NE(refused.find("parameter 1"), std::string::npos) << refused;

    // console_print is bound to a functor, which cannot be serialized, unlike the script function
    // "twice" that is stored above.
    const std::string bound = message_of<exQuen>([&] { run("write_local(\"k\", console_print);"); });
    EXPECT_NE(bound.find("Attempt to call serialize targeting a Function type variable with a bound functor"),
              std::string::npos)
        << bound;
    // Both refusals must come before the table changes: nothing is left to save, and "k" still
    // gives the default 0.
    EXPECT_FALSE(_module->is_dirty());
    EXPECT_EQ(run("return read_local(\"k\", 0);")->to_string(), "0");
}

}  // namespace
}  // namespace Ivra::test
