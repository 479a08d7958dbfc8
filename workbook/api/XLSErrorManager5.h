#pragma once
// The engine's error manager: every part of a workbook reports problems here
// by numeric code. A report becomes "E4010: Invalid cell reference" (level
// letter, code, ": ", the code's message with the argument text filled in), is
// counted, optionally stored in a list and handed to a handler; errors without
// handler or list, and fatal reports without handler, raise VURORException.
#include <cstdint>
#include <functional>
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

private:
    void Report(TXLSErrorLevel level, char16_t letter, const UnicodeString& text, int32_t code);

    TXLSErrorEvent FErrorEvent;
    TXLSErrorLevels FFilter = XLSErrorLevelBit(xelDebug);
    bool FSaveToList = false;
    TXLSErrorList FOwnList;
    TXLSErrorList* FErrorList = &FOwnList;
    int32_t FLastError = 0;
    int32_t FHintCount = 0;
    int32_t FWarningCount = 0;
    int32_t FErrorCount = 0;
    int32_t FFatalCount = 0;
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
