// cUIProgressBar: the three records it keeps requested, its press and its masked draw.
#include "ui/kinds/ui_progress_bar.h"

#include <utility>

#include "api/quen_var_widget.h"
#include "api/api_shader_generator.h"
#include "graphics/graphics_groups.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_dov.h"
#include "ui/kinds/ui_image.h"
#include "ui/widget/ui_widget_text.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// The "fade" location of the last fade program drawn with; looked up again for another program.
struct tFadeLocation {
    // No usable program is -1, so the first call from draw finds a mismatch and looks the location
    // up.
    std::int32_t program = -1;
    std::int32_t location = -1;
};

std::int32_t fade_location(const cApiGraphics& graphics, std::int32_t program) {
    // One cache shared by all progress bars: bars drawn with the same program cost a single
    // lookup, and a different program replaces the entry.
    static tFadeLocation known;
    if (known.program != program) known = {program, graphics.shaders->get_uniform_location(program, "fade")};
    return known.location;
}

// A missing set gives -1, which draw reads as having no fade program.
std::int32_t program_of(const std::shared_ptr<cShaderSet>& set) { return set ? set->get_program(0) : -1; }

}  // namespace

const cUIProgressBarParam& cUIProgressBar::default_param() {
    static const cUIProgressBarParam images{default_image_style(), default_image_style(), default_image_style()};
    return images;
}

// A bar made in code starts at the value 1, while one from a definition starts at its "Value", or
// 0 when that key is missing.
cUIProgressBar::cUIProgressBar(const UIInternalParam& param, const cUIProgressBarParam& images, const UIFlags& flags)
    : iUI(param, flags, PROGRESSBAR), _value(1) {
    _install(std::make_shared<cUIProgressBarParam>(images));
}

cUIProgressBar::cUIProgressBar(const UIExternalParam& param)
    : iUI(param, PROGRESSBAR), _value(ui_member(param.definition, "Value", 0.0).to_float()) {
    // Each of the three keys falls back on its own, so a definition may name just one picture and
    // leave the others unset.
    const cUIProgressBarParam& fallback = default_param();
    _install(std::make_shared<cUIProgressBarParam>(
        cUIProgressBarParam{read_image_style(param.definition, "Transition", fallback.transition),
                            read_image_style(param.definition, "Background", fallback.background),
                            read_image_style(param.definition, "Foreground", fallback.foreground)}));
}

cUIProgressBar::~cUIProgressBar() {
    // Releases the same three records that _install requested. A failure on one is logged and the
    // rest are still released.
    release_textures_quietly({&_param->transition, &_param->foreground, &_param->background}, *_owner);
}

void cUIProgressBar::_install(std::shared_ptr<cUIProgressBarParam> images) {
    // All three requests must succeed before _param changes. If one throws, the partial set is
    // undone and the bar keeps its former records with their requests.
    request_textures({&images->transition, &images->foreground, &images->background}, *_owner);
    const std::shared_ptr<cUIProgressBarParam> old = std::exchange(_param, std::move(images));
    // old is null on the call from a constructor, when there is nothing to release yet.
    if (old) release_textures_quietly({&old->transition, &old->foreground, &old->background}, *_owner);
}

void cUIProgressBar::set_param(const cUIProgressBarParam& images) {
    _install(std::make_shared<cUIProgressBarParam>(images));
}

void cUIProgressBar::set_transition(const cUIImageParam& image) {
    // The braces are filled in the order transition, background, foreground. The whole set is
    // installed anew, so the two unchanged records are requested again before their old requests
    // are released. The copies are made before the swap, so image may refer to one of this bar's
    // own records.
    set_param({image, _param->background, _param->foreground});
}

void cUIProgressBar::set_background(const cUIImageParam& image) {
    set_param({_param->transition, image, _param->foreground});
}

void cUIProgressBar::set_foreground(const cUIImageParam& image) {
    set_param({_param->transition, _param->background, image});
}

namespace {
// Swaps the texture name and keeps the tint, grid, tile and slicing, so a sheet's cell choice
// carries over to the new texture.
cUIImageParam renamed(const cUIImageParam& image, const std::string& name) {
    return cUIImageParam(name, image.tint, image.grid_size, image.tile_id, image.slicing);
}
}  // namespace

void cUIProgressBar::set_transition_texture(const std::string& name) {
    set_transition(renamed(_param->transition, name));
}

void cUIProgressBar::set_background_texture(const std::string& name) {
    set_background(renamed(_param->background, name));
}

void cUIProgressBar::set_foreground_texture(const std::string& name) {
    set_foreground(renamed(_param->foreground, name));
}

void cUIProgressBar::update(const UIUpdateParam& param) {
    iUI::update(param);
    if (!param.active || !has_focus() || !ui_click_pressed(*_owner, param.inputs)) return;
    static const std::uint64_t pressed_id = hash64("ProgressBarPressed");
    // Sent before trigger, so the event's receivers run ahead of whatever the trigger starts.
    send_ui_event(pressed_id, *this);
    trigger();
}

void cUIProgressBar::draw(const UIDrawParam& param) {
    if (param.graphics) {
        cApiGraphics& graphics = *param.graphics;
        // Held for the draw: the record set may be replaced by a callback later on.
        const std::shared_ptr<cUIProgressBarParam> images = _param;
        // The background covers the full widget whatever the value is; the masked foreground is
        // then laid over it.
        graphics.draw2d->draw_clip(get_top_left(), get_size(), images->background.to_clip(*_owner),
                                   images->background.tint, cDrawOptions::plain());
        const cApiShaderGenerator* shaders = _owner->get_shaders();
        const std::int32_t fade = shaders ? program_of(shaders->get_masked_fade_set()) : -1;
        // Without the fade program the foreground cannot be masked: only the background shows.
        if (fade >= 0) {
            const cTextureClip transition = images->transition.to_clip(*_owner);
            // A transition without a texture falls back to the default store's fade, so a bar with
            // unset images still has a mask to bind.
            const std::int32_t mask = transition.texture != -1
                                          ? transition.texture
                                          : _owner->get_store().get(cAssetsUIDefaultStore::LEFTTORIGHTFADE).texture;
            // The mask goes to unit 1 before the foreground is drawn, because that draw is the one
            // that runs with the fade program.
            graphics.textures->bind(mask, 1);
            graphics.shaders->use_program(fade);
            // Set after use_program, so that the value goes to the fade program. _value is passed
            // as stored, with no clamping here.
            graphics.shaders->set_uniform_float(fade_location(graphics, fade), _value);
            graphics.draw2d->draw_clip(get_top_left(), get_size(), images->foreground.to_clip(*_owner),
                                       images->foreground.tint, cDrawOptions::plain());
            // Puts the unlit program back and empties unit 1, so that iUI::draw below and whatever
            // is drawn after this bar do not run through the fade mask.
            graphics.shaders->use_program(program_of(shaders->get_unlit_set()));
            graphics.textures->bind(-1, 1);
        }
    }
    iUI::draw(param);
}

std::shared_ptr<cQuenVar> cUIProgressBar::make_script_value(cQuenContext&) {
    return make_widget_variable<cQuenVarUIProgressBar>(std::static_pointer_cast<cUIProgressBar>(shared_from_this()));
}

}  // namespace Ivra
