#include "host/gui/main_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/modal_words.h"

namespace orvana::gui {

namespace {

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

} // namespace

// The view: the host's picture at the area's size.
class ViewArea : public QWidget {
public:
    explicit ViewArea(Automation& host) : host_(host) {
        setMinimumSize(320, 240);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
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
    Automation& host_;
};

MainWindow::MainWindow(Automation& host) : host_(host) {
    setWindowTitle(QStringLiteral("orvana"));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    ribbon_ = new QTabWidget;
    ribbon_->setObjectName(QStringLiteral("ribbon"));
    ribbon_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(ribbon_);
    auto* splitter = new QSplitter;
    view_ = new ViewArea(host_);
    sheets_ = new QTabWidget;
    sheets_->setMinimumWidth(200);
    splitter->addWidget(view_);
    splitter->addWidget(sheets_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    progress_caption_ = new QLabel;
    progress_ = new QProgressBar;
    progress_->setRange(0, 100);
    cancel_ = new QPushButton(QStringLiteral("Cancel"));
    statusBar()->addPermanentWidget(progress_caption_);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(cancel_);
    QObject::connect(cancel_, &QPushButton::clicked, this,
                     [this] { guarded(this, [this] { host_.cancel_progress_at(0); }); });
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
    QObject::connect(&timer_, &QTimer::timeout, this,
                     [this] { guarded(this, [this] { refresh(); }); });
    timer_.start(200);
    refresh();
}

MainWindow::~MainWindow() = default;

void* MainWindow::sheet_window(int32_t sheet, int32_t& width, int32_t& height) {
    QWidget*& window = sheet_windows_[sheet];
    if (!window) window = new QWidget;
    refresh_sheets();
    const QSize size =
        sheets_->currentWidget() ? sheets_->currentWidget()->size() : QSize(width, height);
    width = std::max(width, size.width());
    height = std::max(height, size.height());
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

bool MainWindow::answer_dialog(const std::vector<std::string>& words, std::string& error) {
    QStringList list;
    for (size_t i = 1; i < words.size(); ++i)
        list << QString::fromStdString(words[i]);
    return QueueModalAnswerWords(list, error);
}

void MainWindow::refresh() {
    rebuild_ribbon();
    refresh_sheets();
    refresh_progress();
    view_->update();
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

    ribbon_->clear();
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
                    refresh();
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
        if (index < 0) index = sheets_->addTab(window, qstring(found->caption));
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
    if (!bar.shown) return;
    progress_->setValue(std::clamp(bar.position, 0, 100));
    progress_caption_->setText(
        qstring(bar.caption + (bar.message.empty() ? u"" : u": ") + bar.message));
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

} // namespace orvana::gui
