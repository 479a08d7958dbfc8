/*
 * Supplies the conversions and small algorithms that the workbook engine shares, mostly as free
 * functions without state that build on one another. XLSRound does the rounding for units and
 * colours, the currency parser strips the symbol and hands the rest to XLSTryStrToFloat, and the
 * stream form of FileTypeFromMagic reads the leading bytes for the form that compares them. Number
 * texts do not depend on the locale; the currency functions do, through FormatSettings and
 * localeconv. TIndexObjectList is the part with state: it owns its items and brings their stored
 * positions up to date before it calls Changed.
 */
#include "workbook/api/XLSUtils5.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>

#include "base/format_settings.h"
#include "workbook/package/Streams.h"
#include "workbook/package/XLSCrc32.h"

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

UnicodeString XLSFloatToStr(double value) {
    if (std::isnan(value)) return u"NAN";
    if (std::isinf(value)) return value > 0 ? u"INF" : u"-INF";
    // Negative zero also ends here; to_chars would write it as "-0".
    if (value == 0) return u"0";
    char buf[64];
    // Fifteen digits hide binary noise: 0.1 + 0.2 gives "0.3", not 0.30000000000000004. The price
    // is that two neighbouring doubles can have the same text.
    auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    UnicodeString out;
    size_t e = s.find('e');
    std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
    for (char c : mantissa)
        out += char16_t(c);
    if (e != std::string::npos) {
        // The exponent with its sign and at least two digits (1E+20, 1.5E-07).
        out += u'E';
        size_t p = e + 1;
        out += s[p] == '-' ? u'-' : u'+';
        if (s[p] == '-' || s[p] == '+') ++p;
        // Leading zeros go until two digits are left, and a single digit gets one: "007" and "7"
        // both end as "07", while "100" stays.
        while (p + 2 < s.size() && s[p] == '0')
            ++p;
        if (p + 1 == s.size()) out += u'0';
        for (; p < s.size(); ++p)
            out += char16_t(s[p]);
    }
    return out;
}

bool XLSTryStrToFloat(UnicodeStringView text, double& value) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    if (b == e) return false;
    std::string s;
    for (size_t i = b; i < e; ++i) {
        char16_t c = text[i];
        // Rejecting everything beyond ASCII makes the narrowing to char on the next line lossless.
        if (c > 127) return false;
        s += char(c);
    }
    size_t start = 0;
    // from_chars accepts a leading minus but no plus, so the plus is stepped over.
    if (s[0] == '+') start = 1;
    if (start >= s.size()) return false;
    char first = s[start];
    // Keeps out the words "inf" and "nan", which from_chars would take as numbers; the test after
    // a minus does the same for "-inf".
    if (!(first == '-' || first == '.' || (first >= '0' && first <= '9'))) return false;
    if (first == '-' && start + 1 < s.size()) {
        char second = s[start + 1];
        if (!(second == '.' || (second >= '0' && second <= '9'))) return false;
    }
    double v = 0;
    auto res = std::from_chars(s.data() + start, s.data() + s.size(), v);
    // The number must reach the end of the text, so "12abc" fails, and so does 1E999, which is out
    // of range. value is written only after this test.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
    value = v;
    return true;
}

UnicodeString XLSIntToStr(int64_t value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf), value);
    return UnicodeString(buf, res.ptr);
}

uint32_t XLSCalcCRC32(const void* bytes, int32_t count) {
    // The ZIP CRC-32 is this register with the final inversion.
    if (count <= 0) return 0xFFFFFFFFu;
    // The ZIP CRC-32 of "123456789" is 0xCBF43926; inverting it gives the register 0x340BC6D9.
    return ~XLSCrc32(0, bytes, size_t(count));
}

int32_t CPos(char16_t c, UnicodeStringView text) {
    size_t p = text.find(c);
    return p == UnicodeStringView::npos ? -1 : static_cast<int32_t>(p) + 1;
}

