// make_vessik_assets: draws the sample image pools of data/+vessik: headshot/, ship/ and
// station/, one .png per entry, whose file names carry the entries' codes, and the ship patterns
// of primitive/base/, primitive/trim/ and primitive/detail/ (0.png to 31.png each).
//
// Headshots (64 x 64) are a head and shoulders on a plain ground, ships (64 x 32) a wedge
// pointing right whose length grows with the size code, stations (64 x 64) a ring with spokes.
// Colours come from a hash of the file name, so every run draws the same bytes. Patterns are
// 128 x 128 white shapes on transparent ground: hulls and wings (base), stripes and fins (trim),
// windows and emblems (detail), four families a table, each in eight proportions.
//
// The substance icon atlases industry/iconDiffuse.png and industry/iconSpec.png (256 x 256) hold
// the warnings in the top left 128 x 64 pixels (cells of an 8 x 8 cut, four a row, a white
// diamond numbered 0 to 7 in the order of the substances' warnings) and
// the icons below (cells of a 4 x 4 cut, a white disc numbered by its cell, row * 4 + column);
// the specular atlas holds only the discs' highlights. White takes the tint of the draw.
//
//   make_vessik_assets [REPOSITORY]
#include "rgba_png.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// u, v in -1..1 (v down); k in 0..7 sets the proportions of the family.
bool base_inside(int family, int k, double u, double v) {
    const double au = std::fabs(u), av = std::fabs(v);
    switch (family) {
    case 0: {  // an elliptic hull, slimmer with k
        const double w = 0.25 + 0.06 * k;
        return u * u / 0.81 + v * v / (w * w) <= 1;
    }
    case 1: {  // a wedge hull pointing up, with a square stern
        const double half = (0.3 + 0.05 * k) * (v + 0.9) / 1.8;
        return v >= -0.9 && v <= 0.9 && au <= half;
    }
    case 2: {  // swept wings either side of the centre line
        const double sweep = 0.2 + 0.08 * k;
        return au <= 0.95 && av <= 0.12 + 0.1 * (k % 3) && std::fabs(v - sweep * au + 0.2) <= 0.22;
    }
    default:  // a diamond, wider with k
        return au / (0.35 + 0.08 * k) + av / 0.9 <= 1;
    }
}

bool trim_inside(int family, int k, double u, double v) {
    const double au = std::fabs(u);
    switch (family) {
    case 0: {  // horizontal stripes, 1 to 4 of them
        const int bands = 1 + k % 4;
        const double pitch = 1.6 / bands, at = std::fmod(v + 0.8 + 8, pitch);
        return au <= 0.7 - 0.05 * k && v >= -0.8 && v <= 0.8 && at <= pitch * (0.3 + 0.05 * (k / 4));
    }
    case 1: {  // two fins at the stern
        const double height = 0.3 + 0.07 * k;
        const double x = au - 0.45, y = v - 0.9;
        return x >= 0 && x <= 0.45 && y <= 0 && -y <= height * (1 - x / 0.45);
    }
    case 2:  // a chevron
        return au <= 0.8 && std::fabs(v - 0.8 * au + 0.2 - 0.05 * k) <= 0.08 + 0.02 * (k % 4);
    default: {  // an outline of an ellipse
        const double w = 0.3 + 0.07 * k, d = u * u / 0.81 + v * v / (w * w);
        return d <= 1 && d >= 0.7;
    }
    }
}

