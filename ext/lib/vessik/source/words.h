// cWordLists: the 24 word lists of words.txt from which every invented name is made, and the
// name generators that glue their entries together.
#pragma once

#include <cstdint>
#include <iosfwd>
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
    // The same from a stream; `file` names it in the reports.
    void read(std::istream& in, const std::string& file);
    // One section into one list; false when the file ended before its "#".
    bool read_section(List& list, cWordReader& words, const std::string& header);

    // The name generators draw from the library's random source. An attempt that breaks the
    // length limit is made again, at most MAX_ATTEMPTS times; the last is then cut to fit.
    static constexpr int MAX_ATTEMPTS = 1000;
    // Gender 2 is male; every other gender takes the female lists.
    void make_given_name(std::int16_t gender, std::string& given, std::string& nickname) const;
    std::string make_surname() const;
    std::string make_epithet() const;
    std::string make_ship_name() const;
    std::string make_station_name() const;
    // A name and its adjective, sharing their stem; both at most 14 characters.
    void make_compound_name_pair(std::string& name, std::string& adjective) const;
    void make_fragment_name_pair(std::string& name, std::string& adjective) const;
    void make_place_name_pair(std::string& name, std::string& adjective) const;

    // The list of a word kind 0..23; kinds out of range give an empty list.
    const List& get_list(unsigned kind) const;
    // The header of the first part the last read gave no word (empty, or not reached), else "".
    const std::string& get_empty_part() const { return _emptyPart; }

private:
    std::string _file;  // the file being loaded, for the reports
    std::string _emptyPart;
};

extern cWordLists words;

}  // namespace Ivra::Vessik
