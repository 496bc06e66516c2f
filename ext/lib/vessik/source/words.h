// cWordLists: the 24 word lists of words.txt from which every invented name is made, and the
// name generators that glue their entries together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Ivra::Vessik {

class cWordReader;

class cWordLists {
public:
    using List = std::vector<std::string>;

    // In word-kind order: the number of a list is its position here.
    List maleGivenName, maleNickname, femaleGivenName, femaleNickname;
    List surname, surnamePrefix, surnameSuffix, fullNoun, fullAdjective, letters;
    List prefix, midfix1, midfix2, suffixNoun, suffixAdj, locations, cityPrefix, citySuffix;
    List professions, professionsPlural, artifacts, artifactsAdj, adjectives, animals;

    static constexpr unsigned LIST_COUNT = 24;
    static constexpr std::size_t MAX_TOKEN = 63;

    // Appends the sections of the file; a file that ends inside a section ends the reading.
    void load(const std::string& path);
    // One section into one list; false when the file ended before its "#".
    bool read_section(List& list, cWordReader& words, const std::string& header);

    // The list of a word kind 0..23; kinds out of range give an empty list.
    const List& get_list(unsigned kind) const;

private:
    std::string _file;  // the file being loaded, for the reports
};

extern cWordLists words;

}  // namespace Ivra::Vessik
