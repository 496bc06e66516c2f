// cApiInput: each operation calls its entry of the input table.
#include "services/api_input.h"

#include <cstring>

#include "classes/camera.h"
#include "util/numeric.h"

namespace Ivra {

namespace {

using tInput = cInputTable;

template <int N, class... A>
auto input_call(void* const* table, A&&... arguments) {
    return call_entry<tInput, N>(table, std::forward<A>(arguments)...);
}

}  // namespace

bool cApiInput::initialize(const cDovValue& settings) { return input_call<tInput::initialize>(_table.data(), &settings); }
void cApiInput::shutdown() { input_call<tInput::shutdown>(_table.data()); }
void cApiInput::update(float elapsed) { input_call<tInput::update>(_table.data(), elapsed); }

bool cApiInput::hold(std::int32_t id) const { return input_call<tInput::hold>(_table.data(), id); }
bool cApiInput::is_pressed(std::int32_t id) const { return input_call<tInput::is_pressed>(_table.data(), id); }
bool cApiInput::hold_press(std::int32_t id) const { return input_call<tInput::hold_press>(_table.data(), id); }
bool cApiInput::release(std::int32_t id) const { return input_call<tInput::release>(_table.data(), id); }
bool cApiInput::double_press(std::int32_t id) const { return input_call<tInput::double_press>(_table.data(), id); }
double cApiInput::analog(std::int32_t id) const { return input_call<tInput::analog>(_table.data(), id); }
double cApiInput::analog_delta(std::int32_t id) const { return input_call<tInput::analog_delta>(_table.data(), id); }

// y is asked first, then x.
cVector2D<long long> cApiInput::cursor() const {
    const long long y = input_call<tInput::cursor_y>(_table.data());
    const long long x = input_call<tInput::cursor_x>(_table.data());
    return {x, y};
}

bool cApiInput::alt() const { return input_call<tInput::alt>(_table.data()); }
bool cApiInput::is_ctrl_down() const { return input_call<tInput::is_ctrl_down>(_table.data()); }
bool cApiInput::shift() const { return input_call<tInput::shift>(_table.data()); }
// The flag goes over as an int of 1 or 0, not as a bool; the same holds for set_mouse_hidden.
void cApiInput::set_mouse_locked(bool locked) { input_call<tInput::set_mouse_locked>(_table.data(), locked ? 1 : 0); }
void cApiInput::set_mouse_hidden(bool hidden) { input_call<tInput::set_mouse_hidden>(_table.data(), hidden ? 1 : 0); }
bool cApiInput::is_mouse_locked() const { return input_call<tInput::is_mouse_locked>(_table.data()); }
bool cApiInput::is_mouse_hidden() const { return input_call<tInput::is_mouse_hidden>(_table.data()); }

void cApiInput::edit_text(std::string& text, std::int32_t maximum, std::int32_t flag) {
    // The string goes over by address, so the plug-in changes the caller's own text and nothing is
    // returned.
    input_call<tInput::edit_text>(_table.data(), &text, maximum, flag);
}

std::vector<std::string> cApiInput::get_dropped_paths() const {
    std::vector<std::string> paths;
    // The plug-in appends to a vector that starts empty, so a call that adds nothing yields an
    // empty list.
    input_call<tInput::get_dropped_paths>(_table.data(), &paths);
    return paths;
}

// The buffer is terminated after the call too: a plug-in that fills all 64 bytes cannot make
// us read past it.
std::string cApiInput::query_text(std::int32_t what) const {
    // Zeroed first, so an entry that writes nothing gives an empty text.
    char buffer[64] = {};
    input_call<tInput::query_text>(_table.data(), what, buffer);
    buffer[sizeof buffer - 1] = '\0';
    // The text ends at the first zero byte, so it holds 63 characters at most.
    return std::string(buffer, std::strlen(buffer));
}

void cApiInput::update_free_camera(cCamera3D& camera, float elapsed, double move_speed, double turn_speed,
                                   bool mouse_look) {
    // Speeds are per unit of elapsed time: a speed of 10 over 0.5 moves the camera by 5.
    const double step = move_speed * elapsed;
    cVector3D<double>& position = camera.position();
    cMatrix3D& orientation = camera.orientation();
    // The four keys are tested independently, so opposite keys cancel and two neighbouring ones
    // add up to a diagonal. The moves use the orientation from before this call's turn, and W goes
    // against column 2, the backward axis.
    if (hold(16)) position -= column0(orientation) * step;   // A
    if (hold(19)) position += column0(orientation) * step;   // D
    if (hold(38)) position -= column2(orientation) * step;   // W
    if (hold(34)) position += column2(orientation) * step;   // S
    const double turn = turn_speed * elapsed;
    if (mouse_look) {
        // A quarter turn in single precision, the largest pitch either way.
        constexpr double limit = 1.5707963705062866;
        // The yaw is summed without wrapping; only the pitch has a limit.
        _free_camera_yaw += analog(0) * turn;
        // With a pitch of 1.5, an analog value of -0.2 and a turn of 1, the sum of 1.7 is cut to
        // about 1.5708.
        _free_camera_pitch = clamp(_free_camera_pitch - analog(1) * turn, -limit, limit);
        // The orientation is rebuilt from the two kept angles, which hold the whole turn so far;
        // without the reset they would be applied again on top of the last result. Whatever
        // orientation the caller had set is replaced, and yaw must come before pitch to keep the
        // view free of roll.
        orientation.set_identity();
        orientation.rotate_y(_free_camera_yaw);
        orientation.rotate_x(_free_camera_pitch);
        return;
    }
    // Here each turn is added to the present orientation, with no limit on pitch. The kept yaw and
    // pitch are not updated, so a later call with mouse look goes back to the direction they last
    // held.
    orientation.rotate_x(analog(1) * (-turn_speed) * elapsed);
    orientation.rotate_y(analog(0) * turn);
    // With both buttons held the two rolls cancel, apart from rounding.
    if (hold(103)) orientation.rotate_z(elapsed * turn_speed);    // Left Mouse
    if (hold(104)) orientation.rotate_z(-turn_speed * elapsed);   // Right Mouse
}

}  // namespace Ivra
