#include "host/gui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <iostream>

#include "base/color_contrast.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/modal_words.h"
#include "plugin_sdk/viewer_types.h"

namespace orvana::gui {

namespace {

// How often, at most, the window handles its events inside a plug-in's call
// that reports progress, and for how long each time.
constexpr qint64 progress_events_every_ms = 40;
constexpr int progress_events_for_ms = 20;

// The default extension of a filter "text|*.ext|...": its first pattern's.
std::u16string default_extension(const std::u16string& filter) {
    const size_t bar = filter.find(u'|');
    if (bar == std::u16string::npos) return {};
    std::u16string pattern = filter.substr(bar + 1);
    pattern = pattern.substr(0, pattern.find_first_of(u"|;"));
    if (pattern.size() < 3 || pattern.compare(0, 2, u"*.") != 0 ||
        pattern.find(u'*', 2) != std::u16string::npos)
        return {};
    return pattern.substr(2);
}

QString qstring(const std::u16string& text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// Colours as Windows colour values (0x00BBGGRR) and back.
QColor from_value(uint32_t value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
uint32_t value_of(const QColor& c) {
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

// A colour of the host's GUI colour table.
QColor gui_color(const Automation& host, int32_t index) {
    return from_value(host.gui_color(index));
}

// The colour halfway between two.
QColor halfway(const QColor& a, const QColor& b) {
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// Runs an entry from Qt into the host; an exception is shown in the status
// bar and goes no further.
template <class F> void guarded(QMainWindow* window, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        window->statusBar()->showMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        window->statusBar()->showMessage(QStringLiteral("unknown error"));
    }
}

constexpr const char16_t* model_filter = u"IFC models (*.ifc)|*.ifc|All files (*)|*";
constexpr const char16_t* project_filter = u"Projects (*.orv)|*.orv";

// The folder picker: Qt's file dialog for folders. It takes the folder named
// in its name field (a path, or a name in the folder shown), or the folder it
// shows while the field is empty. A name that is no folder keeps it open,
// with a message that says so: the picker never takes another folder than
// the one the user named.
class FolderDialog : public QFileDialog {
public:
    FolderDialog(QWidget* parent, const QString& folder)
        : QFileDialog(parent, QStringLiteral("Choose a folder"), folder) {
        setOption(QFileDialog::DontUseNativeDialog);
        ListFilesWithoutReading(*this);
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly);
    }

    QString folder;

    void accept() override {
        const QStringList chosen = selectedFiles();
        const QFileInfo named(chosen.isEmpty() ? directory().absolutePath() : chosen.front());
        if (named.isDir()) {
            folder = named.absoluteFilePath();
            QDialog::accept();
            return;
        }
        ::MessageBox(this,
                     QStringLiteral("\"%1\" is not a folder. Choose a folder that exists.")
                         .arg(QDir::toNativeSeparators(named.filePath()))
                         .toStdU16String(),
                     u"orvana", MB_OK | MB_ICONWARNING);
    }
};

} // namespace

// The view: the host's picture at the area's size, the selected objects
// framed. A click selects the object under the mouse (on the background it
// clears the selection), as the user's click in the viewer does.
class ViewArea : public QWidget {
public:
    ViewArea(QMainWindow* window, Automation& host) : window_(window), host_(host) {
        setObjectName(QStringLiteral("view"));
        setMinimumSize(320, 240);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        const QPoint at = event->position().toPoint();
        guarded(window_, [&] {
            const viewer::ObjectId id = host_.view_object_at(width(), height(), at.x(), at.y());
            host_.select_objects(id ? std::vector<viewer::ObjectId>{id}
                                    : std::vector<viewer::ObjectId>{});
        });
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        std::vector<uint8_t> rgb;
        if (!host_.draw_view(width(), height(), rgb)) {
            painter.fillRect(rect(), Qt::white);
            return;
        }
        // The picture's rows go bottom up.
        const QImage picture(rgb.data(), width(), height(), width() * 3, QImage::Format_RGB888);
        painter.drawImage(0, 0, picture.mirrored(false, true));
    }

private:
    QMainWindow* window_;
    Automation& host_;
};

MainWindow::MainWindow(Automation& host) : host_(host) {
    setWindowTitle(QStringLiteral("orvana"));
    build_menu();
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    ribbon_ = new QTabWidget;
    ribbon_->setObjectName(QStringLiteral("ribbon"));
    ribbon_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(ribbon_);
    build_warnings();
    layout->addWidget(warnings_);
    auto* splitter = new QSplitter;
    view_ = new ViewArea(this, host_);
    sheets_ = new QTabWidget;
    sheets_->setObjectName(QStringLiteral("sheets"));
    sheets_->setMinimumWidth(200);
    splitter->addWidget(view_);
    splitter->addWidget(sheets_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    progress_caption_ = new QLabel;
    progress_caption_->setObjectName(QStringLiteral("progress caption"));
    progress_ = new QProgressBar;
    progress_->setRange(0, 100);
    cancel_ = new QPushButton(QStringLiteral("Cancel"));
    statusBar()->addPermanentWidget(progress_caption_);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(cancel_);
    QObject::connect(cancel_, &QPushButton::clicked, this,
                     [this] { guarded(this, [this] { host_.cancel_progress(); }); });
    QObject::connect(sheets_, &QTabWidget::tabCloseRequested, this, [this](int index) {
        guarded(this, [this, index] {
            for (const auto& [id, window] : sheet_windows_)
                if (sheets_->indexOf(window) == index)
                    host_.change_tab_sheet(id, viewer::TabSheetClosedByUser);
            refresh();
        });
    });
    sheets_->setTabsClosable(true);
    resize(1100, 700);
    refresh();
}

MainWindow::~MainWindow() = default;

void MainWindow::build_menu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    open_model_ = file->addAction(QStringLiteral("&Open model..."));
    open_model_->setShortcut(QKeySequence::Open);
    add_model_ = file->addAction(QStringLiteral("&Add model..."));
    add_model_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    open_project_ = file->addAction(QStringLiteral("Open &project..."));
    open_project_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    save_project_ = file->addAction(QStringLiteral("&Save project..."));
    save_project_->setShortcut(QKeySequence::Save);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    QObject::connect(open_model_, &QAction::triggered, this,
                     [this] { guarded(this, [this] { open_file(false, model_filter); }); });
    QObject::connect(add_model_, &QAction::triggered, this,
                     [this] { guarded(this, [this] { open_file(true, model_filter); }); });
    QObject::connect(open_project_, &QAction::triggered, this,
                     [this] { guarded(this, [this] { open_file(false, project_filter); }); });
    QObject::connect(save_project_, &QAction::triggered, this,
                     [this] { guarded(this, [this] { save_project(); }); });
    QObject::connect(quit, &QAction::triggered, this, [this] { close(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QMenu* theme = view->addMenu(QStringLiteral("&Theme"));
    auto* group = new QActionGroup(this);
    const std::pair<int32_t, const char*> themes[] = {
        {viewer::LightTheme, "&Light"}, {viewer::BlueTheme, "&Blue"}, {viewer::DarkTheme, "&Dark"}};
    for (const auto& [id, caption] : themes) {
        QAction* action = theme->addAction(QString::fromUtf8(caption));
        action->setCheckable(true);
        group->addAction(action);
        themes_[id] = action;
        const int32_t chosen = id;
        QObject::connect(action, &QAction::triggered, this, [this, chosen] {
            guarded(this, [this, chosen] { host_.set_gui_theme(chosen); });
        });
    }
}

QAction* MainWindow::theme_action(int32_t theme) const {
    const auto found = themes_.find(theme);
    return found == themes_.end() ? nullptr : found->second;
}

void MainWindow::open_file(bool add, const std::u16string& filter) {
    const std::vector<std::u16string> files = open_files(filter, false);
    if (files.empty()) return;
    const std::string path = qstring(files.front()).toStdString();
    std::string error;
    const bool opened = host_.open(path, add, error);
    for (const std::string& line : host_.load_warnings())
        std::cerr << line << "\n";
    if (!opened)
        ::MessageBox(this, QString::fromStdString(error).toStdU16String(), u"orvana",
                     MB_OK | MB_ICONERROR);
    refresh();
}

void MainWindow::save_project() {
    const std::u16string path = save_file(project_filter, u"");
    if (path.empty()) return;
    std::string error;
    if (!host_.save_project(qstring(path).toStdString(), error))
        ::MessageBox(this, QString::fromStdString(error).toStdU16String(), u"orvana",
                     MB_OK | MB_ICONERROR);
    refresh();
}

void* MainWindow::sheet_window(int32_t sheet, int32_t& width, int32_t& height) {
    QWidget*& window = sheet_windows_[sheet];
    if (!window) window = new QWidget;
    refresh_sheets();
    // The sheet's client size: the tab widget's page area, which every page
    // fills (a plug-in's window in it follows the page's later resizes).
    if (const QWidget* pages = window->parentWidget()) {
        width = pages->contentsRect().width();
        height = pages->contentsRect().height();
    }
    return window;
}

int32_t MainWindow::message_box(const std::u16string& caption, const std::u16string& text,
                                uint32_t flags) {
    // The GUI layer's box: closed without a choice it answers Cancel where
    // there is one, else its default button.
    return ::MessageBox(this, text, caption, flags);
}

std::vector<std::u16string> MainWindow::open_files(const std::u16string& filter, bool multiple) {
    TOpenDialog dialog;
    dialog.Filter = filter;
    if (multiple) dialog.Options |= ofAllowMultiSelect;
    if (!dialog.Execute(this)) return {};
    return dialog.Files;
}

std::u16string MainWindow::save_file(const std::u16string& filter,
                                     const std::u16string& proposed_name) {
    TSaveDialog dialog;
    dialog.Filter = filter;
    dialog.DefaultExt = default_extension(filter);
    dialog.FileName = proposed_name;
    dialog.Options |= ofOverwritePrompt;
    if (!dialog.Execute(this)) return {};
    return dialog.FileName;
}

std::u16string MainWindow::choose_folder(const std::u16string& proposed_folder) {
    FolderDialog dialog(this, qstring(proposed_folder));
    const int result = RunModal(
        &dialog, nullptr, [&dialog] { return dialog.exec(); }, QDialog::Rejected);
    if (result != QDialog::Accepted || dialog.folder.isEmpty()) return {};
    QString folder = dialog.folder;
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder.toStdU16String();
}

bool MainWindow::answer_dialog(const std::vector<std::string>& words, std::string& error) {
    QStringList list;
    for (size_t i = 1; i < words.size(); ++i)
        list << QString::fromStdString(words[i]);
    return QueueModalAnswerWords(list, error);
}

void MainWindow::state_changed() {
    if (refresh_pending_) return;
    refresh_pending_ = true;
    QTimer::singleShot(0, this, [this] {
        refresh_pending_ = false;
        guarded(this, [this] { refresh(); });
    });
}

void MainWindow::progress_changed() {
    guarded(this, [this] {
        refresh_progress();
        const ProgressBar bar = host_.progress_bar();
        if (bar.shown && cancel_at_ >= 0 && bar.position >= cancel_at_ && cancel_->isEnabled()) {
            cancel_at_ = -1;
            cancel_->click();
        }
        if (on_progress) on_progress();
        if (!bar.shown) return;
        if (since_events_.isValid() && since_events_.elapsed() < progress_events_every_ms) return;
        QApplication::processEvents(QEventLoop::AllEvents, progress_events_for_ms);
        since_events_.start();
    });
}

void MainWindow::refresh() {
    refresh_title();
    apply_theme();
    rebuild_ribbon();
    refresh_sheets();
    refresh_progress();
    refresh_warnings();
    const uint64_t version = host_.view_version();
    if (version != view_version_) {
        view_version_ = version;
        view_->update();
    }
}

void MainWindow::refresh_title() {
    // The project, else the model's files.
    const QString loaded = QString::fromStdString(host_.loaded_path());
    QStringList names;
    if (loaded.endsWith(QStringLiteral(".orv"), Qt::CaseInsensitive)) {
        names << QFileInfo(loaded).fileName();
    } else {
        for (const std::string& file : host_.model_files())
            names << QFileInfo(QString::fromStdString(file)).fileName();
    }
    const QString title = names.isEmpty()
                              ? QStringLiteral("orvana")
                              : names.join(QStringLiteral(" + ")) + QStringLiteral(" - orvana");
    if (windowTitle() != title) setWindowTitle(title);
}

void MainWindow::apply_theme() {
    const int32_t theme = host_.gui_theme();
    if (theme == theme_) return;
    theme_ = theme;
    const auto color = [this](int32_t index) { return gui_color(host_, index); };
    // Text in black or white, whichever reads better on the colour it stands
    // on; fields white with black text, as the grids' cells are in every
    // theme (the menus are drawn in the fields' colours too).
    const auto text_on = [](const QColor& c) {
        return from_value(readable_text_color(value_of(c)));
    };
    const QColor form = color(viewer::GuiForm), panel1 = color(viewer::GuiPanel1),
                 panel = color(viewer::GuiPanel2), highlight = color(viewer::GuiFocusMiddle);
    const QColor field(Qt::white), text = text_on(form), field_text(Qt::black);
    // Greyed text halfway to what it stands on, but no fainter than reads
    // there (5:1, so that its glyphs' soft edges read too): on the form, the
    // panels, the buttons (the style draws a face up to a fifth lighter than
    // its colour) and the tabs (up to a tenth darker than the form); in the
    // fields and the menus, on white. Hints in empty fields are greyed alike.
    const QColor face = panel.lighter(125), tab = form.darker(110);
    const QColor greyed = from_value(readable_shade(
        value_of(halfway(text, form)),
        {value_of(form), value_of(panel1), value_of(panel), value_of(face), value_of(tab)}, 5.0));
    const QColor greyed_field =
        from_value(readable_shade(value_of(halfway(field_text, field)), {value_of(field)}, 5.0));
    QPalette palette;
    palette.setColor(QPalette::Window, form);
    palette.setColor(QPalette::Base, field);
    palette.setColor(QPalette::AlternateBase, panel1);
    palette.setColor(QPalette::Button, panel);
    palette.setColor(QPalette::Light, color(viewer::GuiBorderLight));
    palette.setColor(QPalette::Midlight, color(viewer::GuiPanel3));
    palette.setColor(QPalette::Mid, color(viewer::GuiBorderDark));
    palette.setColor(QPalette::Dark, color(viewer::GuiBorderDark));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, field_text);
    palette.setColor(QPalette::ButtonText, text_on(panel));
    palette.setColor(QPalette::ToolTipBase, field);
    palette.setColor(QPalette::ToolTipText, field_text);
    palette.setColor(QPalette::PlaceholderText, greyed_field);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, text_on(highlight));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, greyed);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, greyed);
    palette.setColor(QPalette::Disabled, QPalette::Text, greyed_field);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, panel);
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, greyed);
    setPalette(palette);
    // The menus are windows of their own, drawn in the fields' colours; the
    // style's shadow under a greyed entry is white there, so that the entry
    // stays grey.
    QPalette menus = palette;
    menus.setColor(QPalette::Light, field);
    for (QMenu* menu : findChildren<QMenu*>())
        menu->setPalette(menus);
    if (QAction* action = theme_action(theme)) action->setChecked(true);
}

