// iUI: the base of every widget: a name, a layout resolved against the parent's zone, enabled
// and visible flags, children keyed by the hash64 of their names, four callback maps, a tooltip,
// input routing to the hovered child and clipped drawing of the children.
//
// Later pieces name some members apart; one thing each, the names here are the ones in use:
//   contains -> hit_test                 get_hover_target -> get_hovered
//   is_hover_target -> has_focus         event_router -> message_router
//   InputState -> UIUpdateParam          DrawState -> UIDrawParam
//   build_ui_element -> build_widget     add_children_from_definition -> create_children
//   create_script_variable -> make_script_value
//   get_triggered -> is_triggered        fire_trigger_callbacks -> run_trigger_callbacks
//   bind_font -> cUITextStyle::bind
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "classes/zone.h"
#include "dov_value.h"
#include "ui/module/interface_layout.h"
#include "ui/widget/ui_callbacks.h"
#include "util/named_object.h"

namespace Ivra {

class cApiGraphics;
class cMessageRouter;
class cModuleUI;
class cQuenContext;
class cQuenVar;
class cUITextStyle;

class iUI : public cNamedObject, public std::enable_shared_from_this<iUI> {
public:
    // Element type codes; type_names holds their words at the same indexes.
    enum eType : std::int64_t {
        BUTTON, LISTBOX, FILEBOX, DIRBOX, IMAGE, LABEL, PROGRESSBAR, RADIO, TEXTFIELD, SLIDER, SCROLLBAR,
        DROPDOWN, FRAME, FRAMETABS, FRAMEGRID, INPUTCONFIGANALOG, INPUTCONFIGDIGITAL, IMAGESAMPLER, CUSTOM,
        TYPE_COUNT
    };
    static const std::array<std::string, TYPE_COUNT> type_names;

    // What a factory gets: the element word the definition stood under ("ROOT" for a
    // top-level frame), the definition, and the parent's zone to resolve against.
    struct UIExternalParam {
        UIExternalParam(cModuleUI* owner, std::string id, cDovValue definition, const cZone2D<long long>& zone)
            : _owner(owner), id(std::move(id)), definition(std::move(definition)), zone(zone) {}
        cModuleUI* _owner;
        std::string id;
        cDovValue definition;
        cZone2D<long long> zone;
    };
    // Widgets made in code: the zone of the parent given (recorded as parent), or an explicit one.
    struct UIInternalParam {
        UIInternalParam(cModuleUI* owner, std::string name, const cInterfaceLayout& layout, const iUI& parent,
                        std::string tooltip = {});
        UIInternalParam(cModuleUI* owner, std::string name, const cInterfaceLayout& layout,
                        const cZone2D<long long>& zone, std::string tooltip = {});
        cModuleUI* _owner;
        std::string name;
        cInterfaceLayout layout;
        iUI* parent;
        cZone2D<long long> zone;
        std::string tooltip;
    };
    struct UIFlags {
        bool visible = true;
        bool enabled = true;
    };
    static const UIFlags default_flags;

    struct UIUpdateParam {
        float elapsed = 0;
        // This widget may react to the inputs.
        bool active = false;
        cVector2D<long long> cursor;
        std::span<const int> inputs;
    };
    struct UIDrawParam {
        cApiGraphics* graphics = nullptr;
        // The screen area the widget may draw into.
        cZone2D<long long> clip;
        cVector2D<long long> cursor;
        // Save and restore the graphics view around the draw.
        bool isolate = false;
    };

    // Keyed by the name's hash and the name, so that two names with one hash live side by side;
    // unnamed children sit under the first free small number.
    using tChildKey = std::pair<std::uint64_t, std::string>;
    using tChildren = std::map<tChildKey, std::shared_ptr<iUI>>;

    // Reads "Name", the layout, "Enabled", "Visible", "Tooltip", resolves against the
    // record's zone, then builds "Children".
    iUI(const UIExternalParam& param, std::int64_t type);
    iUI(const UIInternalParam& param, const UIFlags& flags, std::int64_t type);
    // Children first (each let go of this parent), then the death callbacks; a throwing one is logged.
    ~iUI() override;
    iUI(const iUI&) = delete;
    iUI& operator=(const iUI&) = delete;

    // Slots 3 to 12.
    // False when disabled; else whether cursor - total offset lies in the zone, edges inclusive.
    virtual bool hit_test(const cVector2D<long long>& cursor) const;
    // The hovered child, else this widget.
    virtual std::shared_ptr<iUI> get_hovered();
    // The hovered child's get_hovered, else this widget.
    virtual std::shared_ptr<iUI> get_hovered_descendant();
    virtual void clear_children();
    virtual void refresh();
    virtual void update(const UIUpdateParam& param);
    virtual void draw(const UIDrawParam& param);
    // The widget's script value, referring to it.
    virtual std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) = 0;
    virtual void draw_children(const UIDrawParam& param);
    // Keyed by hash64 of the name, an unnamed child by the first free key from 0; a key in use throws.
    virtual std::shared_ptr<iUI> add_child(const std::shared_ptr<iUI>& child);

