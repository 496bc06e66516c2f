// words.txt: 24 sections in a fixed order, each a header, entries and "#"; "_" stands for a
// blank. Sections are matched by position, so a misplaced header is reported, not searched for.
#include "words.h"

#include <algorithm>
#include <fstream>

#include "vessik_report.h"
#include "word_reader.h"

namespace Ivra::Vessik {

// Reads the word lists from a stream of blank-separated tokens and hands them out by word kind. A
// load walks the section table in file order, and each section's words are appended to the list
// its member pointer names; lookups use a second table in another order. Problems are logged
// rather than thrown, and the first part that gave no words is remembered in _emptyPart. Only the
// end of the stream stops a read early.
cWordLists words;

namespace {

// Ties a list to its header, so the order of the table alone decides which list a section of the
// file fills.
struct WordSection {
    cWordLists::List cWordLists::*list;
    const char* header;
};

// The file's order, which is not the word-kind order.
const WordSection WORD_SECTIONS[cWordLists::LIST_COUNT] = {
    {&cWordLists::femaleGivenName, "[FEMALE_GIVEN_NAME]"},
    {&cWordLists::femaleNickname, "[FEMALE_NICKNAME]"},
    {&cWordLists::maleGivenName, "[MALE_GIVEN_NAME]"},
    {&cWordLists::maleNickname, "[MALE_NICKNAME]"},
    {&cWordLists::surname, "[SURNAME]"},
    {&cWordLists::surnamePrefix, "[SURNAME_PREFIX]"},
    {&cWordLists::surnameSuffix, "[SURNAME_SUFFIX]"},
    {&cWordLists::fullNoun, "[FULL_NOUN]"},
    {&cWordLists::fullAdjective, "[FULL_ADJ]"},
    {&cWordLists::letters, "[LETTERS]"},
    {&cWordLists::prefix, "[PREFIX]"},
    {&cWordLists::midfix1, "[MIDFIX1]"},
    {&cWordLists::midfix2, "[MIDFIX2]"},
    {&cWordLists::suffixNoun, "[SUFFIX_NOUN]"},
    {&cWordLists::suffixAdj, "[SUFFIX_ADJ]"},
    {&cWordLists::locations, "[LOCATIONS]"},
    {&cWordLists::cityPrefix, "[CITY_PREFIX]"},
    {&cWordLists::citySuffix, "[CITY_SUFFIX]"},
    {&cWordLists::professions, "[PROFESSIONS]"},
    {&cWordLists::professionsPlural, "[PROFESSIONS-PLURAL]"},
    {&cWordLists::artifacts, "[ARTIFACTS]"},
    {&cWordLists::artifactsAdj, "[ARTIFACTSADJ]"},
    {&cWordLists::adjectives, "[ADJECTIVES]"},
    {&cWordLists::animals, "[ANIMALS]"},
};

// The word-kind order.
cWordLists::List cWordLists::* const WORD_KINDS[cWordLists::LIST_COUNT] = {
    &cWordLists::maleGivenName, &cWordLists::maleNickname, &cWordLists::femaleGivenName,
    &cWordLists::femaleNickname, &cWordLists::surname, &cWordLists::surnamePrefix,
    &cWordLists::surnameSuffix, &cWordLists::fullNoun, &cWordLists::fullAdjective,
    &cWordLists::letters, &cWordLists::prefix, &cWordLists::midfix1, &cWordLists::midfix2,
    &cWordLists::suffixNoun, &cWordLists::suffixAdj, &cWordLists::locations,
    &cWordLists::cityPrefix, &cWordLists::citySuffix, &cWordLists::professions,
    &cWordLists::professionsPlural, &cWordLists::artifacts, &cWordLists::artifactsAdj,
    &cWordLists::adjectives, &cWordLists::animals,
};

}  // namespace

// Returns false only when the stream ends before the closing "#"; a wrong header or an empty
// section still counts as read. The reader parameter hides the global of the same name.
bool cWordLists::read_section(List& list, cWordReader& words, const std::string& header) {
    std::string token;
    // Tokens are cut to what the reader's buffer held.
    auto next_token = [&] {
        if (!words.next(token))
            return false;
        if (token.size() > MAX_TOKEN) {
            VESSIK_WARNING(_file, ":", words.line(), ": a word over ", MAX_TOKEN,
                           " characters is cut: ", token);
            // Cut after the report, so the log shows the whole word. Headers pass through here
            // too.
            token.resize(MAX_TOKEN);
        }
        return true;
    };
    // Tracks words of this section alone; the list itself cannot tell, as it may still hold
    // entries from an earlier load.
    bool any = false;
    // The first part of a load that gave no word of its own.
    auto note_empty = [&] {
        if (!any && _emptyPart.empty())
            _emptyPart = header;
    };
    if (!next_token()) {
        VESSIK_ASSERT(false, "words.txt ends before ", header, " (", _file, ":", words.line(), ")");
        note_empty();
        return false;
    }
    // A wrong header is logged but still consumed as the header, and the words after it go into
    // this list.
    VESSIK_ASSERT(token == header, "words.txt parse error before ", header);
    for (;;) {
        if (!next_token()) {
            VESSIK_ASSERT(false, "words.txt ends inside ", header, " at ", _file, ":", words.line());
            note_empty();
            return false;
        }
        // Only a lone "#" closes a section; a word that merely starts with one is an entry.
        // Without the closing mark the next header would be taken as a word.
        if (token == "#")
            break;
        std::replace(token.begin(), token.end(), '_', ' ');
        list.push_back(token);
        any = true;
    }
    note_empty();
    // The placeholder keeps a closed section's list from being empty, so an index can be drawn
    // from it. It comes after the note, which still records the section as empty.
    if (list.empty())
        list.push_back("ERROR");
    return true;
}

void cWordLists::load(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        VESSIK_WARNING(path, " could not be opened: no words read");
        // Lists and the noted empty part stay as they were.
        return;
    }
    read(file, path);
}

