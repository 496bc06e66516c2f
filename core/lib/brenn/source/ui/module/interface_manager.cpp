// cInterfaceManager: hovering, raising, drawing and the frame list of a scene.
#include "ui/module/interface_manager.h"

#include <glog/logging.h>

#include <algorithm>

#include "dov_reader.h"
#include "graphics/graphics_groups.h"
#include "services/api_input.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_exception.h"
#include "ui/frame/ui_frame.h"
#include "ui/widget/ui_walk.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra {

// Keeps a scene's frames in one list whose order is both the update and the drawing order, so the
// last frame lies on top. An update first settles which frame is under the cursor, then updates
// the frames and moves a pressed one to the end of the list. A second index finds frames by the
// hash of their name; adding, removing and clearing have to keep it in step with the list.
const std::vector<int> ui_pointer_inputs = {103, 104, 105, 107, 106};

namespace {

// The default transform level of the layer, closed and the view reset to the screen on any exit.
class cLayerScope {
public:
    explicit cLayerScope(cApiGraphics& graphics) : _graphics(graphics) { _graphics.transform->push_identity(); }
    ~cLayerScope() {
        _graphics.transform->pop();
        _graphics.set_view_zone(cZone2D<double>(cVector2D<double>(0, 0), _graphics.get_screen_size()));
    }
    // A copy would pop the transform a second time when it is destroyed.
    cLayerScope(const cLayerScope&) = delete;
    cLayerScope& operator=(const cLayerScope&) = delete;

private:
    cApiGraphics& _graphics;
};

}  // namespace

void cInterfaceManager::update(float elapsed, const cVector2D<long long>& cursor, std::span<const int> inputs) {
    _hovered.reset();
    const cUIWalk walk(_frames);
    std::shared_ptr<iUI> hovered;
    // No early exit: later frames are drawn over earlier ones, so the last hit is the one the user
    // sees.
    for (const auto& frame : walk)
        if (frame->is_visible() && frame->is_enabled() && frame->hit_test(cursor)) hovered = frame;
    _hovered = hovered;
    cApiInput* input = _owner ? _owner->get_input() : nullptr;
    for (const auto& frame : walk) {
        // Visibility is asked again because the update of an earlier frame may have hidden this
        // one since the hit test.
        const bool active = frame->is_visible() && frame == hovered;
        frame->update({elapsed, active, cursor, inputs});
        if (!active || !input || inputs.empty()) continue;
        const bool pressed = input->is_pressed(inputs[0]) || (inputs.size() >= 2 && input->is_pressed(inputs[1]));
        if (!pressed) continue;
        // Raised in the list as it stands now; the walk goes on over its own copy.
        const auto place = std::find(_frames.begin(), _frames.end(), frame);
        // Trades places with the top frame: pressing A in A, B, C gives C, B, A. The search fails
        // when the frame's own update took it off the list.
        if (place != _frames.end() && place + 1 != _frames.end()) std::iter_swap(place, _frames.end() - 1);
    }
}

void cInterfaceManager::draw(const cVector2D<long long>& cursor) {
    cApiGraphics* graphics = _owner ? _owner->get_graphics() : nullptr;
    if (!graphics) return;
    const cLayerScope layer(*graphics);
    const cZone2D<long long> screen(cVector2D<long long>(0, 0), graphics->get_resolution());
    const cUIWalk walk(_frames);
    for (const auto& frame : walk)
        if (frame->is_visible()) frame->draw({graphics, screen, cursor, false});
}

std::shared_ptr<iUI> cInterfaceManager::create_frame(const cDovValue& definition) {
    LOG(INFO) << "Creating anonymous frame from: " << definition;
    cApiGraphics* graphics = _owner ? _owner->get_graphics() : nullptr;
    const cZone2D<long long> screen = graphics ? graphics->get_screen_zone() : cZone2D<long long>();
    return add_frame(std::make_shared<cUIFrame>(iUI::UIExternalParam(_owner, "ROOT", definition, screen)));
}

std::shared_ptr<iUI> cInterfaceManager::create_frame_from_file(const std::string& path) {
    if (!file_exists(path)) throw exUiException("Cannot create ui frame, File does not exist: " + path);
    return create_frame(dov_read_file(path));
}

std::shared_ptr<iUI> cInterfaceManager::add_frame(const std::shared_ptr<iUI>& frame) {
    // A repeated name takes over the index entry, while the earlier frame stays in the list and is
    // still drawn.
    _frames_by_name[hash64(frame->get_name())] = frame;
    _frames.push_back(frame);
    return frame;
}

std::shared_ptr<iUI> cInterfaceManager::get_frame(const std::string& name) const {
    const auto found = _frames_by_name.find(hash64(name));
    // The index holds hashes only, so a different name with the same hash must be turned away
    // here.
    if (found == _frames_by_name.end() || found->second->get_name() != name) return {};
    return found->second;
}

void cInterfaceManager::show_frame(const std::string& name) {
    if (!get_frame(name)) return;
    // Each swap lifts the frame one place and the next step meets it again: A, B, C becomes B, A,
    // C, then B, C, A. The others keep their order.
    for (std::size_t i = 0; i + 1 < _frames.size(); ++i)
        if (_frames[i]->get_name() == name) std::swap(_frames[i], _frames[i + 1]);
    const std::shared_ptr<iUI> last = _frames.back();
    last->set_visible(true);
    last->refresh();
}

void cInterfaceManager::hide_frame(const std::string& name) {
    if (const auto frame = get_frame(name)) frame->set_visible(false);
}

bool cInterfaceManager::remove_frame(const std::string& name) {
    // This reference keeps the frame alive until list, index and hover have all let go of it.
    const std::shared_ptr<iUI> frame = get_frame(name);
    if (!frame) return false;
    std::erase(_frames, frame);
    _frames_by_name.erase(hash64(name));
    if (_hovered == frame) _hovered.reset();
    return true;
}

void cInterfaceManager::clear() {
    // Emptied before the frames go: a death callback may reach the manager.
    std::vector<std::shared_ptr<iUI>> frames;
    frames.swap(_frames);
    std::unordered_map<std::uint64_t, std::shared_ptr<iUI>> index;
    index.swap(_frames_by_name);
    _hovered.reset();
}

}  // namespace Ivra
