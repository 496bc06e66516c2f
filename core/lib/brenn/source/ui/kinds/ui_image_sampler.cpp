// cUIImageSampler: loading and fitting its picture, following the cursor, its draw and the
// resampling of the square.
#include "ui/kinds/ui_image_sampler.h"

#include <algorithm>
#include <utility>

#include "api/quen_var_widget.h"
#include "graphics/graphics_groups.h"
#include "services/api_input.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_dov.h"
#include "ui/widget/ui_widget_text.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Turns a picture file into a colour and square picker. load_image reads the bitmap, makes the
// texture from it and has _fit work out the rectangle that the picture covers inside the widget.
// update maps the cursor through that rectangle to a bitmap pixel and stores its colour and the
// square's centre in _sample, while the wheel changes _range. draw scales _sample and _range back
// to widget units for the outline, and sample_to_bitmap reads the same two in bitmap pixels. Both
// therefore show no square until a cursor has been over the loaded picture.
cUIImageSampler::Range read_range(const cDovValue& definition) {
    cUIImageSampler::Range range = cUIImageSampler::default_range();
    const cDovValue list = ui_member(definition, "Range", cDovValue());
    // List entries fill these in order, and a short list keeps the defaults for the rest. A
    // "Range" of 64 and 8 gives range 64, range_min 8 and the default range_max of 256; entries
    // after the third are ignored.
    std::int16_t* fields[] = {&range.range, &range.range_min, &range.range_max};
    if (list.is_aggregate())
        for (std::size_t i = 0; i < list.size() && i < 3; ++i) *fields[i] = list.entry(i).second.to_short();
    range.range_step = ui_member(definition, "RangeStep", range.range_step).to_short();
    return range;
}

// The centre of a square of side range on an axis of the picture: kept half a side from the
// edges, or the middle when the picture is narrower than the square.
long long centre_on_axis(long long picked, std::int16_t range, long long extent) {
    // For range 128 and extent 1000, half is 64 and the centre stays within 64 to 935, so a pick
    // at 10 becomes 64.
    const long long half = range / 2;
    // With extent 100 and range 128 the upper bound would be 35, below the lower bound of 64, so
    // the middle, 50, is returned. This test also keeps std::clamp's rule that the low bound must
    // not exceed the high one.
    if (extent - half - 1 < half) return extent / 2;
    return std::clamp(picked, half, extent - half - 1);
}

}  // namespace

const cUIImageSampler::Range& cUIImageSampler::default_range() {
    static const Range range{128, 16, 256, 16};
    return range;
}

cUIImageSampler::cUIImageSampler(const UIInternalParam& param, const std::string& image_file, const Range& range,
                                 const UIFlags& flags)
    : iUI(param, flags, IMAGESAMPLER), _range(range.range), _limits(range) {
    // The result is not checked: a failed load leaves a working widget without a picture, and a
    // later load_image may still supply one.
    load_image(image_file);
}

cUIImageSampler::cUIImageSampler(const UIExternalParam& param)
    : iUI(param, IMAGESAMPLER), _limits(read_range(param.definition)) {
    // Set here and not in the initializer list because _range is declared before _limits and would
    // be initialized first, from a _limits not yet read.
    _range = _limits.range;
    load_image(ui_member(param.definition, "ImageFile", "").to_string());
}

cUIImageSampler::~cUIImageSampler() {
    // Without an owner or a graphics service there is nothing to free through, and a _texture of
    // -1 means none was made.
    cApiGraphics* graphics = _owner ? _owner->get_graphics() : nullptr;
    if (graphics && _texture != -1) graphics->textures->free(_texture);
}

bool cUIImageSampler::load_image(const std::string& path) {
    // Stored before any check, so get_image_file reports the last path asked for, even when the
    // load fails and the former picture stays.
    _image_file = path;
    cApiGraphics* graphics = _owner ? _owner->get_graphics() : nullptr;
    if (!graphics) return false;
    const cLoadFlagScope load_flag(*graphics);
    if (path.empty() || !file_exists(path) || !graphics->textures->is_supported_extension(get_extension(path)))
        return false;
    std::unique_ptr<cBitmap> bitmap = graphics->load_bitmap(path);
    if (!bitmap) return false;
    // Replaced once the new bitmap exists, so a failed read keeps the old one. _fit reads _bitmap
    // and must come after this.
    _bitmap = std::move(bitmap);
    _fit();
    // The old sample counted pixels of the previous picture. Resetting it hides the square until
    // the cursor next picks a pixel of the new one.
    _sample = {-1, -1};
    if (_bitmap->pixel_count() > 0) {
        // The new picture goes into the texture already made, which keeps its id.
        _texture = graphics->textures->create_from_bitmap(*_bitmap, 1, 0, 1, _texture, nullptr);
    } else if (_texture != -1) {
        // An empty picture has no texture to show.
        graphics->textures->free(std::exchange(_texture, -1));
    }
    return true;
}

