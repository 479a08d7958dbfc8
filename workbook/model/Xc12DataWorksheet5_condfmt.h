#pragma once
// The sheet model's conditional formats (conditionalFormatting, cfRule, cfvo,
// colorScale, dataBar, iconSet) and data validations (dataValidations,
// dataValidation). Both lists are move/copy lists whose items follow the
// cells; they are made by the class factory, so that they are the API's
// classes once the API supplies them. The model's own items apply the area
// operations to the areas they cover.
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/api/XLSCellAreas5.h"
#include "workbook/api/XLSClassFactory5.h"
#include "workbook/api/XLSMoveCopy5.h"
#include "workbook/model/Xc12Colors5.h"
#include "workbook/model/Xc12Common5.h"

class TXc12DXF;
class TXc12DataStyleSheet;
class TXc12DataWorksheet;

// The DXF a copy of an object holding current takes from a source holding
// source (both may be none): none when the source has none; the source's own
// when current belongs to the same DXF list; a new DXF equal to the source's,
// added to the DXF list of styles (the source's style sheet when styles is
// none), when current is none. A current DXF of another list raises "TODO":
// DXFs of two workbooks cannot be matched.
TXc12DXF* Xc12CopyDXF(TXc12DXF* current, TXc12DXF* source, TXc12DataStyleSheet* styles);

enum TXc12CfvoType : uint8_t {
    x12ctNum,
    x12ctPercent,
    x12ctMax,
    x12ctMin,
    x12ctFormula,
    x12ctPercentile
};

enum TXc12IconSetType : uint8_t {
    x12ist3Arrows,
    x12ist3ArrowsGray,
    x12ist3Flags,
    x12ist3TrafficLights1,
    x12ist3TrafficLights2,
    x12ist3Signs,
    x12ist3Symbols,
    x12ist3Symbols2,
    x12ist4Arrows,
    x12ist4ArrowsGray,
    x12ist4RedToBlack,
    x12ist4Rating,
    x12ist4TrafficLights,
    x12ist5Arrows,
    x12ist5ArrowsGray,
    x12ist5Rating,
    x12ist5Quarters
};

enum TXc12CfType : uint8_t {
    x12ctExpression,
    x12ctCellIs,
    x12ctColorScale,
    x12ctDataBar,
    x12ctIconSet,
    x12ctTop10,
    x12ctUniqueValues,
    x12ctDuplicateValues,
    x12ctContainsText,
    x12ctNotContainsText,
    x12ctBeginsWith,
    x12ctEndsWith,
    x12ctContainsBlanks,
    x12ctNotContainsBlanks,
    x12ctContainsErrors,
    x12ctNotContainsErrors,
    x12ctTimePeriod,
    x12ctAboveAverage,
    x12ctUnset = 255
};

enum TXc12ConditionalFormattingOperator : uint8_t {
    x12cfoLessThan,
    x12cfoLessThanOrEqual,
    x12cfoEqual,
    x12cfoNotEqual,
    x12cfoGreaterThanOrEqual,
    x12cfoGreaterThan,
    x12cfoBetween,
    x12cfoNotBetween,
    x12cfoContainsText,
    x12cfoNotContains,
    x12cfoBeginsWith,
    x12cfoEndsWith,
    x12cfoUnset = 255
};

enum TXc12TimePeriod : uint8_t {
    x12tpToday,
    x12tpYesterday,
    x12tpTomorrow,
    x12tpLast7Days,
    x12tpThisMonth,
    x12tpLastMonth,
    x12tpNextMonth,
    x12tpThisWeek,
    x12tpLastWeek,
    x12tpNextWeek,
    x12tpUnset = 255
};

// A threshold of a colour scale, data bar or icon set.
class TXc12Cfvo {
public:
    TXc12Cfvo() { Clear(); }
    void Clear();
    void Clear(TXc12CfvoType type, const UnicodeString& val, bool gte);
    // Val as a number ("." whatever the locale), 0 when it is none.
    double GetAsFloat() const;
    double GetAsPercent() const { return GetAsFloat() / 100.0; }
    void SetAsFloat(double value);
    // Type, Val, Gte and the extension list; compiled tokens are copied
    // into a buffer of the copy's own.
    void Assign(const TXc12Cfvo& source);

    TXc12CfvoType Type;
    UnicodeString Val;
    bool Gte;
    TXc12KeptExtensions ExtLst; // the threshold's extension list, kept as read
    TXc12Ptgs Ptgs; // compiled Val, kept by Clear
    int32_t PtgsSz = 0;
};

