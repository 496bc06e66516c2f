// iUI: construction, the child tree, input routing and the callbacks of the widget base.
#include "ui/widget/ui_widget.h"

#include <glog/logging.h>

#include <exception>

#include "app/message_router.h"
#include "services/api_input.h"
#include "ui/module/interface_manager.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_dov.h"
#include "ui/module/ui_exception.h"
#include "ui/widget/ui_walk.h"
#include "util/strings.h"

namespace Ivra {

// The order must follow eType, since a type code is the index into this array. A new type needs
// its word at the same position; too few words would compile and leave empty strings at the end.
const std::array<std::string, iUI::TYPE_COUNT> iUI::type_names = {
    "BUTTON",   "LISTBOX",  "FILEBOX",  "DIRBOX",    "IMAGE",     "LABEL",             "PROGRESSBAR",
    "RADIO",    "TEXTFIELD", "SLIDER",  "SCROLLBAR", "DROPDOWN",  "FRAME",             "FRAMETABS",
    "FRAMEGRID", "INPUTCONFIGANALOG", "INPUTCONFIGDIGITAL", "IMAGESAMPLER", "CUSTOM"};

const iUI::UIFlags iUI::default_flags{true, true};

// This records the parent but does not insert the widget into its children. Until add_child is
// called, the parent neither updates nor draws it, though its offsets already count in
// get_total_offset.
iUI::UIInternalParam::UIInternalParam(cModuleUI* owner, std::string name, const cInterfaceLayout& layout,
                                      const iUI& parent, std::string tooltip)
    : _owner(owner), name(std::move(name)), layout(layout), parent(const_cast<iUI*>(&parent)),
      zone(parent.get_zone()), tooltip(std::move(tooltip)) {}

iUI::UIInternalParam::UIInternalParam(cModuleUI* owner, std::string name, const cInterfaceLayout& layout,
                                      const cZone2D<long long>& zone, std::string tooltip)
    : _owner(owner), name(std::move(name)), layout(layout), parent(nullptr), zone(zone),
      tooltip(std::move(tooltip)) {}

// Children are built while only the base part of the widget exists, so a derived class's members
// are not ready yet and weak_from_this gives nothing during this time.
iUI::iUI(const UIExternalParam& param, std::int64_t type)
    : cNamedObject(ui_member(param.definition, "Name", "").to_string()), _layout(param.definition), _type(type),
      _enabled(ui_member(param.definition, "Enabled", true).to_bool()),
      _visible(ui_member(param.definition, "Visible", true).to_bool()), _owner(param._owner),
      _tooltip(ui_member(param.definition, "Tooltip", "").to_string()) {
    // The zone must be resolved before the children are created, because create_children hands it
    // to them as the zone to resolve against.
    set_zone(param.zone, false);
    if (!param.definition.is_nil() && param.definition.has_key("Children"))
        create_children(param.definition.get("Children", cDovValue()));
}

iUI::iUI(const UIInternalParam& param, const UIFlags& flags, std::int64_t type)
    : cNamedObject(param.name), _layout(param.layout), _type(type), _enabled(flags.enabled),
      _visible(flags.visible), _owner(param._owner), _parent(param.parent), _tooltip(param.tooltip) {
    set_zone(param.zone, false);
}

iUI::~iUI() {
    _hovered_child.reset();
    {
        // Children that outlive this widget (held by scripts) must not point back at it.
        tChildren children = _take_children();
    }
    // The callbacks run after the derived parts and the children are gone, so they can rely only
    // on base state. Exceptions stop here because one leaving a destructor would end the program.
    _death_callbacks.for_each([this](const std::function<void()>& callback) {
        try {
            callback();
        } catch (const std::exception& error) {
            LOG(ERROR) << "A death callback of the widget " << get_name() << " failed: " << error.what();
        } catch (...) {
            LOG(ERROR) << "A death callback of the widget " << get_name() << " failed";
        }
    });
}

iUI::tChildren iUI::_take_children() {
    tChildren taken;
    // The map is emptied before any child can be destroyed, so a child's destructor or death
    // callback that reaches this widget finds no half-cleared tree.
    taken.swap(_children);
    for (auto& entry : taken) entry.second->_parent = nullptr;
    return taken;
}

bool iUI::hit_test(const cVector2D<long long>& cursor) const {
    if (!_enabled) return false;
    // The cursor is moved into layout coordinates instead of moving the zone. With a total offset
    // of (10, 0) and a zone (0, 0)-(100, 20), a cursor at (105, 5) is tested as (95, 5) and hits.
    return _zone.contains(cursor - get_total_offset());
}

std::shared_ptr<iUI> iUI::get_hovered() {
    if (_hovered_child) return _hovered_child;
    // Locking the weak pointer gives null when no shared pointer owns the widget, where
    // shared_from_this would throw.
    return weak_from_this().lock();
}

std::shared_ptr<iUI> iUI::get_hovered_descendant() {
    // With the base get_hovered this goes down two levels at most: if A hovers B, B hovers C and C
    // hovers D, asking A gives C.
    if (_hovered_child) return _hovered_child->get_hovered();
    return weak_from_this().lock();
}

void iUI::clear_children() {
    _hovered_child.reset();
    tChildren children = _take_children();
}

void iUI::refresh() {
    const cUIWalk walk(_children);
    for (const auto& child : walk) child->refresh();
}

void iUI::update(const UIUpdateParam& param) {
    cApiInput* input = _owner ? _owner->get_input() : nullptr;
    if (param.active && input) {
        // Click callbacks run before the hover is worked out again, so they still see the hovered
        // child of the previous update.
        for (const int id : param.inputs) {
            if (input->is_pressed(id)) _click_press_callbacks.run(id);
            if (input->release(id)) _click_release_callbacks.run(id);
        }
    }
    _hovered_child.reset();
    const cUIWalk walk(_children);
    std::shared_ptr<iUI> hovered;
    // All children are cleared and hit-tested before one is updated, so a trigger raised by a
    // child lasts until this widget's next update. The last hit wins, which matches draw_children:
    // it goes in the same order, so later children lie on top.
    for (const auto& child : walk) {
        child->clear_triggered();
        if (_visible && child->_visible && child->hit_test(param.cursor)) hovered = child;
    }
    _hovered_child = hovered;
    // Hidden and disabled children are updated too, but only the hovered one can be active, so
    // inputs follow a single path down the tree.
    for (const auto& child : walk)
        child->update({param.elapsed, child == hovered && param.active, param.cursor, param.inputs});
}

// The child must not be null. It is not taken out of a former parent, so detach it there first.
std::shared_ptr<iUI> iUI::add_child(const std::shared_ptr<iUI>& child) {
    tChildKey key{0, child->get_name()};
    if (!key.second.empty()) {
        key.first = hash64(key.second);
    } else {
        while (_children.count(key)) ++key.first;
    }
    // Only a named child can get here with a used key. The throw comes before the map or the
    // child's parent changes, so a failed add leaves both as they were.
    if (_children.count(key)) throw exUiException("Attempt to insert child to frame with a key in use");
    _children.emplace(key, child);
    child->_parent = this;
    return child;
}

std::shared_ptr<iUI> iUI::get_child(const std::string& name) const {
    const std::shared_ptr<iUI>* child = find_child(name);
    return child ? *child : nullptr;
}

// The pointer refers into the map and stays valid while other children come and go, but not after
// this child is removed.
const std::shared_ptr<iUI>* iUI::find_child(std::string_view name) const {
    // Unnamed children are never found by name.
    if (name.empty()) return nullptr;
    const auto found = _children.find(tChildKey{hash64(name), std::string(name)});
    return found == _children.end() ? nullptr : &found->second;
}

bool iUI::remove_child(const std::string& name) {
    if (name.empty()) return false;
    const auto found = _children.find(tChildKey{hash64(name), name});
    if (found == _children.end()) return false;
    // Held here until the map no longer names it: its destructor may reach this widget.
    const std::shared_ptr<iUI> child = found->second;
    child->_parent = nullptr;
    _children.erase(found);
    if (_hovered_child == child) _hovered_child.reset();
    return true;
}

bool iUI::detach() {
    if (!_parent) return false;
    const auto found = _parent->_children.find(tChildKey{get_name().empty() ? 0 : hash64(get_name()), get_name()});
    // The entry found must be this very widget, since a recorded parent may hold another one under
    // the same name or not hold this one at all.
    if (found == _parent->_children.end() || found->second.get() != this) return false;
    // This reference keeps the widget alive until the return. If the parent held the last other
    // one, the widget is destroyed then, so a caller must hold its own to go on using it.
    const std::shared_ptr<iUI> self = found->second;
    iUI* parent = _parent;
    _parent = nullptr;
    parent->_children.erase(found);
    if (parent->_hovered_child == self) parent->_hovered_child.reset();
    return true;
}

void iUI::create_children(const cDovValue& children) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto& [key, value] = children.entry(i);
        const std::string kind = key.to_string();
        const std::shared_ptr<iUI> child = build_widget(UIExternalParam(_owner, kind, value, _zone));
        if (!child) throw exUiException("Could not create child of type " + kind);
        // The qualified call goes to the base version even where a derived class overrides
        // add_child. Two children with the same name make it throw.
        iUI::add_child(child);
    }
}

