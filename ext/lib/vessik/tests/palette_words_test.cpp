// The random source, the colors.txt reader and the words.txt reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "color_palettes.h"
#include "random_source.h"
#include "vessik_test_support.h"
#include "words.h"

namespace Ivra::Vessik {
namespace {

using test::count_lines;

// A file of the text in a scratch folder of its own, removed with it.
class PwScratchFile {
public:
    // The process id keeps test programs running at the same time apart, and the counter, raised
    // before use, gives each instance in one process its own folder, so a test can hold two files
    // of the same name.
    PwScratchFile(const std::string& name, const std::string& text)
        : _folder(std::filesystem::temp_directory_path() /
                  ("vessik_pw_" + std::to_string(getpid()) + "_" + std::to_string(++_count))) {
        // The folder has to exist first, because an ofstream creates a file but not its
        // directories.
        std::filesystem::create_directories(_folder);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a reader can open the path. Binary mode writes the line ends exactly as the test
        // spells them.
        std::ofstream(_folder / name, std::ios::binary) << text;
        _path = (_folder / name).string();
    }
    ~PwScratchFile() { std::filesystem::remove_all(_folder); }
    const std::string& path() const { return _path; }

private:
    static inline int _count = 0;
    std::filesystem::path _folder;
    std::string _path;
};

// The draw count is compared as a difference, so draws made earlier in the same process do not
// matter.
TEST(RandomSource, TheStandardSequenceAndItsDrawCount) {
    seed_random(1);
    const std::uint64_t before = random_draw_count();
    EXPECT_EQ(random_draw(), 16838);
    EXPECT_EQ(random_draw(), 5758);
    EXPECT_EQ(random_draw(), 10113);
    EXPECT_EQ(random_draw_count() - before, 3u);
    seed_random(2);
    EXPECT_EQ(random_draw(), 908);
    // Seeding again with the first seed restarts the sequence at its first value, whatever was
    // drawn in between.
    seed_random(1);
    EXPECT_EQ(random_draw(), 16838);
}

TEST(ColorPalettes, PackedPalettesInFileOrder) {
    // An entry is a label and three colours, and a line break inside it counts as plain white
    // space. The first "#" ends the list, so the colours after it add no palette and cause no
    // warning.
    PwScratchFile file("colors.txt", "Label 000000 FF0000\n00ff00\n* 111111 222222 333333\n"
                                     "FFFFFF 0000FF 00FF00 FF0000 # a 123456 123456 123456 b");
    cColorPaletteSet set;
    // An empty set answers with null, so a caller must check the result before reading colours
    // from it.
    EXPECT_EQ(set.get_palette(0), nullptr);
    cDovLogCapture log;
    set.load(file.path());
    EXPECT_EQ(count_lines(log, "WARNING: "), 0);
    ASSERT_EQ(set.size(), 2u);
    const cColorPaletteInternal& first = *set.get_internal()[0];
    EXPECT_EQ(first.colors[0], cColor(0, 0, 0, 1));
    EXPECT_EQ(first.colors[1], cColor(1, 0, 0, 1));
    EXPECT_EQ(first.colors[2], cColor(0, 1, 0, 1));
    const auto palette = set.get_palette(0);
    ASSERT_NE(palette, nullptr);
    // The packed form has alpha in the top byte, then blue, green and red: the word FF0000 (red)
    // becomes 0xFF0000FF, and 0000FF (blue) becomes 0xFFFF0000.
    EXPECT_EQ(palette->colors[0], 0xFF000000u);
    EXPECT_EQ(palette->colors[1], 0xFF0000FFu);
    EXPECT_EQ(palette->colors[2], 0xFF00FF00u);
    // A label that looks like a colour is a label; the "*" entry is in neither list.
    EXPECT_EQ(set.get_palette(1)->colors[0], 0xFFFF0000u);
    // An index past the end wraps round the number of palettes: with two loaded, 2 gives palette 0
    // again and 3 gives palette 1.
    EXPECT_EQ(set.get_palette(2), palette);
    EXPECT_EQ(set.get_palette(3), set.get_palette(1));
}

TEST(ColorPalettes, BadWordsAndCutFiles) {
    {
        // Both bad words stand in the second entry. Each is reported with its line number, and the
        // entry is still kept, so the set has two palettes.
        PwScratchFile file("colors.txt", "A 000000 000000 000000\nB 12345G FFFFFF 0F\n#");
        cColorPaletteSet set;
        cDovLogCapture log;
        set.load(file.path());
        EXPECT_EQ(count_lines(log, "WARNING: "), 2);
        EXPECT_TRUE(log.contains("colors.txt:2: colour word 12345G is not six hexadecimal digits"));
        EXPECT_TRUE(log.contains("colors.txt:2: colour word 0F is not"));
        ASSERT_EQ(set.size(), 2u);
        const cColorPaletteInternal& bad = *set.get_internal()[1];
        // Channels are read in pairs of digits: 12 and 34 are good, while 5G holds a bad digit and
        // leaves blue at 0, not 5.
        EXPECT_EQ(bad.colors[0], cColor(0x12 / 255.0f, 0x34 / 255.0f, 0, 1));
        // 0F fills the first pair only, so red is 15 and the absent green and blue are 0.
        EXPECT_EQ(bad.colors[2], cColor(15 / 255.0f, 0, 0, 1));
    }
    // The end of the file before "#": what was whole is kept.
    for (const char* text : {"A 000000 000000 000000 B 111111", "A 000000 000000 000000", "A 000000 000000 000000 * 1 2"}) {
        // The three texts stop inside a named entry, right after a whole one, and inside a "*"
        // entry. Even the second is reported, since only "#" closes the list.
        PwScratchFile file("colors.txt", text);
        cColorPaletteSet set;
        cDovLogCapture log;
        set.load(file.path());
        EXPECT_TRUE(log.contains("ends before its closing \"#\"")) << text;
        EXPECT_EQ(set.size(), 1u) << text;
    }
    cColorPaletteSet missing;
    cDovLogCapture log;
    // A file that can't be opened gives one warning and an empty set, not an exception.
    missing.load("/nonexistent/colors.txt");
    EXPECT_EQ(missing.size(), 0u);
    EXPECT_EQ(missing.get_palette(7), nullptr);
    EXPECT_EQ(count_lines(log, "WARNING: "), 1);
}

TEST(ColorPalettes, TheSampleFile) {
    cColorPaletteSet set;
    cDovLogCapture log;
    set.load(VESSIK_REPOSITORY "/colors.txt");
    EXPECT_EQ(count_lines(log, "WARNING: "), 0);
    // This count belongs to the sample file: adding or removing a palette there means changing it
    // here.
    EXPECT_EQ(set.size(), 6u);
}

// The 24 section headers in file order with the given entries in every section.
std::string pw_words_text(const std::vector<std::string>& entries) {
    static const char* const headers[] = {
        "[FEMALE_GIVEN_NAME]", "[FEMALE_NICKNAME]", "[MALE_GIVEN_NAME]", "[MALE_NICKNAME]",
        "[SURNAME]", "[SURNAME_PREFIX]", "[SURNAME_SUFFIX]", "[FULL_NOUN]", "[FULL_ADJ]",
        "[LETTERS]", "[PREFIX]", "[MIDFIX1]", "[MIDFIX2]", "[SUFFIX_NOUN]", "[SUFFIX_ADJ]",
        "[LOCATIONS]", "[CITY_PREFIX]", "[CITY_SUFFIX]", "[PROFESSIONS]", "[PROFESSIONS-PLURAL]",
        "[ARTIFACTS]", "[ARTIFACTSADJ]", "[ADJECTIVES]", "[ANIMALS]"};
    std::string text;
    for (const char* header : headers) {
        text += std::string(header) + "\n";
        // Each section takes three lines: the header, its entries and the "#". The cut-file test
        // below depends on this when it expects a certain line number.
        for (const auto& entry : entries)
            text += entry + " ";
        text += "\n#\n";
    }
    return text;
}

void pw_replace(std::string& text, const std::string& from, const std::string& to) {
    // Only the first match is replaced. If the fragment is absent, find gives npos and replace
    // throws std::out_of_range, so a misspelt fragment fails the test instead of leaving the text
    // unchanged.
    text.replace(text.find(from), from.size(), to);
}

TEST(WordLists, SectionsInFileOrder) {
    std::string text = pw_words_text({"Glory_of_the_Stars", "b"});
    // An empty surname section, a lower-case header and a given-name list one longer.
    pw_replace(text, "[SURNAME]\nGlory_of_the_Stars b \n#", "[SURNAME] #");
    pw_replace(text, "[LETTERS]", "[letters]");
    pw_replace(text, "[FEMALE_NICKNAME]\n", "[FEMALE_NICKNAME]\nc ");
    PwScratchFile file("words.txt", text);
    cWordLists lists;
    cDovLogCapture log;
    lists.load(file.path());
    // The two reports are for the header and the name mismatch. The empty section causes none and
    // is filled with the single entry "ERROR".
    EXPECT_EQ(count_lines(log, "ASSERT: "), 2);
    EXPECT_TRUE(log.contains("ASSERT: words.txt parse error before [LETTERS]"));
    EXPECT_TRUE(log.contains("ASSERT: Female Given Name Mismatch"));
    EXPECT_EQ(lists.surname, std::vector<std::string>{"ERROR"});
    // The section under the misspelt header is read all the same, and underscores in an entry
    // become spaces.
    EXPECT_EQ(lists.letters, (std::vector<std::string>{"Glory of the Stars", "b"}));
    EXPECT_EQ(lists.femaleGivenName.size(), 2u);
    EXPECT_EQ(lists.femaleNickname.size(), 3u);
    EXPECT_EQ(lists.animals.size(), 2u);
    // List numbers don't follow the file: the section that comes first there is number 2. Number
    // 24 gives an empty list, not a failure.
    EXPECT_EQ(&lists.get_list(2), &lists.femaleGivenName);
    EXPECT_EQ(&lists.get_list(23), &lists.animals);
    EXPECT_TRUE(lists.get_list(24).empty());
}

TEST(WordLists, CutFilesLongTokensAndShortPartners) {
    {
        std::string text = pw_words_text({"a"});
        text.resize(text.find("[SURNAME_PREFIX]") + 20);
        PwScratchFile file("words.txt", text);
        cWordLists lists;
        cDovLogCapture log;
        lists.load(file.path());
        EXPECT_TRUE(log.contains("ASSERT: words.txt ends inside [SURNAME_PREFIX] at "));
        EXPECT_TRUE(log.contains("words.txt:18"));
        EXPECT_EQ(lists.surname.size(), 1u);
        // The entry read before the cut stays, and the section after it is left empty, without the
        // "ERROR" entry.
        EXPECT_EQ(lists.surnamePrefix.size(), 1u);
        EXPECT_TRUE(lists.surnameSuffix.empty());
    }
    std::string text = pw_words_text({"a", std::string(70, 'x')});
    // Taking "a" out leaves one plural against two professions, which causes the one ASSERT. The
    // long word stands once in each of the 24 sections, and its reports are not ASSERT lines.
    pw_replace(text, "[PROFESSIONS-PLURAL]\na ", "[PROFESSIONS-PLURAL]\n");
    PwScratchFile file("words.txt", text);
    cWordLists lists;
    cDovLogCapture log;
    lists.load(file.path());
    EXPECT_EQ(count_lines(log, "a word over 63 characters is cut"), 24);
    EXPECT_EQ(count_lines(log, "ASSERT: "), 1);
    EXPECT_TRUE(log.contains("ASSERT: Professions Plural shorter than Professions"));
    EXPECT_EQ(lists.animals[1], std::string(63, 'x'));
}

TEST(WordLists, TheSampleFile) {
    cWordLists lists;
    cDovLogCapture log;
    lists.load(VESSIK_REPOSITORY "/words.txt");
    EXPECT_EQ(count_lines(log, "ASSERT: "), 0);
    EXPECT_EQ(count_lines(log, "WARNING: "), 0);
    for (unsigned kind = 0; kind < cWordLists::LIST_COUNT; ++kind) {
        EXPECT_GE(lists.get_list(kind).size(), 8u) << kind;
        EXPECT_LE(lists.get_list(kind).size(), 12u) << kind;
    }
    // The space at the end is part of the entry and must survive the reading.
    EXPECT_EQ(lists.surnamePrefix[1], "Van ");
}

}  // namespace
}  // namespace Ivra::Vessik
