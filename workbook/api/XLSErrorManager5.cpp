#include "workbook/api/XLSErrorManager5.h"

#include "workbook/api/XLSUtils5.h"

namespace {

struct ErrorText {
    int32_t code;
    const char16_t* text;
};

// The engine's report codes and their messages; "%s" takes the argument text.
const ErrorText kErrorTexts[] = {
    {1002, u"Unknown type of encryption"},
    // No built-in password is ever suggested or tried: a password comes only
    // from the caller's settings.
    {1003, u"File is encrypted, password missing."},
    {1004, u"File is encrypted, password is wrong."},
    {1005, u"Direct write: Cell column and row can not be the same as previous"},
    {2001, u"XML read error: \"%s\""},
    {3001, u"Can not find Defined Name \"%s\""},
    {3002, u"Circular formula \"%s\""},
    {3003, u"There is already a sheet with name \"%s\""},
    {3004, u"Invalid cell reference \"%s\""},
    {3005, u"Invalid cell value"},
    {3006, u"Unknown image type \"%s\""},
    {3007, u"Unsupported image type \"%s\" Use JPEG or PNG images"},
    {3008, u"Image error"},
    {3009, u"Can not change part of a merged cell"},
    {3010, u"Invalid sheet name \"%s\" (it is empty or holds one of []:*?/\\)"},
    {3011,
     u"The formula in %s does not compile: it keeps its text and its references stay as they were"},
    {3101, u"Can not edit this shape as Text box"},
    {3102, u"Can not edit this shape"},
    {4001, u"Unknown error constant \"%s\""},
    {4002, u"Invalid exponent value"},
    {4003, u"Invalid fractional number"},
    {4004, u"Missing end quote character"},
    {4005, u"Invalid array constant"},
    {4006, u"Error in formula"},
    {4007, u"Missing right parenthesis \"%s\""},
    {4008, u"Invalid use of \"%s\""},
    {4009, u"Missing expression after \"%s\""},
    {4010, u"Invalid cell reference"},
    {4011, u"Invalid sheet name"},
    {4012, u"Invalid workbook name"},
    {4013, u"Missing \"%s\""},
    {4014, u"Invalid R1C1 reference"},
    {4015, u"Missing operand"},
    {4016, u"Unknown sheet name \"%s\""},
    {4017, u"Unknown external sheet \"%s\""},
    {4018, u"Invalid use of operator"},
    {4019, u"Unknown name \"%s\""},
    {4020, u"Missing argument for function \"%s\""},
    {4021, u"To many arguments for function \"%s\""},
    {4022, u"Array constant columns not the same on each row"},
    {4023, u"Error in table \"%s\""},
    {4024, u"Unknown table \"%s\""},
    {4025, u"Unknown table columns \"%s\""},
    {4026, u"Unknown table special \"%s\""},
    {4027, u"Table \"%s\" is missing end bracket\""},
    {4028, u"Invalid use of operator in table"},
    {4029, u"Invalid combination of table specials"},
    {4030, u"Table specials must be first in expression"},
    {4031, u"Name text is empty"},
    {4032, u"Name \"%s\" is already defined"},
    {4033, u"Invalid reference \"%s\" in hyperlink"},
    {4034, u"Number out of range \"%s\""},
    {5001, u"Unknown built in name \"%s\""},
    {5002, u"Can not find built in name \"%s\""},
    {6001, u"Filename is missing in %s"},
    {6002, u"No DODEzevErezuII defined"},
    {6003, u"Workbook not empty. Data will be discarded when changing filetype."},
    {6004, u"%s can not be performed on multiple selected areas"},
    {6005, u"Invalid simple tag \"%s\""},
    {7001, u"Formula result in cell \"%s\" do not match."},
};

} // namespace

TXLSErrorManager::TXLSErrorManager() = default;

UnicodeString TXLSErrorManager::GetErrorText(const UnicodeString& text, int32_t code) {
    UnicodeString message;
    for (const ErrorText& e : kErrorTexts) {
        if (e.code != code) continue;
        message = e.text;
        size_t p = message.find(u"%s");
        if (p != UnicodeString::npos) message.replace(p, 2, text);
        break;
    }
    return XLSIntToStr(code) + u": " + message;
}

void TXLSErrorManager::Report(TXLSErrorLevel level, char16_t letter, const UnicodeString& text,
                              int32_t code) {
    switch (level) {
    case xelError:
        if (FIgnoreErrors) return;
        FLastError = code;
        ++FErrorCount;
        break;
    case xelWarning:
        if (FIgnoreXMLWarnings && code == 2001) return;
        ++FWarningCount;
        break;
    case xelHint:
        ++FHintCount;
        break;
    case xelFatal:
        ++FFatalCount;
        break;
    default:
        break;
    }
    UnicodeString report = UnicodeString(1, letter) + GetErrorText(text, code);
    if (FSaveToList) FErrorList->push_back({report, code});
    bool handled = false;
    if (FErrorEvent && (level == xelFatal || !(FFilter & XLSErrorLevelBit(level)))) {
        FErrorEvent(*this, level, report);
        handled = true;
    }
    if (level == xelError && !handled && !FSaveToList) throw VURORException(report);
    if (level == xelFatal && !FErrorEvent) throw VURORException(report);
}

void TXLSErrorManager::Error(const UnicodeString& text, int32_t code) {
    Report(xelError, u'E', text, code);
}

void TXLSErrorManager::Warning(const UnicodeString& text, int32_t code) {
    Report(xelWarning, u'W', text, code);
}

void TXLSErrorManager::Hint(const UnicodeString& text, int32_t code) {
    Report(xelHint, u'H', text, code);
}

void TXLSErrorManager::Fatal(const UnicodeString& text, int32_t code) {
    Report(xelFatal, u'F', text, code);
}

void TXLSErrorManager::Message(const UnicodeString& text) {
    if (FSaveToList) FErrorList->push_back({text, 0});
    if (FErrorEvent && !(FFilter & XLSErrorLevelBit(xelMessage)))
        FErrorEvent(*this, xelMessage, text);
}

void TXLSErrorManager::Debug(const UnicodeString& text) {
    if (FSaveToList) FErrorList->push_back({text, 0});
    if (FErrorEvent && !(FFilter & XLSErrorLevelBit(xelDebug))) FErrorEvent(*this, xelDebug, text);
}

void TXLSErrorManager::SetErrorList(TXLSErrorList* list) {
    if (list) {
        FErrorList = list;
        FSaveToList = true;
    } else {
        FOwnList.clear();
        FErrorList = &FOwnList;
        FSaveToList = false;
    }
}

void TXLSErrorManager::Clear() {
    FErrorList->clear();
    FHintCount = FWarningCount = FErrorCount = FFatalCount = 0;
}
