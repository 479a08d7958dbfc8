#pragma once
// The printing settings: device, margins, copies, page range, orientation and
// the three fonts of a printout, kept in a settings file (base/qv_config.h).
#include <cstdint>

#include "base/qv_config.h"
#include "platform/vcl/core/graphics.h"
#include "platform/vcl/core/printers.h"

enum DEVICE_type { DEV_PRINTER, DEV_PDF };
extern const TEnumInfo DEVICE_typeInfo;

class QV_print_config : public QV_config {
public:
    // The defaults below, then the file is read (AfterConstruction).
    explicit QV_print_config(const UnicodeString& path);

    // Published, in this order: Device, MarginLeft, MarginTop, MarginRight,
    // MarginBottom, CopyCount, FirstPageNumber, PageFrom, PageTo, Orientation,
    // FontTitle, FontNormal, FontHeader.
    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // Copies the font into FontTitle (kind 0), FontNormal (1) or FontHeader
    // (2); other kinds do nothing.
    void set_font(int kind, const TFont& font);
    // Reads as every settings object does, then makes every font whose colour
    // is the system's window-text colour black.
    void read_config(Xml_Tree_Node* root) override;
    // Copies the settings (margins, device, copies, pages, orientation, fonts)
    // into another printing settings object.
    void AssignTo(TPersistent& destination) const override;

    DEVICE_type Device = DEV_PRINTER;
    int32_t MarginLeft = 6;
    int32_t MarginTop = 6;
    int32_t MarginRight = 6;
    int32_t MarginBottom = 6;
    int32_t CopyCount = 1;
    int32_t FirstPageNumber = 1;
    int32_t PageFrom = 1;
    int32_t PageTo = 9999;
    TPrinterOrientation Orientation = poPortrait;
    TFont FontTitle;
    TFont FontNormal;
    TFont FontHeader;
};
