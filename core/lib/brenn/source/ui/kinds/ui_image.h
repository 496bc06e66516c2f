// cUIImage: the widget that shows one picture (a texture, optionally one cell of a sheet) with
// a tint; a press sends "ImagePressed".
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "ui/widget/ui_image_param.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUIImage : public iUI {
public:
    // Request the record's texture; a name that is no texture asset throws and builds nothing.
    cUIImage(const UIInternalParam& param, const cUIImageParam& image, const UIFlags& flags = default_flags);
    // The base's keys and the record's keys of the same definition.
    explicit cUIImage(const UIExternalParam& param);
    // Releases the record's texture; a failure is logged.
    ~cUIImage() override;

    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;

    // Both request the new texture before releasing the old: a bad name throws and the widget
    // keeps its record.
    void set_image(const cUIImageParam& image);
    // A record of that name with the current tint, grid, tile and slicing.
    void set_texture(const std::string& name);

    const cUIImageParam& get_image() const { return *_image; }
    const cColor& get_color() const { return _color; }
    void set_color(const cColor& colour) { _color = colour; }
    void set_tint(const cColor& colour) { _color = colour; }

private:
    void _install(std::shared_ptr<cUIImageParam> image);

    cColor _color{1, 1, 1, 1};
    std::shared_ptr<cUIImageParam> _image;
};

// The release of a record in a destructor: a failure is logged, never thrown.
void release_texture_quietly(const cUIImageParam& image, cModuleUI& owner) noexcept;
// Requests every record's texture, in order; when one throws, those already requested are
// released before the exception goes on.
void request_textures(std::initializer_list<const cUIImageParam*> images, cModuleUI& owner);
void release_textures_quietly(std::initializer_list<const cUIImageParam*> images, cModuleUI& owner) noexcept;

}  // namespace Ivra
