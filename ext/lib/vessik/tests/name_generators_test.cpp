// The name generators: their patterns, length limits, draw order and the golden names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "random_source.h"
#include "words.h"

namespace Ivra::Vessik {
namespace {

// The distinct results of a generator over many seeds.
template <typename Make>
std::set<std::string> ng_outcomes(Make make, int seeds = 3000) {
    std::set<std::string> seen;
    // Reseeding before each call makes the set repeatable, and 3000 seeds leave room for rare
    // branches: one taken once in 15 draws should turn up about 200 times.
    for (int seed = 1; seed <= seeds; ++seed) {
        seed_random(static_cast<std::uint32_t>(seed));
        seen.insert(make());
    }
    return seen;
}

TEST(NameGenerators, SurnamesGlueAndJoin) {
    cWordLists lists;
    lists.surname = {"Donald"};
    lists.fullNoun = {"Donald"};
    // A "$" at the end of a prefix glues it to the surname: the sign is dropped and the next
    // letter made small, so "Mac$" and "Donald" give "Macdonald". "Van " has no sign and leaves
    // the capital alone.
    lists.surnamePrefix = {"Mac$", "Van "};
    const auto glued = ng_outcomes([&] { return lists.make_surname(); });
    EXPECT_TRUE(glued.count("Macdonald"));
    EXPECT_TRUE(glued.count("Van Donald"));
    EXPECT_TRUE(glued.count("Donald-Donald"));
    EXPECT_FALSE(glued.count("MacDonald"));
    for (const auto& name : glued)
        EXPECT_EQ(name.find('$'), std::string::npos) << name;

    lists = cWordLists();
    lists.surname = {"Hill"};
    // "Hill" and "lock" put together would have three l's in a row; one is dropped, which gives
    // "Hillock". The loop below checks that no result, joined ones included, keeps all three.
    lists.surnameSuffix = {"lock"};
    const auto suffixed = ng_outcomes([&] { return lists.make_surname(); });
    EXPECT_TRUE(suffixed.count("Hillock"));
    EXPECT_TRUE(suffixed.count("Hill-Hillock"));
    for (const auto& name : suffixed)
        EXPECT_EQ(name.find("Hilll"), std::string::npos) << name;
}

TEST(NameGenerators, GivenNamesByGender) {
    cWordLists lists;
    lists.femaleGivenName = {"Ann", "Bea"};
    lists.femaleNickname = {"Annie", "Bee"};
    lists.maleGivenName = {"Al"};
    lists.maleNickname = {"Ally"};
    // Only gender 2 reads the male lists; 0, 1 and 3 all read the female ones.
    for (std::int16_t gender : {0, 1, 2, 3}) {
        for (int n = 0; n < 8; ++n) {
            std::string given, nickname;
            lists.make_given_name(gender, given, nickname);
            if (gender == 2)
                EXPECT_EQ(given + nickname, "AlAlly");
            else
                EXPECT_TRUE(given + nickname == "AnnAnnie" || given + nickname == "BeaBee") << given;
        }
    }
}

TEST(NameGenerators, PairsShareTheirStem) {
    cWordLists lists;
    lists.prefix = {"Zor"};
    lists.midfix1 = {"ak"};
    lists.suffixNoun = {"ia"};
    lists.suffixAdj = {"ian"};
    const auto pairs = ng_outcomes([&] {
        std::string name, adjective;
        lists.make_compound_name_pair(name, adjective);
        return name + "/" + adjective;
    });
    // Both words share the stem "Zorak" and differ only in the suffix, "ia" for the name and "ian"
    // for the adjective.
    EXPECT_TRUE(pairs.count("Zorakia/Zorakian"));

    lists = cWordLists();
    lists.letters = {"O", "X"};
    const auto fragments = ng_outcomes([&] {
        std::string name, adjective;
        lists.make_fragment_name_pair(name, adjective);
        EXPECT_EQ(name, adjective);
        return name;
    });
    // Two letters are joined and the second is made small, so "O" and "X" give four pairs. An
    // empty result is possible too, and callers have to expect it.
    EXPECT_EQ(fragments, (std::set<std::string>{"", "Oo", "Ox", "Xo", "Xx"}));

    // Plurals are read at the professions' index; past their end they are empty.
    lists = cWordLists();
    lists.professions = {"Miner", "Pilot"};
    lists.professionsPlural = {"Miners"};
    lists.locations = {"Pit"};
    const auto places = ng_outcomes([&] {
        std::string name, adjective;
        lists.make_place_name_pair(name, adjective);
        return name + "/" + adjective;
    });
    // The name takes the plural and the adjective the singular of the same profession. Index 0
    // gives "Miners" and "Miner"; index 1 has no plural, so the name ends after "of " while the
    // adjective is still "Pilot".
    EXPECT_TRUE(places.count("Pit of Miners/Miner"));
    EXPECT_TRUE(places.count("Pit of /Pilot"));
}

// Every compound attempt draws six raw values after its row, whichever row it is.
TEST(NameGenerators, CompoundAttemptsDrawSixRawValues) {
    cWordLists lists;
    // One-letter words keep the results short enough for the first attempt to be accepted, and the
    // count worked out below has room for only one attempt.
    for (cWordLists::List* list : {&lists.prefix, &lists.letters, &lists.fullNoun, &lists.fullAdjective,
                                   &lists.midfix1, &lists.midfix2, &lists.suffixNoun, &lists.suffixAdj})
        *list = {"a"};
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        seed_random(seed);
        // The values of this seed are recorded first and the same seed is then replayed, so the
        // draws the generator will see are known in advance. At most 16 of the 24 are needed.
        int draws[24];
        for (int& draw : draws)
            draw = random_draw();
        int used = 0;
        // Each test consumes one value, and a hit consumes more, which moves all later tests
        // along. If draws[0] is a multiple of 15, the next test reads draws[2] instead of
        // draws[1].
        if (draws[used++] % 15 == 0) ++used;
        if (draws[used++] % 24 == 0) ++used;
        // One value for the row and the six raw ones. With no hit anywhere the total is 1 + 1 + 7
        // + 1 + 1 = 11; with all four hits it is 16.
        used += 7;
        if (draws[used++] % 15 == 0) used += 2;
        if (draws[used++] % 24 == 0) ++used;
        // Puts the generator back at the start of the recorded sequence; without this it would go
        // on from the 25th value and the prediction would not apply.
        seed_random(seed);
        const std::uint64_t before = random_draw_count();
        std::string name, adjective;
        lists.make_compound_name_pair(name, adjective);
        ASSERT_EQ(random_draw_count() - before, static_cast<std::uint64_t>(used)) << seed;
    }
}

TEST(NameGenerators, LimitsAttemptsAndEmptyLists) {
    cWordLists sample;
    sample.load(VESSIK_REPOSITORY "/words.txt");
    seed_random(7);
    // The limits differ by use: 30 characters for ships and stations, 31 for surnames and
    // epithets, 14 for both halves of a name pair.
    for (int n = 0; n < 300; ++n) {
        EXPECT_LE(sample.make_ship_name().size(), 30u);
        EXPECT_LE(sample.make_station_name().size(), 30u);
        EXPECT_LE(sample.make_surname().size(), 31u);
        EXPECT_LE(sample.make_epithet().size(), 31u);
        std::string name, adjective;
        sample.make_compound_name_pair(name, adjective);
        EXPECT_LE(std::max(name.size(), adjective.size()), 14u);
        sample.make_fragment_name_pair(name, adjective);
        EXPECT_LE(std::max(name.size(), adjective.size()), 14u);
        sample.make_place_name_pair(name, adjective);
        EXPECT_LE(std::max(name.size(), adjective.size()), 14u);
    }

    // Entries that never fit: 1,000 attempts, the last one cut.
    cWordLists long_words;
    cWordLists& w = long_words;
    // Every list holds a single 40-letter word, longer than any of the limits, so no attempt can
    // be accepted.
    for (cWordLists::List* list :
         {&w.maleGivenName, &w.maleNickname, &w.femaleGivenName, &w.femaleNickname, &w.surname,
          &w.surnamePrefix, &w.surnameSuffix, &w.fullNoun, &w.fullAdjective, &w.letters, &w.prefix,
          &w.midfix1, &w.midfix2, &w.suffixNoun, &w.suffixAdj, &w.locations, &w.cityPrefix,
          &w.citySuffix, &w.professions, &w.professionsPlural, &w.artifacts, &w.artifactsAdj,
          &w.adjectives, &w.animals})
        *list = {std::string(40, 'w')};
    const std::uint64_t before = random_draw_count();
    std::string given, nickname;
    long_words.make_given_name(1, given, nickname);
    // An attempt costs one draw, as the given name and the nickname share an index, so 1,000
    // attempts make 1,000 draws.
    EXPECT_EQ(random_draw_count() - before, 1000u);
    EXPECT_EQ(given.size(), 31u);
    EXPECT_EQ(nickname.size(), 31u);
    EXPECT_EQ(long_words.make_ship_name().size(), 30u);
    EXPECT_EQ(long_words.make_station_name().size(), 30u);
    std::string name, adjective;
    long_words.make_place_name_pair(name, adjective);
    EXPECT_EQ(name.size(), 14u);

    // The object is const, so this also needs the generators to leave their lists unchanged. Empty
    // lists must give empty parts and not an invalid access.
    const cWordLists empty;
    empty.make_given_name(2, given, nickname);
    EXPECT_EQ(given + nickname, "");
    // The result is npos when the surname is empty or made of hyphens alone, which is all that the
    // join can leave without words.
    EXPECT_EQ(empty.make_surname().find_first_not_of("-"), std::string::npos);
    // Only the patterns' own texts are left.
    EXPECT_EQ(empty.make_epithet().find_first_not_of("The 's"), std::string::npos);
    // The argument is a set of characters, not a phrase: this accepts any mix of the letters of
    // "The", spaces, the apostrophe and "s", in any order.
    EXPECT_EQ(empty.make_station_name().find_first_not_of("The 's"), std::string::npos);
    empty.make_compound_name_pair(name, adjective);
    EXPECT_EQ((name + adjective).find_first_not_of(" -'"), std::string::npos);
    empty.make_fragment_name_pair(name, adjective);
    EXPECT_EQ(name + adjective, "");
}

// Seed 1 and the sample words: 40 of every generator in a fixed order.
std::string ng_golden_names() {
    cWordLists lists;
    lists.load(VESSIK_REPOSITORY "/words.txt");
    // Seeded after the words are loaded, directly before the rows, so the sequence starts at the
    // first generator call.
    seed_random(1);
    std::ostringstream out;
    for (int row = 0; row < 40; ++row) {
        std::string given, nickname, name, adjective;
        // The row number modulo 4 runs through genders 0 to 3, so both the male and the female
        // lists are covered ten times over or more.
        lists.make_given_name(static_cast<std::int16_t>(row % 4), given, nickname);
        out << "given " << given << " | " << nickname << "\n";
        out << "surname " << lists.make_surname() << "\n";
        out << "epithet " << lists.make_epithet() << "\n";
        out << "ship " << lists.make_ship_name() << "\n";
        out << "station " << lists.make_station_name() << "\n";
        lists.make_compound_name_pair(name, adjective);
        out << "compound " << name << " | " << adjective << "\n";
        lists.make_fragment_name_pair(name, adjective);
        out << "fragment " << name << " | " << adjective << "\n";
        lists.make_place_name_pair(name, adjective);
        out << "place " << name << " | " << adjective << "\n";
    }
    return out.str();
}

TEST(NameGenerators, GoldenNames) {
    const std::string path = IVRA_TEST_DATA_DIR "/golden/names.txt";
    const std::string names = ng_golden_names();
    // VESSIK_WRITE_GOLDEN=1 writes the file anew after a deliberate change.
    if (std::getenv("VESSIK_WRITE_GOLDEN"))
        std::ofstream(path, std::ios::binary) << names;
    // The writing stream above is a temporary that closes at the end of its statement, so the file
    // is complete before it is opened here. Binary mode on both sides keeps line ends from being
    // converted.
    std::ifstream in(path, std::ios::binary);
    // A golden file that cannot be opened stops the test here with its path, instead of showing up
    // as a difference from an empty text.
    ASSERT_TRUE(in) << path;
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(names, golden.str());
}

}  // namespace
}  // namespace Ivra::Vessik
