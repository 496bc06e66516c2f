// cnTile: reading a tile definition, the flags grammar and the texture loads.
#include "tiles/tile.h"

#include <glog/logging.h>

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "sprite/sprite.h"
#include "tiles/tileset.h"
#include "ui/module/ui_text_style.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra::Nira {

namespace {

// Builds one tile from its definition. The constructor reads the image names first, takes the
// textures from the tileset or loads and hands them over, then reads frames, tint, animation, mode
// and flags, and keeps the other keys as properties. Tags and properties are stored under the hash
// of their text. A group tile is changed again after construction, through read_flags and
// set_group_cell, so both must work on a tile that is already filled.
struct tFlagWord {
    const char* word;
    std::uint8_t value;
};

// "all" is 31: the four sides plus bind, without noraycast, endlesspit or ignore. "none" adds no
// bit but must be listed, or it would become a tag.
constexpr std::array<tFlagWord, 12> flag_words{{
    {"none", TILE_FLAG_NONE},
    {"all", TILE_FLAG_ALL},
    {"left", TILE_FLAG_LEFT},
    {"right", TILE_FLAG_RIGHT},
    {"top", TILE_FLAG_TOP},
    {"bottom", TILE_FLAG_BOTTOM},
    {"horizontal", TILE_FLAG_LEFT | TILE_FLAG_RIGHT},
    {"vertical", TILE_FLAG_TOP | TILE_FLAG_BOTTOM},
    {"bind", TILE_FLAG_BIND},
    {"noraycast", TILE_FLAG_NORAYCAST},
    {"endlesspit", TILE_FLAG_ENDLESSPIT},
    {"ignore", TILE_FLAG_IGNORE},
}};

// The keys the tile reads itself; all others (compared ignoring case) are properties.
constexpr std::array<const char*, 7> handled_keys{"image", "frames", "tint", "animation", "auto", "flags", "group"};

bool is_handled_key(const std::string& key) {
    return std::any_of(handled_keys.begin(), handled_keys.end(),
                       [&](const char* handled) { return equals_ignore_case(key, handled); });
}

// An empty name or "NULL" means no image by choice, so load_textures gives -1 for it without
// logging a missing file.
bool is_null_image(const std::string& name) { return name.empty() || equals_ignore_case(name, "NULL"); }

// A texture of the file, or -1 with the "File not found " line when it is missing.
std::int32_t load_texture(cApiGraphics* graphics, const std::string& path) {
    if (!file_exists(path) || !graphics) {
        LOG(ERROR) << "ASSERT: " << "File not found " << path;
        return -1;
    }
    return graphics->textures->load(path, 0, 0, 0, -1, nullptr);
}

}  // namespace

cnTile::cnTile(cApiGraphics* graphics, const std::string& name, const cDovValue& definition,
               const std::string& folder, cnTileset& tileset)
    : cNamedObject(name), _graphics(graphics) {
    // Must come first: the image pair read here is the key for the texture look-up below.
    _read_image(definition);
    _pathCost = definition.get("pathfindCost", cDovValue(1.0)).to_float();
    // A failed load is found here too, as its -1 ids were stored under the pair, so later tiles do
    // not try the file again.
    if (const cTextureHandle* shared = tileset.find_textures(_image, _overlayImage)) {
        _texture = *shared;
    } else {
        load_textures(folder, _image, _overlayImage);
        // Handed over before the remaining reads, so that the tileset still frees the ids if one
        // of them throws.
        tileset.adopt_textures(_image, _overlayImage, _texture);
    }
    if (definition.has_key("frames"))
        _read_frames(definition.at("frames"));
    if (definition.has_key("tint")) {
        // A value that is no colour, a malformed hex code among them, leaves the tile white.
        try {
            // White is neutral here: drawing multiplies the tint by the caller's colour.
            _tint = read_dov_color(definition.at("tint"), 0, cColor(1, 1, 1, 1)).value_or(cColor(1, 1, 1, 1));
        } catch (const std::exception&) {
            _tint = cColor(1, 1, 1, 1);
        }
    }
    if (definition.has_key("animation"))
        _animationRate = definition.at("animation").to_float();
    // The two modes exclude each other, and other text leaves both off.
    const std::string mode = definition.get("auto", cDovValue("")).to_string();
    _stagger = equals_ignore_case(mode, "stagger");
    _link = equals_ignore_case(mode, "link");
    if (definition.has_key("flags"))
        read_flags(definition.at("flags"));
    for (const auto& [key, value] : definition) {
        const std::string text = key.to_string();
        // "pathfindCost" is not in the handled list, so its text is kept as a property besides
        // setting the path cost.
        if (!is_handled_key(text))
            _properties[hash64(text)] = value.to_string();
    }
}

void cnTile::_read_image(const cDovValue& definition) {
    const cDovValue& image = definition.at("image");
    if (image.is_aggregate()) {
        const std::vector<cDovValue> parts = image.values();
        _image = parts.empty() ? std::string() : parts[0].to_string();
        // Parts after the second are ignored; a single part leaves the overlay empty.
        _overlayImage = parts.size() > 1 ? parts[1].to_string() : std::string();
    } else {
        _image = image.to_string();
    }
}

