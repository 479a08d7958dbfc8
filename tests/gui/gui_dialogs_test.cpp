// The plug-in's dialogs as the window layer keeps them, in the stand-in host
// with a main window (on Qt's offscreen platform): the report window, the
// library window, the property chooser and the gradient editor come back
// where and as large as the user left them after the plug-in is unloaded
// and loaded again (as a new start of the host does: the settings file
// written and read back), a damaged stored geometry is not applied, and
// with none stored a dialog is owned by the host's main window and centred
// on it, its panels coloured after the host's theme; at its least size each
// shows every control whole.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "gui/gui_export.h"
#include "gui/gui_gradient.h"
#include "gui/gui_property_choose.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/pages.h"
#include "plugin/gui_library.h"
#include "plugin/settings.h"
#include "report/predicate/selector.h"
#include "tests/gui/open_report_window.h"
#include "tests/plugin/plugin_host.h"
#include "tests/plugin_sdk/windows/window_test_host.h"

namespace gui_dialogs_test {

using bound_host::host;
using plugin_test::PluginTest;

// A window is centred before the window system frames it: its centre may
// lie off by the frame's width.
constexpr int Frame = 3;

class DialogsTest : public PluginTest {
protected:
    void SetUp() override {
        windows = std::make_unique<window_test::TestWindowSystem>();
        host().set_window_system(windows.get());
        PluginTest::SetUp();
        object->make_report_window = &gui::TformExport::make;
        open(bound_host::example("ifc4-fzk-haus.ifc"));
        SetHeadless(false);
    }
    void TearDown() override {
        ClearModalAnswers();
        SetHeadless(true);
        PluginTest::TearDown();
        host().set_window_system(nullptr);
        windows.reset();
        host().set_gui_theme(viewer::LightTheme);
    }
    // The plug-in ends and starts again, the report window made anew by
    // the next press of the reports button.
    void restartPlugin() {
        restart();
        object->make_report_window = &gui::TformExport::make;
    }

    // One dialog: how it is opened, with a test of the opened window run
    // while it is up (and closed with Cancel after).
    using Look = std::function<void(TCustomForm& form)>;
    void openReportWindow(const Look& look) {
        auto* window = open_report_window(*object);
        ASSERT_NE(window, nullptr);
        look(*window);
    }
    void openModal(const Look& look, const std::function<void()>& run) {
        bool seen = false;
        QueueModalAnswer([&](const TModalWindow& w) {
            ASSERT_NE(w.form, nullptr);
            seen = true;
            look(*w.form);
            w.form->SetModalResult(mrCancel);
        });
        run();
        EXPECT_TRUE(seen);
    }
    void openLibrary(const Look& look) {
        openModal(look, [this] { object->loadExporterFromLibrary(); });
    }
    void openChooser(const Look& look) {
        openModal(look, [this] {
            exporter::Property property;
            gui::TformPropertyChoose::getProperty(object, property, 0);
        });
    }
    void openGradient(const Look& look) {
        openModal(look, [] {
            predicate::Gradient gradient;
            objects::Values values;
            predicate::Selector selector;
            gui::TformGradient::execute(gradient, values, selector);
        });
    }

    struct Dialog {
        const char* name;
        void (DialogsTest::*open)(const Look&);
    };
    static constexpr Dialog dialogs[] = {
        {"formExport", &DialogsTest::openReportWindow},
        {"formLibrary", &DialogsTest::openLibrary},
        {"formPropertyChoose", &DialogsTest::openChooser},
        {"formGradient", &DialogsTest::openGradient},
    };

