// The file-name codes of avatars, ships and stations: "#" directives, then name fields.
#include <cstring>

#include "universe.h"
#include "universe_codes.h"
#include "util/strings.h"
#include "vessik_report.h"

namespace Ivra::Vessik {
namespace {

// Turns image file names into record fields. An avatar name starts with "#" directives for
// classes, element, designation, gender, traits and sociability, followed by up to four name
// fields parted by "-"; a ship has at most one "#" group of role and size, and a station has only
// a name. The three parsers share a reader that translates and capitalises a name and stops at the
// first ".", which keeps the extension out. Unknown avatar codes are logged and leave the field as
// it was, so parsing carries on to the names.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The position of c in codes, -1 when absent.
int code_index(const char* codes, char c) {
    // strchr also finds the terminating zero, so a zero character must be turned away first or it
    // would count as a code just past the table.
    const char* at = c != '\0' ? std::strchr(codes, c) : nullptr;
    return at ? static_cast<int>(at - codes) : -1;
}

// One name field from `at` up to "." (and "-" for an avatar's fields), translated
// (an avatar's "+" to "-", "," to ".", "_" to a blank), stored in a 32-byte field; the end position.
// Avatars capitalise every word, ships and stations only the first character.
std::size_t read_name_field(const std::string& file, std::size_t at, bool avatar_field, bool every_word,
                            char (&field)[NAME_FIELD_SIZE]) {
    std::string stored;
    // Stops on the delimiter without consuming it; the caller looks at that character to decide
    // whether another field follows.
    for (; at < file.size() && file[at] != '.' && !(avatar_field && file[at] == '-'); ++at) {
        char c = file[at];
        if (avatar_field && c == '+') c = '-';
        else if (c == ',') c = '.';
        else if (c == '_') c = ' ';
        // Looks at the translated text, not the file's characters, so "mary+ann_lee" in an avatar
        // field becomes "Mary-Ann Lee", while a ship's "sea_hawk" becomes "Sea hawk".
        const bool word_start = stored.empty() ||
                                (every_word && (stored.back() == '.' || stored.back() == '-' || stored.back() == ' '));
        stored.push_back(word_start ? upper(c) : c);
    }
    copy_bounded(field, stored.c_str(), NAME_FIELD_SIZE);
    return at;
}

// One three-character directive at `at` ("#", letter, code).
void read_avatar_directive(cAvatar& avatar, const std::string& file, std::size_t at) {
    const char code = file[at + 2];
    int index = 0;
    switch (upper(file[at + 1])) {
        case 'E':
            // Shifted by one because 0 means unspecified: "W" is at position 1 and gives 2, Water.
            if ((index = code_index(ELEMENT_CODES, upper(code))) >= 0) avatar.element = static_cast<std::int16_t>(index + 1);
            else LOG(WARNING) << " Unrecognized Element " << code << " in " << file;
            break;
        case 'D':
            if ((index = code_index(DESIGNATION_CODES, upper(code))) >= 0) avatar.designation = static_cast<std::int16_t>(index);
            else LOG(WARNING) << " Unrecognized Designation " << code << " in " << file;
            break;
        case 'G':
            if ((index = code_index(GENDER_CODES, upper(code))) >= 0) avatar.gender = static_cast<std::int16_t>(index);
            else LOG(WARNING) << " Unrecognized Gender " << code << " in " << file;
            break;
        case '+':
        case '-': {
            // The code is matched as written, without upper-casing. "#-C" finds position 6 and
            // sets that trait to -1, Logical; a later directive for the same trait replaces it.
            const bool boost = file[at + 1] == '+';
            if ((index = code_index(TRAIT_CODES, code)) >= 0) avatar.traits[index] = boost ? 1 : -1;
            else VESSIK_WARNING("Unrecognized ", boost ? "boost" : "deboost", " code ", code, " on ", file);
            break;
        }
        case 'S': {
            const auto level = static_cast<std::uint8_t>(code - '1');
            avatar.sociability = level > 5 ? 5 : level;
            break;
        }
        default:
            VESSIK_ASSERT(false, "Unrecognized avatar # directive ", file);
    }
}

}  // namespace

void parse_avatar_file_name(cAvatar& avatar, const std::string& file) {
    std::size_t at = 0;
    // A "#" without its letter and code ends the directives.
    while (at + 1 < file.size() && file[at] == '#') {
        if (upper(file[at + 1]) == 'C') {
            // A class directive replaces the default or an earlier one rather than adding to it.
            // Its letters run to the next "#": "#CLB#" sets bits 0 and 2, so classes becomes 5.
            avatar.classes = 0;
            for (at += 2; at < file.size() && file[at] != '#'; ++at) {
                const int bit = code_index(CLASS_CODES, file[at]);
                if (bit >= 0) avatar.classes = static_cast<std::uint16_t>(avatar.classes | 1u << bit);
                else VESSIK_WARNING("Unrecognized class code ", file[at], " on ", file);
            }
            // Steps over the closing "#", so a directive that follows needs a "#" of its own, as
            // in "#CLB##EF".
            if (at < file.size()) ++at;
            continue;
        }
        if (at + 2 >= file.size())
            break;
        read_avatar_directive(avatar, file, at);
        at += 3;
    }
    // In "mara-$-$-vale.png" the first field becomes "Mara", the middle two stay empty and the
    // last becomes "Vale".
    for (int field = 0; field < 4; ++field) {
        // Fields 2 and 3 written as "$" alone are empty.
        const bool dollar = (field == 1 || field == 2) && at < file.size() && file[at] == '$' &&
                            (at + 1 == file.size() || file[at + 1] == '-' || file[at + 1] == '.');
        if (dollar) ++at;
        else at = read_name_field(file, at, true, true, avatar.names[field]);
        // Anything but "-" ends the names, and the fields not reached keep their zeros.
        if (at >= file.size() || file[at] != '-')
            break;
        ++at;
    }
}

void parse_ship_file_name(cShip& ship, const std::string& file) {
    std::size_t at = 0;
    if (file.size() >= 3 && file[0] == '#') {
        // Role comes before size: "#MX" gives role 1, Military, and size 3, Cruiser. An unknown
        // letter keeps the record's default without a report, and its place is still skipped.
        const int role = code_index(SHIP_ROLE_CODES, upper(file[1]));
        const int size = code_index(SHIP_SIZE_CODES, upper(file[2]));
        if (role >= 0) ship.role = static_cast<std::int16_t>(role);
        if (size >= 0) ship.size = static_cast<std::int16_t>(size);
        at = 3;
    }
    read_name_field(file, at, false, false, ship.name);
}

void parse_station_file_name(cStation& station, const std::string& file) {
    // Stations have no directives, so a leading "#" would become part of the name.
    read_name_field(file, 0, false, false, station.name);
}

}  // namespace Ivra::Vessik