cVector2D<long long> iUI::get_total_offset() const {
    cVector2D<long long> total = _offset;
    for (const iUI* ancestor = _parent; ancestor; ancestor = ancestor->_parent) total += ancestor->_offset;
    return total;
}

// Offsets play no part in the zone. Without recursive the descendants keep the zones resolved from
// the old one.
void iUI::set_zone(const cZone2D<long long>& parent, bool recursive) {
    _zone = _layout.resolve(parent);
    if (!recursive) return;
    const cUIWalk walk(_children);
    for (const auto& child : walk) child->set_zone(_zone, true);
}

void iUI::move(const cVector2D<long long>& delta, const cZone2D<long long>& parent) {
    _layout.move_by(delta, parent.size());
    set_zone(parent, true);
}

void iUI::set_position(const cVector2D<long long>& position, const cZone2D<long long>& parent) {
    _layout.set_position(position, parent.size());
    set_zone(parent, true);
}

std::string iUI::get_tooltip() const {
    // The comparison with this keeps a widget recorded as its own hovered child from recursing
    // forever.
    if (_hovered_child && _hovered_child.get() != this) {
        std::string inner = _hovered_child->get_tooltip();
        if (!inner.empty()) return inner;
    }
    return _tooltip;
}

void iUI::trigger() {
    // The flag is set first so that callbacks already see is_triggered as true.
    _triggered = true;
    run_trigger_callbacks();
}

bool iUI::has_focus() { return get_hovered().get() == this; }

// Entry point for the top of a tree: the widget counts as active without a hit test, and hit tests
// decide only from its children down.
void iUI::update_from_input(float elapsed) {
    cApiInput* input = _owner ? _owner->get_input() : nullptr;
    update({elapsed, true, input ? input->cursor() : cVector2D<long long>(), ui_pointer_inputs});
}

cMessageRouter& iUI::message_router() {
    static cMessageRouter router;
    return router;
}

}  // namespace Ivra