void MainWindow::rebuild_ribbon() {
    const std::vector<RibbonGroup> groups = host_.ribbon_groups();
    const std::vector<RibbonButton> buttons = host_.ribbon_buttons();
    std::string state;
    for (const RibbonGroup& g : groups)
        state += "g" + std::to_string(g.id) + "," + std::to_string(g.tab) + "," +
                 qstring(g.caption).toStdString() + ";";
    for (const RibbonButton& b : buttons)
        state += "b" + std::to_string(b.id) + "," + std::to_string(b.group) + "," +
                 qstring(b.caption + u"|" + b.hint + u"|" + b.image).toStdString() +
                 (b.enabled ? "1" : "0") + (b.visible ? "1" : "0") + ";";
    if (state == ribbon_state_) return;
    ribbon_state_ = state;

    // The old pages go once control is back in the event loop: a button of
    // theirs may be the one whose click is being handled.
    while (ribbon_->count() > 0) {
        QWidget* page = ribbon_->widget(0);
        ribbon_->removeTab(0);
        page->hide();
        page->deleteLater();
    }
    buttons_.clear();
    std::map<int32_t, QHBoxLayout*> tabs;
    for (const RibbonGroup& g : groups) {
        QHBoxLayout*& row = tabs[g.tab];
        if (!row) {
            auto* page = new QWidget;
            row = new QHBoxLayout(page);
            row->setContentsMargins(4, 4, 4, 4);
            row->addStretch(1);
            ribbon_->addTab(page, g.tab == 0 ? QStringLiteral("Home")
                                             : QStringLiteral("Tab %1").arg(g.tab));
        }
        auto* box = new QGroupBox(qstring(g.caption));
        auto* inside = new QHBoxLayout(box);
        for (const RibbonButton& b : buttons) {
            if (b.group != g.id || !b.visible) continue;
            auto* button = new QToolButton;
            button->setText(qstring(b.caption));
            button->setToolTip(qstring(b.hint));
            const QPixmap image(qstring(b.image));
            if (!image.isNull()) {
                button->setIcon(QIcon(image));
                button->setIconSize(QSize(32, 32));
                button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            }
            button->setEnabled(b.enabled);
            const int32_t id = b.id;
            QObject::connect(button, &QToolButton::clicked, this, [this, id] {
                guarded(this, [this, id] {
                    std::string error;
                    if (!host_.click_button(id, error))
                        statusBar()->showMessage(QString::fromStdString(error));
                });
            });
            inside->addWidget(button);
            buttons_[id] = button;
        }
        row->insertWidget(row->count() - 1, box);
    }
}