void cWordLists::read(std::istream& in, const std::string& path) {
    // Held only for the reports of this read and cleared at the end, whereas _emptyPart keeps its
    // result for the caller.
    _file = path;
    _emptyPart.clear();
    cWordReader reader(in);
    for (unsigned section = 0; section < LIST_COUNT; ++section) {
        // If the file ends inside the fourth section after some of its words, that section is not
        // empty, so the noted part becomes the fifth header, "[SURNAME]".
        if (!read_section(this->*WORD_SECTIONS[section].list, reader, WORD_SECTIONS[section].header)) {
            // The parts after it are not read at all.
            if (_emptyPart.empty() && section + 1 < LIST_COUNT)
                _emptyPart = WORD_SECTIONS[section + 1].header;
            break;
        }
        // The numbers are positions in WORD_SECTIONS, each that of the later list of a pair, so
        // both are filled when compared. Reordering the table means changing them too. A mismatch
        // is only logged.
        if (section == 1)
            VESSIK_ASSERT(femaleGivenName.size() == femaleNickname.size(), "Female Given Name Mismatch");
        else if (section == 3)
            VESSIK_ASSERT(maleGivenName.size() == maleNickname.size(), "Male Given Name Mismatch");
        else if (section == 8)
            VESSIK_ASSERT(fullNoun.size() == fullAdjective.size(), "Full Name Mismatch");
        else if (section == 14)
            VESSIK_ASSERT(suffixNoun.size() == suffixAdj.size(), "Generic Suffix Mismatch");
        // The generators read these at indices drawn for their partners.
        else if (section == 19)
            VESSIK_ASSERT(professionsPlural.size() >= professions.size(),
                          "Professions Plural shorter than Professions");
        else if (section == 21)
            VESSIK_ASSERT(artifactsAdj.size() >= artifacts.size(), "Artifacts Adj shorter than Artifacts");
    }
    _file.clear();
}

// The kind indexes WORD_KINDS, not the file order: kind 0 is the male given names, although the
// file starts with the female ones. A kind out of range gives a shared empty list, so the
// reference is valid in either case.
const cWordLists::List& cWordLists::get_list(unsigned kind) const {
    static const List none;
    return kind < LIST_COUNT ? this->*WORD_KINDS[kind] : none;
}

}  // namespace Ivra::Vessik
