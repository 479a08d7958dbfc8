#pragma once
// The package side of one workbook: the package container the xlsx reader and
// writer work through, the content-types document, the core properties, the
// theme colours read into this workbook's colour table, and the defaults of
// a new workbook (empty core properties with fixed dates and a fixed default
// theme, written whenever the workbook keeps no theme part of its own).
#include <cstdint>
#include <memory>

#include "base/wide_string.h"
#include "workbook/model/Xc12Colors5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/Streams.h"
#include "workbook/package/xpgPSimpleDOM.h"
#include "workbook/package/xpgParseContentType.h"

class TXc12FileData {
public:
    TXc12FileData();
    ~TXc12FileData();
    TXc12FileData(const TXc12FileData&) = delete;
    TXc12FileData& operator=(const TXc12FileData&) = delete;

    // Back to a new workbook's package data.
    void Clear();
    void SetDefaultData();
    void SetUseAlternateZip(bool value) { FUseAlternateZip = value; }
    bool GetUseAlternateZip() const { return FUseAlternateZip; }
    // The colour table the theme of a read package goes into: this
    // workbook's own (none: the theme colours are not read).
    void SetWorkbookColors(TXc12WorkbookColors* colors) { FColors = colors; }

    // Opens the package for reading and reads its content types, core
    // properties and theme colours.
    void LoadFromStream(TStream& stream);
    void ReadContentTypes();
    void ReadDocPropsCore();
    // The theme part's srgbClr colours into the workbook's colour table.
    void ReadTheme();

    // Opens a new package on the stream and writes the core properties.
    void BeginSaveToStream(TStream& stream);
    void WriteDocPropsCore();
    // The default theme (unless a theme part is kept), then closes the package.
    void CommitSaveToStream();
    void WriteTheme();

    // The default theme as written.
    static UnicodeString DefaultThemeText();
    // The core properties of a new workbook.
    static UnicodeString DefaultDocPropsCoreText();

    std::unique_ptr<xpgParseContentType::TXPGDocContentType> FContentType;
    std::unique_ptr<TXpgSimpleDOM> FDocPropsCore;
    std::unique_ptr<TOPC_XLSX> FOPC;
    bool FUseAlternateZip = false;

private:
    TXc12WorkbookColors* FColors = nullptr;
};
