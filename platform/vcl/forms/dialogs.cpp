#include "platform/vcl/forms/dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <algorithm>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/messages/qt_strings.h"

namespace {

QMessageBox::StandardButton standard_button(int id) {
    switch (id) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    default:
        return QMessageBox::No;
    }
}

// The text in lines no wider than `width` pixels in the font: broken at
// blanks, and inside a word only where the word alone is wider than a line.
// A text that needs no break comes back as it was.
QString wrap_at_words(const QString& text, const QFont& font, int width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    bool broken = false;
    for (QString paragraph : text.split(u'\n')) {
        if (paragraph.endsWith(u'\r')) paragraph.chop(1);
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList pieces;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            pieces << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (pieces.isEmpty()) pieces << QString();
        broken = broken || pieces.size() > 1;
        // The blanks a line was broken at are not shown.
        for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
            while (!pieces[i].isEmpty() && pieces[i].back().isSpace())
                pieces[i].chop(1);
        lines << pieces;
    }
    return broken ? lines.join(u'\n') : text;
}

// Qt's box breaks a text too wide for it anywhere, cutting every word, and
// lets a word longer than its width run out of sight. The box gets its text
// already broken at blanks, in lines that keep the box within the width it
// allows itself (half the screen, at most 500 pixels).
void set_wrapped_text(QMessageBox& box, const QString& text) {
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QLayout* layout = box.layout();
    const QScreen* screen = box.screen();
    if (!label || !layout || !screen) return;
    const int limit = std::min(screen->availableGeometry().width() / 2, 500);
    box.ensurePolished();
    label->ensurePolished();
    label->setWordWrap(false);
    const QFont font = label->font();
    box.setText(wrap_at_words(text, font, limit));
    layout->activate();
    const int boxWidth = layout->totalMinimumSize().width();
    if (boxWidth <= limit) return;
    // What the box needs beside its text; when its buttons alone are that
    // wide, the text keeps its lines.
    const int beside = boxWidth - label->minimumSizeHint().width();
    if (beside < limit / 2) box.setText(wrap_at_words(text, font, limit - beside));
}

} // namespace

std::vector<int> MessageBoxButtons(uint32_t flags) {
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int MessageBoxDefault(uint32_t flags) {
    const std::vector<int> buttons = MessageBoxButtons(flags);
    const size_t n = (flags & 0xF00) / MB_DEFBUTTON2;
    return buttons[n < buttons.size() ? n : 0];
}

int MessageBox(QWidget* parent, const std::u16string& text, const std::u16string& caption,
               uint32_t flags) {
    const std::vector<int> ids = MessageBoxButtons(flags);
    const int byDefault = MessageBoxDefault(flags);
    QMessageBox box(parent);
    box.setWindowTitle(ToQString(caption));
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    for (int id : ids) {
        QPushButton* b = box.addButton(standard_button(id));
        if (id == byDefault) box.setDefaultButton(b);
    }
    // Esc and the close button answer Cancel where there is one, or the
    // only button.
    if (std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end())
        box.setEscapeButton(box.button(QMessageBox::Cancel));
    else if (ids.size() == 1)
        box.setEscapeButton(box.button(standard_button(ids[0])));
    set_wrapped_text(box, ToQString(text));
    return RunModal(
        &box, nullptr,
        [&box, &ids, byDefault] {
            box.exec();
            // Closed without a choice: as Esc would have answered.
            QAbstractButton* clicked = box.clickedButton();
            if (!clicked) clicked = box.escapeButton();
            for (int id : ids)
                if (clicked && clicked == box.button(standard_button(id))) return id;
            return byDefault;
        },
        byDefault);
}

void UseQtMessageBoxes(bool use) {
    const win::MessageBoxHook hook = [](void* owner, const char16_t* text, const char16_t* caption,
                                        unsigned type) {
        return MessageBox(static_cast<QWidget*>(owner), text ? text : u"", caption ? caption : u"",
                          type);
    };
    win::set_message_box_hook(use ? hook : nullptr);
}

namespace {

// Icons and types by a file's kind and name: Qt's own provider guesses a
// type from the first bytes of a file whose name says none, reading it.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (!info.isFile() || info.isRoot()) return QFileIconProvider::type(info); // no reading
        const QMimeType mime = names_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase names_;
};

// A dialog's provider, kept as long as the dialog: made after the dialog's
// file model, it goes after it (a dialog's children go in the order they
// came), and the model's gathering thread, which asks the provider, stops
// with the model. The dialog itself does not own its provider.
class IconProviderOfDialog : public QObject {
public:
    explicit IconProviderOfDialog(QObject* dialog) : QObject(dialog) {}
    NameOnlyIconProvider provider;
};

} // namespace

