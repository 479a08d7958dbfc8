#pragma once
// Value conversions of the XML layers, independent of any regional setting:
// numbers always use "." and dates are ISO 8601. Also two hashes of UTF-16
// texts, a few string helpers, base64 decoding, the attribute clean-up of the
// simple DOM and the error sink of a markup document. (The names the readers
// dispatch on are in workbook/package/xpgPNames.h.)
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/wide_string.h"
#include "platform/win/code_page.h" // UTF-8 <-> UTF-16: win::utf8_to_wide, win::wide_to_utf8
#include "workbook/api/XLSUtils5.h"

// A date and time: days since 1899-12-30, the time as the fraction of a day.
using TDateTime = double;

// ASCII <-> UTF-16, one unit per byte (names of the XML vocabularies).
UnicodeString AsciiToUnicode(std::string_view text);

// Integers.
UnicodeString XmlIntToStr(int64_t value);
// Upper-case hexadecimal with at least `digits` digits ("FF0000").
UnicodeString XmlIntToHexStr(int64_t value, int digits = 6);
// "#" followed by hexadecimal, or an integer as XmlTryStrToInt reads it.
int32_t XmlStrHexToIntDef(const UnicodeString& text, int32_t defaultValue);
// A signed 32-bit integer: decimal, or hexadecimal after "$", "x", "X", "0x", "0X".
bool XmlTryStrToInt(const UnicodeString& text, int32_t& value);
// The same over ASCII bytes (a value as written in a file).
bool XmlTryStrToInt(std::string_view text, int32_t& value);
// The same signed parse stored in an unsigned value ("-1" gives 4294967295).
bool XmlTryStrToInt(const UnicodeString& text, uint32_t& value);

// Booleans.
UnicodeString XmlBoolToStr(bool value); // "1" or "0"
// "true", "1", "t" / "false", "0", "f" in any case; anything else raises
// Invalid boolean value "<text>".
bool XmlStrToBool(const UnicodeString& text);
// "true" or "false" in any case only.
bool XmlTryStrToBool(const UnicodeString& text, bool& value);

// Floating point: the fewest significant digits (at most 17) that read back
// as the same double, "." always, "1E20", "1.5E-6".
UnicodeString XmlFloatToStr(double value);
// The same text as ASCII into out (at least kXmlFloatChars bytes); its length.
constexpr size_t kXmlFloatChars = 32;
size_t XmlFloatToChars(double value, char* out);
// "." as decimal separator, optional sign and exponent; 0 when it does not parse.
double XmlStrToFloat(const UnicodeString& text);
bool XmlTryStrToFloat(const UnicodeString& text, double& value);
// The same over ASCII bytes (a value as written in a file).
double XmlStrToFloat(std::string_view text);
bool XmlTryStrToFloat(std::string_view text, double& value);

// Dates: written as "YYYY-MM-DDThh:mm:ssZ" (milliseconds dropped); read from
// ISO 8601 dates and date-times ("2023-01-05", "2023-01-05T14:03:09.75Z",
// "...+02:00"; an offset is taken back to UTC). 0 when the text does not parse.
UnicodeString XmlDateTimeToStr(TDateTime value);
TDateTime XmlStrToDateTime(const UnicodeString& text);
bool XmlTryStrToDateTime(const UnicodeString& text, TDateTime& value);
// Calendar helpers for the date conversions.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& msec);

// Hashes over the 16-bit units of a text: the byte sum of its UTF-16LE form,
// and the RS hash (h = h * a + unit, a from 63689, times 378551 per unit).
uint32_t CalcHash_A(const UnicodeString& text);
uint32_t CalcHash_B(const UnicodeString& text);

// CPos, RCPos and SplitAtChar are the engine utilities of workbook/api/XLSUtils5.h.
// The part of a qualified name after the first colon, or the whole name.
UnicodeString NameOfQName(const UnicodeString& text);
// Standard base64; characters outside the alphabet are skipped.
std::vector<uint8_t> XPGDecodeBase64(const std::string& text);
// Attribute clean-up of the simple DOM: CR and LF at both ends are removed and
// every CR, LF, CR LF or LF CR inside becomes one space; TABs are kept.
void HtmlCheckText(UnicodeString& text);
// Removes white space and control characters at both ends.
UnicodeString TrimText(const UnicodeString& text);

// The flags an element object keeps about itself (bit values 1, 2, 4, 8).
enum TXpgAssigned : uint8_t { xaElements = 1, xaAttributes = 2, xaContent = 4, xaRead = 8 };
using TXpgAssigneds = uint8_t;

// xemUnknownValue: an attribute whose text is no value of its enumeration.
enum TXpgErrorMsg { xemUnknownAttribute = 0, xemUnknownElement = 1, xemUnknownValue = 2 };

// The error sink of a markup document: unknown names are reported here and
// reading goes on. Never raises.
class TXpgPErrors {
public:
    using TErrorEvent = std::function<void(TXpgPErrors& sender)>;

    // Sets the text to Row <row>: Unknown Attribute "<name>" (or Element) and
    // calls the event.
    void Error(TXpgErrorMsg kind, const UnicodeString& name, int row);
    void SetErrorEvent(TErrorEvent event) { FErrorEvent = std::move(event); }
    int Count() const { return 0; }
    void GetDuplicates() {}

    bool FNoDuplicates = false;
    // The last report: its kind (an unknown value means a value read as not
    // set, or an object left out) and its text.
    TXpgErrorMsg FKind = xemUnknownAttribute;
    UnicodeString FErrorText;
    TErrorEvent FErrorEvent;
};
