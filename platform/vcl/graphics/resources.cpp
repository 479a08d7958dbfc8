/*
 * Maps a bitmap name or an icon id to a built-in PNG and puts its pixels in the caller's object,
 * which is touched only after the picture has been read, so a false result leaves it as it was.
 */
#include "platform/vcl/graphics/resources.h"

#include <QImage>
#include <QString>
#include <cctype>
#include <string>

namespace {

QImage picture(const char* file) {
    return QImage(QStringLiteral(":/tavro/graphics/") + file);
}

} // namespace

bool LoadBitmapResource(TBitmap& bitmap, std::string_view name) {
    std::string upper(name);
    // The cast matters for bytes above 127: as negative chars they would be outside what toupper
    // accepts.
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const char* file = upper == "UP" ? "up.png" : upper == "DOWN" ? "down.png" : nullptr;
    if (!file) return false;
    const QImage image = picture(file);
    if (image.isNull()) return false;
    bitmap.SetImage(image);
    return true;
}

bool LoadIconResource(TPngImage& icon, int id) {
    const char* file = id == IDI_ERROR         ? "error.png"
                       : id == IDI_QUESTION    ? "question.png"
                       : id == IDI_WARNING     ? "warning.png"
                       : id == IDI_INFORMATION ? "information.png"
                                               : nullptr;
    if (!file) return false;
    const QImage image = picture(file);
    if (image.isNull()) return false;
    icon.SetImage(image);
    return true;
}
