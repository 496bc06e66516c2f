// The small records the graphics groups hand to the plug-in: texture handles and clips, the
// text style, the draw options, and the screen shader's occlusion settings.
#pragma once

#include <cstdint>

#include "classes/vector.h"
#include "classes/zone.h"

namespace Ivra {

// A texture and the overlay drawn before it (a font, a masked texture); -1 is absent.
class cTextureHandle {
public:
    cTextureHandle(std::int32_t texture_id, std::int32_t overlay_id) : texture(texture_id), overlay(overlay_id) {}

    void set(std::int32_t texture_id, std::int32_t overlay_id) {
        texture = texture_id;
        overlay = overlay_id;
    }
    bool is_empty() const { return texture == -1 && overlay == -1; }
    bool operator==(const cTextureHandle&) const = default;

    std::int32_t texture;
    std::int32_t overlay;
};

// What Draw2D draws: cell (column, row) of the texture cut in columns x rows equal cells,
// narrowed to a sub-zone of that cell; (0, 0, 1, 1) is the whole texture.
class cTextureClip {
public:
    cTextureClip(std::int32_t texture_id, std::int32_t overlay_id, std::int16_t cell_column, std::int16_t cell_row,
                 std::int16_t column_count, std::int16_t row_count, const cZone2D<double>& zone, std::int32_t flags)
        : texture(texture_id),
          overlay(overlay_id),
          column(cell_column),
          row(cell_row),
          columns(column_count),
          rows(row_count),
          sub_zone(zone),
          value(flags) {}
    cTextureClip(const cTextureHandle& handle, std::int16_t cell_column, std::int16_t cell_row,
                 std::int16_t column_count, std::int16_t row_count, const cZone2D<double>& zone, std::int32_t flags)
        : cTextureClip(handle.texture, handle.overlay, cell_column, cell_row, column_count, row_count, zone, flags) {}
    // The whole texture.
    cTextureClip(std::int32_t texture_id, std::int32_t overlay_id, std::int32_t flags)
        : cTextureClip(texture_id, overlay_id, 0, 0, 1, 1, default_sub_zone(), flags) {}
    cTextureClip(const cTextureHandle& handle, std::int32_t flags)
        : cTextureClip(handle.texture, handle.overlay, flags) {}
    cTextureClip(std::int32_t texture_id, std::int32_t flags) : cTextureClip(texture_id, -1, flags) {}

    // The whole cell, (0, 0) to (1, 1).
    static const cZone2D<double>& default_sub_zone();

    std::int32_t texture;
    std::int32_t overlay;
    std::int16_t column;
    std::int16_t row;
    std::int16_t columns;
    std::int16_t rows;
    cZone2D<double> sub_zone;
    std::int32_t value;
};

// Four byte settings and two ints passed with every text draw; their meaning is the plug-in's.
class cTextStyle {
public:
    cTextStyle(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::int32_t first_int,
               std::int32_t second_int)
        : bytes{a, b, c, d}, first(first_int), second(second_int) {}

    // (1, 0, 0, 1, 0, 0): script text, particles, the chat.
    static const cTextStyle& centred();
    // (0, 0, 0, 1, 0, 0).
    static const cTextStyle& left_aligned();

    std::uint8_t bytes[4];
    std::int32_t first;
    std::int32_t second;
};

// Three flags and a vector for a clip draw; the second flag mirrors the clip across.
class cDrawOptions {
public:
    cDrawOptions(const bool& first_flag, const bool& second_flag, const bool& third_flag,
                 const cVector2D<double>& vector)
        : flags{first_flag, second_flag, third_flag}, offset(vector) {}

    // (true, false, false, (0, 0)).
    static const cDrawOptions& centred();
    // (false, false, false, (0, 0)).
    static const cDrawOptions& plain();

    bool flags[3];
    cVector2D<double> offset;
};

// A texture pair with a size.
class cSizedTextureHandle {
public:
    cSizedTextureHandle(std::int32_t texture_id, std::int32_t overlay_id, const cVector2D<long long>& extent)
        : texture(texture_id), overlay(overlay_id), size(extent) {}

    std::int32_t texture;
    std::int32_t overlay;
    cVector2D<long long> size;
};

// The screen shader's sampled-occlusion settings (its SsaoSettings): the pass runs when a flag
// is set and the count is above 0.
struct cSsaoSettings {
    bool darkening = false;
    bool brightening = false;
    std::int32_t sample_count = 0;

    // Exactly one flag set: the occlusion term keeps one sign and takes the occluder bias.
    bool is_one_sided() const { return darkening != brightening; }
};

}  // namespace Ivra
