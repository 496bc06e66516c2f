// cAssetTexture: an image in three detail levels, each its own file and texture of the graphics
// service, loaded a level per load cycle on the main thread; with flag letters for a mask, a
// normal map, a load at once and a permanent request.
#pragma once

#include <chrono>
#include <memory>

#include "asset/asset.h"
#include "classes/bitmap.h"
#include "classes/vector.h"

namespace Ivra {

class cApiGraphics;

class cAssetTexture : public cAsset {
public:
    static std::uint64_t type_hash();

    explicit cAssetTexture(const AssetParam& param);
    ~cAssetTexture() override;

    // The handle of the best loaded level not above detail; 0 when none.
    std::int32_t get_handle(int detail) const;
    // The same choice over the masks; -1 without a mask or a level.
    std::int32_t get_mask_handle(int detail) const;
    // The whole texture of that detail stretched over the box, in white; with its mask as overlay.
    void draw(const cVector2D<long long>& position, const cVector2D<long long>& size, int detail) const;
    bool has_mask() const { return (_flags & mask_flag) != 0; }
    std::uint8_t get_flags() const { return _flags; }
    std::uint16_t get_normal_strength() const { return _normal_strength; }
    const std::string& get_level_file(int level) const;
    bool is_level_found(int level) const;
    bool is_level_loaded(int level) const;

    bool loads_on_main_thread() const override { return true; }
    void load() override;
    void finish_load() override {}
    void release() override;
    void finish_unload() override {}
    void update(float delta) override;
    bool needs_load() const override;

    // How long a load waits for the graphics service to report a texture created.
    static void set_creation_timeout(std::chrono::milliseconds timeout);
    // What the graphics service calls, possibly from a thread of its own, once a texture exists.
    static void on_texture_created(int texture);

    static constexpr std::uint8_t option_s_flag = 0x01;
    static constexpr std::uint8_t option_m_flag = 0x02;
    static constexpr std::uint8_t option_c_flag = 0x04;
    static constexpr std::uint8_t mask_flag = 0x08;
    static constexpr std::uint8_t normal_map_flag = 0x10;

private:
    struct tLevel {
        std::string file;
        std::int32_t handle = -1;
        std::int32_t mask_handle = -1;
        bool loaded = false;
        bool found = false;
    };

    cApiGraphics& _graphics() const;
    std::string _resolve(const std::string& name) const;
    void _apply_flags(const std::string& text);
    int _choose_level(bool& mask_only) const;
    void _load_level(int level, bool mask_only);
    std::int32_t _create(const cBitmap& image, std::int32_t handle, const std::string& failure);
    const tLevel& _level(int level) const { return level == 2 ? _high : level == 1 ? _medium : _low; }
    tLevel& _level(int level) { return level == 2 ? _high : level == 1 ? _medium : _low; }

    tLevel _high, _medium, _low;
    std::uint16_t _normal_strength = 0;
    std::uint8_t _flags = 0;
    std::int16_t currentLoadDet = -1;
    std::unique_ptr<cBitmap> _image;
    std::unique_ptr<cBitmap> _mask_image;
    // The service the handles belong to; expired once it has shut down and freed them itself.
    std::weak_ptr<cApiGraphics> _textures_owner;
};

}  // namespace Ivra
