// cModuleVessik: avatars, ships and stations: lookups, picks spread over the pool by use
// level, and newly generated records.
#include <cstring>

#include "simulation/module_vessik.h"
#include "random_source.h"

namespace Ivra {

using namespace Vessik;

namespace {

// Bound of the redraw loops that wait for a distinct name or a matching image.
constexpr int UNV_REDRAWS = 1000;
// Draws a fresh pick makes at most before it settles for the last record.
constexpr int UNV_FRESH_DRAWS = 256;

// Gives 0..bound-1. The bound must not be 0, as that would divide by zero; callers pass constants
// or the size of a list they have found not empty.
unsigned unv_draw(unsigned bound) { return static_cast<unsigned>(random_draw()) % bound; }

// The text into a name field, cut to its 31 characters.
void unv_set_field(char (&field)[NAME_FIELD_SIZE], const std::string& text) {
    std::memset(field, 0, NAME_FIELD_SIZE);
    std::strncpy(field, text.c_str(), NAME_FIELD_SIZE - 1);
}

// An empty wanted text matches everything, which lets the find methods treat each argument as an
// optional filter. Otherwise the whole text must be equal, including case. The two overloads serve
// the character fields and the string members.
bool unv_matches(const std::string& wanted, const char* field) { return wanted.empty() || wanted == field; }
bool unv_matches(const std::string& wanted, const std::string& field) { return wanted.empty() || wanted == field; }

// A drawn record is taken while it is used less than the level; after the last draw the last
// record drawn is taken regardless. The taken record's uses become the new level.
template <typename Record, typename Pick>
std::shared_ptr<Record> unv_fresh_pick(std::int32_t& level, Pick pick) {
    std::shared_ptr<Record> result;
    for (int n = 0; n < UNV_FRESH_DRAWS; ++n) {
        // The test stands before the draw, so the first pass always draws and the record of the
        // 256th draw is never tested. The uses are widened to 64 bits so that the comparison with
        // the signed level is a signed one.
        if (result && static_cast<std::int64_t>(result->uses) < level)
            break;
        result = pick();
    }
    // The count is raised in the pool's own record, so later picks see it. From level 1, an unused
    // record is taken and the level stays 1. Once all candidates have one use, the draws run out,
    // the last is taken at 2 uses, and level 2 then admits those with 1. The level can also fall:
    // at 3, taking an unused record sets it to 1. An empty result leaves it alone.
    if (result)
        level = static_cast<std::int32_t>(++result->uses);
    return result;
}

template <typename Record>
std::shared_ptr<Record> unv_at(const std::vector<std::shared_ptr<Record>>& records, unsigned index) {
    return index < records.size() ? records[index] : nullptr;
}

// One given name and its nickname; gender 0 draws female or male for each name.
void unv_given_name(std::int16_t gender, std::string& given, std::string& nickname) {
    const auto use = gender == 0 ? static_cast<std::int16_t>(unv_draw(2) + 1) : gender;
    words.make_given_name(use, given, nickname);
}

// N when a draw of the bound gives 0, else G.
const std::string& unv_either(unsigned bound, const std::string& nickname, const std::string& given) {
    // Returns a reference to one of its arguments, so they must outlive the use. Callers pass
    // members of tUnvNames and copy the result into a string. A bound of 3 gives the nickname one
    // time in three.
    return unv_draw(bound) == 0 ? nickname : given;
}

// Entries with the same index in g and n come from one unv_given_name() call and belong together.
struct tUnvNames {
    std::string g[3], n[3], surname;

