// Fuzzes the 2D extension's definition readers: the first byte picks the format (modulo 6), the
// rest is Dov text of a sprite file (0), one cell's tag string (1), Dov text of a tileset file (2),
// an object's type and behaviour definition (3), an object list (4) or a world file (5), whose
// zones are each made current when all are small enough for the fuzzer's memory cap. A tileset has no graphics
// service and a folder that does not exist, so no image is opened; the object list's database
// has an asset manager that knows no asset. Bad input must end in an exception or a logged
// "ASSERT: " line.
#include <glog/logging.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "assets/asset_database.h"
#include "dov_reader.h"
#include "platform_fuzz_support.h"
#include "spirit/spirit_ai_feet.h"
#include "spirit/spirit_ai_platformer.h"
#include "spirit/spirit_type.h"
#include "sprite/sprite.h"
#include "tiles/tileset.h"
#include "world/world_map_tiled.h"

using namespace Ivra;
using namespace Ivra::Nira;

namespace {

// Whether every zone asks for a map the fuzzer's memory cap allows.
bool world_zones_small(const cDovValue& zones) {
    for (const auto& [key, zone] : zones) {
        if (!zone.is_aggregate())
            continue;
        const cDovValue size = zone.get(cDovValue("size"), cDovValue());
        if (size.is_aggregate() && size.size() > 1 &&
            (size.at(cDovValue(0)).to_integer() > 64 || size.at(cDovValue(1)).to_integer() > 64))
            return false;
        if (zone.get(cDovValue("layers"), cDovValue(1)).to_integer() > 4)
            return false;
    }
    return true;
}

void fuzz_world(std::string_view text) {
    fuzz::cPlatform& platform = fuzz::platform();
    platform.write("world.dov", std::string(text));
    cnWorldMapTiled world(platform.hobbin, platform.folder.string() + "/", "fuzz", "world.dov");
    const cDovValue& data = world.get_world_data();
    const cDovValue zones = data.is_aggregate() ? data.get(cDovValue("Zones"), cDovValue()) : cDovValue();
    if (!zones.is_aggregate() || !world_zones_small(zones))
        return;
    world.set_avatar_type("hero");
    for (const auto& [key, zone] : zones) {
        try {
            world.set_zone(key.to_string());
            world.update(0.01f);
        } catch (const std::exception&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FLAGS_minloglevel = google::GLOG_FATAL;  // the logged faults are expected; writing them is slow
    fuzz::platform();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        if (data[0] % 6 == 5) {
            fuzz_world(text);
        } else if (data[0] % 6 == 4) {
            fuzz::cPlatform& platform = fuzz::platform();
            platform.write("objects.dov", std::string(text));
            const cnAssetDatabase database(platform.hobbin, platform.folder.string() + "/", "objects.dov");
            const auto count = std::uint32_t(database.get_object_type_count());
            for (std::uint32_t id = 0; id <= count; ++id)
                for (const int filter : {0, 1, 2, 3})
                    (void)database.get_object_type(id, (filter & 1) != 0, (filter & 2) != 0);
        } else if (data[0] % 6 == 0) {
            const cnSprite sprite(dov_parse_string_quietly(text, "fuzz.spt"));
        } else if (data[0] % 6 == 2) {
            const cnTileset tileset(nullptr, dov_parse_string_quietly(text, "fuzz.tst"), "/nonexistent-nira-fuzz/");
            for (const auto& tile : tileset.get_tiles())
                tile->draw({0, 0}, {-3, 7}, 0xFF, 16, cColor(1, 1, 1, 1), 2.5f, nullptr);
        } else if (data[0] % 6 == 3) {
            const cDovValue definition = dov_parse_string_quietly(text, "fuzz.dov");
            const cnSpiritType type("fuzz", definition, nullptr, nullptr);
            const cnSpiritAiPhysicsPlatformer platformer(nullptr, nullptr, definition);
            const cnSpiritAiPhysicsWithFeet feet(nullptr, nullptr, definition);
        } else {
            tSpriteActions actions;
            for (const char* definition : {"frames 4", "frames 20"}) {
                auto action = std::make_unique<cnSpriteAction>(definition[7] == '4' ? "walk" : "run",
                                                               dov_parse_string_quietly(definition));
                actions[action->get_id()] = std::move(action);
            }
            cnSpriteTile tile;
            tile.parse_tags(text, actions);
        }
    } catch (const std::exception&) {
    }
    return 0;
}
