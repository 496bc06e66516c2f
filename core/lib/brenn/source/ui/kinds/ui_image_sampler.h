// cUIImageSampler: a picture from an image file, fitted into the widget with its aspect kept,
// from which the cursor picks a pixel's colour and a square around it; the wheel sizes the
// square, a press sends "ImageSamplerPressed" and triggers. The square resamples into any bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classes/bitmap.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUIImageSampler : public iUI {
public:
    struct Range {
        std::int16_t range;
        std::int16_t range_min;
        std::int16_t range_max;
        std::int16_t range_step;
    };
    // Built once: {128, 16, 256, 16}.
    static const Range& default_range();

    cUIImageSampler(const UIInternalParam& param, const std::string& image_file, const Range& range = default_range(),
                    const UIFlags& flags = default_flags);
    // The base's keys, then "Range" < range min max >, "RangeStep" and "ImageFile".
    explicit cUIImageSampler(const UIExternalParam& param);
    // Frees the texture it made.
    ~cUIImageSampler() override;

    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;

    // True when the file was read; else the picture that was there stays. The graphics
    // service's load switch is on during the load and restored on every path.
    bool load_image(const std::string& path);
    // The square around the sample, box-filtered into the target's size.
    void sample_to_bitmap(cBitmap& target) const;

    const std::string& get_image_file() const { return _image_file; }
    const cBitmap* get_bitmap() const { return _bitmap.get(); }
    std::int32_t get_texture() const { return _texture; }
    const cColor& get_colour() const { return _colour; }
    std::int16_t get_range() const { return _range; }
    const Range& get_range_limits() const { return _limits; }
    // (-1, -1) until the cursor was over the picture.
    const cVector2D<long long>& get_sample() const { return _sample; }
    const cVector2D<long long>& get_offset() const { return _fit_offset; }
    const cVector2D<long long>& get_fit_size() const { return _fit_size; }

private:
    // The picture fits when both it and the widget have a size.
    bool _has_picture() const;
    void _fit();

    std::string _image_file;
    std::unique_ptr<cBitmap> _bitmap;
    std::int32_t _texture = -1;
    cColor _colour{1, 1, 1, 1};
    std::int16_t _range;
    Range _limits;
    cVector2D<long long> _sample{-1, -1};
    cVector2D<long long> _fit_offset;
    cVector2D<long long> _fit_size;
};

}  // namespace Ivra
