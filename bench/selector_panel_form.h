// A selector panel filling a 900 x 600 form over the synthetic model of the
// report benchmarks (bench/report_synthetic_model.h): the object cache
// filled, the selector in mode Custom with the Include conditions the
// caller puts in, the panel showing it. For the window benchmarks of the
// objects page.
#pragma once

#include <QApplication>

#include "bench/report_synthetic_model.h"
#include "gui/selector_panel.h"
#include "platform/vcl/controls/control.h"
#include "platform/vcl/forms/forms.h"
#include "report/predicate/selector.h"

struct SelectorPanelForm {
    // include fills the selector's Include group.
    template <class Fill> explicit SelectorPanelForm(Fill include) : form(nullptr) {
        synthetic::bind_host();
        synthetic::fill_cache();
        form.SetBounds(0, 0, 900, 600);
        panel.setParentControl(&form, alClient);
        selector.mode = predicate::Mode::Custom;
        selector.include.clear();
        include(selector);
        panel.initControls();
        panel.setSelector(&selector);
        panel.updateView(false);
        form.Show();
        QApplication::processEvents();
    }

    TForm form;
    gui::SelectorPanel panel;
    predicate::Selector selector;
};
