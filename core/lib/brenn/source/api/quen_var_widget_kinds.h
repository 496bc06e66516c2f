// The widget classes behind the widget script values, and the list of the kinds that are
// built, for the files that instantiate and register them.
#pragma once

#include "api/quen_var_widget.h"
#include "ui/ui_button.h"
#include "ui/ui_frame.h"
#include "ui/ui_image.h"
#include "ui/ui_image_sampler.h"
#include "ui/ui_input_config_analog.h"
#include "ui/ui_input_config_digital.h"
#include "ui/ui_label.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_radio.h"
#include "ui/ui_slider.h"
#include "ui/ui_text_field.h"

// X(value class) for every kind, in type-id order.
#define IVRA_QUEN_WIDGET_KINDS(X)        \
    X(cQuenVarUIButton)                  \
    X(cQuenVarUIFrame)                   \
    X(cQuenVarUIImage)                   \
    X(cQuenVarUIImageSampler)            \
    X(cQuenVarUIInputConfigAnalog)       \
    X(cQuenVarUIInputConfigDigital)      \
    X(cQuenVarUILabel)                   \
    X(cQuenVarUIProgressBar)             \
    X(cQuenVarUIRadio)                   \
    X(cQuenVarUISlider)                  \
    X(cQuenVarUITextField)