    // Children by name: the stored name must match, not only its hash; unnamed ones are not found.
    std::shared_ptr<iUI> get_child(const std::string& name) const;
    // The same as the stored pointer, not copied (null when there is none), for hot paths.
    const std::shared_ptr<iUI>* find_child(std::string_view name) const;
    bool remove_child(const std::string& name);
    // Leaves the parent; false without one or when the parent does not hold this widget.
    bool detach();
    void create_children(const cDovValue& children);

    // The state of a direct child by its name, whatever its class: a missing child, or one of a
    // kind the accessor does not serve, throws exUiException "Could not find valid child " + name.
    // The setters raise none of the child's events.
    bool child_triggered(const std::string& name) const;
    // The text of a button, label or text field; the selected item, option, entry or tab's text.
    std::string get_child_text(const std::string& name) const;
    // The selection of a list, file or directory box, a radio, a dropdown or frame tabs.
    std::int16_t get_child_index(const std::string& name) const;
    // The folder of a file or directory box.
    std::string get_child_path(const std::string& name) const;
    // The value of a progress bar or slider.
    float get_child_value(const std::string& name) const;
    void set_child_text(const std::string& name, const std::string& text);
    void set_child_index(const std::string& name, std::int16_t index);
    void set_child_path(const std::string& name, const std::string& path);
    void set_child_value(const std::string& name, float value);

    std::uint32_t get_child_count() const { return static_cast<std::uint32_t>(_children.size()); }
    const tChildren& get_children() const { return _children; }
    iUI* get_parent() const { return _parent; }
    std::int64_t get_type() const { return _type; }
    cModuleUI* get_owner() const { return _owner; }
    const cZone2D<long long>& get_zone() const { return _zone; }
    const cInterfaceLayout& get_layout() const { return _layout; }
    bool is_visible() const { return _visible; }
    bool is_enabled() const { return _enabled; }
    void set_visible(bool visible) { _visible = visible; }
    void set_enabled(bool enabled) { _enabled = enabled; }

    // Geometry on screen: the zone moved by the offsets of this widget and its ancestors.
    cVector2D<long long> get_total_offset() const;
    const cVector2D<long long>& get_offset() const { return _offset; }
    void set_offset(const cVector2D<long long>& offset) { _offset = offset; }
    cVector2D<long long> get_top_left() const { return _zone.first + get_total_offset(); }
    cVector2D<long long> get_bottom_right() const { return _zone.second + get_total_offset(); }
    long long get_width() const { return _zone.second.x - _zone.first.x; }
    long long get_height() const { return _zone.second.y - _zone.first.y; }
    cVector2D<long long> get_size() const { return {get_width(), get_height()}; }

    // The layout resolved against parent; with recursive set, every descendant follows.
    void set_zone(const cZone2D<long long>& parent, bool recursive);
    void move(const cVector2D<long long>& delta, const cZone2D<long long>& parent);
    void set_position(const cVector2D<long long>& position, const cZone2D<long long>& parent);
    void reset_layout() { _layout = cInterfaceLayout::fill_parent(); }
    void set_layout(const cInterfaceLayout& layout) { _layout = layout; }

    // The hovered child's tooltip when it has one, else this widget's.
    std::string get_tooltip() const;
    void set_tooltip(const std::string& tooltip) { _tooltip = tooltip; }
    void trigger();
    void run_trigger_callbacks() { _trigger_callbacks.run(); }
    bool is_triggered() const { return _triggered; }
    void clear_triggered() { _triggered = false; }
    bool has_focus();
    // An update with the input service's cursor and the interface's pointer inputs.
    void update_from_input(float elapsed);

    int add_trigger_callback(std::function<void()> callback) { return _trigger_callbacks.add(std::move(callback)); }
    int add_click_press_callback(std::function<void(int)> callback) {
        return _click_press_callbacks.add(std::move(callback));
    }
    int add_click_release_callback(std::function<void(int)> callback) {
        return _click_release_callbacks.add(std::move(callback));
    }
    int add_death_callback(std::function<void()> callback) { return _death_callbacks.add(std::move(callback)); }

    // The text style of widgets that name none, built once: font unset, no name, size 16, white.
    static const cUITextStyle& default_text_style();

    // Where widgets post their event messages, with themselves as sender; built once.
    static cMessageRouter& message_router();

    // The widget builder: the factory of the element word (upper-cased; "ROOT" is a frame).
    static std::shared_ptr<iUI> build_widget(const UIExternalParam& param);

protected:
    // Children in key order, each let go of this parent; the map is empty after.
    tChildren _take_children();

    cInterfaceLayout _layout;
    cZone2D<long long> _zone;
    cVector2D<long long> _offset;
    std::int64_t _type;
    bool _enabled = true;
    bool _visible = true;
    bool _triggered = false;
    cUICallbackMap<void()> _trigger_callbacks;
    cUICallbackMap<void(int)> _click_press_callbacks;
    cUICallbackMap<void(int)> _click_release_callbacks;
    cUICallbackMap<void()> _death_callbacks;
    cModuleUI* _owner = nullptr;
    tChildren _children;
    iUI* _parent = nullptr;
    std::shared_ptr<iUI> _hovered_child;
    std::string _tooltip;
};

}  // namespace Ivra
