/*
 * Turns report codes into messages, counts them by level and hands them to a list, an event
 * handler or an exception. Error, Warning, Hint and Fatal all go through Report, which drops
 * ignored reports, counts, builds the text, adds it to the list, calls the handler and throws
 * last, so a thrown report is already counted and listed. Message and Debug pass their text on
 * without a code, a count or an exception of their own. SetErrorList decides whether reports are
 * listed and where, and with that whether an unhandled error throws.
 */
#include "workbook/api/XLSErrorManager5.h"

#include "workbook/api/XLSUtils5.h"

namespace {

// The table is searched from the top and the first match wins, so a code entered twice would show
// its first text. One "%s" per text is filled in.
struct ErrorText {
    TXLSErrorCode code;
    const char16_t* text;
};

// The engine's report codes and their messages; "%s" takes the argument text.
const ErrorText kErrorTexts[] = {
    {kErrUnknownEncryption, u"Unknown type of encryption"},
    // No built-in password is ever suggested or tried: a password comes only
    // from the caller's settings.
    {kErrPasswordMissing, u"File is encrypted, password missing."},
    {kErrPasswordWrong, u"File is encrypted, password is wrong."},
    {kErrDirectWriteSameCell, u"Direct write: Cell column and row can not be the same as previous"},
    {kErrXmlRead, u"XML read error: \"%s\""},
    {kErrNameNotFound, u"Can not find Defined Name \"%s\""},
    {kErrCircularFormula, u"Circular formula \"%s\""},
    {kErrSheetNameTaken, u"There is already a sheet with name \"%s\""},
    {kErrInvalidCellRef, u"Invalid cell reference \"%s\""},
    {kErrInvalidCellValue, u"Invalid cell value"},
    {kErrUnknownImageType, u"Unknown image type \"%s\""},
    {kErrUnsupportedImageType, u"Unsupported image type \"%s\" Use JPEG or PNG images"},
    {kErrImage, u"Image error"},
    {kErrPartOfMergedCell, u"Can not change part of a merged cell"},
    {kErrInvalidSheetName, u"Invalid sheet name \"%s\" (it is empty, longer than 31 characters, "
                           u"holds one of []:*?/\\ or begins or ends with an apostrophe)"},
    {kErrFormulaNotCompiled,
     u"The formula in %s does not compile: it keeps its text and its references stay as they were"},
    // A value of a read file that is not what its cell's type says: where it
    // is, the text, and what it reads as.
    {kErrCellValueRead, u"Invalid value in %s"},
    // A sheet of a read file whose name an earlier sheet has.
    {kErrSheetRenamed, u"Sheet renamed: %s"},
    {kErrUnknownCurrencyLocale,
     u"Unknown locale \"%s\": the number format gets no currency symbol"},
    {kErrNotCalculated, u"Not calculated: %s (the result is #NAME?)"},
    {kErrShapeNotTextBox, u"Can not edit this shape as Text box"},
    {kErrShapeNotEditable, u"Can not edit this shape"},
    {kErrUnknownErrorConstant, u"Unknown error constant \"%s\""},
    {kErrInvalidExponent, u"Invalid exponent value"},
    {kErrInvalidFraction, u"Invalid fractional number"},
    {kErrMissingEndQuote, u"Missing end quote character"},
    {kErrInvalidArrayConstant, u"Invalid array constant"},
    {kErrFormula, u"Error in formula"},
    {kErrMissingRightParenthesis, u"Missing right parenthesis \"%s\""},
    {kErrInvalidUse, u"Invalid use of \"%s\""},
    {kErrMissingExpression, u"Missing expression after \"%s\""},
    {kErrFormulaCellRef, u"Invalid cell reference"},
    {kErrFormulaSheetName, u"Invalid sheet name"},
    {kErrWorkbookName, u"Invalid workbook name"},
    {kErrMissing, u"Missing \"%s\""},
    {kErrInvalidR1C1, u"Invalid R1C1 reference"},
    {kErrMissingOperand, u"Missing operand"},
    {kErrUnknownSheet, u"Unknown sheet name \"%s\""},
    {kErrUnknownExternalSheet, u"Unknown external sheet \"%s\""},
    {kErrInvalidOperator, u"Invalid use of operator"},
    {kErrUnknownName, u"Unknown name \"%s\""},
    {kErrMissingArgument, u"Missing argument for function \"%s\""},
    {kErrTooManyArguments, u"To many arguments for function \"%s\""},
    {kErrArrayColumns, u"Array constant columns not the same on each row"},
    {kErrTable, u"Error in table \"%s\""},
    {kErrUnknownTable, u"Unknown table \"%s\""},
    {kErrUnknownTableColumns, u"Unknown table columns \"%s\""},
    {kErrUnknownTableSpecial, u"Unknown table special \"%s\""},
    {kErrTableEndBracket, u"Table \"%s\" is missing end bracket\""},
    {kErrTableOperator, u"Invalid use of operator in table"},
    {kErrTableSpecialsCombined, u"Invalid combination of table specials"},
    {kErrTableSpecialsNotFirst, u"Table specials must be first in expression"},
    {kErrNameEmpty, u"Name text is empty"},
    {kErrNameDefined, u"Name \"%s\" is already defined"},
    {kErrHyperlinkRef, u"Invalid reference \"%s\" in hyperlink"},
    {kErrNumberOutOfRange, u"Number out of range \"%s\""},
    {kErrUnknownBuiltInName, u"Unknown built in name \"%s\""},
    {kErrBuiltInNameNotFound, u"Can not find built in name \"%s\""},
    {kErrFilenameMissing, u"Filename is missing in %s"},
    {kErrNoComponent, u"No DODEzevErezuII defined"},
    {kErrWorkbookNotEmpty, u"Workbook not empty. Data will be discarded when changing filetype."},
    {kErrMultipleAreas, u"%s can not be performed on multiple selected areas"},
    {kErrInvalidSimpleTag, u"Invalid simple tag \"%s\""},
    {kErrFormulaResultMismatch, u"Formula result in cell \"%s\" do not match."},
};

} // namespace

