// cUniverse: the avatar, ship and station pools, one record per image file, whose properties
// are coded in the file names; and the filtered random picks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ivra::Vessik {

inline constexpr int NAME_FIELD_SIZE = 32;  // 31 characters and the terminating zero

struct cAvatar {
    std::string pool;
    std::string image;
    char names[4][NAME_FIELD_SIZE] = {};
    std::uint16_t classes = 0;
    std::int8_t traits[9] = {};
    std::uint8_t sociability = 2;
    std::int16_t designation = 0;
    std::int16_t element = 0;
    std::int16_t gender = 0;
    std::uint32_t index = 0;
    std::uint32_t uses = 0;
};

struct cShip {
    std::string pool;
    char name[NAME_FIELD_SIZE] = {};
    std::uint32_t index = 0;
    std::int16_t size = 2;
    std::int16_t role = 1;
    std::uint32_t uses = 0;
};

struct cStation {
    std::string pool;
    char name[NAME_FIELD_SIZE] = {};
    std::uint32_t index = 0;
    std::uint32_t uses = 0;
};

class cUniverse {
public:
    std::vector<std::string> pools;
    std::vector<std::shared_ptr<cAvatar>> avatar;
    std::vector<std::string> avatarImages;
    std::vector<std::int32_t> avatarTextures;
    std::vector<std::shared_ptr<cShip>> ship;
    std::vector<std::string> shipImages;
    std::vector<std::int32_t> shipTextures;
    std::vector<std::shared_ptr<cStation>> station;
    std::vector<std::string> stationImages;
    std::vector<std::int32_t> stationTextures;

    // The pools of repository/headshot, /ship and /station, one record per .png file.
    void load(const std::string& repository);
    std::string find_or_add_pool(const std::string& name);
    // The last equal entry, -1 when none.
    int find_pool(const std::string& name) const;
    void add_avatar(const std::string& file_name, const std::string& pool);
    void add_ship(const std::string& file_name, const std::string& pool);
    void add_station(const std::string& file_name, const std::string& pool);

    static constexpr int PICK_DRAWS = 2048;
    // Random records that meet the conditions, at most PICK_DRAWS draws; empty when none is met.
    // An empty pool matches every pool.
    std::shared_ptr<cAvatar> pick_avatar(std::int16_t gender, std::uint16_t classes,
                                         std::uint16_t designations, const std::string& pool) const;
    std::shared_ptr<cShip> pick_ship(std::int16_t size, std::int16_t role, const std::string& pool) const;
    std::shared_ptr<cStation> pick_station(const std::string& pool) const;
};

// The codes of a file name into a record (the parsers of cUniverse's add operations).
void parse_avatar_file_name(cAvatar& avatar, const std::string& file_name);
void parse_ship_file_name(cShip& ship, const std::string& file_name);
void parse_station_file_name(cStation& station, const std::string& file_name);

extern cUniverse unv;

}  // namespace Ivra::Vessik
