// The main window's strip of the load's warnings: a model read with
// warnings lacks what the damaged records held, and the window says so.
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>

#include "host/gui/main_window.h"
#include "platform/vcl/forms/forms.h"

namespace orvana::gui {

// Each line adds one, except a summing-up line, which adds its number: "a.mdl: bad record"
// followed by "a.mdl: 12 more warnings" gives 13. The number has to fill the whole gap between the
// last ": " and the ending, so "a.mdl: about 12 more warnings" adds one like an ordinary line.
size_t MainWindow::warning_count(const std::vector<std::string>& lines) {
    static const std::string more = " more warnings";
    size_t count = 0;
    for (const std::string& line : lines) {
        // "FILE: N more warnings" stands for the warnings not kept.
        const size_t colon = line.rfind(": ");
        // The last ": " is the one that counts, as the file's name may hold one itself; a line
        // without any is read from its start.
        const size_t start = colon == std::string::npos ? 0 : colon + 2;
        size_t n = 0;
        if (line.size() > more.size() &&
            line.compare(line.size() - more.size(), more.size(), more) == 0) {
            const char* first = line.data() + start;
            const char* last = line.data() + line.size() - more.size();
            const auto result = std::from_chars(first, last, n);
            if (result.ec == std::errc() && result.ptr == last && first != last) {
                count += n;
                continue;
            }
        }
        ++count;
    }
    return count;
}

// Must run before the first refresh_warnings, which uses these widgets unchecked. The strip is
// made without a parent, so whoever builds the window has to place it in a layout. It starts
// hidden, which agrees with the empty warning_lines_.
void MainWindow::build_warnings() {
    warnings_ = new QWidget;
    warnings_->setObjectName(QStringLiteral("load warnings"));
    // A plain child widget does not paint its palette's Window colour unless told to.
    warnings_->setAutoFillBackground(true);
    QPalette palette = warnings_->palette();
    palette.setColor(QPalette::Window, QColor(255, 236, 179));
    palette.setColor(QPalette::WindowText, Qt::black);
    warnings_->setPalette(palette);
    auto* row = new QHBoxLayout(warnings_);
    row->setContentsMargins(8, 4, 8, 4);
    warnings_text_ = new QLabel;
    warnings_text_->setObjectName(QStringLiteral("load warnings text"));
    // The lines quote the model's data, where a "<" must show as it is and not start rich text.
    warnings_text_->setTextFormat(Qt::PlainText);
    warnings_text_->setWordWrap(true);
    row->addWidget(warnings_text_, 1);
    warnings_all_ = new QPushButton(QStringLiteral("Show all warnings"));
    row->addWidget(warnings_all_, 0, Qt::AlignTop);
    QObject::connect(warnings_all_, &QPushButton::clicked, this, [this] { show_all_warnings(); });
    warnings_->hide();
}

void MainWindow::refresh_warnings() {
    // The loaded model's: a refused open leaves the strip as it was.
    const std::vector<std::string> lines = host_.model_warnings();
    // Rebuilds the text for a changed list alone; the first refresh of a model without warnings
    // stops here with the strip still hidden.
    if (lines == warning_lines_) return;
    warning_lines_ = lines;
    warnings_->setVisible(!lines.empty());
    if (lines.empty()) return;
    const size_t count = warning_count(lines);
    QString text = QStringLiteral("The model is incomplete: %1 while reading it.")
                       .arg(count == 1 ? QStringLiteral("1 warning")
                                       : QStringLiteral("%1 warnings").arg(count));
    for (size_t i = 0; i < lines.size() && i < warnings_shown; ++i)
        text += u'\n' + QString::fromStdString(lines[i]);
    warnings_text_->setText(text);
    // The button is for warnings the strip leaves out. Two plain lines give 2 > 2, so it is
    // hidden; two plain lines and one of "7 more warnings" give 9 > 3, so it is shown.
    warnings_all_->setVisible(count > std::min(lines.size(), warnings_shown));
}

// Shows the kept warning_lines_ and does not ask the host again, so the list agrees with the
// strip. The dialog lives on the stack and owns its layout's widgets, which go with it on return.
void MainWindow::show_all_warnings() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Warnings while reading the model"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QPlainTextEdit;
    list->setObjectName(QStringLiteral("warnings"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList all;
    for (const std::string& line : warning_lines_)
        all << QString::fromStdString(line);
    list->setPlainText(all.join(u'\n'));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // A Close button has the reject role, so pressing it arrives as rejected, not accepted.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(640, 360);
    RunModal(
        &dialog, nullptr, [&dialog] { return dialog.exec(); }, QDialog::Rejected);
}

} // namespace orvana::gui