int32_t RCPos(char16_t c, UnicodeStringView text) {
    size_t p = text.rfind(c);
    return p == UnicodeStringView::npos ? -1 : static_cast<int32_t>(p) + 1;
}

UnicodeString SplitAtChar(char16_t c, UnicodeString& text) {
    size_t p = text.find(c);
    if (p == UnicodeString::npos) {
        UnicodeString all = std::move(text);
        // A moved-from string has an unspecified content, so it is cleared explicitly. "a" and
        // "a;" split at ";" give the same result, "a" with nothing left; SplitAtCRLF has its found
        // flag to tell such cases apart.
        text.clear();
        return all;
    }
    UnicodeString before = text.substr(0, p);
    text.erase(0, p + 1);
    return before;
}

UnicodeString SplitAtCRLF(UnicodeString& text, bool& found) {
    size_t p = text.find_first_of(u"\r\n");
    if (p == UnicodeString::npos) {
        found = false;
        UnicodeString all = std::move(text);
        text.clear();
        return all;
    }
    found = true;
    UnicodeString before = text.substr(0, p);
    // CR LF counts as one break, but LF CR as two: "a", LF, CR, "b" splits into "a", an empty text
    // and "b".
    size_t skip = (text[p] == u'\r' && p + 1 < text.size() && text[p + 1] == u'\n') ? 2 : 1;
    text.erase(0, p + skip);
    return before;
}

UnicodeString StripQuotes(const UnicodeString& text) {
    // The length test keeps a lone quote character from being taken as both ends. One pair is
    // removed; quotes inside the text stay.
    if (text.size() >= 2 && (text[0] == u'"' || text[0] == u'\'') && text.back() == text[0])
        return text.substr(1, text.size() - 2);
    return text;
}

UnicodeString LowerTextAscii(UnicodeStringView text) {
    UnicodeString out(text);
    for (auto& c : out)
        c = LowerAscii(c);
    return out;
}

bool SameTextAscii(UnicodeStringView a, UnicodeStringView b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

bool UnicodeIs8Bit(UnicodeStringView text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 255; });
}

UnicodeString MakeIndent(int32_t n) {
    // A negative n would turn into a huge size_t, so it gives an empty text instead.
    return UnicodeString(n > 0 ? size_t(n) * 2 : 0, u' ');
}

UnicodeString BytesToHexStr(const void* bytes, int32_t count) {
    static const char16_t kHex[] = u"0123456789ABCDEF";
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    UnicodeString out;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0) out += u',';
        out += kHex[p[i] >> 4];
        out += kHex[p[i] & 15];
    }
    return out;
}

double EmuToCm(int64_t emu) {
    return double(emu) / 360000.0;
}

int64_t CmToEmu(double cm) {
    // There are 360,000 EMU to the centimetre, so 2.54 cm, one inch, gives 914,400.
    return XLSRound(cm * 360000.0);
}

double RoundToDecimal(double x, int32_t digits) {
    double f = std::pow(10.0, digits);
    double xf = x * f;
    double whole = std::trunc(xf);
    // Doubling the fraction and cutting it off yields 1 from one half upwards, with the sign of x.
    // For 1.25 and one digit: 12.5, whole 12, plus 1, over 10 = 1.3; -1.25 gives -1.3.
    return (whole + std::trunc((xf - whole) * 2)) / f;
}

int64_t XLSRound(double x) {
    // nearbyint follows the current floating-point rounding mode; in the default mode 2.5 gives 2
    // and 3.5 gives 4. The result must fit int64_t, otherwise the cast is undefined.
    return static_cast<int64_t>(std::nearbyint(x));
}

void SortDoubleArray(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
}

double Fork(double value, double low, double high) {
    // A NaN fails both comparisons and is returned as it is.
    return value < low ? low : value > high ? high : value;
}

int32_t Fork(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : value;
}

