// cApiAudio: the "Audio" service over a plug-in's table of sixteen entries, with its sound
// and music facades.
#pragma once

#include <array>
#include <memory>

#include "abi/hobbin_abi.h"
#include "module/api.h"

namespace Ivra {

class cApiAudio : public iApi {
public:
    static const char* get_tag() { return "Audio"; }
    static constexpr bool from_plugin = true;

    // Sound effects on numbered channels: entries 2, 3, 6, 8 to 11.
    class Sound {
    public:
        explicit Sound(void** table) : _table(table) {}

    private:
        void** _table;
    };

    // The one music stream: entries 4, 5, 7, 12 to 15.
    class Music {
    public:
        explicit Music(void** table) : _table(table) {}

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
