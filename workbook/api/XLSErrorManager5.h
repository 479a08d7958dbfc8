#pragma once
// The engine's error manager: every part of a workbook reports problems here
// by code (TXLSErrorCode). A report becomes "E4010: Invalid cell reference" (level
// letter, code, ": ", the code's message with the argument text filled in), is
// counted, optionally stored in a list and handed to a handler; errors without
// handler or list, and fatal reports without handler, raise VURORException.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "base/wide_string.h"

enum TXLSErrorLevel : int32_t {
    xelMessage = 0,
    xelHint = 1,
    xelWarning = 2,
    xelError = 3,
    xelFatal = 4,
    xelDebug = 5,
};

// A set of levels: bit n = level n.
using TXLSErrorLevels = uint32_t;
constexpr TXLSErrorLevels XLSErrorLevelBit(TXLSErrorLevel level) {
    return 1u << level;
}

// The report codes. Their numbers are part of every report's text
// ("E4010: Invalid cell reference"), so they never change; the messages
// are in XLSErrorManager5.cpp.
enum TXLSErrorCode : int32_t {
    kErrUnknownEncryption = 1002,
    kErrPasswordMissing = 1003,
    kErrPasswordWrong = 1004,
    kErrDirectWriteSameCell = 1005,
    kErrXmlRead = 2001,
    kErrNameNotFound = 3001,
    kErrCircularFormula = 3002,
    kErrSheetNameTaken = 3003,
    kErrInvalidCellRef = 3004,
    kErrInvalidCellValue = 3005,
    kErrUnknownImageType = 3006,
    kErrUnsupportedImageType = 3007,
    kErrImage = 3008,
    kErrPartOfMergedCell = 3009,
    kErrInvalidSheetName = 3010,
    kErrFormulaNotCompiled = 3011,
    kErrCellValueRead = 3012,
    kErrSheetRenamed = 3013,
    kErrUnknownCurrencyLocale = 3015,
    kErrNotCalculated = 3016,
    kErrShapeNotTextBox = 3101,
    kErrShapeNotEditable = 3102,
    kErrUnknownErrorConstant = 4001,
    kErrInvalidExponent = 4002,
    kErrInvalidFraction = 4003,
    kErrMissingEndQuote = 4004,
    kErrInvalidArrayConstant = 4005,
    kErrFormula = 4006,
    kErrMissingRightParenthesis = 4007,
    kErrInvalidUse = 4008,
    kErrMissingExpression = 4009,
    kErrFormulaCellRef = 4010,
    kErrFormulaSheetName = 4011,
    kErrWorkbookName = 4012,
    kErrMissing = 4013,
    kErrInvalidR1C1 = 4014,
    kErrMissingOperand = 4015,
    kErrUnknownSheet = 4016,
    kErrUnknownExternalSheet = 4017,
    kErrInvalidOperator = 4018,
    kErrUnknownName = 4019,
    kErrMissingArgument = 4020,
    kErrTooManyArguments = 4021,
    kErrArrayColumns = 4022,
    kErrTable = 4023,
    kErrUnknownTable = 4024,
    kErrUnknownTableColumns = 4025,
    kErrUnknownTableSpecial = 4026,
    kErrTableEndBracket = 4027,
    kErrTableOperator = 4028,
    kErrTableSpecialsCombined = 4029,
    kErrTableSpecialsNotFirst = 4030,
    kErrNameEmpty = 4031,
    kErrNameDefined = 4032,
    kErrHyperlinkRef = 4033,
    kErrNumberOutOfRange = 4034,
    kErrUnknownBuiltInName = 5001,
    kErrBuiltInNameNotFound = 5002,
    kErrFilenameMissing = 6001,
    kErrNoComponent = 6002,
    kErrWorkbookNotEmpty = 6003,
    kErrMultipleAreas = 6004,
    kErrInvalidSimpleTag = 6005,
    kErrFormulaResultMismatch = 7001,
};

class TXLSErrorManager;
using TXLSErrorEvent =
    std::function<void(TXLSErrorManager& manager, TXLSErrorLevel level, const UnicodeString& text)>;

// One stored report: its text and its code (0 for plain messages).
struct TXLSErrorListItem {
    UnicodeString Text;
    int32_t Code = 0;
};
using TXLSErrorList = std::vector<TXLSErrorListItem>;

