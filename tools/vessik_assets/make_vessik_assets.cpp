// make_vessik_assets: draws the sample image pools of data/+vessik: headshot/, ship/ and
// station/, one .png per entry, whose file names carry the entries' codes.
//
// Headshots (64 x 64) are a head and shoulders on a plain ground, ships (64 x 32) a wedge
// pointing right whose length grows with the size code, stations (64 x 64) a ring with spokes.
// Colours come from a hash of the file name, so every run draws the same bytes.
//
//   make_vessik_assets [REPOSITORY]
#include "rgba_png.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct cRgba {
    std::uint8_t r, g, b, a;
};

class cImage {
public:
    cImage(int width, int height, cRgba fill)
        : width(width), height(height), pixels(static_cast<size_t>(width) * height, fill) {}
    void set(int x, int y, cRgba colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = colour;
    }
    bool write(const std::string& path) { return write_rgba_png(path, width, height, pixels.data(), "make_vessik_assets"); }
    int width, height;
    std::vector<cRgba> pixels;
};

// FNV-1a of the name: the colours of an entry.
std::uint32_t name_hash(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return hash;
}

cRgba colour_of(std::uint32_t hash, int shift) {
    const auto channel = [&](int at) { return static_cast<std::uint8_t>(64 + ((hash >> ((at + shift) % 24)) & 0x7F)); };
    return {channel(0), channel(8), channel(16), 255};
}

cImage headshot(const std::string& name) {
    const std::uint32_t hash = name_hash(name);
    cImage image(64, 64, colour_of(hash, 0));
    const cRgba skin = colour_of(hash, 5), cloth = colour_of(hash, 11);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int dx = x - 32, head_dy = y - 26, body_dy = y - 70;
            if (dx * dx + head_dy * head_dy <= 14 * 14) image.set(x, y, skin);
            else if (dx * dx + body_dy * body_dy <= 28 * 28) image.set(x, y, cloth);
        }
    return image;
}

cImage ship(const std::string& name, int size) {
    const std::uint32_t hash = name_hash(name);
    cImage image(64, 32, {0, 0, 0, 0});
    const cRgba hull = colour_of(hash, 3);
    const int length = 24 + size * 9;
    for (int x = 0; x < length; ++x) {
        const int half = (length - x) * 12 / length;
        for (int y = 16 - half; y <= 16 + half; ++y) image.set(x + (64 - length) / 2, y, hull);
    }
    return image;
}

cImage station(const std::string& name) {
    const std::uint32_t hash = name_hash(name);
    cImage image(64, 64, {0, 0, 0, 0});
    const cRgba metal = colour_of(hash, 7);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int dx = x - 32, dy = y - 32, r2 = dx * dx + dy * dy;
            if ((r2 >= 22 * 22 && r2 <= 28 * 28) || r2 <= 6 * 6 || ((dx == 0 || dy == 0) && r2 <= 28 * 28))
                image.set(x, y, metal);
        }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path repository = argc > 1 ? argv[1] : "data/+vessik";
    const char* const headshots[][2] = {
        {"frontier", "#GF#DA#EW#S4#+L#-V#CLX#Ann+marie-Vance-$-The_bold.png"},
        {"frontier", "#GM#DA#EF#S2#+F#CWG#Dario-Okafor-$-The_swift.png"},
        {"core", "#GM#DT#EM#S3#-P#CTH#Jonas-Brandt.png"},
        {"core", "#GF#DA#EA#S5#+D#CBD#Elin-Sato-Ellie.png"},
    };
    const char* const ships[] = {"#cd_courier.png", "#cf_skiff.png",    "#cm_tender.png", "#cx_freighter.png",
                                 "#cz_bulk_hauler.png", "#md_sentinel.png", "#mf_lancer.png", "#mm_corvette.png",
                                 "#mx_warden.png", "#mz_bastion.png"};
    const char* const stations[] = {"outpost.png", "iron_reach.png", "the_lantern.png"};
    const std::string sizes = "dfmxz";
    bool ok = true;
    for (const auto& entry : headshots) {
        std::filesystem::create_directories(repository / "headshot" / entry[0]);
        ok = headshot(entry[1]).write((repository / "headshot" / entry[0] / entry[1]).string()) && ok;
    }
    std::filesystem::create_directories(repository / "ship" / "frontier");
    for (const char* name : ships)
        ok = ship(name, static_cast<int>(sizes.find(name[2]))).write((repository / "ship" / "frontier" / name).string()) && ok;
    std::filesystem::create_directories(repository / "station" / "core");
    for (const char* name : stations)
        ok = station(name).write((repository / "station" / "core" / name).string()) && ok;
    return ok ? 0 : 1;
}
