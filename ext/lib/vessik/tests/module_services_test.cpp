// The simulation module's services over the sample repository: words and areas, avatars,
// ships and stations, the industry lists, empty content, and the seeded golden output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "hobbin_fixture.h"
#include "random_source.h"
#include "simulation/module_vessik.h"
#include "util/strings.h"

namespace Ivra::Vessik {
namespace {

// The module reads the sample repository in place through the vessikrepo setting, so these tests
// change only the stores in memory, words and unv. SetUp() runs init() for each test, which loads
// both again after a test has overwritten them.
class ModuleServices : public ::Ivra::test::cHobbinTest {
protected:
    void SetUp() override {
        cHobbinTest::SetUp();
        add_config(std::string("vessikrepo \"") + VESSIK_REPOSITORY + "\"\n");
        _module = &_application->add_module<cModuleVessik>();
        _module->init();
    }
    // An avatar of the pool "p" that every pick of gender 1, class 1 and designation bit 1 matches.
    static std::shared_ptr<cAvatar> plain_avatar() {
        auto avatar = std::make_shared<cAvatar>();
        avatar->pool = "p", avatar->classes = 1, avatar->gender = 1;
        return avatar;
    }
    // Refers to the module that add_module() created in _application; the fixture does not own it
    // and must not delete it.
    cModuleVessik* _module = nullptr;
};

TEST_F(ModuleServices, WordsByKindAndIndex) {
    const cModuleVessik& m = *_module;
    // Kinds run from 0 to 23, so 24 is the first one past the end. It gives an empty word and a
    // count of 0 instead of an error.
    EXPECT_EQ(m.get_word(24, 0), "");
    EXPECT_EQ(m.get_word_count(24), 0u);
    const auto size = static_cast<int>(m.get_word_count(4));
    ASSERT_GT(size, 0);
    EXPECT_EQ(m.get_word(4, 0), words.surname[0]);
    EXPECT_EQ(m.get_word(4, size - 1), words.surname.back());
    // Only -1 asks for a random word. Any other index outside the list, such as the size itself or
    // -2, gives an empty string.
    for (int index : {size, -2}) EXPECT_EQ(m.get_word(4, index), "") << index;
    for (int n = 0; n < 20; ++n) {
        const std::string word = m.get_word(4, -1);
        EXPECT_NE(std::find(words.surname.begin(), words.surname.end(), word), words.surname.end()) << word;
    }
    // A random pick from an empty list must return an empty string, as there is no entry for a
    // draw to select.
    EXPECT_EQ(pick_word({}, -1), "");
}

TEST_F(ModuleServices, AreasFitTheirFieldsAndAreNewObjects) {
    using tMaker = std::shared_ptr<cArea> (cModuleVessik::*)() const;
    for (tMaker maker : {&cModuleVessik::make_compound_area, &cModuleVessik::make_fragment_area,
                         &cModuleVessik::make_place_area}) {
        const auto first = (_module->*maker)();
        // The first area is still held while the second is made, so the two cannot share an
        // address by chance and unequal pointers prove a new object.
        EXPECT_NE(first, (_module->*maker)());
        for (int n = 0; n < 30; ++n) {
            const auto area = (_module->*maker)();
            EXPECT_GT(std::strlen(area->name), 0u);
            // The limit of 14 characters is the one the name pair generators keep. Only the name
            // is required to be non-empty here; the adjective is checked for length alone.
            EXPECT_LE(std::strlen(area->name), 14u);
            EXPECT_LE(std::strlen(area->adjective), 14u);
        }
    }
}

TEST_F(ModuleServices, AvatarLookups) {
    const cModuleVessik& m = *_module;
    ASSERT_GT(m.get_avatar_count(), 1u);
    // An empty argument matches anything, so four empty ones give the first avatar of the list.
    EXPECT_EQ(m.find_avatar("", "", "", ""), unv.avatar[0]);
    EXPECT_EQ(m.get_avatar(static_cast<unsigned>(m.get_avatar_count())), nullptr);
    const auto& second = unv.avatar[1];
    EXPECT_EQ(m.get_avatar(1), second);
    // The third name is left empty as a wildcard, while both other names and the pool have to
    // match the same entry.
    EXPECT_EQ(m.find_avatar(second->names[0], second->names[1], "", second->pool), second);
    // Matching is by exact case: the same name in capitals finds nothing.
    EXPECT_EQ(m.find_avatar(Ivra::to_upper(second->names[0]), "", "", ""), nullptr);
}

TEST_F(ModuleServices, FreshPicksSpreadUsesLevelByLevel) {
    // With just two matching avatars the use counts can be followed by hand: the first two picks
    // must take one each, and the third has no unused one left.
    unv.avatar = {plain_avatar(), plain_avatar()};
    auto pick = [&] { return _module->pick_fresh_avatar(1, 1, 1, "p"); };
    const auto a = pick();
    const auto b = pick();
    EXPECT_NE(a, b);
    EXPECT_EQ(a->uses, 1u);
    EXPECT_EQ(b->uses, 1u);
    EXPECT_EQ(_module->avatarUseLevel, 1);
    const std::uint64_t before = random_draw_count();
    // Both avatars have one use at level 1, so this pick can succeed only by raising the level to
    // 2. The whole call costs exactly 256 random draws, a number that seeded results depend on.
    const auto c = pick();
    EXPECT_EQ(random_draw_count() - before, 256u);
    EXPECT_EQ(c->uses, 2u);
    EXPECT_EQ(_module->avatarUseLevel, 2);
    // The other kinds keep their own levels.
    EXPECT_EQ(_module->shipUseLevel, 1);
    EXPECT_EQ(_module->stationUseLevel, 1);
    // A first ship and a first station are still unused, so these picks succeed at level 1 and
    // leave the avatar level at 2.
    ASSERT_NE(_module->pick_fresh_ship(5, 2, ""), nullptr);
    ASSERT_NE(_module->pick_fresh_station(""), nullptr);
    EXPECT_EQ(_module->avatarUseLevel, 2);
    EXPECT_EQ(_module->shipUseLevel, 1);
    EXPECT_EQ(_module->stationUseLevel, 1);
}

TEST_F(ModuleServices, GeneratedAvatars) {
    // Genders 0, 1 and 2 are kept as given, while 3 asks for a random choice between 1 and 2.
    for (std::int16_t gender : {0, 1, 2, 3}) {
        for (int n = 0; n < 10; ++n) {
            const auto avatar = _module->generate_avatar(gender, 5);
            if (gender == 3)
                EXPECT_TRUE(avatar->gender == 1 || avatar->gender == 2);
            else
                EXPECT_EQ(avatar->gender, gender);
            // A generated avatar counts as used once from the start and belongs to no pool.
            EXPECT_EQ(avatar->uses, 1u);
            EXPECT_EQ(avatar->pool, "");
            EXPECT_EQ(avatar->sociability, 2);
            EXPECT_EQ(avatar->classes, 5);
            EXPECT_GT(std::strlen(avatar->names[0]), 0u);
            // The index is used on the next lines to read both unv.avatar and unv.avatarImages,
            // which run in parallel, so the test must stop here if it is out of range.
            ASSERT_LT(avatar->index, unv.avatar.size());
            EXPECT_EQ(avatar->image, unv.avatarImages[avatar->index]);
            // The sample has head-shots of genders 1 and 2 only; gender 0 keeps the last draw.
            if (gender != 0) {
                EXPECT_EQ(unv.avatar[avatar->index]->gender, avatar->gender);
            }
        }
    }
}

TEST_F(ModuleServices, RedrawLoopsEndAndNamesAreCut) {
    // One given name cannot give three distinct ones, and no head-shot has gender 1.
    const std::string longName(40, 'a');
    // Without a bound on the redraws this test would hang rather than fail, because no number of
    // further draws can meet the conditions set up here.
    words.maleGivenName = words.femaleGivenName = {"Bo"};
    words.surname = {longName};
    for (auto& avatar : unv.avatar) avatar->gender = 2;
    for (int n = 0; n < 20; ++n) {
        const auto avatar = _module->generate_avatar(1, 1);
        // The 40-letter surname cannot fit, so each name field has to be cut to at most 31
        // characters with its terminator still in place for strlen().
        for (const auto& field : avatar->names) EXPECT_LE(std::strlen(field), 31u);
        // When the redraws run out the last head-shot drawn is kept, so the index is valid even
        // though the gender does not match.
        EXPECT_LT(avatar->index, unv.avatar.size());
    }
}

TEST_F(ModuleServices, EmptyContentGivesEmptyResults) {
    // Only the universe is emptied; the words stay loaded, so names can still be made. An index of
    // 0 in the results below does not point at an entry here, since the lists have none.
    unv = cUniverse();
    const auto avatar = _module->generate_avatar(2, 1);
    EXPECT_EQ(avatar->index, 0u);
    EXPECT_EQ(avatar->image, "");
    EXPECT_EQ(_module->generate_ship(5, 2)->index, 0u);
    EXPECT_EQ(_module->generate_station()->index, 0u);
    EXPECT_EQ(_module->find_avatar("", "", "", ""), nullptr);
    EXPECT_EQ(_module->find_station("", ""), nullptr);
    EXPECT_TRUE(_module->find_ships("", "").empty());
    EXPECT_EQ(_module->pick_fresh_station(""), nullptr);
    // With no station to pick, the call must give up at once. Raising the level could never help
    // an empty pool, so it stays at 1.
    EXPECT_EQ(_module->stationUseLevel, 1);
}

TEST_F(ModuleServices, ShipsAndStations) {
    const cModuleVessik& m = *_module;
    // Empty name and pool match every ship, and the result keeps the order of unv.ship, as the
    // comparison of the two lists requires.
    const auto all = m.find_ships("", "");
    EXPECT_EQ(all, unv.ship);
    EXPECT_NE(&all, &unv.ship);
    EXPECT_TRUE(m.find_ships("No such ship", "").empty());
    const auto& third = unv.ship[2];
    for (const auto& ship : m.find_ships(third->name, third->pool)) EXPECT_STREQ(ship->name, third->name);
    EXPECT_EQ(m.get_ship(static_cast<unsigned>(m.get_ship_count())), nullptr);
    EXPECT_EQ(m.find_station(unv.station[1]->name, ""), unv.station[1]);
    EXPECT_EQ(m.get_station(static_cast<unsigned>(m.get_station_count())), nullptr);
    for (int n = 0; n < 40; ++n) {
        // The arguments are exclusive upper bounds: 5 allows sizes 0 to 4 and 2 allows roles 0 and
        // 1.
        const auto ship = m.generate_ship(5, 2);
        EXPECT_GE(ship->size, 0);
        EXPECT_LE(ship->size, 4);
        EXPECT_GE(ship->role, 0);
        EXPECT_LE(ship->role, 1);
        EXPECT_EQ(ship->uses, 1u);
        ASSERT_LT(ship->index, unv.ship.size());
        // The pool need not hold a ship for each of the ten pairs of size and role. The index must
        // point at a matching ship only where one exists; otherwise it just has to be in range.
        bool exists = false;
        for (const auto& pooled : unv.ship) exists |= pooled->size == ship->size && pooled->role == ship->role;
        if (exists) {
            EXPECT_EQ(unv.ship[ship->index]->size, ship->size);
            EXPECT_EQ(unv.ship[ship->index]->role, ship->role);
        }
        const auto station = m.generate_station();
        EXPECT_EQ(station->uses, 1u);
        EXPECT_LT(station->index, unv.station.size());
        EXPECT_GT(std::strlen(station->name), 0u);
    }
}

TEST_F(ModuleServices, IndustryAccess) {
    const cModuleVessik& m = *_module;
    const auto iron = m.get_substance(string_to_fourcc("IRON"));
    ASSERT_NE(iron, nullptr);
    // Both the main name and the alternative one lead to the same object.
    for (const char* name : {"Iron", "Wrought iron"}) EXPECT_EQ(m.find_substance(name), iron) << name;
    // Names are matched by exact case, and the four-letter key is not a name, so neither this text
    // nor the lower-case form finds the substance.
    EXPECT_EQ(m.find_substance("IRON"), nullptr);
    EXPECT_EQ(m.find_substance("wrought iron"), nullptr);
    EXPECT_EQ(m.find_product("Bolt"), m.get_product(string_to_fourcc("BOLT")));
    // The line above would also hold if both lookups gave null, so this one makes sure that the
    // product was really found.
    EXPECT_NE(m.find_product("Bolt"), nullptr);
    EXPECT_EQ(m.find_product("bolt"), nullptr);
    // An object reached by position and one reached by its key must be the same object, not a
    // copy.
    EXPECT_EQ(m.get_substance_at(0), m.get_substance(m.get_substance_at(0)->get_key()));
    EXPECT_EQ(m.get_substance_at(m.get_substance_count()), nullptr);
    EXPECT_EQ(m.get_reaction_at(m.get_reaction_count()), nullptr);
    EXPECT_EQ(m.get_product_at(m.get_product_count()), nullptr);
    EXPECT_NE(m.get_reaction_at(0), nullptr);
    EXPECT_NE(m.get_product_at(0), nullptr);
    // The registries' own lists, the same object each time.
    EXPECT_EQ(&m.get_substances(), &m.get_substances());
    EXPECT_EQ(&m.get_substances(), &industry_repository.substances.get_all());
    EXPECT_EQ(&m.get_substances_by_group("metals"), &m.get_substances_by_group("metals"));
    EXPECT_FALSE(m.get_substances_by_group("metals").empty());
    EXPECT_EQ(&m.get_substance_tags(), &industry_repository.substances.get_tag_names());
    EXPECT_EQ(&m.get_reactions(), &m.get_reactions());
    EXPECT_EQ(m.get_reactions().size(), m.get_reaction_count());
    EXPECT_EQ(&m.get_reaction_substances(), &industry_repository.reactions.get_reacting_substances());
    EXPECT_EQ(&m.get_products(), &industry_repository.products.get_products_sorted());
    EXPECT_EQ(&m.get_product_functions(), &industry_repository.products.get_function_list());
    // An unknown tag also gives a reference to a lasting list, the same one on both calls, so
    // callers can hold it as they would a known one.
    EXPECT_EQ(&m.get_products_by_tag("none such"), &m.get_products_by_tag("none such"));
}

// Seed 1: 20 rows of each generator.
std::string services_golden_text(const cModuleVessik& m) {
    // Seeding inside the function makes its text independent of whatever was drawn before the
    // call.
    seed_random(1);
    std::ostringstream out;
    // All the generators share one random sequence, so adding, removing or reordering a loop here
    // changes every row after that point and needs a new golden file.
    for (int n = 0; n < 20; ++n) {
        const auto a = m.generate_avatar(3, 1);
        out << "avatar " << a->gender << " | " << a->names[0] << " | " << a->names[1] << " | " << a->names[2] << " | "
            << a->index << " " << a->image << "\n";
    }
    for (int n = 0; n < 20; ++n) {
        const auto s = m.generate_ship(5, 2);
        out << "ship " << s->name << " | " << s->size << " " << s->role << " " << s->index << "\n";
    }
    for (int n = 0; n < 20; ++n) {
        const auto s = m.generate_station();
        out << "station " << s->name << " | " << s->index << "\n";
    }
    using tMaker = std::shared_ptr<cArea> (cModuleVessik::*)() const;
    // The area makers are const members with one signature, so a table of pointers can run them in
    // a fixed order with their labels.
    const std::pair<const char*, tMaker> makers[] = {{"compound", &cModuleVessik::make_compound_area},
                                                     {"fragment", &cModuleVessik::make_fragment_area},
                                                     {"place", &cModuleVessik::make_place_area}};
    for (const auto& [label, maker] : makers)
        for (int n = 0; n < 20; ++n) {
            const auto area = (m.*maker)();
            out << label << " " << area->name << " | " << area->adjective << "\n";
        }
    return out.str();
}

TEST_F(ModuleServices, GoldenWithSeedOne) {
    const std::string text = services_golden_text(*_module);
    // A second run in the same process must give the same text, which shows that the seed alone
    // decides the output and that no use counts or other state carry over.
    EXPECT_EQ(services_golden_text(*_module), text);
    const std::string path = std::string(VESSIK_TEST_DATA) + "/golden/module.txt";
    // VESSIK_WRITE_GOLDEN=1 writes the file anew after a deliberate change.
    if (std::getenv("VESSIK_WRITE_GOLDEN")) ::Ivra::test::write_text(path, text);
    // In a run that writes the file, this compares the text with what was just written; only a run
    // without the variable tests against the stored rows.
    EXPECT_EQ(::Ivra::test::read_text(path), text);
}

}  // namespace
}  // namespace Ivra::Vessik