uint32_t TColorToRGB(uint32_t colour) {
    // Swaps the outer bytes and drops the top one: 0x112233 becomes 0x332211. A second swap
    // restores the order, so RGBToTColor can use the same function.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

uint32_t RGBToTColor(uint32_t colour) {
    return TColorToRGB(colour);
}

uint32_t MakeGradientColor(uint32_t c1, uint32_t c2, double t) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        double a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
        // Black to white at t = 0.5 gives 127.5 per channel, rounded to the even 128, so 0x808080.
        // A t outside 0..1 runs past the end colours and is caught by the clamp below.
        int64_t v = XLSRound(a + (b - a) * t);
        out |= uint32_t(std::clamp<int64_t>(v, 0, 255)) << shift;
    }
    return out;
}

uint32_t HSLToRGB(double h, double s, double l) {
    auto toByte = [](double v) { return uint32_t(std::clamp<int64_t>(XLSRound(v * 255), 0, 255)); };
    if (s == 0) {
        uint32_t g = toByte(l);
        return (g << 16) | (g << 8) | g;
    }
    // m2 is the largest and m1 the smallest channel value; each channel lies between them
    // according to its distance from the hue. For h = 0, s = 1, l = 0.5 they are 1 and 0, and the
    // result is red, 0xFF0000.
    double m2 = l <= 0.5 ? l * (s + 1) : l + s - l * s;
    double m1 = 2 * l - m2;
    auto channel = [&](double hue) {
        // The hue is shifted by a third at most, so for h within 0..1 a single correction brings
        // it back into range.
        if (hue < 0) hue += 1;
        if (hue > 1) hue -= 1;
        if (6 * hue < 1) return m1 + (m2 - m1) * 6 * hue;
        if (2 * hue < 1) return m2;
        if (3 * hue < 2) return m1 + (m2 - m1) * (2.0 / 3.0 - hue) * 6;
        return m1;
    };
    return (toByte(channel(h + 1.0 / 3.0)) << 16) | (toByte(channel(h)) << 8) |
           toByte(channel(h - 1.0 / 3.0));
}

uint32_t HSLToRGB(uint32_t packed) {
    // Example: 0x00FF80 is h = 0, s = 1, l = 128/255, slightly above the middle, and gives
    // 0xFF0101.
    return HSLToRGB(((packed >> 16) & 0xFF) / 255.0, ((packed >> 8) & 0xFF) / 255.0,
                    (packed & 0xFF) / 255.0);
}

uint16_t MakePasswordHash(const UnicodeString& password) {
    size_t len = std::min<size_t>(password.size(), 15);
    uint16_t hash = 0;
    // Runs from the last character used to the first. Each step rotates the 15-bit value left by
    // one, bit 14 coming round to bit 0, and then mixes in the low byte of the character. "a"
    // gives 0x61, rotated 0xC2, with the length 0xC3 and with the constant 0xCE88. Characters
    // after the fifteenth do not count, nor does the length beyond 15.
    for (size_t i = len; i-- > 0;) {
        hash = uint16_t(((hash >> 14) & 1) | ((hash << 1) & 0x7FFF));
        hash ^= uint8_t(password[i]);
    }
    hash = uint16_t(((hash >> 14) & 1) | ((hash << 1) & 0x7FFF));
    hash ^= uint16_t(len);
    hash ^= 0xCE4B;
    return hash;
}

namespace {
// Reads up to count bytes from the stream's position; returns how many came.
int64_t ReadUpTo(TStream& stream, uint8_t* buffer, int64_t count) {
    int64_t got = 0;
    while (got < count) {
        int64_t n = stream.Read(buffer + got, count - got);
        // A read may deliver less than was asked for, so the loop goes on until count is reached
        // or nothing more comes.
        if (n <= 0) break;
        got += n;
    }
    return got;
}
} // namespace

bool TestMagic(TStream& stream, const uint8_t* bytes, int32_t highIndex) {
    // The argument is the last index, not a count: 3 compares four bytes, and -1 compares none and
    // gives true. The upper limit is the size of buf.
    int32_t n = std::clamp(highIndex + 1, 0, 16);
    uint8_t buf[16];
    bool ok = ReadUpTo(stream, buf, n) == n && std::memcmp(buf, bytes, size_t(n)) == 0;
    stream.SetPosition(0);
    return ok;
}