void MainWindow::refresh_sheets() {
    const std::vector<TabSheet> sheets = host_.tab_sheets();
    const auto close_side = QTabBar::ButtonPosition(
        sheets_->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, sheets_));
    for (auto it = sheet_windows_.begin(); it != sheet_windows_.end();) {
        const auto found = std::find_if(sheets.begin(), sheets.end(),
                                        [&](const TabSheet& s) { return s.id == it->first; });
        if (found == sheets.end()) {
            // The sheet is gone: its window goes (the plug-in's window in it
            // was the plug-in's to end).
            const int index = sheets_->indexOf(it->second);
            if (index >= 0) sheets_->removeTab(index);
            it->second->deleteLater();
            it = sheet_windows_.erase(it);
            continue;
        }
        QWidget* window = it->second;
        int index = sheets_->indexOf(window);
        if (index < 0) {
            index = sheets_->addTab(window, qstring(found->caption));
            // Only a sheet the plug-in made closable offers to be closed.
            if (!found->closable) sheets_->tabBar()->setTabButton(index, close_side, nullptr);
        }
        sheets_->setTabText(index, qstring(found->caption));
        sheets_->setTabVisible(index, found->visible);
        ++it;
    }
}

void MainWindow::refresh_progress() {
    const ProgressBar bar = host_.progress_bar();
    progress_->setVisible(bar.shown);
    cancel_->setVisible(bar.shown);
    progress_caption_->setVisible(bar.shown);
    // While a plug-in works, only its progress bar takes the user's input
    // (the menu's shortcuts included).
    ribbon_->setEnabled(!bar.shown);
    menuBar()->setEnabled(!bar.shown);
    sheets_->setEnabled(!bar.shown);
    for (QAction* action : {open_model_, add_model_, open_project_, save_project_})
        action->setEnabled(!bar.shown);
    for (const auto& [theme, action] : themes_)
        action->setEnabled(!bar.shown);
    if (!bar.shown) return;
    progress_->setValue(std::clamp(bar.position, 0, 100));
    // What runs: the plug-in's text of its task, else its caption (which
    // may name no more than the plug-in).
    progress_caption_->setText(qstring(bar.message.empty() ? bar.caption : bar.message));
    progress_caption_->setToolTip(qstring(bar.caption));
    cancel_->setEnabled(!bar.cancelled);
}