void cUIImageSampler::_fit() {
    // Cleared first, so the early return below leaves a zero size, which _has_picture takes as no
    // picture.
    _fit_offset = _fit_size = {0, 0};
    const long long width = get_width();
    const long long height = get_height();
    if (!_bitmap || _bitmap->pixel_count() == 0 || width <= 0 || height <= 0) return;
    // Picture pixels per widget unit on each axis. The axis with the larger ratio fills the
    // widget, and the other is shrunk and centred.
    const double rx = static_cast<double>(_bitmap->get_width()) / static_cast<double>(width);
    const double ry = static_cast<double>(_bitmap->get_height()) / static_cast<double>(height);
    if (ry < rx) {
        // A 400x200 picture in a 200x200 widget has rx 2 and ry 1, so h is 200 * 1 / 2 = 100, the
        // size 200x100 and the offset (0, 50).
        const auto h = static_cast<long long>(static_cast<double>(height) * ry / rx);
        _fit_size = {width, h};
        _fit_offset = {0, (height - h) / 2};
    } else {
        // A 200x400 picture in the same widget gives w = 100 and the offset (50, 0). Equal ratios
        // also come here and fill the widget with no offset.
        const auto w = static_cast<long long>(static_cast<double>(width) * rx / ry);
        _fit_size = {w, height};
        _fit_offset = {(width - w) / 2, 0};
    }
}

// The size test also covers a fit truncated to nothing: a 10000x10 picture in a 100x100 widget
// gets a height of 0.1, cut to 0. update and draw rely on this test before they divide by the
// fitted size or the bitmap's size.
bool cUIImageSampler::_has_picture() const { return _bitmap && _fit_size.x > 0 && _fit_size.y > 0; }

void cUIImageSampler::update(const UIUpdateParam& param) {
    iUI::update(param);
    const cApiInput* input = _owner->get_input();
    if (!param.active || !has_focus() || !_has_picture() || !input) return;
    const cVector2D<long long> local = param.cursor - get_top_left();
    const double fx = static_cast<double>(local.x - _fit_offset.x) / static_cast<double>(_fit_size.x);
    const double fy = static_cast<double>(local.y - _fit_offset.y) / static_cast<double>(_fit_size.y);
    // Outside the fitted picture the last colour and sample stay, and the wheel and the press are
    // ignored. A fraction of exactly 0 counts as outside, while 1 is still inside.
    if (!(fx > 0 && fx <= 1 && fy > 0 && fy <= 1)) return;
    const long long bw = _bitmap->get_width();
    const long long bh = _bitmap->get_height();
    // Scaling by bw - 1 makes a fraction of 1 land on the last pixel: with bw 101, fx 0.5 gives
    // pixel 50 and fx 1 gives 100.
    const long long px = std::clamp(static_cast<long long>(static_cast<double>(bw - 1) * fx), 0LL, bw - 1);
    const long long py = std::clamp(static_cast<long long>(static_cast<double>(bh - 1) * fy), 0LL, bh - 1);
    _colour = _bitmap->get_pixel(px, py);
    _sample = {centre_on_axis(px, _range, bw), centre_on_axis(py, _range, bh)};
    // Input 3 shrinks the square and input 4 grows it; the size test covers both indexes.
    if (param.inputs.size() > 4) {
        if (input->is_pressed(param.inputs[3]))
            _range = std::max<std::int16_t>(static_cast<std::int16_t>(_range - _limits.range_step), _limits.range_min);
        if (input->is_pressed(param.inputs[4])) {
            // The square may grow to range_max or to the shorter side less one step, whichever is
            // smaller. For a 200x300 picture with the default limits the cap is min(256, 200 - 16)
            // = 184, so growing from 176 stops at 184 and not 192.
            const long long cap = std::min<long long>(_limits.range_max, std::min(bw, bh) - _limits.range_step);
            _range = static_cast<std::int16_t>(std::min<long long>(_range + _limits.range_step, cap));
        }
    }
    if (input->is_pressed(param.inputs[0])) {
        // Reached with the cursor over the picture and after _colour and _sample were set, so
        // whoever handles the event reads this frame's pick.
        static const std::uint64_t pressed_id = hash64("ImageSamplerPressed");
        send_ui_event(pressed_id, *this);
        trigger();
    }
}