TXLSFileType FileTypeFromMagic(const void* bytes, size_t count) {
    static const uint8_t kCompound[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1};
    static const uint8_t kZip[] = {0x50, 0x4B, 0x03, 0x04};
    static const uint8_t kRtf[] = {'{', '\\', 'r', 't', 'f'};
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    // Each comparison is preceded by a length test, so content shorter than a signature is not
    // read beyond its end and falls through to xftUnknown. The signatures differ in their first
    // byte, so the order of the tests has no influence.
    if (count >= sizeof(kCompound) && std::memcmp(p, kCompound, sizeof(kCompound)) == 0)
        return xftCompoundFile;
    if (count >= sizeof(kZip) && std::memcmp(p, kZip, sizeof(kZip)) == 0) return xftZip;
    if (count >= sizeof(kRtf) && std::memcmp(p, kRtf, sizeof(kRtf)) == 0) return xftRTF;
    return xftUnknown;
}

TXLSFileType FileTypeFromMagic(TStream& stream) {
    uint8_t buf[8];
    // Unlike TestMagic, this starts at position 0 wherever the stream stands. Eight bytes cover
    // the longest signature, which has six.
    stream.SetPosition(0);
    int64_t n = ReadUpTo(stream, buf, int64_t(sizeof(buf)));
    stream.SetPosition(0);
    return FileTypeFromMagic(buf, size_t(n));
}

bool AdjustDeleteRowsCols(int32_t& first, int32_t& last, int32_t delFirst, int32_t delLast) {
    // For a span 5..10: deleting 2..3 gives 3..8, 4..6 gives 4..7, 6..7 gives 5..8, 9..12 gives
    // 5..8, and 5..10 returns false with the span unchanged. A deletion wholly after the span
    // matches no branch and changes nothing.
    int32_t n = delLast - delFirst + 1;
    if (delLast < first) { // wholly before
        first -= n;
        last -= n;
    } else if (delFirst <= first && delLast >= last) { // covers the span
        return false;
    } else if (delFirst <= first && delLast < last) { // cuts the start
        first = delFirst;
        last -= n;
    } else if (delFirst > first && delLast <= last) { // inside
        last -= n;
    } else if (delFirst > first && delFirst <= last && delLast > last) { // cuts the end
        last = delFirst - 1;
    }
    return true;
}

TIndexObjectList::~TIndexObjectList() {
    // The items are freed after this body, when FItems is destroyed; the flag makes Enumerate do
    // nothing should it be called meanwhile.
    FIsDestroying = true;
}

int32_t TIndexObjectList::Add(TIndexObject* item) {
    FItems.emplace_back(item);
    if (item) item->FIndex = Count() - 1;
    Changed();
    return Count() - 1;
}

void TIndexObjectList::CheckIndex(int32_t index) const {
    if (index < 0 || index >= Count())
        throw VURORException("List index out of bounds (" + std::to_string(index) + ")");
}

void TIndexObjectList::Delete(int32_t index) {
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
    // The items behind the erased slot have moved down by one, so their FIndex is stale until this
    // call.
    Enumerate(0);
    Changed();
}

TIndexObject* TIndexObjectList::Extract(int32_t index) {
    CheckIndex(index);
    // Released before the erase, which would otherwise free the item along with its slot.
    TIndexObject* item = FItems[size_t(index)].release();
    FItems.erase(FItems.begin() + index);
    Enumerate(0);
    Changed();
    return item;
}

TIndexObject* TIndexObjectList::Release(int32_t index) {
    CheckIndex(index);
    // The slot stays in the list and holds nullptr, so no renumbering is needed; PutEmpty can fill
    // it later.
    TIndexObject* item = FItems[size_t(index)].release();
    Changed();
    return item;
}

