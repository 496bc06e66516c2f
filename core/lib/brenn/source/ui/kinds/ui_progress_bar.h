// cUIProgressBar: a background image and over it a foreground revealed through a mask: the
// foreground is drawn with the fade program, which discards each pixel whose mask value is
// above the bar's value. The mask is the "Transition" image or the default left-to-right
// gradient. A press sends "ProgressBarPressed" and triggers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/widget/ui_image_param.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

struct cUIProgressBarParam {
    cUIImageParam transition;
    cUIImageParam background;
    cUIImageParam foreground;
};

class cUIProgressBar : public iUI {
public:
    // Built once: three default image records.
    static const cUIProgressBarParam& default_param();

    // Starts full (value 1).
    cUIProgressBar(const UIInternalParam& param, const cUIProgressBarParam& images,
                   const UIFlags& flags = default_flags);
    // The base's keys, then "Value" (0), "Transition", "Background" and "Foreground".
    explicit cUIProgressBar(const UIExternalParam& param);
    ~cUIProgressBar() override;

    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;

    const float& get_value() const { return _value; }
    // Stored as given: no clamping.
    void set_value(float value) { _value = value; }
    const cUIProgressBarParam& get_param() const { return *_param; }

    // Each installs a new record set: the new textures are requested before the old are
    // released, so a bad name throws and the bar keeps its images.
    void set_param(const cUIProgressBarParam& images);
    void set_transition(const cUIImageParam& image);
    void set_background(const cUIImageParam& image);
    void set_foreground(const cUIImageParam& image);
    // A record of that name keeping the record's tint, grid, tile and slicing.
    void set_transition_texture(const std::string& name);
    void set_background_texture(const std::string& name);
    void set_foreground_texture(const std::string& name);

private:
    void _install(std::shared_ptr<cUIProgressBarParam> images);

    float _value = 0;
    std::shared_ptr<cUIProgressBarParam> _param;
};

}  // namespace Ivra