TXLSErrorManager::TXLSErrorManager() = default;

// Gives the code, a colon and the message: code 3101 gives "3101: Can not edit this shape as Text
// box". A code that the table lacks gives the number and colon alone, without the argument text.
UnicodeString TXLSErrorManager::GetErrorText(const UnicodeString& text, int32_t code) {
    UnicodeString message;
    for (const ErrorText& e : kErrorTexts) {
        if (e.code != code) continue;
        message = e.text;
        size_t p = message.find(u"%s");
        // A plain replacement of the first "%s", not a format call, so percent signs within the
        // argument stay as they are. A message without "%s" leaves the argument out.
        if (p != UnicodeString::npos) message.replace(p, 2, text);
        break;
    }
    return XLSIntToStr(code) + u": " + message;
}

void TXLSErrorManager::Report(TXLSErrorLevel level, char16_t letter, const UnicodeString& text,
                              int32_t code) {
    switch (level) {
    case xelError:
        // An ignored error leaves no trace: no last error, no count, no list entry, no event and
        // no exception.
        if (FIgnoreErrors) return;
        FLastError = code;
        ++FErrorCount;
        break;
    case xelWarning:
        // Holds back XML read reports only at warning level; the same code reported as an error or
        // as fatal still goes through.
        if (FIgnoreXMLWarnings && code == kErrXmlRead) return;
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
    // The level's letter goes in front and the place, if set, behind: with FPlace "Sheet1", code
    // 3101 as an error reads "E3101: Can not edit this shape as Text box (Sheet1)".
    UnicodeString report = UnicodeString(1, letter) + GetErrorText(text, code);
    if (!FPlace.empty()) report += u" (" + FPlace + u")";
    // Listed before the filter is looked at: FFilter holds reports back from the handler, not from
    // the list.
    if (FSaveToList) FErrorList->push_back({report, code});
    bool handled = false;
    // A set bit in FFilter withholds that level from the handler; fatal reports reach it whatever
    // the filter says.
    if (FErrorEvent && (level == xelFatal || !(FFilter & XLSErrorLevelBit(level)))) {
        FErrorEvent(*this, level, report);
        handled = true;
    }
    // An error throws when neither the handler nor the list took it. A filtered error therefore
    // still throws while listing is off, even with a handler installed.
    if (level == xelError && !handled && !FSaveToList) throw VURORException(report);
    // Being listed does not stop a fatal report from throwing, only a handler does. With one
    // installed, Report returns to its caller, so it is the handler that must throw if the work is
    // to stop there.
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
    // Listed with code 0, and without the letter and place that Report adds.
    if (FSaveToList) FErrorList->push_back({text, 0});
    if (FErrorEvent && !(FFilter & XLSErrorLevelBit(xelMessage)))
        FErrorEvent(*this, xelMessage, text);
}

void TXLSErrorManager::Debug(const UnicodeString& text) {
    if (FSaveToList) FErrorList->push_back({text, 0});
    // Debug has a filter bit of its own, apart from that of Message, and the list gets the text
    // even when the bit is set.
    if (FErrorEvent && !(FFilter & XLSErrorLevelBit(xelDebug))) FErrorEvent(*this, xelDebug, text);
}

void TXLSErrorManager::SetErrorList(TXLSErrorList* list) {
    // The manager's own list goes with its reports; a caller's list stays
    // as it is.
    if (FOwnsErrorList) FOwnList.clear();
    // The caller's list is borrowed, so it must live until another call replaces it. With it set,
    // errors are collected and no longer throw; fatal reports without a handler still do.
    if (list) {
        FErrorList = list;
        FOwnsErrorList = false;
        FSaveToList = true;
    } else {
        // Null goes back to the manager's own list and turns listing off, so unhandled errors
        // throw again. FErrorList still points to a list, which Clear needs.
        FErrorList = &FOwnList;
        FOwnsErrorList = true;
        FSaveToList = false;
    }
}

void TXLSErrorManager::Clear() {
    // Empties whichever list is current, so a caller's list loses its entries too, unlike in
    // SetErrorList.
    FErrorList->clear();
    FHintCount = FWarningCount = FErrorCount = FFatalCount = 0;
}