QRect MainWindow::button_rect(const std::u16string& caption) const {
    for (const auto& [id, button] : buttons_) {
        auto* tool = static_cast<QToolButton*>(button);
        if (tool->text() == qstring(caption) && tool->isVisible())
            return QRect(tool->mapTo(this, QPoint(0, 0)), tool->size());
    }
    return {};
}

QRect MainWindow::view_rect() const {
    return QRect(view_->mapTo(this, QPoint(0, 0)), view_->size());
}

QRect MainWindow::progress_rect() const {
    if (!progress_->isVisible()) return {};
    return QRect(progress_->mapTo(this, QPoint(0, 0)), progress_->size());
}

QRect MainWindow::cancel_rect() const {
    if (!cancel_->isVisible()) return {};
    return QRect(cancel_->mapTo(this, QPoint(0, 0)), cancel_->size());
}

QRect MainWindow::sheet_rect(const std::u16string& caption) const {
    QWidget* sheet = sheet_widget(caption);
    return sheet ? QRect(sheet->mapTo(this, QPoint(0, 0)), sheet->size()) : QRect();
}

QWidget* MainWindow::sheet_widget(const std::u16string& caption) const {
    for (const TabSheet& sheet : host_.tab_sheets()) {
        if (sheet.caption != caption) continue;
        const auto found = sheet_windows_.find(sheet.id);
        if (found != sheet_windows_.end() && found->second->isVisible()) return found->second;
    }
    return nullptr;
}

} // namespace orvana::gui
