// Fuzzes the simulation library's repository texts: the first byte selects colors.txt,
// words.txt or an avatar, ship or station file name; then every name generator runs once on
// the word lists read. Nothing may crash or hang, and every name field ends within its 32 bytes.
#include <glog/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "color_palettes.h"
#include "universe.h"
#include "words.h"

using namespace Ivra::Vessik;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FLAGS_minloglevel = google::GLOG_FATAL;  // the logged faults are expected; writing them is slow
    return 0;
}

namespace {

void check_field(const char (&field)[NAME_FIELD_SIZE]) {
    if (std::memchr(field, 0, NAME_FIELD_SIZE) == nullptr)
        __builtin_trap();
}

void check_length(const std::string& text, std::size_t limit) {
    if (text.size() > limit)
        __builtin_trap();
}

void run_generators(const cWordLists& lists) {
    std::string given, nickname, name, adjective;
    for (std::int16_t gender = 1; gender <= 2; ++gender) {
        lists.make_given_name(gender, given, nickname);
        check_length(given, 31);
        check_length(nickname, 31);
    }
    check_length(lists.make_surname(), 31);
    check_length(lists.make_epithet(), 31);
    check_length(lists.make_ship_name(), 30);
    check_length(lists.make_station_name(), 30);
    lists.make_compound_name_pair(name, adjective);
    check_length(name + adjective, 28);
    lists.make_fragment_name_pair(name, adjective);
    check_length(name + adjective, 28);
    lists.make_place_name_pair(name, adjective);
    check_length(name + adjective, 28);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    cWordLists lists;
    switch (data[0] % 5) {
        case 0: {
            std::istringstream in(text);
            cColorPaletteSet set;
            set.read(in, "colors.txt");
            if (set.size() > 0 && set.get_palette(static_cast<unsigned>(size)) == nullptr)
                __builtin_trap();
            break;
        }
        case 1: {
            std::istringstream in(text);
            lists.read(in, "words.txt");
            break;
        }
        case 2: {
            cAvatar avatar;
            parse_avatar_file_name(avatar, text);
            for (const auto& field : avatar.names)
                check_field(field);
            break;
        }
        case 3: {
            cShip ship;
            parse_ship_file_name(ship, text);
            check_field(ship.name);
            break;
        }
        default: {
            cStation station;
            parse_station_file_name(station, text);
            check_field(station.name);
        }
    }
    run_generators(lists);
    return 0;
}