class TXLSErrorManager {
public:
    TXLSErrorManager();
    TXLSErrorManager(const TXLSErrorManager&) = delete;
    TXLSErrorManager& operator=(const TXLSErrorManager&) = delete;

    void Error(const UnicodeString& text, int32_t code);
    void Warning(const UnicodeString& text, int32_t code);
    void Hint(const UnicodeString& text, int32_t code);
    void Fatal(const UnicodeString& text, int32_t code);
    // Adds the text unchanged to the list (when saving to it) and passes it to
    // the handler as xelMessage unless filtered.
    void Message(const UnicodeString& text);
    void Debug(const UnicodeString& text);

    // "<code>: <message>" with text in place of "%s"; a code outside the
    // table gives "<code>: ".
    static UnicodeString GetErrorText(const UnicodeString& text, int32_t code);

    // With a list: reports go to that list (not owned) from now on. Without
    // (nullptr): a new owned list and saving to it is switched off.
    void SetErrorList(TXLSErrorList* list);
    TXLSErrorList& ErrorList() { return *FErrorList; }
    // Empties the list and resets the counters.
    void Clear();

    int32_t GetHintCount() const { return FHintCount + FWarningCount + FErrorCount + FFatalCount; }
    int32_t GetWarningCount() const { return FWarningCount + FErrorCount + FFatalCount; }
    int32_t GetErrorCount() const { return FErrorCount + FFatalCount; }
    int32_t GetFatalCount() const { return FFatalCount; }

    int32_t GetLastError() const { return FLastError; }
    void SetLastError(int32_t code) { FLastError = code; }
    bool GetSaveToList() const { return FSaveToList; }
    void SetSaveToList(bool value) { FSaveToList = value; }
    TXLSErrorLevels GetFilter() const { return FFilter; }
    void SetFilter(TXLSErrorLevels value) { FFilter = value; }
    const TXLSErrorEvent& GetOnError() const { return FErrorEvent; }
    void SetOnError(TXLSErrorEvent value) { FErrorEvent = std::move(value); }

    bool FIgnoreErrors = false;
    bool FIgnoreXMLWarnings = true;
    // Where the reports come from while a TXLSErrorPlace lives ("sheet
    // \"Data\", cell A1"); added to each report's text.
    UnicodeString FPlace;

private:
    void Report(TXLSErrorLevel level, char16_t letter, const UnicodeString& text, int32_t code);

    TXLSErrorEvent FErrorEvent;
    TXLSErrorLevels FFilter = XLSErrorLevelBit(xelDebug);
    bool FSaveToList = false;
    TXLSErrorList FOwnList;
    TXLSErrorList* FErrorList = &FOwnList;
    // FErrorList is FOwnList (not a caller's list).
    bool FOwnsErrorList = true;
    int32_t FLastError = 0;
    int32_t FHintCount = 0;
    int32_t FWarningCount = 0;
    int32_t FErrorCount = 0;
    int32_t FFatalCount = 0;
};

// While it lives, every report of the manager names the place it is about
// ("E4015: Missing operand (the defined name \"Total\")"), so that a
// problem of a loaded file can be found in it.
class TXLSErrorPlace {
public:
    TXLSErrorPlace(TXLSErrorManager& errors, UnicodeString place)
        : FErrors(errors), FSaved(std::move(errors.FPlace)) {
        FErrors.FPlace = std::move(place);
    }
    ~TXLSErrorPlace() { FErrors.FPlace = std::move(FSaved); }
    TXLSErrorPlace(const TXLSErrorPlace&) = delete;
    TXLSErrorPlace& operator=(const TXLSErrorPlace&) = delete;

private:
    TXLSErrorManager& FErrors;
    UnicodeString FSaved;
};

// While it lives, the manager's errors are not reported; its last error is
// cleared when it starts and when it ends.
class TXLSErrorsIgnored {
public:
    explicit TXLSErrorsIgnored(TXLSErrorManager& errors)
        : FErrors(errors), FSaved(errors.FIgnoreErrors) {
        FErrors.FIgnoreErrors = true;
        FErrors.SetLastError(0);
    }
    ~TXLSErrorsIgnored() {
        FErrors.FIgnoreErrors = FSaved;
        FErrors.SetLastError(0);
    }
    TXLSErrorsIgnored(const TXLSErrorsIgnored&) = delete;
    TXLSErrorsIgnored& operator=(const TXLSErrorsIgnored&) = delete;

private:
    TXLSErrorManager& FErrors;
    bool FSaved;
};
