// The universe pools: file-name codes, loading the pool folders and the filtered picks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "random_source.h"
#include "universe.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik {
namespace {

using test::count_lines;

// Checks how image file names become avatars, ships and stations, and how a universe loads them
// from pool folders and picks among them. The parser tests work on names alone; this helper starts
// from a fresh avatar, so whatever a name does not set shows its default. The loading tests use a
// scratch folder tree, the repository's sample pools and a missing folder. Picks draw from the
// shared random source, and their filters are built so that at most one entry fits.
cAvatar uv_avatar(const std::string& file) {
    cAvatar avatar;
    parse_avatar_file_name(avatar, file);
    return avatar;
}

TEST(UniverseFileNames, AvatarDirectivesAndFields) {
    // Directives stand between "#" signs and the rest is the name. There "-" separates the four
    // fields, "+" becomes a hyphen and "_" a space, and the letter after either is made a capital.
    const cAvatar a = uv_avatar("#GF#DA#EW#S4#+L#-V#CLX#Ann+marie-Vance-$-The_bold.png");
    EXPECT_EQ(a.gender, 1);
    EXPECT_EQ(a.designation, 0);
    EXPECT_EQ(a.element, 2);
    EXPECT_EQ(a.sociability, 3);
    EXPECT_EQ(a.traits[2], 1);
    EXPECT_EQ(a.traits[3], -1);
    EXPECT_EQ(a.traits[0] + a.traits[1] + a.traits[4] + a.traits[8], 0);
    // Each letter after the C sets one bit: L is bit 0 and X is bit 12.
    EXPECT_EQ(a.classes, (1u << 0) | (1u << 12));
    EXPECT_STREQ(a.names[0], "Ann-Marie");
    EXPECT_STREQ(a.names[1], "Vance");
    EXPECT_STREQ(a.names[2], "");
    EXPECT_STREQ(a.names[3], "The Bold");

    const cAvatar plain = uv_avatar("jo_smith.png");
    EXPECT_STREQ(plain.names[0], "Jo Smith");
    EXPECT_EQ(plain.element + plain.designation + plain.gender, 0);
    EXPECT_EQ(plain.sociability, 2);
    // A field keeps 31 characters at most.
    EXPECT_STREQ(uv_avatar(std::string(40, 'a') + ".png").names[0], ("A" + std::string(30, 'a')).c_str());
    // Sociability: "1" is 0, "6" and above and below "1" are 5; "$" only empties fields 2 and 3.
    struct { const char* file; int sociability; const char* fields[4]; } cases[] = {
        {"#S1x.png", 0, {"X", "", "", ""}},
        {"#s6$-$-$-$.png", 5, {"$", "", "", "$"}},
        {"#S0a,b-c.png", 5, {"A.B", "C", "", ""}},
        {"#GM", 2, {"", "", "", ""}},
        {"#", 2, {"#", "", "", ""}},
    };
    for (const auto& c : cases) {
        const cAvatar avatar = uv_avatar(c.file);
        EXPECT_EQ(avatar.sociability, c.sociability) << c.file;
        for (int field = 0; field < 4; ++field)
            EXPECT_STREQ(avatar.names[field], c.fields[field]) << c.file << " " << field;
    }
}

TEST(UniverseFileNames, BadCodesAreReportedAndSkipped) {
    cDovLogCapture log;
    const cAvatar a = uv_avatar("#Q1#EZ#Dx#GQ#+s#-q#CLy#Bob.png");
    // The reports quote the file name from its start, not from the directive at fault.
    EXPECT_EQ(count_lines(log, "ASSERT: Unrecognized avatar # directive #Q1#EZ"), 1);
    EXPECT_TRUE(log.contains(" Unrecognized Element Z in #Q1#EZ"));
    EXPECT_TRUE(log.contains(" Unrecognized Designation x in "));
    EXPECT_TRUE(log.contains(" Unrecognized Gender Q in "));
    EXPECT_TRUE(log.contains("WARNING: Unrecognized boost code s on "));
    EXPECT_TRUE(log.contains("WARNING: Unrecognized deboost code q on "));
    EXPECT_TRUE(log.contains("WARNING: Unrecognized class code y on "));
    // The unknown y is dropped, but the L before it still counts.
    EXPECT_EQ(a.classes, 1u);
    EXPECT_STREQ(a.names[0], "Bob");
    // A class list without its closing "#" ends with the name.
    EXPECT_EQ(uv_avatar("#CLAB").classes, 7u);
}

TEST(UniverseFileNames, ShipsAndStations) {
    struct { const char* file; int role, size; const char* name; } cases[] = {
        {"#mz_hauler.png", 1, 4, " hauler"},
        {"#CD,scout_one.png", 0, 0, ".scout one"},
        {"#qq+lancer.png", 1, 2, "+lancer"},
        {"warden_of_io.png", 1, 2, "Warden of io"},
        {"#m", 1, 2, "#m"},
    };
    // A ship code is "#" and two letters in either case, role then size, and the rest is the name:
    // "#mz_hauler" gives role 1, size 4 and " hauler". Unknown letters are cut off too but leave
    // the defaults 1 and 2, while "#m" is too short for a code and stays a name. Unlike in
    // avatars, "+" is kept.
    for (const auto& c : cases) {
        cShip ship;
        parse_ship_file_name(ship, c.file);
        EXPECT_EQ(ship.role, c.role) << c.file;
        EXPECT_EQ(ship.size, c.size) << c.file;
        EXPECT_STREQ(ship.name, c.name) << c.file;
    }
    cStation station;
    parse_station_file_name(station, "#deep_" + std::string(40, 'x') + ".png");
    // "#deep " takes 6 of the 31 characters, which leaves 25 for the x's.
    EXPECT_EQ(std::string(station.name), "#deep " + std::string(25, 'x'));
}

// Empty image files in pool folders under a scratch repository.
class UvRepository {
public:
    // The process id keeps test runs at the same time out of each other's folders.
    UvRepository() : _root(std::filesystem::temp_directory_path() / ("vessik_uv_" + std::to_string(getpid()))) {}
    // Runs on an early return from a failed ASSERT as well, so no folder is left behind.
    ~UvRepository() { std::filesystem::remove_all(_root); }
    void add(const std::string& path) {
        std::filesystem::create_directories((_root / path).parent_path());
        std::ofstream(_root / path) << "";
    }
    std::string root() const { return _root.string(); }

private:
    std::filesystem::path _root;
};

TEST(Universe, LoadsPoolsAndPicks) {
    UvRepository repository;
    repository.add("headshot/alpha/#GF#CL#Ann.png");
    repository.add("headshot/alpha/notes.txt");
    repository.add("headshot/beta/#GM#DC#CX#Bo.png");
    repository.add("headshot/.hidden/#GM#CX#Hid.png");
    repository.add("ship/beta/#mz_hauler.png");
    repository.add("ship/gamma/#cd_drone.png");
    repository.add("station/alpha/outpost.png");
    cUniverse universe;
    cDovLogCapture log;
    universe.load(repository.root());
    // Counts raw folder entries: ".", "..", alpha, beta and .hidden. The hidden one is counted but
    // gives no pool and no avatar.
    EXPECT_TRUE(log.contains("found 5 things in " + repository.root() + "/headshot"));
    EXPECT_TRUE(log.contains("found 4 things in " + repository.root() + "/ship"));
    // One list serves all three kinds, and a pool found under several of them appears once.
    EXPECT_EQ(universe.pools, (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(universe.find_pool("gamma"), 2);
    EXPECT_EQ(universe.find_pool("delta"), -1);
    ASSERT_EQ(universe.avatar.size(), 2u);
    EXPECT_EQ(universe.avatarImages[1], "beta/#GM#DC#CX#Bo.png");
    EXPECT_EQ(universe.avatar[1]->image, universe.avatarImages[1]);
    EXPECT_EQ(universe.avatar[1]->index, 1u);
    EXPECT_EQ(universe.avatarTextures, (std::vector<std::int32_t>{-1, -1}));
    EXPECT_EQ(universe.ship.size(), 2u);
    EXPECT_EQ(universe.shipImages.size(), 2u);
    EXPECT_EQ(universe.station.size(), 1u);
    EXPECT_STREQ(universe.station[0]->name, "Outpost");

    seed_random(3);
    EXPECT_EQ(universe.pick_avatar(3, 0xFFFF, 0xFFFF, "beta"), universe.avatar[1]);
    // The arguments are masks for gender, classes and designation: 1 asks for female, class L and
    // designation 0.
    EXPECT_EQ(universe.pick_avatar(1, 1, 1, ""), universe.avatar[0]);
    EXPECT_EQ(universe.pick_avatar(2, 0xFFFF, 1, ""), nullptr);  // the male one is a child
    const std::uint64_t before = random_draw_count();
    EXPECT_EQ(universe.pick_avatar(3, 0, 0xFFFF, ""), nullptr);
    // A pick that finds nothing uses exactly 2048 draws; changing that number shifts what later
    // picks from the same seed give.
    EXPECT_EQ(random_draw_count() - before, 2048u);
    // The size comes first, with 5 for any, then the role, with 2 for any.
    EXPECT_EQ(universe.pick_ship(5, 0, ""), universe.ship[1]);
    EXPECT_EQ(universe.pick_ship(4, 2, "beta"), universe.ship[0]);
    EXPECT_EQ(universe.pick_ship(4, 0, ""), nullptr);
    EXPECT_EQ(universe.pick_station("alpha"), universe.station[0]);
    EXPECT_EQ(universe.pick_station("beta"), nullptr);
}

TEST(Universe, TheSamplePools) {
    cUniverse universe;
    cDovLogCapture log;
    universe.load(VESSIK_REPOSITORY);
    EXPECT_EQ(count_lines(log, "WARNING: ") + count_lines(log, "ASSERT: "), 0);
    // Two pool folders, with "." and "..".
    EXPECT_TRUE(log.contains("found 4 things in " VESSIK_REPOSITORY "/headshot"));
    EXPECT_EQ(universe.pools, (std::vector<std::string>{"core", "frontier"}));
    ASSERT_EQ(universe.avatar.size(), 4u);
    EXPECT_EQ(universe.ship.size(), 10u);
    EXPECT_EQ(universe.station.size(), 3u);
    std::set<int> sizes_and_roles;
    for (const auto& ship : universe.ship)
        sizes_and_roles.insert(ship->role * 10 + ship->size);
    // Sizes stay below 10, so role 1 with size 4 gives 14 and no two pairs collide: ten keys mean
    // ten different ships.
    EXPECT_EQ(sizes_and_roles.size(), 10u);
    const auto ann = universe.pick_avatar(1, 1u << 12, 1, "frontier");
    ASSERT_NE(ann, nullptr);
    EXPECT_STREQ(ann->names[0], "Ann-Marie");
}

TEST(Universe, EmptyPools) {
    cUniverse universe;
    cDovLogCapture log;
    universe.load("/nonexistent");
    // A folder that cannot be opened counts 0, without even "." and "..", and loading goes on.
    EXPECT_TRUE(log.contains("found 0 things in /nonexistent/station"));
    EXPECT_EQ(universe.pick_avatar(3, 0xFFFF, 0xFFFF, ""), nullptr);
    EXPECT_EQ(count_lines(log, "ASSERT: No avatars found in vessik headshoot pool"), 1);
    EXPECT_EQ(universe.pick_ship(5, 2, ""), nullptr);
    EXPECT_EQ(universe.pick_station(""), nullptr);
}

}  // namespace
}  // namespace Ivra::Vessik
