// The widget classes behind the widget script values and the list of the kinds, for the files
// that instantiate and register them.
#pragma once

#include "api/quen_var_widget.h"
#include "ui/kinds/ui_button.h"
#include "ui/kinds/ui_dir_box.h"
#include "ui/kinds/ui_dropdown.h"
#include "ui/kinds/ui_file_box.h"
#include "ui/frame/ui_frame.h"
#include "ui/frame/ui_frame_grid.h"
#include "ui/frame/ui_frame_tabs.h"
#include "ui/kinds/ui_image.h"
#include "ui/kinds/ui_image_sampler.h"
#include "ui/input/ui_input_config_analog.h"
#include "ui/input/ui_input_config_digital.h"
#include "ui/kinds/ui_label.h"
#include "ui/kinds/ui_list_box.h"
#include "ui/kinds/ui_progress_bar.h"
#include "ui/kinds/ui_radio.h"
#include "ui/frame/ui_scrollbar.h"
#include "ui/kinds/ui_slider.h"
#include "ui/kinds/ui_text_field.h"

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