class TXc12Cfvos : public TXc12ObjectList<TXc12Cfvo> {
public:
    using TXc12ObjectList::Add;
    TXc12Cfvo* Add(TXc12CfvoType type, const UnicodeString& val, bool gte);
};

// An owning list of colours, each held as its own copy.
class TXc12Colors {
public:
    void Add(const TXc12Color& color) { FItems.push_back(color); }
    // An RGB colour whose OrigRGB is rgb.
    void Add(uint32_t rgb);
    TXc12Color GetItems(int32_t index) const;
    int32_t Count() const { return int32_t(FItems.size()); }
    void Clear() { FItems.clear(); }
    void Assign(const TXc12Colors& source) { FItems = source.FItems; }

private:
    std::vector<TXc12Color> FItems;
};

class TXc12IconSet {
public:
    TXc12IconSet() { Clear(); }
    // The four fields; the thresholds stay.
    void Clear();
    void Assign(const TXc12IconSet& source);

    TXc12IconSetType IconSet;
    bool ShowValue;
    bool Percent;
    bool Reverse;
    TXc12Cfvos Cfvos;
};

class TXc12DataBar {
public:
    TXc12DataBar() { Clear(); }
    void Clear();
    void Assign(const TXc12DataBar& source);

    int32_t MinLength;
    int32_t MaxLength;
    bool ShowValue;
    TXc12Color Color;
    TXc12Cfvo Cfvo1;
    TXc12Cfvo Cfvo2;
};

class TXc12ColorScale {
public:
    void Clear();
    void Assign(const TXc12ColorScale& source);

    TXc12Cfvos Cfvos;
    TXc12Colors Colors;
};

// One rule of a conditional format.
class TXc12CfRule {
public:
    TXc12CfRule() { Clear(); }
    // The defaults; formula texts, tokens and evaluation values stay.
    void Clear();
    static constexpr int32_t FormulaMaxCount() { return 3; }
    // The indexed accessors raise "Index out of range" outside 0..2.
    const UnicodeString& GetFormulas(int32_t index) const;
    // Stores the text and frees the compiled tokens of that formula.
    void SerFormulas(int32_t index, const UnicodeString& text);
    uint8_t* GetPtgs(int32_t index) const;
    // The rule owns the buffer from now on.
    void SetPtgs(int32_t index, TXc12Ptgs ptgs);
    int32_t GetPtgsSz(int32_t index) const;
    void SetPtgsSz(int32_t index, int32_t size);
    int32_t GetValuesCount() const { return int32_t(Values.size()); }
    void SetValuesCount(int32_t count) { Values.resize(size_t(count > 0 ? count : 0), 0.0); }
    double GetValues(int32_t index) const;
    void SetValues(int32_t index, double value);
    void SortValues();
    // Formulas with their tokens, type, the DXF (Xc12CopyDXF with styles),
    // the flags and texts, colour scale, data bar and icon set. The
    // evaluation values are not copied.
    void Assign(const TXc12CfRule& source, TXc12DataStyleSheet* styles = nullptr);

    UnicodeString Formula[3];
    TXc12Ptgs Ptgs[3];
    int32_t PtgsSz[3] = {0, 0, 0};
    TXc12CfType Type;
    TXc12DXF* DXF; // borrowed from the style sheet's DXFs
    int32_t Priority;
    bool StopIfTrue;
    bool AboveAverage;
    bool Percent;
    bool Bottom;
    TXc12ConditionalFormattingOperator Operator;
    UnicodeString Text;
    TXc12TimePeriod TimePeriod;
    int32_t Rank;
    int32_t StdDev;
    bool EqualAverage;
    TXc12ColorScale ColorScale;
    TXc12DataBar DataBar;
    TXc12IconSet IconSet;
    double ValAverage = 0;
    double ValMin = 0;
    double ValMax = 0;
    std::vector<double> Values;
    // The rule's extension list as read (a newer program's settings of the
    // rule, named by its id); not copied by Assign.
    TXc12KeptExtensions ExtLst;

private:
    static void CheckIndex(int32_t index);
};

class TXc12CfRules : public TXc12ObjectList<TXc12CfRule> {
public:
    void Assign(const TXc12CfRules& source, TXc12DataStyleSheet* styles = nullptr);
};