void ListFilesWithoutReading(QFileDialog& dialog) {
    dialog.setIconProvider(&(new IconProviderOfDialog(&dialog))->provider);
}

QStringList TOpenDialog::QtFilters(const std::u16string& filter) {
    QStringList result;
    const QStringList parts = ToQString(filter).split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        // A description that already shows its patterns, as Windows filters
        // usually do ("Workbooks (*.xlsx)"), shows them once.
        const QString shown = QStringLiteral("(") + patterns + u')';
        result << (parts[i].endsWith(shown) ? parts[i] : parts[i] + u' ' + shown);
    }
    return result;
}

bool TOpenDialog::Execute(QWidget* parent) {
    return run(parent, false);
}

bool TOpenDialog::run(QWidget* parent, bool save) {
    QFileDialog dialog(parent, ToQString(Title), ToQString(InitialDir));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ListFilesWithoutReading(dialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save                             ? QFileDialog::AnyFile
                       : (Options & ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                        : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Options & ofOverwritePrompt));
    const QStringList filters = QtFilters(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dialog.selectNameFilter(filters[FilterIndex - 1]);
    }
    if (!DefaultExt.empty()) dialog.setDefaultSuffix(ToQString(DefaultExt));
    if (!FileName.empty()) dialog.selectFile(ToQString(FileName));
    DoShow(dialog);
    const int result = RunModal(
        &dialog, nullptr, [&dialog] { return dialog.exec(); }, QDialog::Rejected);
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    Files.clear();
    for (QString f : dialog.selectedFiles()) {
        // A name typed without an extension gets the default one.
        if (save && !DefaultExt.empty() && QFileInfo(f).suffix().isEmpty())
            f += u'.' + ToQString(DefaultExt);
        Files.push_back(FromQString(f));
    }
    FileName = Files.front();
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    if (index >= 0) FilterIndex = int(index) + 1;
    return true;
}

TColorDialog::Words TColorDialog::Texts;

namespace {

// Gives the dialog's parts that carry one of Qt's own words the program's.
void applyColorDialogWords(QColorDialog& dialog, const TColorDialog::Words& words) {
    if (!words.Caption.empty()) dialog.setWindowTitle(ToQString(words.Caption));
    const std::pair<const char*, const std::u16string*> labels[] = {
        {"&Basic colors", &words.BasicColors}, {"&Custom colors", &words.CustomColors}};
    for (QLabel* label : dialog.findChildren<QLabel*>())
        for (const auto& [own, word] : labels)
            if (!word->empty() && label->text() == QColorDialog::tr(own))
                label->setText(ToQString(*word));
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (!words.AddToCustomColors.empty() &&
            button->text() == QColorDialog::tr("&Add to Custom Colors"))
            button->setText(ToQString(words.AddToCustomColors));
    if (auto* box = dialog.findChild<QDialogButtonBox*>(); box && !words.Cancel.empty())
        if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
            cancel->setText(ToQString(words.Cancel));
}

} // namespace

bool TColorDialog::Execute(QWidget* parent) {
    // The custom colours are the dialog class's; each dialog sets them all.
    const int boxes = QColorDialog::customCount();
    for (int i = 0; i < boxes; ++i)
        QColorDialog::setCustomColor(i, size_t(i) < CustomColors.size() ? CustomColors[size_t(i)]
                                                                        : QColor(Qt::white));
    QColorDialog dialog(parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setOption(QColorDialog::ShowAlphaChannel, ShowAlpha);
    applyColorDialogWords(dialog, Texts);
    // Only a dialog that shows the alpha keeps it in the starting colour.
    dialog.setCurrentColor(Color);
    const int result = RunModal(
        &dialog, nullptr, [&dialog] { return dialog.exec(); }, QDialog::Rejected);
    if (result != QDialog::Accepted) return false;
    Color = dialog.currentColor();
    CustomColors.clear();
    for (int i = 0; i < boxes; ++i)
        CustomColors.push_back(QColorDialog::customColor(i));
    while (!CustomColors.empty() && CustomColors.back() == QColor(Qt::white))
        CustomColors.pop_back();
    return true;
}
