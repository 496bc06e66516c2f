// The widget classes behind the widget script values and the list of the kinds, for the files
// that instantiate and register them.
#pragma once

#include "api/quen_var_widget.h"
#include "ui/ui_button.h"
#include "ui/ui_dir_box.h"
#include "ui/ui_dropdown.h"
#include "ui/ui_file_box.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_grid.h"
#include "ui/ui_frame_tabs.h"
#include "ui/ui_image.h"
#include "ui/ui_image_sampler.h"
#include "ui/ui_input_config_analog.h"
#include "ui/ui_input_config_digital.h"
#include "ui/ui_label.h"
#include "ui/ui_list_box.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_radio.h"
#include "ui/ui_scrollbar.h"
#include "ui/ui_slider.h"
#include "ui/ui_text_field.h"

// X(value class) for every kind, in type-id order.
#define IVRA_QUEN_WIDGET_KINDS(X)        \
    X(cQuenVarUIButton)                  \
    X(cQuenVarUIDirBox)                  \
    X(cQuenVarUIDropdown)                \
    X(cQuenVarUIFileBox)                 \
    X(cQuenVarUIFrame)                   \
    X(cQuenVarUIFrameGrid)               \
    X(cQuenVarUIFrameTabs)               \
    X(cQuenVarUIImage)                   \
    X(cQuenVarUIImageSampler)            \
    X(cQuenVarUIInputConfigAnalog)       \
    X(cQuenVarUIInputConfigDigital)      \
    X(cQuenVarUILabel)                   \
    X(cQuenVarUIListBox)                 \
    X(cQuenVarUIProgressBar)             \
    X(cQuenVarUIRadio)                   \
    X(cQuenVarUIScrollbar)               \
    X(cQuenVarUISlider)                  \
    X(cQuenVarUITextField)
