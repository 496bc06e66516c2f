// make_ui_assets: draws the default interface textures into data/+ivra/ui/assets/.
//
// Boxes (buttons in three states, dropdown parts, text field, frame, bauble) are 16 x 16 with a
// border and a bevel at the edges and a flat colour from 0.3 to 0.7 of each side, the part that
// widgets stretch; scroll bars take their button and nugget lengths from the 16 pixel width.
// sliderBar is a 16 x 8 groove, sliderNugget a 16 x 16 knob. The two fade masks are grey ramps:
// leftToRightFade (256 x 16) has grey = column, clockwiseFade (256 x 256) grey = 255 x the
// clockwise angle from the top / 360.
//
//   make_ui_assets [FOLDER]
#include "rgba_png.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct cRgba {
    std::uint8_t r, g, b, a;
};

class cImage {
public:
    cImage(int width, int height) : width(width), height(height), pixels(static_cast<size_t>(width) * height) {}
    cRgba& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    bool write(const std::string& path) { return write_rgba_png(path, width, height, pixels.data(), "make_ui_assets"); }
    int width, height;
    std::vector<cRgba> pixels;
};

std::uint8_t shade(int value) { return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// How far a pixel lies inside the flat centre: 0 on the border ring, rising to 1 at 0.3 of the side.
double depth(int i, int side) {
    const double f = (i + 0.5) / side;
    const double from_edge = f < 0.5 ? f : 1 - f;
    return from_edge >= 0.3 ? 1.0 : from_edge / 0.3;
}

// A bevelled box: the top and left edges lit by light, the bottom and right by shadow (swapped
// when sunken); border pixels are dark; the centre is the flat colour.
cImage box(int width, int height, cRgba flat, int light, bool sunken) {
    cImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            cRgba& p = image.at(x, y);
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
                p = {shade(flat.r / 3), shade(flat.g / 3), shade(flat.b / 3), 255};
                continue;
            }
            const double inside = std::min(depth(x, width), depth(y, height));
            const bool lit = (x + y < (width + height) / 2) != sunken;
            const int delta = static_cast<int>((1 - inside) * light) * (lit ? 1 : -1);
            p = {shade(flat.r + delta), shade(flat.g + delta), shade(flat.b + delta), flat.a};
        }
    }
    return image;
}

// A disc of the colour with a soft edge, on transparent.
cImage disc(int side, cRgba colour) {
    cImage image(side, side);
    const double centre = side / 2.0, radius = side / 2.0 - 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            const double alpha = d <= radius - 1 ? 1 : d >= radius ? 0 : radius - d;
            image.at(x, y) = {colour.r, colour.g, colour.b, shade(static_cast<int>(alpha * colour.a))};
        }
    return image;
}

cImage left_to_right_fade() {
    cImage image(256, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x) image.at(x, y) = {shade(x), shade(x), shade(x), 255};
    return image;
}

cImage clockwise_fade() {
    const double pi = std::acos(-1.0);
    cImage image(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Clockwise from the top on a y-down screen.
            double angle = std::atan2(x + 0.5 - 128, 128 - (y + 0.5)) * 180 / pi;
            if (angle < 0) angle += 360;
            const std::uint8_t grey = shade(static_cast<int>(255 * angle / 360));
            image.at(x, y) = {grey, grey, grey, 255};
        }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = std::string(argc > 1 ? argv[1] : "data/+ivra/ui/assets") + "/";
    const cRgba button{120, 128, 140, 255}, pressed{90, 96, 108, 255}, highlight{150, 160, 176, 255};
    const cRgba dropdown{70, 76, 86, 240}, field{30, 32, 36, 255}, panel{44, 48, 56, 220};
    struct {
        const char* name;
        cImage image;
    } outputs[] = {
        {"buttonUnpressed", box(16, 16, button, 40, false)},
        {"buttonPressed", box(16, 16, pressed, 40, true)},
        {"buttonHighlight", box(16, 16, highlight, 40, false)},
        {"dropdown", box(16, 16, dropdown, 20, true)},
        {"dropdownUnpressed", box(16, 16, {110, 124, 140, 255}, 40, false)},
        {"dropdownPressed", box(16, 16, {84, 96, 110, 255}, 40, true)},
        {"dropdownHighlight", box(16, 16, {140, 158, 178, 255}, 40, false)},
        {"textfieldBackground", box(16, 16, field, 30, true)},
        {"frame", box(16, 16, panel, 24, false)},
        {"bauble", disc(16, {220, 224, 232, 255})},
        {"sliderBar", box(16, 8, field, 30, true)},
        {"sliderNugget", box(16, 16, highlight, 50, false)},
        {"leftToRightFade", left_to_right_fade()},
        {"clockwiseFade", clockwise_fade()},
    };
    for (auto& output : outputs)
        if (!output.image.write(folder + output.name + ".png")) return 1;
    return 0;
}
