/*
 * Gives a printout's settings their starting fonts, publishes them under fixed names, and adjusts
 * and copies them. The constructor sets the three fonts, read_config corrects colours after the
 * base class has read the file, and AssignTo carries the settings to another object.
 * StaticClassInfo and AssignTo each list the fields by hand, so a new setting needs an entry in
 * both to be published and copied.
 */
#include "base/qv_print_config.h"

const TEnumInfo DEVICE_typeInfo{"DEVICE_type", {"DEV_PRINTER", "DEV_PDF"}};

namespace {

// The style is replaced as a whole, so a font that isn't bold loses italic and underline too. The
// charset is the Windows one for Central European text.
void set_defaults(TFont& font, int32_t size, bool bold) {
    font.Name = u"Arial";
    font.SetSize(size);
    font.Charset = EASTEUROPE_CHARSET;
    font.Style = bold ? font_style(fsBold) : 0;
    font.Color = clBlack;
}

} // namespace

QV_print_config::QV_print_config(const UnicodeString& file_path) : QV_config(file_path) {
    set_defaults(FontTitle, 12, true);
    set_defaults(FontNormal, 8, false);
    set_defaults(FontHeader, 8, true);
}

const TClassInfo& QV_print_config::StaticClassInfo() {
    // Built by the lambda on the first call; later calls return the same object, so references to
    // it stay valid.
    static const TClassInfo info = [] {
        using C = QV_print_config;
        TClassInfo i("QV_print_config", &QV_config::StaticClassInfo());
        TClassRegistrar<C> r(i);
        r.Enumeration("Device", field(&C::Device), DEVICE_typeInfo);
        r.Integer("MarginLeft", field(&C::MarginLeft));
        r.Integer("MarginTop", field(&C::MarginTop));
        r.Integer("MarginRight", field(&C::MarginRight));
        r.Integer("MarginBottom", field(&C::MarginBottom));
        r.Integer("CopyCount", field(&C::CopyCount));
        r.Integer("FirstPageNumber", field(&C::FirstPageNumber));
        r.Integer("PageFrom", field(&C::PageFrom));
        r.Integer("PageTo", field(&C::PageTo));
        r.Enumeration("Orientation", field(&C::Orientation), TPrinterOrientationInfo);
        // Gives the address of the font inside the object, not a copy, so changes made through it
        // reach the settings.
        r.Class("FontTitle", [](C& c) { return &c.FontTitle; });
        r.Class("FontNormal", [](C& c) { return &c.FontNormal; });
        r.Class("FontHeader", [](C& c) { return &c.FontHeader; });
        return i;
    }();
    return info;
}

void QV_print_config::set_font(int kind, const TFont& font) {
    TFont* target = kind == 0   ? &FontTitle
                    : kind == 1 ? &FontNormal
                    : kind == 2 ? &FontHeader
                                : nullptr;
    if (target) target->Assign(font);
}

void QV_print_config::read_config(Xml_Tree_Node* root) {
    // The base class must read first, because the loop tests the colours that reading leaves in
    // the fonts.
    QV_config::read_config(root);
    for (TFont* font : {&FontTitle, &FontNormal, &FontHeader})
        if (font->Color == clWindowText) font->Color = clBlack;
}

void QV_print_config::AssignTo(TPersistent& destination) const {
    auto* other = dynamic_cast<QV_print_config*>(&destination);
    if (!other) {
        QV_config::AssignTo(destination);
        return;
    }
    other->MarginLeft = MarginLeft;
    other->MarginTop = MarginTop;
    other->MarginRight = MarginRight;
    other->MarginBottom = MarginBottom;
    other->Device = Device;
    other->CopyCount = CopyCount;
    other->FirstPageNumber = FirstPageNumber;
    other->PageFrom = PageFrom;
    other->PageTo = PageTo;
    other->Orientation = Orientation;
    other->FontTitle.Assign(FontTitle);
    other->FontNormal.Assign(FontNormal);
    other->FontHeader.Assign(FontHeader);
}
