// The ParticleConfig script value: made by the asset, its id and path members, the missing
// asset's error, comparison and assignment.
#include <gtest/gtest.h>

#include "particle/asset_particle_config.h"
#include "particle/quen_var_particle_config.h"
#include "script/engine_script_fixture.h"
#include "values/quen_exception.h"

namespace Ivra::Ruvo::test {
namespace {

// Runs short scripts against ParticleConfig values and compares the printed result, type name
// included. One value comes from a project asset through create_script_variable; the others are
// built on id -1 and name no asset. The type is registered on the context first, then the values
// are added under the names the scripts use.
class ParticleScript : public Ivra::test::cEngineScriptTest {};

TEST_F(ParticleScript, ValuesNameTheirAssetAndCompareById) {
    const auto fire = project->add_file(hobbin, folder.write("fx/fire.ptc", "lifespan < 2 >"));
    const tQuenVarPtr value = fire->create_script_variable();
    ASSERT_TRUE(std::dynamic_pointer_cast<cQuenVarParticleConfig>(value));
    EXPECT_EQ(value->get_type_name(), "ParticleConfig");
    EXPECT_EQ(value->get_type_id(), 0x4001a1u);
    EXPECT_EQ(value->to_string(), "fx.fire");
    // One request in total covers making the value and reading its type and name.
    EXPECT_EQ(fire->get_request_count(), 1);

    register_particle_config_type(*context);
    add("fire", value);
    add("ghost", std::make_shared<cQuenVarParticleConfig>(*context, -1, VF_NONE, tQuenConstraints()));
    // VF_MUTABLE sets this value apart from ghost, since a script below assigns to it.
    add("slot", std::make_shared<cQuenVarParticleConfig>(*context, -1, VF_MUTABLE, tQuenConstraints()));
    EXPECT_EQ(run("return fire.id();"), "String r:fx.fire");
    EXPECT_EQ(run("return fire.path();"), "String " + folder.path() + "/fx/");
    EXPECT_EQ(run("ParticleConfig copy = ParticleConfig(fire); return copy == fire;"), "Boolean 1");
    EXPECT_EQ(run("return ghost != fire;"), "Boolean 1");
    EXPECT_EQ(run("slot = fire; return slot.id();"), "String r:fx.fire");
    add("lost", std::make_shared<cQuenVarParticleConfig>(*context, -1, VF_NONE, tQuenConstraints()));
    EXPECT_EQ(run("return lost.path();"), "ERROR ExceptionNullReference: Bad Resource Id ");
    // A second registration on the same context throws, so a host registers the type once per
    // context.
    EXPECT_THROW(register_particle_config_type(*context), exQuenContextDuplicate);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