// An item of a move/copy list that applies the area operations to the cell
// areas it covers.
class TXc12AreasItem : public TXLSMoveCopyItem {
public:
    bool Intersect(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const override;
    void Copy(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
              int32_t deltaRow) override;
    void Delete(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void Include(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void Move(int32_t deltaCol, int32_t deltaRow) override;
    void Move(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
              int32_t deltaRow) override;

protected:
    virtual TCellAreas& Areas() = 0;
    const TCellAreas& Areas() const { return const_cast<TXc12AreasItem*>(this)->Areas(); }
};

// One conditional format: the areas it applies to and its rules.
class TXc12ConditionalFormatting : public TXc12AreasItem {
public:
    // Empties the areas, the rules and the extension list; Pivot stays.
    void Clear();
    void Assign(const TXc12ConditionalFormatting& source, TXc12DataStyleSheet* styles = nullptr);
    void Assign(const TXLSMoveCopyItem& other) override;

    bool Pivot = false;
    TCellAreas SQRef;
    TXc12CfRules CfRules;
    TXc12KeptExtensions ExtLst; // the format's extension list, kept as read

protected:
    TCellAreas& Areas() override { return SQRef; }
};

class TXc12ConditionalFormattings : public TXLSMoveCopyList {
public:
    explicit TXc12ConditionalFormattings(TXLSClassFactory* classFactory)
        : ClassFactory(classFactory) {}

    TXLSMoveCopyItem* Add() override;
    // A new item of the class factory (kind xcftConditionalFormat).
    virtual std::unique_ptr<TXc12ConditionalFormatting> CreateMember();
    TXc12ConditionalFormatting* AddCF() { return static_cast<TXc12ConditionalFormatting*>(Add()); }
    // Copies of the source's items, with DXFs of this sheet's style sheet.
    void Assign(const TXc12ConditionalFormattings& source);
    TXc12ConditionalFormatting* GetItems(int32_t index) const {
        return static_cast<TXc12ConditionalFormatting*>(Items(index));
    }

    TXLSClassFactory* ClassFactory;          // borrowed
    TXc12DataWorksheet* Xc12Sheet = nullptr; // the owning sheet model
};

enum TXc12DataValidationType : uint8_t {
    x12dvtNone,
    x12dvtWhole,
    x12dvtDecimal,
    x12dvtList,
    x12dvtDate,
    x12dvtTime,
    x12dvtTextLength,
    x12dvtCustom
};
enum TXc12DataValidationErrorStyle : uint8_t { x12dvesStop, x12dvesWarning, x12dvesInformation };
enum TXc12DataValidationImeMode : uint8_t {
    x12dvimNoControl,
    x12dvimOff,
    x12dvimOn,
    x12dvimDisabled,
    x12dvimHiragana,
    x12dvimFullKatakana,
    x12dvimHalfKatakana,
    x12dvimFullAlpha,
    x12dvimHalfAlpha,
    x12dvimFullHangul,
    x12dvimHalfHangul
};
enum TXc12DataValidationOperator : uint8_t {
    x12dvoBetween,
    x12dvoNotBetween,
    x12dvoEqual,
    x12dvoNotEqual,
    x12dvoLessThan,
    x12dvoLessThanOrEqual,
    x12dvoGreaterThan,
    x12dvoGreaterThanOrEqual
};

class TXc12DataValidation : public TXc12AreasItem {
public:
    TXc12DataValidation() { Clear(); }
    void Clear();
    void Assign(const TXc12DataValidation& source);
    void Assign(const TXLSMoveCopyItem& other) override;

    TXc12DataValidationType Type;
    TXc12DataValidationErrorStyle ErrorStyle;
    TXc12DataValidationImeMode ImeMode;
    TXc12DataValidationOperator Operator;
    bool AllowBlank;
    bool ShowDropDown;
    bool ShowInputMessage;
    bool ShowErrorMessage;
    UnicodeString ErrorTitle;
    UnicodeString Error;
    UnicodeString PromptTitle;
    UnicodeString Prompt;
    TCellAreas Sqref;
    UnicodeString Formula1;
    UnicodeString Formula2;

protected:
    TCellAreas& Areas() override { return Sqref; }
};

class TXc12DataValidations : public TXLSMoveCopyList {
public:
    explicit TXc12DataValidations(TXLSClassFactory* classFactory) : ClassFactory(classFactory) {}

    // Frees the items; DisablePrompts false, XWindow and YWindow 0.
    void Clear() override;
    TXLSMoveCopyItem* Add() override;
    // A new item of the class factory (kind xcftDataValidationsMember).
    std::unique_ptr<TXc12DataValidation> CreateMember();
    TXc12DataValidation* AddDV() { return static_cast<TXc12DataValidation*>(Add()); }
    void Assign(const TXc12DataValidations& source);
    TXc12DataValidation* GetItems(int32_t index) const {
        return static_cast<TXc12DataValidation*>(Items(index));
    }

    TXLSClassFactory* ClassFactory; // borrowed
    bool DisablePrompts = false;
    int32_t XWindow = 0;
    int32_t YWindow = 0;
};
