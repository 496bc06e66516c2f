// The 3D extension's asset script values (ParticleConfig, Mesh): made by their asset, the id
// and path members, the missing asset's error, comparison and assignment.
#include <gtest/gtest.h>

#include <functional>

#include "asset/quen_var_mesh.h"
#include "particle/quen_var_particle_config.h"
#include "script/engine_script_fixture.h"
#include "values/quen_exception.h"

namespace Ivra::Ruvo::test {
namespace {

// Runs one script scenario over a table of asset kinds. For each row the test writes a file, adds
// it to the project, takes the asset's script value, then registers the type and works on that
// value through small scripts whose results come back as text. The rows share one script context,
// so variable names start with the row's own name.
class AssetKindScript : public Ivra::test::cEngineScriptTest {};

struct tAssetKindCase {
    std::string name;  // of the file in fx/, and of its value's variables
    std::string extension;
    std::string content;
    std::string type_name;
    std::uint32_t type_id;
    std::function<void(cQuenContextStated&)> register_type;
    std::function<tQuenVarPtr(cQuenContextStated&, std::uint32_t)> make_empty;
};

// Instantiated per value class, this gives different constructors one signature that fits
// make_empty in the table.
template <class T>
tQuenVarPtr make_empty_value(cQuenContextStated& context, std::uint32_t flags) {
    return std::make_shared<T>(context, -1, flags, tQuenConstraints());
}

TEST_F(AssetKindScript, ValuesNameTheirAssetAndCompareById) {
    const std::vector<tAssetKindCase> cases{
        {"fire", ".ptc", "lifespan < 2 >", "ParticleConfig", 0x4001a1u, register_particle_config_type,
         make_empty_value<cQuenVarParticleConfig>},
        {"ship", ".pqm", "", "Mesh", 0x4001a0u, register_mesh_type, make_empty_value<cQuenVarMesh>},
    };
    for (const auto& kind : cases) {
        SCOPED_TRACE(kind.type_name);
        const std::string& name = kind.name;
        const auto asset = project->add_file(hobbin, folder.write("fx/" + name + kind.extension, kind.content));
        const tQuenVarPtr value = asset->create_script_variable();
        EXPECT_EQ(value->get_type_name(), kind.type_name);
        EXPECT_EQ(value->get_type_id(), kind.type_id);
        EXPECT_EQ(value->to_string(), "fx." + name);
        EXPECT_EQ(asset->get_request_count(), 1);

        // Comes before the scripts, which name the type both in a declaration and as a
        // constructor.
        kind.register_type(*context);
        add(name, value);
        add(name + "_ghost", kind.make_empty(*context, VF_NONE));
        add(name + "_slot", kind.make_empty(*context, VF_MUTABLE));
        EXPECT_EQ(run("return " + name + ".id();"), "String r:fx." + name);
        EXPECT_EQ(run("return " + name + ".path();"), "String " + folder.path() + "/fx/");
        // For the first row this runs: ParticleConfig fire_copy = ParticleConfig(fire); return
        // fire_copy == fire; so a separately constructed value must compare equal.
        EXPECT_EQ(run(kind.type_name + " " + name + "_copy = " + kind.type_name + "(" + name + "); return " + name +
                      "_copy == " + name + ";"),
                  "Boolean 1");
        EXPECT_EQ(run("return " + name + "_ghost != " + name + ";"), "Boolean 1");
        EXPECT_EQ(run(name + "_slot = " + name + "; return " + name + "_slot.id();"), "String r:fx." + name);
        // The ghost was never given an asset, so no id follows the colon in the message.
        EXPECT_EQ(run("return " + name + "_ghost.path();"), "ERROR ExceptionNullReference: Bad Resource Id ");
        // A second registration in the same context throws, so a row registers its type just once
        // before this.
        EXPECT_THROW(kind.register_type(*context), exQuenContextDuplicate);
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