    static QRect outer(TCustomForm& form) {
        return QRect(form.GetLeft(), form.GetTop(), form.GetWidth(), form.GetHeight());
    }
    std::string settingsText() {
        std::ifstream in(home / "local/Kelmora/Repots/settings.xml", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<window_test::TestWindowSystem> windows;
};

TEST_F(DialogsTest, EveryDialogComesBackWhereAndAsLargeAsItWasLeft) {
    // Each dialog put somewhere of its own, at a size of its own.
    std::map<std::string, QRect> left;
    int n = 0;
    for (const Dialog& d : dialogs) {
        const QRect place(100 + 37 * n, 80 + 23 * n, 640 + 11 * n, 470 + 7 * n);
        ++n;
        (this->*d.open)([&](TCustomForm& form) {
            form.SetLeft(place.left());
            form.SetTop(place.top());
            form.SetWidth(place.width());
            form.SetHeight(place.height());
            QApplication::processEvents();
            left[d.name] = outer(form);
            EXPECT_EQ(left[d.name], place) << d.name;
        });
    }
    restartPlugin();
    // The settings file holds each under its form's name.
    const std::string file = settingsText();
    for (const Dialog& d : dialogs)
        EXPECT_NE(file.find(std::string("\"Id\" Type=\"6\">") + d.name + "<"), std::string::npos)
            << d.name;
    for (const Dialog& d : dialogs)
        (this->*d.open)([&](TCustomForm& form) {
            EXPECT_EQ(outer(form), left[d.name]) << d.name;
            EXPECT_EQ(form.Position, poDesigned) << d.name;
        });
}

// A stored size no window can have (a settings file edited by hand, or
// damaged) is not applied: the dialog opens at its designed size, centred
// on the host's window.
TEST_F(DialogsTest, ADamagedStoredGeometryIsNotApplied) {
    for (const Dialog& d : {dialogs[1], dialogs[2]})
        (this->*d.open)([](TCustomForm& form) {
            form.SetLeft(300);
            form.SetWidth(700);
        });
    detach();
    std::string file = settingsText();
    // Every stored width becomes one no screen holds.
    file = std::regex_replace(file, std::regex("\"Width\" Type=\"[0-9]\">[0-9]+<"),
                              "\"Width\" Type=\"4\">99999<");
    ASSERT_NE(file.find("99999"), std::string::npos);
    std::ofstream(home / "local/Kelmora/Repots/settings.xml", std::ios::binary) << file;
    attach();
    const QRect host = windows->mainWindow().frameGeometry();
    struct Case {
        Dialog dialog;
        int clientWidth, clientHeight;
    };
    // (The library window's design is 391 high, its least height 400.)
    for (const Case& c : {Case{dialogs[1], 635, 400}, Case{dialogs[2], 670, 468}})
        (this->*c.dialog.open)([&](TCustomForm& form) {
            EXPECT_EQ(form.ClientWidth(), c.clientWidth) << c.dialog.name;
            EXPECT_EQ(form.ClientHeight(), c.clientHeight) << c.dialog.name;
            const QRect r = outer(form);
            EXPECT_LE(std::abs(r.center().x() - host.center().x()), Frame) << c.dialog.name;
            EXPECT_LE(std::abs(r.center().y() - host.center().y()), Frame) << c.dialog.name;
        });
}

// With nothing stored, a dialog is a window of its own owned by the host's
// main window, centred on it, and its panels take the host's colours by
// their Tag in each theme.
TEST_F(DialogsTest, DialogsAreOwnedCentredAndThemedByTheHost) {
    QWidget* main = &windows->mainWindow();
    for (const int theme : {viewer::DarkTheme, viewer::LightTheme}) {
        host().set_gui_theme(theme);
        const TColor panel = TColor(host().gui_color(2));
        openChooser([&](TCustomForm& form) {
            auto& chooser = dynamic_cast<gui::TformPropertyChoose&>(form);
            EXPECT_EQ(form.PopupParent(), main);
            EXPECT_TRUE(form.Widget()->isWindow());
            const QPoint centre = outer(form).center(), hostCentre = main->frameGeometry().center();
            EXPECT_LE(std::abs(centre.x() - hostCentre.x()), Frame);
            EXPECT_LE(std::abs(centre.y() - hostCentre.y()), Frame);
            EXPECT_EQ(chooser.panelFilter->Color(), panel) << theme;
            EXPECT_EQ(chooser.panelBottom->Color(), panel) << theme;
            EXPECT_EQ(chooser.panelFilterLabel->Color(), chooser.panelFilter->Color()) << theme;
        });
        openLibrary([&](TCustomForm& form) {
            auto& library = dynamic_cast<library::TformLibrary<exporter::Exporter>&>(form);
            EXPECT_EQ(form.PopupParent(), main);
            EXPECT_EQ(library.panelFilter->Color(), TColor(host().gui_color(0))) << theme;
        });
        openGradient([&](TCustomForm& form) {
            EXPECT_EQ(form.PopupParent(), main);
            EXPECT_EQ(form.Color(), TColor(host().gui_color(0))) << theme;
        });
    }
}

// What is wrong with the controls of a window as it stands: a shown control
// that reaches out of its parent's area (cut), one that overlaps a shown
// sibling, one without room, and a caption (check box, button, label) cut
// short. Each fault as "what: control [, other]".
std::string named(TControl* control) {
    QWidget* w = control->Widget();
    std::string name = w->metaObject()->className();
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    if (!text.isEmpty()) name += " \"" + text.toStdString() + "\"";
    return name;
}

// Whether the caption the control shows is wider or taller than the room it
// has: a check box or radio button narrower than its size hint (box and
// text), a button or a one-line label narrower than its text.
bool captionCut(TControl* control) {
    if (auto* button = dynamic_cast<QV_custom_button*>(control); button && !button->ShowCaption())
        return false;
    QWidget* w = control->Widget();
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        return w->width() < w->sizeHint().width() || w->height() < w->fontMetrics().height();
    QString text;
    if (auto* tool = qobject_cast<QToolButton*>(w)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return false;
        text = tool->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        text = button->text();
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText) return false;
        text = label->text();
    }
    text.remove(u'&');
    if (text.isEmpty()) return false;
    return w->width() < w->fontMetrics().horizontalAdvance(text) ||
           w->height() < w->fontMetrics().height();
}

void layoutFaults(TWinControl* parent, std::vector<std::string>& faults) {
    std::vector<TControl*> shown;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c->Widget() && c->Widget()->isVisible() && !c->Widget()->isWindow()) shown.push_back(c);
    }
    for (TControl* c : shown) {
        QWidget* w = c->Widget();
        const QRect r = w->geometry();
        if (r.width() <= 0 || r.height() <= 0) {
            faults.push_back("no room: " + named(c));
            continue;
        }
        if (!w->parentWidget()->rect().contains(r)) faults.push_back("cut: " + named(c));
        if (captionCut(c))
            faults.push_back("caption cut: " + named(c) + " in " + std::to_string(r.width()) + "x" +
                             std::to_string(r.height()));
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            QWidget *a = shown[i]->Widget(), *b = shown[j]->Widget();
            if (a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
                faults.push_back("overlap: " + named(shown[i]) + ", " + named(shown[j]));
        }
    for (TControl* c : shown)
        if (auto* child = dynamic_cast<TWinControl*>(c)) layoutFaults(child, faults);
}

// Every dialog of the plug-in, in each of its modes and (the report window)
// on each of its pages, set to its least size, in English and in the longer
// Polish: every control stands whole inside its parent, none covers
// another, and no caption is cut.
TEST_F(DialogsTest, EveryDialogAtItsLeastSizeShowsEveryControlWhole) {
    const auto check = [](const char* what) {
        return [what](TCustomForm& form) {
            SCOPED_TRACE(what);
            QWidget* w = form.Widget();
            w->resize(w->minimumSize());
            QApplication::processEvents();
            ASSERT_EQ(w->size(), w->minimumSize());
            std::vector<TPageControl*> pageControls;
            const std::function<void(TWinControl*)> find = [&](TWinControl* parent) {
                for (int i = 0; i < parent->ControlCount(); ++i)
                    if (auto* child = dynamic_cast<TWinControl*>(parent->Controls(i))) {
                        if (auto* pages = dynamic_cast<TPageControl*>(child))
                            pageControls.push_back(pages);
                        find(child);
                    }
            };
            find(&form);
            const int pageCount = pageControls.empty() ? 1 : pageControls.front()->PageCount();
            for (int page = 0; page < pageCount; ++page) {
                if (!pageControls.empty()) {
                    pageControls.front()->SetActivePage(pageControls.front()->Pages(page));
                    QApplication::processEvents();
                }
                std::vector<std::string> faults;
                layoutFaults(&form, faults);
                for (const std::string& fault : faults)
                    ADD_FAILURE() << "page " << page << ": " << fault;
            }
            if (!pageControls.empty())
                pageControls.front()->SetActivePage(pageControls.front()->Pages(0));
        };
    };
    for (const char16_t* language : {u"en", u"pl"}) {
        SCOPED_TRACE(language[0] == u'e' ? "English" : "Polish");
        bound_host::host().set_language(language);
        restartPlugin();
        openReportWindow(check("report window"));
        openLibrary(check("template library"));
        openModal(check("template library, saving"),
                  [this] { object->saveExporterToLibrary(object->current_template.get()); });
        openModal(check("selector library"), [this] { object->loadSelectorFromLibrary(); });
        openChooser(check("property chooser"));
        openModal(check("property chooser, several"), [this] {
            std::vector<exporter::Property> list;
            gui::TformPropertyChoose::getMultipleProperties(object, list);
        });
        openGradient(check("gradient editor"));
    }
    bound_host::host().set_language(u"en");
}

} // namespace gui_dialogs_test
