// cUIImage: the record it keeps requested, its press message and its draw.
#include "ui/kinds/ui_image.h"

#include "api/quen_var_widget.h"
#include <glog/logging.h>

#include "graphics/graphics_groups.h"
#include "ui/module/module_ui.h"
#include "ui/widget/ui_widget_text.h"
#include "util/strings.h"

namespace Ivra {

// Keeps a picture widget's record paired with a texture request on the owning module for as long
// as the widget holds that record. Both constructors copy the record and request its texture,
// _install requests a new record's texture before it swaps and releases the old one, and the
// destructor releases the last. The free functions apply the same pairing to a list of records,
// undoing a partly made set when one request throws. update turns a click into an event and a
// trigger, and draw reads whichever record is installed at that moment.
void release_texture_quietly(const cUIImageParam& image, cModuleUI& owner) noexcept {
    try {
        image.release_texture(owner);
    } catch (const std::exception& failure) {
        LOG(ERROR) << failure.what();
    }
}

void request_textures(std::initializer_list<const cUIImageParam*> images, cModuleUI& owner) {
    // Counts finished requests, so the one that threw is not released. If the third of three
    // throws, requested is 2 and the records at index 1 and then 0 are released.
    std::size_t requested = 0;
    try {
        for (const cUIImageParam* image : images) {
            image->request_texture(owner);
            ++requested;
        }
    } catch (...) {
        while (requested > 0) release_texture_quietly(*images.begin()[--requested], owner);
        // The rollback above cannot throw, so the caller receives the exception of the failed
        // request itself.
        throw;
    }
}

void release_textures_quietly(std::initializer_list<const cUIImageParam*> images, cModuleUI& owner) noexcept {
    for (const cUIImageParam* image : images) release_texture_quietly(*image, owner);
}

cUIImage::cUIImage(const UIInternalParam& param, const cUIImageParam& image, const UIFlags& flags)
    : iUI(param, flags, IMAGE), _image(std::make_shared<cUIImageParam>(image)) {
    // If this throws, the destructor does not run for the half-built widget, so no release is made
    // for a request that failed.
    _image->request_texture(*_owner);
}

cUIImage::cUIImage(const UIExternalParam& param)
    : iUI(param, IMAGE), _image(std::make_shared<cUIImageParam>(param.definition)) {
    _image->request_texture(*_owner);
}

cUIImage::~cUIImage() { release_texture_quietly(*_image, *_owner); }

void cUIImage::_install(std::shared_ptr<cUIImageParam> image) {
    image->request_texture(*_owner);
    // The new record holds its request; an old asset that has gone since is only logged.
    const std::shared_ptr<cUIImageParam> old = std::exchange(_image, std::move(image));
    release_texture_quietly(*old, *_owner);
}

void cUIImage::set_image(const cUIImageParam& image) { _install(std::make_shared<cUIImageParam>(image)); }

void cUIImage::set_texture(const std::string& name) {
    // The arguments are read from the current record before _install swaps it out. _color belongs
    // to the widget and not to the record, so it survives the change.
    _install(std::make_shared<cUIImageParam>(name, _image->tint, _image->grid_size, _image->tile_id, _image->slicing));
}

void cUIImage::update(const UIUpdateParam& param) {
    iUI::update(param);
    if (!param.active || !has_focus() || !ui_click_pressed(*_owner, param.inputs)) return;
    static const std::uint64_t pressed_id = hash64("ImagePressed");
    send_ui_event(pressed_id, *this);
    trigger();
}

void cUIImage::draw(const UIDrawParam& param) {
    // The record's tint and the widget's own colour are multiplied. set_tint and set_color both
    // write the latter, so neither alters the record.
    if (param.graphics)
        param.graphics->draw2d->draw_clip(get_top_left(), get_size(), _image->to_clip(*_owner), _image->tint * _color,
                                         cDrawOptions::plain());
    iUI::draw(param);
}

std::shared_ptr<cQuenVar> cUIImage::make_script_value(cQuenContext&) {
    // shared_from_this needs the widget to be owned by a shared_ptr already, so this cannot be
    // called from a constructor.
    return make_widget_variable<cQuenVarUIImage>(std::static_pointer_cast<cUIImage>(shared_from_this()));
}

}  // namespace Ivra