void TIndexObjectList::PutEmpty(int32_t index, TIndexObject* item) {
    CheckIndex(index);
    // Raises before ownership is taken, so the item still belongs to the caller after the
    // exception.
    if (FItems[size_t(index)])
        throw VURORException("List slot " + std::to_string(index) + " is taken");
    FItems[size_t(index)].reset(item);
    if (item) item->FIndex = index;
    Changed();
}

void TIndexObjectList::Put(int32_t index, TIndexObject* item) {
    CheckIndex(index);
    FItems[size_t(index)].reset(item);
    Enumerate(0);
    Changed();
}

void TIndexObjectList::Clear() {
    // While the flag is set Enumerate leaves the half-emptied list alone; it is lowered before
    // Changed, which sees an empty list.
    FIsClearing = true;
    FItems.clear();
    FIsClearing = false;
    Changed();
}

void TIndexObjectList::Enumerate(int32_t start) {
    if (FIsClearing || FIsDestroying || start < 0) return;
    for (size_t i = size_t(start); i < FItems.size(); ++i)
        if (FItems[i]) FItems[i]->FIndex = static_cast<int32_t>(i);
}

int32_t TIntegerList::GetItems(int32_t index) const {
    if (index < 0 || index >= Count())
        throw VURORException("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[size_t(index)];
}

int32_t TIntegerStack::Pop() {
    // Peek raises on an empty stack, which also guards pop_back, undefined for an empty vector.
    int32_t v = Peek();
    FItems.pop_back();
    return v;
}

int32_t TIntegerStack::Peek() const {
    if (FItems.empty()) throw VURORException("Stack is empty");
    return FItems.back();
}

bool TryCurrencyStrToFloat(const UnicodeString& text, double& value, const UnicodeString& symbol,
                           int32_t position) {
    if (symbol.empty()) return false;
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0'; };
    size_t b = 0, e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    UnicodeStringView t(text.data() + b, e - b);
    // Positions 0 and 2 are handled alike, and so are 1 and 3, because a blank next to the symbol
    // is optional when reading. "$ 12.50" leaves " 12.50", whose blank XLSTryStrToFloat trims. A
    // sign must follow a leading symbol: "$-5" is read, "-$5" is not.
    const bool before = position == 0 || position == 2;
    if (before) {
        if (t.substr(0, symbol.size()) != symbol) return false;
        t.remove_prefix(symbol.size());
    } else {
        // The size is tested first, as the subtraction would wrap around for a text shorter than
        // the symbol.
        if (t.size() < symbol.size() || t.substr(t.size() - symbol.size()) != symbol) return false;
        t.remove_suffix(symbol.size());
    }
    UnicodeString number(t);
    const char16_t sep = FormatSettings.DecimalSeparator;
    if (sep != u'.') {
        // With a comma as separator "12,50" becomes "12.50". A point already in the text is
        // refused, since after the replacement it would pass for the decimal separator.
        if (number.find(u'.') != UnicodeString::npos) return false;
        for (char16_t& c : number)
            if (c == sep) c = u'.';
    }
    double v = 0;
    if (!XLSTryStrToFloat(number, v)) return false;
    value = v;
    return true;
}

bool TryCurrencyStrToFloat(const UnicodeString& text, double& value) {
    const std::lconv* conv = std::localeconv();
    if (!conv || !conv->currency_symbol || !*conv->currency_symbol) return false;
    // lconv holds CHAR_MAX where the locale specifies nothing; comparing with 1 treats that as
    // symbol after the number, without a blank.
    const bool before = conv->p_cs_precedes == 1, blank = conv->p_sep_by_space == 1;
    return TryCurrencyStrToFloat(text, value, win::utf8_to_wide(conv->currency_symbol),
                                 before ? (blank ? 2 : 0) : (blank ? 3 : 1));
}

UnicodeString XLSUTF8Encode(const UnicodeString& text) {
    return win::MultiByteToWideChar(win::CP_ACP, win::wide_to_utf8(text));
}