void cnTile::_read_frames(const cDovValue& frames) {
    const std::vector<cDovValue> parts = frames.values();
    // The order is rows, frame count, first frame, and a missing part counts as 0: a list of 4 and
    // 16 gives 4 rows, 16 frames, first frame 0.
    auto part = [&](std::size_t i) { return i < parts.size() ? static_cast<std::uint16_t>(parts[i].to_short()) : 0; };
    _rows = part(0);
    _frameCount = part(1);
    _firstFrame = part(2);
}

// Overrides what the definition said about frames and animation. With rate 0 the animation step
// stays 0 whatever the clock says.
void cnTile::set_group_cell(std::uint16_t rows, std::uint16_t frame_count, std::uint16_t first_frame) {
    _rows = rows;
    _animationRate = 0;
    _frameCount = frame_count;
    _firstFrame = first_frame;
}

// A grid without a whole column or row would divide by zero; it draws as one cell instead.
void cnTile::check_frame_grid() const {
    // Tests the same 8-bit values that get_columns and get_grid_rows use: 3 frames in 4 rows give
    // 0 columns, and 256 rows narrow to 0. The zero test on the rows must stay ahead of the
    // division.
    const bool whole = _rows != 0 && _frameCount != 0 && static_cast<std::uint8_t>(_frameCount / _rows) != 0 &&
                       static_cast<std::uint8_t>(_rows) != 0;
    if (!whole)
        LOG(ERROR) << "ASSERT: " << "Tile " << get_name() << " has no whole frame grid: " << _frameCount
                   << " frames in " << _rows << " rows";
}

int cnTile::get_columns() const {
    // Whole division drops a partial column: 10 frames in 4 rows give 2 columns.
    const auto columns = _rows == 0 ? 0 : static_cast<std::uint8_t>(_frameCount / _rows);
    return std::max(1, static_cast<int>(columns));
}

int cnTile::get_grid_rows() const { return std::max(1, static_cast<int>(static_cast<std::uint8_t>(_rows))); }

// A number other than 0 is the flags; otherwise words: flag words, "pri:" and tags.
void cnTile::read_flags(const cDovValue& value) {
    std::vector<std::string> words;
    if (!value.is_aggregate()) {
        const std::string text = value.to_string();
        // The text "0" does not count as a number here and goes on to the words.
        if (const int number = to_integer(text); number != 0) {
            // Only the low 8 bits are kept, and this path leaves priority and tags alone.
            _flags = static_cast<std::uint8_t>(number);
            return;
        }
        split(words, text, ",");
    } else {
        words = read_dov_word_list(value);
    }
    // Collected apart and assigned at the end, so a second call replaces the flags, while tags add
    // up and the priority stays unless a new "pri:" word comes.
    std::uint8_t flags = 0;
    for (const std::string& word : words) {
        bool known = false;
        for (const tFlagWord& flag : flag_words)
            if (equals_ignore_case(word, flag.word)) {
                // Words combine: "left" and "top" give 1 | 4 = 5.
                flags |= flag.value;
                known = true;
            }
        // At least one character must follow the prefix, whose case matters, unlike that of the
        // flag words; a bare "pri:" becomes a tag.
        if (word.size() > 4 && word.compare(0, 4, "pri:") == 0) {
            const auto priority = static_cast<std::uint8_t>(to_integer(word.substr(4)));
            // "pri:12" ends as 9.
            _priority = std::min(priority, TILE_MAX_PRIORITY);
            known = true;
        }
        // The stored 1 is only a marker; has_tag looks at the key alone.
        if (!known)
            _tags[hash64(word)] = 1;
    }
    _flags = flags;
}

bool cnTile::has_tag(const std::string& word) const { return _tags.count(hash64(word)) != 0; }

// A property stored with empty text returns that empty text, not the fallback.
std::string cnTile::get_property(const std::string& key, const std::string& fallback) const {
    const auto found = _properties.find(hash64(key));
    return found == _properties.end() ? fallback : found->second;
}

// Overwrites the ids without freeing the old ones or telling the tileset; the constructor does the
// handing over.
void cnTile::load_textures(const std::string& folder, const std::string& image, const std::string& overlay) {
    const std::string image_path = folder + image;
    if (!is_null_image(image) && equals_ignore_case(overlay, "AUTO")) {
        if (file_exists(image_path) && _graphics) {
            // With "AUTO" as the overlay no second file is read: this one call supplies the whole
            // handle.
            _texture = _graphics->textures->load_with_color_mask(image_path, cColor(0, 0, 0, 1), 0, 0, 0, -1);
        } else {
            LOG(ERROR) << "ASSERT: " << "File not found " << image_path;
            _texture = {-1, -1};
        }
        return;
    }
    _texture.texture = is_null_image(image) ? -1 : load_texture(_graphics, image_path);
    _texture.overlay = is_null_image(overlay) ? -1 : load_texture(_graphics, folder + overlay);
}

}  // namespace Ivra::Nira
