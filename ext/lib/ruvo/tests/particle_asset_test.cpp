// The particle configuration asset: which file it reads, one read however often it is asked,
// the configuration kept through unloading, and a failed read tried again.
#include <gtest/gtest.h>

#include "particle/asset_particle_config.h"
#include "ruvo_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// The tests write small particle files into the fixture's folder, register them through a manifest
// or the project, and ask the resulting asset for its configuration. Reading is deferred until
// get_config() is called, so a test can rewrite a file between calls and tell from the lifespan
// value whether it was read again. A successful result sticks, while a failed one does not.
class ParticleAsset : public cRuvoTest {
protected:
    std::shared_ptr<crAssetParticleConfig> particle_asset(const std::string& id) {
        return assets().get_asset<crAssetParticleConfig>(id, false);
    }
};

// Three situations: fire has both extensions, smoke only the .dov file, and ghost is declared
// without either. The lifespans 9, 2 and 4 all differ, so the value read reveals which file was
// opened.
TEST_F(ParticleAsset, PtcIsPreferredOverDovAndEitherIsFound) {
    folder.write("fx/fire.dov", "lifespan < 9 >");
    project->add_file(hobbin, folder.write("fx/fire.ptc", "lifespan < 2 >"));
    folder.write("fx/smoke.dov", "lifespan < 4 >");
    folder.write("fx.man", "smoke { type PTC path \"fx/\" }\nghost { type PTC }\n");
    assets().add_manifest_file(folder.path(), "fx.man");

    ASSERT_TRUE(particle_asset("fx.fire"));
    EXPECT_EQ(particle_asset("fx.fire")->get_file(), folder.path() + "/fx/fire.ptc");
    EXPECT_FLOAT_EQ(particle_asset("fx.fire")->get_config()->lifespan_base, 2);
    ASSERT_TRUE(particle_asset("smoke"));
    EXPECT_FLOAT_EQ(particle_asset("smoke")->get_config()->lifespan_base, 4);
    ASSERT_TRUE(particle_asset("ghost"));
    EXPECT_EQ(particle_asset("ghost")->get_file(), "");
    // A declared entry with no file still yields an asset; the error comes only when its
    // configuration is requested. An undeclared id, checked next, gives no asset at all.
    EXPECT_ANY_THROW(particle_asset("ghost")->get_config());
    EXPECT_FALSE(particle_asset("nothing"));
}

TEST_F(ParticleAsset, ReadOnceAndKeptThroughUnloadAndReload) {
    const auto asset = std::static_pointer_cast<crAssetParticleConfig>(
        project->add_file(hobbin, folder.write("fire.ptc", "lifespan < 2 >")));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->get_type_hash(), hash64("PTC"));
    const auto first = asset->get_config();
    folder.write("fire.ptc", "lifespan < 7 >");  // not read again
    EXPECT_EQ(asset->get_config(), first);
    // The loader is joined before reload() so that the two steps do not overlap. Afterwards the
    // configuration must be the same object as before, still holding 2 and not the 7 now on disk.
    asset->hard_load();
    asset->join_loader();
    asset->reload();
    EXPECT_EQ(asset->get_config(), first);
    EXPECT_FLOAT_EQ(asset->get_config()->lifespan_base, 2);
}

// The first text has colors but no lifespan, which is a required key. The same asset object is
// then asked again after the file is corrected, so the failure must not have been stored as its
// result.
TEST_F(ParticleAsset, AFailedReadLeavesNothingAndIsTriedAgain) {
    const auto asset = std::static_pointer_cast<crAssetParticleConfig>(
        project->add_file(hobbin, folder.write("bad.ptc", "colors < red >")));
    try {
        asset->get_config();
        ADD_FAILURE() << "built without a lifespan";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "key does not exist");
    }
    folder.write("bad.ptc", "lifespan < 3 >");
    EXPECT_FLOAT_EQ(asset->get_config()->lifespan_base, 3);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
