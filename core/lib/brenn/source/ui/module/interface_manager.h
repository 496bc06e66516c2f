// cInterfaceManager: the top-level frames of one scene: which frame has the cursor, raising a
// clicked frame to the front, and drawing the frames in order over the whole screen.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "classes/vector.h"

namespace Ivra {

class cDovValue;
class cModuleUI;
class iUI;

// The input ids the interface watches, in order: left, right and middle mouse button, wheel
// down, wheel up. The first is the click of buttons, dragging and raising frames.
extern const std::vector<int> ui_pointer_inputs;

class cInterfaceManager {
public:
    explicit cInterfaceManager(cModuleUI* owner) : _owner(owner) {}

    // inputs: the watched input ids (ui_pointer_inputs); a press of the first or second over
    // a frame raises it to the front, and it is updated once in that frame.
    void update(float elapsed, const cVector2D<long long>& cursor, std::span<const int> inputs);
    // Leaves the view on the whole screen.
    void draw(const cVector2D<long long>& cursor);

    // A cUIFrame from the definition, resolved against the screen.
    std::shared_ptr<iUI> create_frame(const cDovValue& definition);
    std::shared_ptr<iUI> create_frame_from_file(const std::string& path);
    std::shared_ptr<iUI> add_frame(const std::shared_ptr<iUI>& frame);
    // The frame last added under the name, compared whole.
    std::shared_ptr<iUI> get_frame(const std::string& name) const;
    // To the front, visible and refreshed.
    void show_frame(const std::string& name);
    void hide_frame(const std::string& name);
    bool remove_frame(const std::string& name);
    void clear();

    // In drawing order, the top-most last.
    const std::vector<std::shared_ptr<iUI>>& get_frames() const { return _frames; }
    const std::shared_ptr<iUI>& get_hovered() const { return _hovered; }

private:
    std::shared_ptr<iUI> _hovered;
    cModuleUI* _owner;
    std::unordered_map<std::uint64_t, std::shared_ptr<iUI>> _frames_by_name;
    std::vector<std::shared_ptr<iUI>> _frames;
};

}  // namespace Ivra
