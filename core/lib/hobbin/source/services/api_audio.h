// cApiAudio: the "Audio" service over a plug-in's table of sixteen entries, with its sound
// and music facades.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "abi/hobbin_abi.h"
#include "classes/vector.h"
#include "module/api.h"

namespace Ivra {

class cApiAudio : public iApi {
public:
    static const char* get_tag() { return "Audio"; }
    static constexpr bool from_plugin = true;

    // Sound effects on numbered channels: entries 2, 3, 6, 8 to 11. A channel id is what
    // play_sound answered; -1 (0xFFFF) addresses every channel.
    class Sound {
    public:
        explicit Sound(void** table) : _table(table) {}

        std::string get_extension(std::uint16_t index) const;
        std::int16_t get_extension_count() const;
        // The text lower-cased (A to Z) against the plug-in's extensions as they stand.
        bool is_supported_extension(const std::string& extension) const;
        std::int32_t load(const std::string& path) const;
        // Loop count 0 plays once, -1 repeats until stopped.
        std::int16_t play_sound(std::int32_t handle, double volume, double reserved, double panning,
                                std::int32_t loop_count) const;
        std::int16_t play_looping(std::int32_t handle, double volume, double reserved, double panning) const;
        std::int32_t get_channel_count() const;
        void set_panning(std::uint16_t channel, double panning) const;
        // Pans the channel toward position as heard from origin.
        void set_panning_toward(std::uint16_t channel, const cVector3D<double>& position,
                                const cVector3D<double>& origin) const;
        static double get_distance_volume(const cVector3D<double>& offset, double range, double near_volume,
                                          double far_volume);
        void stop_channel(std::uint16_t channel, double fade_time) const;

    private:
        void** _table;
    };

    // The one music stream: entries 4, 5, 7, 12 to 15.
    class Music {
    public:
        explicit Music(void** table) : _table(table) {}

        std::string get_extension(std::uint16_t index) const;
        std::int16_t get_extension_count() const;
        bool is_supported_extension(const std::string& extension) const;
        std::int32_t load(const std::string& path) const;
        // The plug-in receives the start time before the fade-in duration.
        void play(std::int32_t handle, double volume, double fade_in_duration, double start_time) const;
        void stop(double fade_time) const;
        bool is_playing() const;
        void set_volume(double volume) const;

    private:
        void** _table;
    };

    explicit cApiAudio(cModuleHobbin& owner);
    ~cApiAudio() override;

    std::string get_api_tag() const override { return get_tag(); }
    bool initialize(const cDovValue& settings) override;
    void shutdown() override;
    // The audio table has no per-frame entry.
    void update(float) override {}
    void** get_plugin_table() override { return _table.data(); }

    std::unique_ptr<Sound> sound;
    std::unique_ptr<Music> music;

private:
    std::array<void*, cAudioTable::size> _table{};
};

}  // namespace Ivra