    // One time in four the second pair is used, otherwise the first, and then either half of the
    // pair with equal chance. The first nickname thus comes up 3 times in 8 and the second 1 in 8.
    std::string called() const {
        return unv_draw(4) == 0 ? unv_either(2, n[1], g[1]) : unv_either(2, n[0], g[0]);
    }
};

// The three name fields from the given names, nicknames and surname.
void unv_compose(cAvatar& avatar, const tUnvNames& s) {
    // One roll of 0..99 chooses the form, and the limits below are cumulative: 2, 2, 12, 17, 33,
    // 31, 2 and 1 percent in order. A form whose names don't fit is passed over for the next that
    // does. A roll of 1 with three names too long but two short enough gives the two-name form,
    // and with neither fitting a single name.
    const unsigned w = unv_draw(100);
    // The 3 covers two spaces and the closing zero. In a field of 32, given names of 28 characters
    // together pass and fill 30 with their spaces; 29 together fail. Only the given names are
    // measured, so longer nicknames are left to the cut in unv_set_field().
    const bool threeFit = s.g[0].size() + s.g[1].size() + s.g[2].size() + 3 < NAME_FIELD_SIZE;
    const bool twoFit = s.g[0].size() + s.g[1].size() + 2 < NAME_FIELD_SIZE;
    std::string first, second, third;
    if (w <= 1 && threeFit) {
        first = s.g[0] + " " + s.g[1] + " " + s.g[2], second = s.surname, third = s.called();
    } else if (w <= 3 && threeFit) {
        // Each draw has its own statement, last name first, which fixes the order of the random
        // draws. Within one joined expression the order would be up to the compiler.
        const std::string x3 = unv_either(3, s.n[2], s.g[2]);
        const std::string x2 = unv_either(3, s.n[1], s.g[1]);
        const std::string x1 = unv_either(3, s.n[0], s.g[0]);
        first = x1 + " " + x2 + " " + x3, second = s.surname, third = unv_either(4, s.n[1], s.n[0]);
    } else if (w <= 15 && twoFit) {
        first = s.g[0] + " " + s.g[1], second = s.surname, third = s.called();
    } else if (w <= 32 && twoFit) {
        const std::string x2 = unv_either(3, s.n[1], s.g[1]);
        const std::string x1 = unv_either(3, s.n[0], s.g[0]);
        first = x1 + " " + x2, second = s.surname, third = unv_either(4, s.n[1], s.n[0]);
    } else if (w <= 65) {
        first = unv_either(3, s.n[0], s.g[0]), second = s.surname;
    } else if (w <= 96) {
        first = s.g[0], second = s.surname, third = s.n[0];
    } else if (w <= 98) {
        first = s.g[0];
        // The nickname is left out when it equals the given name, so the two fields don't repeat
        // each other.
        if (unv_draw(3) == 0 && s.n[0] != s.g[0])
            third = s.n[0];
    } else {
        first = s.surname;
    }
    // All three fields are written whatever the form, so parts the form doesn't set end up as
    // empty text.
    unv_set_field(avatar.names[0], first);
    unv_set_field(avatar.names[1], second);
    unv_set_field(avatar.names[2], third);
}

}  // namespace

std::size_t cModuleVessik::get_avatar_count() const { return unv.avatar.size(); }

// The pointer is to the pool's own record, so a change made through it is seen by later lookups
// and picks. An index at or past the count gives an empty pointer.
std::shared_ptr<cAvatar> cModuleVessik::get_avatar(unsigned index) const { return unv_at(unv.avatar, index); }

// Gives the first match in pool order. With all four texts empty that is the first avatar.
std::shared_ptr<cAvatar> cModuleVessik::find_avatar(const std::string& first, const std::string& second,
                                                    const std::string& third, const std::string& pool) const {
    for (const auto& avatar : unv.avatar)
        if (unv_matches(first, avatar->names[0]) && unv_matches(second, avatar->names[1]) &&
            unv_matches(third, avatar->names[2]) && unv_matches(pool, avatar->pool))
            return avatar;
    return nullptr;
}

std::shared_ptr<cAvatar> cModuleVessik::pick_avatar(std::int16_t gender, std::uint16_t classes,
                                                    std::uint16_t designations, const std::string& pool) const {
    return unv.pick_avatar(gender, classes, designations, pool);
}

// Each redraw repeats the same filters. The method is not const because it moves avatarUseLevel;
// pick_avatar() leaves that level alone.
std::shared_ptr<cAvatar> cModuleVessik::pick_fresh_avatar(std::int16_t gender, std::uint16_t classes,
                                                          std::uint16_t designations, const std::string& pool) {
    return unv_fresh_pick<cAvatar>(avatarUseLevel, [&] { return unv.pick_avatar(gender, classes, designations, pool); });
}

// The new avatar is not added to the pool. Gender 3 is settled here as 1 or 2 for the whole
// record, while 0 stays on the record and lets each given name be drawn as 1 or 2 separately.
std::shared_ptr<cAvatar> cModuleVessik::generate_avatar(std::int16_t gender, std::int16_t classes) const {
    auto avatar = std::make_shared<cAvatar>();
    avatar->uses = 1;
    avatar->gender = gender == 3 ? static_cast<std::int16_t>(unv_draw(2) + 1) : gender;
    avatar->classes = static_cast<std::uint16_t>(classes);
    avatar->sociability = 2;

    tUnvNames names;
    unv_given_name(avatar->gender, names.g[0], names.n[0]);
    // The n == 0 part forces the first draw, and after that only a repeat of an earlier given name
    // causes another. The limit ends the wait when the word lists offer no different name, and the
    // repeat is then kept.
    for (int n = 0; n < UNV_REDRAWS && (n == 0 || names.g[1] == names.g[0]); ++n)
        unv_given_name(avatar->gender, names.g[1], names.n[1]);
    for (int n = 0; n < UNV_REDRAWS && (n == 0 || names.g[2] == names.g[0] || names.g[2] == names.g[1]); ++n)
        unv_given_name(avatar->gender, names.g[2], names.n[2]);
    names.surname = words.make_surname();
    unv_compose(*avatar, names);
    // Comes after unv_compose(), which writes all three fields and would otherwise overwrite the
    // epithet. One avatar in eight gets it in place of the third name.
    if (unv_draw(8) == 0)
        unv_set_field(avatar->names[2], words.make_epithet());

    // With an empty pool there is no record to borrow an image from, and a bound of 0 must not
    // reach unv_draw(), so the index and image keep their defaults.
    if (!unv.avatar.empty()) {
        const auto count = static_cast<unsigned>(unv.avatar.size());
        avatar->index = unv_draw(count);
        // Starts at 1 because the draw above counts as the first. If none of the 1000 draws has
        // the wanted gender, the last one is kept.
        for (int n = 1; n < UNV_REDRAWS && unv.avatar[avatar->index]->gender != avatar->gender; ++n)
            avatar->index = unv_draw(count);
        avatar->image = unv.avatarImages[avatar->index];
    }
    return avatar;
}

std::size_t cModuleVessik::get_ship_count() const { return unv.ship.size(); }

std::shared_ptr<cShip> cModuleVessik::get_ship(unsigned index) const { return unv_at(unv.ship, index); }

// Collects every match in pool order, unlike the avatar and station searches, which stop at the
// first. No match gives an empty list, and two empty texts give the whole pool.
std::vector<std::shared_ptr<cShip>> cModuleVessik::find_ships(const std::string& name, const std::string& pool) const {
    std::vector<std::shared_ptr<cShip>> found;
    for (const auto& ship : unv.ship)
        if (unv_matches(name, ship->name) && unv_matches(pool, ship->pool))
            found.push_back(ship);
    return found;
}

std::shared_ptr<cShip> cModuleVessik::pick_ship(std::int16_t size, std::int16_t role, const std::string& pool) const {
    return unv.pick_ship(size, role, pool);
}

std::shared_ptr<cShip> cModuleVessik::pick_fresh_ship(std::int16_t size, std::int16_t role, const std::string& pool) {
    return unv_fresh_pick<cShip>(shipUseLevel, [&] { return unv.pick_ship(size, role, pool); });
}

std::shared_ptr<cShip> cModuleVessik::generate_ship(std::int16_t size, std::int16_t role) const {
    auto ship = std::make_shared<cShip>();
    ship->uses = 1;
    // Role 2 becomes 0 or 1, and size 5 on the next line becomes 0..4. Other values are stored as
    // given.
    ship->role = role == 2 ? static_cast<std::int16_t>(unv_draw(2)) : role;
    ship->size = size == 5 ? static_cast<std::int16_t>(unv_draw(5)) : size;
    unv_set_field(ship->name, words.make_ship_name());
    if (!unv.ship.empty()) {
        const auto count = static_cast<unsigned>(unv.ship.size());
        ship->index = unv_draw(count);
        // Looks for a pool ship with both the same size and the same role. If the redraws run out,
        // the last index drawn stands even without a match. Unlike generate_avatar(), this stores
        // just the index and no image name.
        for (int n = 0; n < UNV_REDRAWS; ++n) {
            const cShip& drawn = *unv.ship[ship->index];
            if (drawn.size == ship->size && drawn.role == ship->role)
                break;
            ship->index = unv_draw(count);
        }
    }
    return ship;
}

std::size_t cModuleVessik::get_station_count() const { return unv.station.size(); }

std::shared_ptr<cStation> cModuleVessik::get_station(unsigned index) const { return unv_at(unv.station, index); }

// Gives the first station that passes both filters, or an empty pointer if none does.
std::shared_ptr<cStation> cModuleVessik::find_station(const std::string& name, const std::string& pool) const {
    for (const auto& station : unv.station)
        if (unv_matches(name, station->name) && unv_matches(pool, station->pool))
            return station;
    return nullptr;
}

std::shared_ptr<cStation> cModuleVessik::pick_station(const std::string& pool) const { return unv.pick_station(pool); }

std::shared_ptr<cStation> cModuleVessik::pick_fresh_station(const std::string& pool) {
    return unv_fresh_pick<cStation>(stationUseLevel, [&] { return unv.pick_station(pool); });
}

// Any pool station may lend its index, since there is nothing to match as with ships and avatars.
// Like the other generated records, the station starts with one use and stays outside the pool.
std::shared_ptr<cStation> cModuleVessik::generate_station() const {
    auto station = std::make_shared<cStation>();
    station->uses = 1;
    unv_set_field(station->name, words.make_station_name());
    if (!unv.station.empty())
        station->index = unv_draw(static_cast<unsigned>(unv.station.size()));
    return station;
}

}  // namespace Ivra