void cUIImageSampler::draw(const UIDrawParam& param) {
    if (param.graphics && _texture != -1 && _has_picture()) {
        cApiGraphics& graphics = *param.graphics;
        const cVector2D<long long> corner = get_top_left() + _fit_offset;
        const cTextureClip clip(_texture, -1, 0, 0, 1, 1, cTextureClip::default_sub_zone(), 0);
        graphics.draw2d->draw_clip(corner, _fit_size, clip, cColor(1, 1, 1, 1), cDrawOptions::plain());
        if (_sample.x >= 0 && _sample.y >= 0) {
            const long long bw = _bitmap->get_width();
            const long long bh = _bitmap->get_height();
            // Bitmap pixels are scaled to widget units, multiplying before the integer division to
            // keep precision. With a 400x200 picture fitted to 200x100 and a range of 128, the
            // extent is 64x64.
            const cVector2D<long long> extent((_fit_size.x * _range) / bw, (_range * _fit_size.y) / bh);
            // In the same case a sample of (200, 100) gives the centre (101, 51), so the box
            // starts at (69, 19) from the picture's corner and is given the size 63x63.
            const cVector2D<long long> centre((_sample.x * _fit_size.x) / bw + 1, (_sample.y * _fit_size.y) / bh + 1);
            graphics.primitives->draw_box(corner + centre - extent / 2LL, extent - cVector2D<long long>(1, 1), -1,
                                          cColor(1, 1, 1, 1));
        }
    }
    iUI::draw(param);
}

void cUIImageSampler::sample_to_bitmap(cBitmap& target) const {
    const long long tw = target.get_width();
    const long long th = target.get_height();
    // Nothing before the first hover, and only pixels of the picture are read.
    if (!_bitmap || _sample.x < 0 || _sample.y < 0 || _range <= 0 || tw <= 0 || th <= 0) return;
    const double c = _range;
    const cVector2D<double> centre(static_cast<double>(_sample.x), static_cast<double>(_sample.y));
    // The corners of the square in bitmap coordinates: a and b are the low-x side, d and e the
    // high-x side, with a and d at the low y. For a sample of (200, 100) and range 128, a is (136,
    // 36).
    const cVector2D<double> a = centre + cVector2D<double>(-c / 2, -c / 2);
    const cVector2D<double> b = centre + cVector2D<double>(-c / 2, c / 2);
    const cVector2D<double> d = centre + cVector2D<double>(c / 2, -c / 2);
    const cVector2D<double> e = centre + cVector2D<double>(c / 2, c / 2);
    const float scale = static_cast<float>(_range) / static_cast<float>(tw);
    // One target pixel spans scale by scale source points when the target is square. Range 128
    // into a width of 64 gives scale 2 and weight 0.25, so the four points that land on one target
    // pixel add up to a total weight of 1.
    const float weight = 1.0f / (scale * scale);
    for (int i = 0; i < _range; ++i) {
        const double t = static_cast<float>(i) / static_cast<float>(_range);
        // Row i slides t along both sides of the square, and j then slides s from left to right
        // between those two points. Both fractions start at 0 and stay below 1, so the far edges
        // are not read.
        const cVector2D<double> left = b * t + a * (1 - t);
        const cVector2D<double> right = e * t + d * (1 - t);
        for (int j = 0; j < _range; ++j) {
            const double s = static_cast<float>(j) / static_cast<float>(_range);
            const cVector2D<double> p = right * s + left * (1 - s);
            const auto x = static_cast<long long>(p.x);
            const auto y = static_cast<long long>(p.y);
            // The sign is tested on the doubles, because the cast truncates toward zero and would
            // turn -0.5 into pixel 0. Points outside the picture are skipped, leaving their share
            // of the target unadded.
            if (p.x < 0 || p.y < 0 || x >= _bitmap->get_width() || y >= _bitmap->get_height()) continue;
            cColor colour = _bitmap->get_pixel(x, y);
            colour.r *= weight;
            colour.g *= weight;
            colour.b *= weight;
            // The same fractions place the point in the target: with tw 64 and range 128, j values
            // 2 and 3 both give column 1. The target is not cleared here, so its earlier content
            // takes part in the blend.
            const auto tx = static_cast<long long>(static_cast<double>(tw) * s);
            const auto ty = static_cast<long long>(static_cast<double>(th) * t);
            if (tx >= 0 && tx < tw && ty >= 0 && ty < th) target.blend_pixel(tx, ty, colour);
        }
    }
}

std::shared_ptr<cQuenVar> cUIImageSampler::make_script_value(cQuenContext&) {
    return make_widget_variable<cQuenVarUIImageSampler>(std::static_pointer_cast<cUIImageSampler>(shared_from_this()));
}

}  // namespace Ivra
