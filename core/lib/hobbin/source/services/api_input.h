// cApiInput: the "Input" service over a plug-in's table of 34 entries: digital and analog
// queries by input id, the pointer, text entry, dropped files, and the name parsers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "abi/hobbin_abi.h"
#include "classes/vector.h"
#include "input/input_names.h"
#include "module/api.h"

namespace Ivra {

class cCamera3D;

class cApiInput : public iApi {
public:
    static const char* get_tag() { return "Input"; }
    static constexpr bool from_plugin = true;

    explicit cApiInput(cModuleHobbin& owner) : iApi(owner) {}

    std::string get_api_tag() const override { return get_tag(); }
    bool initialize(const cDovValue& settings) override;
    void shutdown() override;
    void update(float elapsed) override;
    void** get_plugin_table() override { return _table.data(); }

    // Digital ids 0 to 287, analog ids 0 to 17, passed to the plug-in unchecked.
    bool hold(std::int32_t id) const;
    bool is_pressed(std::int32_t id) const;
    bool hold_press(std::int32_t id) const;
    bool release(std::int32_t id) const;
    bool double_press(std::int32_t id) const;
    double analog(std::int32_t id) const;
    double analog_delta(std::int32_t id) const;
    cVector2D<long long> cursor() const;
    bool alt() const;
    bool is_ctrl_down() const;
    bool shift() const;
    void set_mouse_locked(bool locked);
    void set_mouse_hidden(bool hidden);
    bool is_mouse_locked() const;
    bool is_mouse_hidden() const;
    // The plug-in applies the frame's typed text to text, keeping it at most maximum long.
    void edit_text(std::string& text, std::int32_t maximum, std::int32_t flag);
    std::vector<std::string> get_dropped_paths() const;
    std::string query_text(std::int32_t what) const;

    static int pad_digital_id(int button, int pad) { return pad_digital_input_id(button, pad); }
    static int pad_analog_id(int axis, int pad) { return pad_analog_input_id(axis, pad); }
    bool hold_on_pad(std::int32_t button, std::int16_t pad) const { return hold(pad_digital_id(button, pad)); }
    bool is_pressed_on_pad(std::int32_t button, std::int16_t pad) const {
        return is_pressed(pad_digital_id(button, pad));
    }
    bool hold_press_on_pad(std::int32_t button, std::int16_t pad) const {
        return hold_press(pad_digital_id(button, pad));
    }
    bool release_on_pad(std::int32_t button, std::int16_t pad) const { return release(pad_digital_id(button, pad)); }
    bool double_press_on_pad(std::int32_t button, std::int16_t pad) const {
        return double_press(pad_digital_id(button, pad));
    }
    double analog_on_pad(std::int32_t axis, std::int16_t pad) const { return analog(pad_analog_id(axis, pad)); }
    double analog_delta_on_pad(std::int32_t axis, std::int16_t pad) const {
        return analog_delta(pad_analog_id(axis, pad));
    }

    // The id of a name, ignoring case, or -1.
    static std::int16_t parse_digital_id(const std::string& name) { return find_digital_input_id(name); }
    static std::int16_t parse_analog_id(const std::string& name) { return find_analog_input_id(name); }

    // A fly-through camera on A, D, W, S and the mouse; with mouse look the yaw and pitch
    // persist between calls and the pitch stops at a quarter turn either way.
    void update_free_camera(cCamera3D& camera, float elapsed, double move_speed, double turn_speed,
                            bool mouse_look);

private:
    std::array<void*, cInputTable::size> _table{};
    double _free_camera_yaw = 0;
    double _free_camera_pitch = 0;
};

}  // namespace Ivra
