// Zone simulations: the zone file with and without a static (exact and narrowed positions, cuts
// at every byte, the count's limit), the frame's fixed steps, the draw passes, repopulating, and
// the bounded repeat.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/asset_database.h"
#include "classes/camera.h"
#include "spirit/spirit_manager_cells.h"
#include "tiled_fixture.h"
#include "world/simulation.h"
#include "world/simulation_tiled.h"

namespace Ivra::Nira::test {
namespace {

// A zone of spawn points alone that counts its steps and records its draw passes.
class cBareZone : public cnSimulation {
public:
    using cnSimulation::cnSimulation;
    // With neither a spirit manager nor a static, this zone saves its spawn points alone and
    // exercises the base class by itself.
    cnSpiritManager* get_spirit_manager() override { return nullptr; }
    cnStatic* get_static() override { return nullptr; }
    // An arbitrary value that lets a test recognise reset's result when load returns it;
    // draw_final's 11 does the same for draw.
    std::int32_t reset() override { return 7; }
    void step(float seconds) override { steps.push_back(seconds); }
    void draw_background(const cCamera2D&, std::int32_t pass, double scale, const cVector2D<double>&,
                         const cVector2D<double>&) override {
        // std::to_string prints a double with six decimals, which is why the expected text reads
        // "1.000000".
        drawn.push_back("background " + std::to_string(pass) + " " + std::to_string(scale));
    }
    std::int32_t draw_final(const cCamera2D&, std::int32_t pass, double, const cVector2D<double>&,
                            const cVector2D<double>&) override {
        drawn.push_back("final " + std::to_string(pass));
        return 11;
    }
    std::vector<float> steps;
    std::vector<std::string> drawn;
};

// Records its updates and draws into its zone's list.
class cRecordingLayer : public cnSimulationOverlayLayer {
public:
    // The list is borrowed: it must outlive every update and draw of the layer. Sharing one list
    // with the zone is what makes the order between them visible.
    cRecordingLayer(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
    void update(float dt) override { _log.push_back(_name + " update " + std::to_string(dt)); }
    void draw(const cCamera2D&, std::int32_t pass) override { _log.push_back(_name + " " + std::to_string(pass)); }

private:
    std::string _name;
    std::vector<std::string>& _log;
};

// Serves as the zone's fingerprint as well: tests compare these bytes before and after to show
// that nothing saved has changed.
std::string zone_bytes(cnSimulation& zone) {
    std::ostringstream out(std::ios::binary);
    zone.save(out);
    return out.str();
}

TEST(ZoneFile, WithoutAStaticOnlyTheSpawnBlock) {
    cBareZone zone;
    // The count takes two bytes even when it is zero.
    EXPECT_EQ(zone_bytes(zone), std::string(2, '\0')) << "no spawn points: a zero count";
    zone.add_spawn_point({{2.25, 7.5}, 9});
    // 65535 is the largest type two bytes can hold, and 0.1 has no exact float, unlike 2.25 and
    // 7.5.
    zone.add_spawn_point({{0.1, 0.1}, 65535});
    const std::string bytes = zone_bytes(zone);
    // Two bytes of count and ten for each point: two 4-byte floats and a 2-byte type, 22 in all.
    ASSERT_EQ(bytes.size(), 2u + 2 * 10);
    cBareZone back;
    // The extra bytes stand for whatever may follow in the stream; load must stop at byte 22 and
    // leave them.
    std::istringstream in(bytes + "rest", std::ios::binary);
    EXPECT_EQ(back.load(in, 0), 7) << "load ends with reset";
    EXPECT_EQ(in.tellg(), std::streampos(bytes.size())) << "nothing read past the spawn block";
    ASSERT_EQ(back.get_spawn_point_count(), 2u);
    EXPECT_EQ(back.get_spawn_point(0), tSpawnPoint({2.25, 7.5}, 9));
    // The position went through float on its way to the file, so the expected value is narrowed in
    // the same way.
    EXPECT_EQ(back.get_spawn_point(1), tSpawnPoint({double(0.1f), double(0.1f)}, 65535));
}

TEST(ZoneFile, MoreSpawnPointsThanTheCountHoldsAreRefused) {
    cBareZone zone;
    // The <= adds one point more than the limit, the smallest number that must be refused.
    for (std::size_t i = 0; i <= cnSimulation::max_spawn_points; ++i)
        zone.add_spawn_point({{1, 1}, 0});
    std::ostringstream out(std::ios::binary);
    EXPECT_THROW(zone.save(out), std::runtime_error);
    // The count has to be checked before the first byte goes out, or a refused save would leave
    // half a file behind.
    EXPECT_TRUE(out.str().empty()) << "nothing written";
}

TEST(ZoneFile, AForgedCountFailsAndTheZoneKeepsItsPoints) {
    cBareZone zone;
    zone.add_spawn_point({{3, 4}, 1});
    // Both count bytes are 0xff, so the count is 65535 in either byte order, while the 20 bytes
    // after it hold only two points. The explicit lengths build the strings by size, zero bytes
    // included.
    std::istringstream in(std::string("\xff\xff", 2) + std::string(20, '\0'), std::ios::binary);
    EXPECT_THROW(zone.load(in, 0), std::runtime_error);
    // The new points must be read in full before they replace the old ones.
    ASSERT_EQ(zone.get_spawn_point_count(), 1u);
}

TEST(ZoneSteps, FixedStepsCarryTheirOvershootAndRateZeroStepsTheFrame) {
    cBareZone fixed(nullptr, 30);
    // At 30 steps a second, 0.05 s takes a first step and leaves about 0.0167 s, still above zero,
    // so a second runs and leaves about -0.0167 s.
    fixed.update(0.05f);
    ASSERT_EQ(fixed.steps.size(), 2u);
    EXPECT_FLOAT_EQ(fixed.steps[0], 1.0f / 30);
    EXPECT_NEAR(fixed.get_step_accumulator(), 0.05 - 2.0 / 30, 1e-6);
    // The debt of -0.0167 s rises to about -0.0067 s, still not above zero, so no step is due.
    fixed.update(0.01f);
    EXPECT_EQ(fixed.steps.size(), 2u) << "the overshoot is paid back first";
    // The default rate is 0: each update makes one step as long as the frame.
    cBareZone variable;
    variable.update(0.25f);
    variable.update(0.125f);
    EXPECT_EQ(variable.steps, std::vector<float>({0.25f, 0.125f}));
    variable.update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(variable.steps.size(), 2u) << "a time that is not finite steps nothing";
}

TEST(ZoneSteps, ALongFrameRunsAtMostTheCapAndDropsWhatItStillOwes) {
    cBareZone zone(nullptr, 60);
    // Ten seconds at 60 steps a second would be 600 steps, far more than one frame may run.
    zone.update(10.0f);
    EXPECT_EQ(zone.steps.size(), std::size_t(cnSimulation::max_steps_per_frame));
    EXPECT_FLOAT_EQ(zone.get_step_accumulator(), 0) << "the rest of the long frame is not owed";
    // Were the rest still owed, this frame would run up to the cap again.
    zone.update(1.0f / 60);
    EXPECT_EQ(zone.steps.size(), std::size_t(cnSimulation::max_steps_per_frame) + 1)
        << "the next ordinary frame runs its own step only";
    cBareZone exact(nullptr, 60);
    // Just short of the cap's full time, so the last step overshoots by about 0.0001 s. That small
    // debt must survive, as only time still owed is dropped.
    exact.update(float(cnSimulation::max_steps_per_frame) / 60 - 1e-4f);
    EXPECT_EQ(exact.steps.size(), std::size_t(cnSimulation::max_steps_per_frame));
    EXPECT_LT(exact.get_step_accumulator(), 0) << "a frame within the cap keeps its overshoot";
}

TEST(ZoneDraw, BackgroundWithoutAStaticThenTheLayersInOrderThenTheFinalPass) {
    cBareZone zone;
    // Both layers write into the zone's own list, so its passes and theirs end up in one sequence.
    for (const char* name : {"first", "second"})
        zone.add_overlay_layer(std::make_shared<cRecordingLayer>(name, zone.drawn));
    EXPECT_EQ(zone.draw(cCamera2D({1, 2}, 1), 3), 11) << "the final pass's result";
    // The zone's step goes into its separate list of steps, so only the two layers' updates are
    // added here.
    zone.update(0.5f);
    EXPECT_EQ(zone.drawn, std::vector<std::string>({"background 3 1.000000", "first 3", "second 3", "final 3",
                                                    "first update 0.500000", "second update 0.500000"}));
}

// A bounded repeat whose test holds once `holds_after` steps have run.
class cCountedRepeat : public cnBoundedRepeat {
public:
    // A negative holds_after gives a test that never holds.
    cCountedRepeat(std::uint32_t limit, int holds_after) : cnBoundedRepeat(limit), _holdsAfter(holds_after) {}
    bool is_done() override {
        ++tests;
        // Compares with the steps already run, so the result depends on the test coming before
        // each step.
        return _holdsAfter >= 0 && steps >= _holdsAfter;
    }
    void step() override { ++steps; }
    int steps = 0, tests = 0;

private:
    int _holdsAfter;
};

TEST(ZoneRepeat, TrueOnlyWhenTheTestHoldsBeforeTheLimit) {
    struct Row {
        std::uint32_t limit;
        int holds_after;
        bool result;
        int steps, tests;
    };
    // With limit 3 and a test that holds after 2 steps, the tests see 0, 1 and 2 steps: three
    // tests, two steps, true. If it holds only after 3, the limit ends the loop with no further
    // test, so the result is false. A limit of 0 does not test at all.
    for (const Row& r : {Row{3, 0, true, 0, 1}, Row{3, 2, true, 2, 3}, Row{3, 3, false, 3, 3}, Row{3, -1, false, 3, 3},
                         Row{0, 0, false, 0, 0}}) {
        cCountedRepeat repeat(r.limit, r.holds_after);
        EXPECT_EQ(repeat.repeat_until_done(), r.result) << r.limit << " " << r.holds_after;
        EXPECT_EQ(repeat.steps, r.steps) << r.limit << " " << r.holds_after;
        EXPECT_EQ(repeat.tests, r.tests) << r.limit << " " << r.holds_after;
    }
}

class TiledZone : public cNiraTest {
protected:
    void SetUp() override {
        cNiraTest::SetUp();
        folder.write("tiles.tst", tiled_world_tiles);
        folder.write("objects.dov", "hero { ai { proto Tiled4D } }\nrock { ai { proto Tiled4D } }\n");
        database = std::make_shared<cnAssetDatabase>(hobbin, folder.path() + "/", "objects.dov");
    }
    void TearDown() override {
        // The database was made with the base fixture's hobbin, so the fixture lets go of it
        // before the base tears down.
        database.reset();
        cNiraTest::TearDown();
    }
    std::unique_ptr<cnSimulationTiled> zone(const tCell& size) {
        cnStaticTiledParams params{folder.path() + "/tiles.tst", 16, 2, 0, size, 0};
        return std::make_unique<cnSimulationTiled>(application.get(), hobbin, database, params);
    }
    // A zone made by its generator: floor with a rock (object id 1) at (1, 2).
    std::unique_ptr<cnSimulationTiled> made_zone() {
        auto made = zone({5, 4});
        // The generator only runs inside create, so it has to be set first.
        made->set_generator([](cnStatic& geometry) {
            auto& map = dynamic_cast<cnStaticTiled&>(geometry);
            map.reset();
            map.fill(1, 0, {0, 0});
            // Object id 1 is the rock, the second entry of objects.dov.
            map.get_object_layer().at(1, 2) = 1;
        });
        made->add_spawn_point({{2.5, 1.5}, 3});
        // Creating also spawns the object layer: the rock is there without a separate reset.
        made->create(0);
        return made;
    }
    std::shared_ptr<cnAssetDatabase> database;
};

TEST_F(TiledZone, ResetSpawnsTheObjectLayerAndSaveLoadSaveKeepsTheBytes) {
    auto made = made_zone();
    ASSERT_EQ(made->get_spirits().size(), 1u);
    // A hero that is not in the object layer, so reset has something to remove.
    made->get_spirits().spawn({0.5, 0.5}, 0);
    made->reset();
    EXPECT_EQ(made->get_spirits().size(), 1u) << "reset makes the object layer's spirits again, and only those";
    const std::string bytes = zone_bytes(*made);
    // Made at another size on purpose: the 5 by 4 has to come from the file.
    auto back = zone({2, 2});
    std::istringstream in(bytes, std::ios::binary);
    back->load(in, 0);
    EXPECT_EQ(back->get_map().get_size(), tCell(5, 4));
    EXPECT_EQ(back->get_spirits().size(), 1u);
    // Comparing bytes covers everything the file holds; the spawn point (2.5, 1.5) is exact as a
    // float, so narrowing cannot alter it.
    EXPECT_EQ(zone_bytes(*back), bytes);
}

TEST_F(TiledZone, AFileCutAtAnyByteFailsAndChangesNothing) {
    const std::string bytes = zone_bytes(*made_zone());
    auto kept = zone({3, 3});
    kept->create(0);
    kept->add_spawn_point({{1, 1}, 1});
    const std::string before = zone_bytes(*kept);
    // Every proper prefix is tried, from the empty file to one byte short. The same zone takes all
    // the failures, so damage from one cut would show at that cut.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        std::istringstream in(bytes.substr(0, cut), std::ios::binary);
        EXPECT_THROW(kept->load(in, 0), std::runtime_error) << "cut at " << cut;
        ASSERT_EQ(zone_bytes(*kept), before) << "cut at " << cut;
    }
    const std::string file = folder.write("a.zone", bytes.substr(0, bytes.size() / 2));
    try {
        kept->load_file(file, 0);
        ADD_FAILURE() << "a cut file loaded";
    } catch (const std::runtime_error& error) {
        // The stream test above has no file name to report; load_file must add the path to its
        // error.
        EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
    }
    ASSERT_TRUE(kept->save_file(folder.path() + "/b.zone"));
    std::ifstream written(folder.path() + "/b.zone", std::ios::binary);
    // A file on disk must hold the same bytes as a save to a stream, even after all the failed
    // loads.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), before);
}

}  // namespace
}  // namespace Ivra::Nira::test