bool detail_inside(int family, int k, double u, double v) {
    const double au = std::fabs(u), av = std::fabs(v);
    switch (family) {
    case 0: {  // a column of 2 to 5 windows
        const int count = 2 + k % 4;
        const double pitch = 1.6 / count, radius = pitch * (0.25 + 0.04 * (k / 4));
        const double at = std::fmod(v + 0.8 + 8, pitch) - pitch / 2;
        return v >= -0.8 && v <= 0.8 && u * u + at * at <= radius * radius;
    }
    case 1: {  // a star of 4 to 11 points
        const double points = 4 + k, angle = std::atan2(v, u), r = std::sqrt(u * u + v * v);
        const double wave = 0.5 + 0.5 * std::cos(points * angle);
        return r <= 0.35 + 0.5 * wave;
    }
    case 2: {  // a ring emblem with a dot
        const double r = std::sqrt(u * u + v * v), width = 0.1 + 0.03 * k;
        return std::fabs(r - 0.6) <= width || r <= 0.15;
    }
    default:  // a cross, thicker with k
        return (au <= 0.1 + 0.03 * k && av <= 0.85) || (av <= 0.1 + 0.03 * k && au <= 0.85);
    }
}

cImage pattern(int table, int index) {
    cImage image(128, 128, {0, 0, 0, 0});
    const int family = index % 4, k = index / 4;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const double u = (x + 0.5) / 64 - 1, v = (y + 0.5) / 64 - 1;
            const bool inside = table == 0   ? base_inside(family, k, u, v)
                                : table == 1 ? trim_inside(family, k, u, v)
                                             : detail_inside(family, k, u, v);
            if (inside) image.set(x, y, {255, 255, 255, 255});
        }
    return image;
}

// Digits of 3 x 5 dots, rows from the top, the high bit of each row at the left.
constexpr std::uint8_t ATLAS_DIGITS[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// The number centred on (cx, cy), dots of `dot` pixels.
void atlas_number(cImage& image, int number, int cx, int cy, int dot, cRgba colour) {
    const std::string text = std::to_string(number);
    const int width = static_cast<int>(text.size()) * 4 * dot - dot, left = cx - width / 2, top = cy - 5 * dot / 2;
    for (std::size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column)
                if (ATLAS_DIGITS[text[i] - '0'][row] & (4 >> column))
                    for (int y = 0; y < dot; ++y)
                        for (int x = 0; x < dot; ++x)
                            image.set(left + (static_cast<int>(i) * 4 + column) * dot + x, top + row * dot + y, colour);
}

cImage icon_atlas(bool specular) {
    cImage image(256, 256, {0, 0, 0, 0});
    const cRgba white = {255, 255, 255, 255}, ink = {40, 40, 40, 255};
    // The substances ask for warning cells (0, 0) to (3, 0), then (0, 1) to (3, 1).
    for (int cell = 0; cell < 8 && !specular; ++cell) {
        const int left = (cell % 4) * 32, top = (cell / 4) * 32;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (std::abs(x - 16) + std::abs(y - 16) <= 14) image.set(left + x, top + y, white);
        atlas_number(image, cell, left + 16, top + 18, 2, ink);
    }
    for (int cell = 4; cell < 16; ++cell) {
        const int left = (cell % 4) * 64, top = (cell / 4) * 64;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int dx = x - 32, dy = y - 32, hx = x - 22, hy = y - 22;
                if (!specular && dx * dx + dy * dy <= 28 * 28) image.set(left + x, top + y, white);
                if (specular && hx * hx + hy * hy <= 8 * 8) image.set(left + x, top + y, white);
            }
        if (!specular)
            atlas_number(image, cell, left + 32, top + 32, 3, ink);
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
    const char* const tables[] = {"base", "trim", "detail"};
    for (int table = 0; table < 3; ++table) {
        const std::filesystem::path folder = repository / "primitive" / tables[table];
        std::filesystem::create_directories(folder);
        for (int index = 0; index < 32; ++index)
            ok = pattern(table, index).write((folder / (std::to_string(index) + ".png")).string()) && ok;
    }
    std::filesystem::create_directories(repository / "industry");
    ok = icon_atlas(false).write((repository / "industry" / "iconDiffuse.png").string()) && ok;
    ok = icon_atlas(true).write((repository / "industry" / "iconSpec.png").string()) && ok;
    return ok ? 0 : 1;
}
