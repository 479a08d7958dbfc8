#pragma once
// The conditional formats of a worksheet as the API sees them: the class
// factory makes the sheet model's list and its items as these classes. They
// add lookup by cell and an evaluator that tells, for one cell, which rule
// applies and with what result (a differential format, a colour of a colour
// scale, a data bar length or an icon).
//
// Statistics over an area (minimum, maximum, average, sorted values) take
// the cells that hold numbers; blanks, texts and empty positions are left
// out. The rules' formulas and thresholds are evaluated by the workbook's
// formula evaluator (XLSFormulaEvaluator5.h), the one that calculates the
// cells; a formula it cannot calculate has no value and so matches nothing.
// Errors and duplicates: two error cells are duplicates only when they hold
// the same error.
#include <cstdint>

#include "workbook/model/Xc12DataWorksheet5_condfmt.h"
#include "workbook/model/Xc12StyleItems5.h"

class TXc12Manager;
class TXc12DXF;
class TXLSFormulaHandler;
class TXLSConditionalFormats;

enum TXSSCondFmtResultType : int32_t {
    xcfrtNone,
    xcfrtDXF,
    xcfrtColor,
    xcfrtDataBar,
    xcfrtDataBarNoText,
    xcfrtIcon,
    xcfrtIconNoText
};

class TXLSConditionalFormat : public TXc12ConditionalFormatting {
public:
    explicit TXLSConditionalFormat(TXLSConditionalFormats* owner = nullptr) : FOwner(owner) {}

    TCellAreas& GetAreas() { return SQRef; }
    bool GetPivot() const { return Pivot; }
    void SetPivot(bool value) { Pivot = value; }
    // A new differential format for the rule: a font with the styles when
    // there are any, a solid fill of the colour unless it is unassigned.
    void SetStyle(TXc12CfRule& rule, TXc12FontStyles fontStyle, const TXc12Color& fillColor);
    // Compiles the rules' formulas and prepares the statistics of area
    // number index; Execute then evaluates cells of that area.
    void BeginExecute(int32_t areaIndex);
    TXSSCondFmtResultType Execute(int32_t col, int32_t row);

    TXLSConditionalFormats* FOwner; // borrowed
    TXc12DataWorksheet* FXc12Sheet = nullptr;
    const TCellArea* FCurrArea = nullptr;
    int32_t FAnchorCol = 0; // the cell the rules' formulas are written for:
    int32_t FAnchorRow = 0; // the top-left cell of all the areas
    uint32_t FResColor = 0;
    TXc12DXF* FResDXF = nullptr;
    double FResPercent = 0;
    int32_t FResIconIndex = 0;
    TXc12IconSetType FResIconStyle = x12ist3Arrows;

private:
    TXSSCondFmtResultType ExecuteRule(TXc12CfRule& rule, int32_t col, int32_t row);
    // The value of a threshold read as a colour scale reads it, and as an
    // icon set or data bar reads it.
    double ColorScaleValue(TXc12CfRule& rule, TXc12Cfvo& cfvo);
    double IconValue(TXc12CfRule& rule, TXc12Cfvo& cfvo);
    double CfvoValue(TXc12Cfvo& cfvo);
    // The cell's number; false when the cell holds none.
    bool CellValue(int32_t col, int32_t row, double& value);
    bool Duplicated(int32_t col, int32_t row);
};

class TXLSConditionalFormats : public TXc12ConditionalFormattings {
public:
    explicit TXLSConditionalFormats(TXLSClassFactory* classFactory)
        : TXc12ConditionalFormattings(classFactory) {}

    std::unique_ptr<TXc12ConditionalFormatting> CreateMember() override;
    TXLSConditionalFormat* AddCF() { return static_cast<TXLSConditionalFormat*>(Add()); }
    TXLSConditionalFormat* GetItems(int32_t index) const {
        return static_cast<TXLSConditionalFormat*>(Items(index));
    }
    // The first format one of whose areas holds the cell, nullptr when none.
    TXLSConditionalFormat* Find(int32_t col, int32_t row) const;
    // The parts of every format's areas that meet the area, clipped to it,
    // each pointing back to its format.
    void FillHitList(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                     TBaseCellAreas& list) const;
    // The model root and formula handler the formulas are compiled with;
    // set by the worksheet.
    void Bind(TXc12Manager* manager, TXLSFormulaHandler* formulas) {
        FManager = manager;
        FFormulas = formulas;
    }

    TXc12Manager* FManager = nullptr;        // borrowed
    TXLSFormulaHandler* FFormulas = nullptr; // borrowed
};
