// The cell store's diagnostics: the formula accessors of the iteration, a
// listing of how values would be packed, a test item, and the recording and
// replay of a store's changes.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/code_page.h"
#include "workbook/api/XLSCellMMU5.h"
#include "workbook/package/Streams.h"

// ---- iteration of formula cells ----

int32_t TXLSCellMMU::IterFormulaType() const {
    // An extended item begins with its two-byte size word, as AppendExtended lays it out, so byte
    // 2 is the first one behind that word. The flag is tested first because a plain item has no
    // size word and may be shorter than three bytes.
    const TXLSCellItem& cell = FIterate.Cell;
    if (!cell.Data || !(cell.XLate & xcExtendedFlag)) throw VURORException("Cell is not formula");
    return cell.Data[2];
}

void TXLSCellMMU::IterGetFormula() {
    // The helper is filled from the iterated cell first; the position is set afterwards from the
    // iteration, so these two values stand whatever the helper held before.
    RetriveFormula(FIterate.Cell);
    FFormulaHelper->FCol = FIterate.Col;
    FFormulaHelper->FRow = FIterate.Row;
}

// ---- listings ----

void TXLSCellMMU::DebugLine(const char* format, ...) {
    // Without a list the call does nothing, while the callers' offset and item counters still
    // advance. A line longer than 511 bytes is cut, as vsnprintf keeps the last place in the
    // buffer for the terminator.
    if (!FDebugList) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    FDebugList->push_back(win::utf8_to_wide(text));
}

bool TXLSCellMMU::DebugTest(const UnicodeString& test, std::vector<UnicodeString>* list) {
    // The list may be null and is handed on as it is. An unknown test name returns false and, if
    // there is a list, leaves a line naming it.
    if (SameTextAscii(test, u"walkvectors")) return FBlockManager->WalkVectors(list, 0);
    if (list) list->push_back(u"Unkown debug test: " + test);
    return false;
}

void TXLSCellMMU::BeginDebug() {
    // The DebugAdd* methods only add to these two counters, so this call must come before them:
    // FDebugMem is the offset printed at the start of their lines, FDebugCnt the number of the
    // next item.
    FDebugMem = 12;
    FDebugCnt = 0;
    DebugLine("[Headers = %d bytes]", FDebugMem);
}

void TXLSCellMMU::EndDebug() {
    DebugLine("Memory used: %d", FDebugMem);
}

void TXLSCellMMU::DebugAddFloat(double value) {
    // The second argument is the index of the last value, not a count, so 0 lists one number.
    DebugAddFloat(&value, 0);
}

void TXLSCellMMU::DebugAddFloat(const double* values, int32_t n) {
    // n is the index of the last value: n + 1 numbers are read from the array, and a negative n
    // lists nothing.
    if (!values || n < 0) return;
    // A run has one code for all its items, so the first number decides the code and the item size
    // for the whole listing.
    const int32_t code = NumberCode(values[0]);
    const int32_t size = FSettings.XLateSizes[code];
    if (n == 0)
        DebugLine("%.4X %.2X,%.2X                    Item# %d", unsigned(FDebugMem), 1u,
                  unsigned(code), FDebugCnt);
    else
        DebugLine("%.4X %.2X,%.2X                    Item# %d..%d", unsigned(FDebugMem),
                  unsigned(n + 1), unsigned(code), FDebugCnt, FDebugCnt + n);
    // Two bytes lead the run, its count and its code. With n = 1, 8-byte items and a start at 12,
    // the run is listed at 000C, its items at 000E and 0016, and the offset ends at 30.
    FDebugMem += 2;
    for (int32_t i = 0; i <= n; ++i) {
        uint8_t bytes[8] = {};
        WriteNumber(bytes, code, values[i]);
        DebugLine("%.4X %s", unsigned(FDebugMem),
                  win::wide_to_utf8(BytesToHexStr(bytes, size)).c_str());
        FDebugMem += size;
        ++FDebugCnt;
    }
}

void TXLSCellMMU::DebugAddEmpty(int32_t count) {
    while (count > 0) {
        // An empty run is a single byte, bit 7 plus its length, so longer gaps are split. A count
        // of 200 gives runs of 127 and 73, listed as FF and C9: two bytes of memory, but 200 item
        // numbers.
        const int32_t n = std::min(count, XLS_MMU_MAXRUN);
        const unsigned byte = unsigned(0x80 | n);
        if (n == 1)
            DebugLine("%.4X %.2X                       Item# %d Empty", unsigned(FDebugMem), byte,
                      FDebugCnt);
        else
            DebugLine("%.4X %.2X                       Item# %d..%d Empty", unsigned(FDebugMem),
                      byte, FDebugCnt, FDebugCnt + n - 1);
        FDebugMem += 1;
        FDebugCnt += n;
        count -= n;
    }
}

void TXLSCellMMU::DebugAddFormulaFloat(double value, int32_t size) {
    // The run bytes, the size word (flags, number, tokens), the number and
    // the tokens.
    const int32_t data = 1 + 8 + size;
    DebugLine("%.4X %.2X,%.2X %.4X               Item# %d [Formula]", unsigned(FDebugMem), 1u,
              unsigned(xcFloatFormula | xcExtendedFlag), unsigned(data), FDebugCnt);
    // Four bytes for the run's count, its code and the size word, then one for the flags. With 10
    // bytes of tokens, data is 19 and the whole item advances the offset by 5 + 8 + 10 = 23, which
    // is 4 + data.
    FDebugMem += 4 + 1;
    uint8_t bytes[8];
    std::memcpy(bytes, &value, 8);
    DebugLine("%.4X %s", unsigned(FDebugMem), win::wide_to_utf8(BytesToHexStr(bytes, 8)).c_str());
    FDebugMem += 8;
    DebugLine("%.4X [Ptgs: %d]", unsigned(FDebugMem), size);
    FDebugMem += size;
    ++FDebugCnt;
}

void TXLSCellMMU::DEBUG_AddFormulaFloat(int32_t col, int32_t row, int32_t style, double value,
                                        const uint8_t* ptgs, int32_t n) {
    // The size word has 16 bits and also counts the flags byte and the number in front of the
    // tokens. The largest n, 65519, gives 65528 with those 9 bytes and still fits.
    if (n < 0 || n > 0xFFFF - 16) throw VURORException("Invalid debug data: formula size");
    // The recording keeps only the token count, not the bytes, so a replay stores filler tokens of
    // the same length.
    if (FDebugSave) FDebugData->AddFormulaFloat(col, row, style, value, n);
    // A formula record with the number as its result and the given tokens,
    // or n bytes 0xDC: every reader of the store finds its bytes where it
    // looks, and a reader of its tokens refuses them.
    std::vector<uint8_t> tokens(size_t(n), 0xDC);
    if (ptgs && n > 0) std::memcpy(tokens.data(), ptgs, size_t(n));
    TXLSFormulaHelper& h = *FFormulaHelper;
    // StoreFormula takes no arguments and works from the helper, so the helper is cleared of the
    // previous formula before the position, format, result and tokens are set. With n = 0 no
    // tokens are allocated.
    h.Clear();
    h.FCol = col;
    h.FRow = row;
    h.FStyle = style;
    h.SetAsFloat(value);
    if (n > 0) h.AllocPtgs(tokens.data(), n);
    StoreFormula();
}

// ---- recording and replay ----

void TXLSCellMMU::SetDebugSave(bool on) {
    // The recording is dropped when switching off as well as on, so it has to be saved before this
    // call.
    FDebugData->Clear();
    FDebugSave = on;
}

void TXLSCellMMU::LoadDebug(const UnicodeString& fileName) {
    // The flag is raised only while the replay runs and is lowered on the failing path too. Cells
    // stored before a failing line stay in the store.
    FDebugLoad = true;
    try {
        FDebugData->Load(fileName);
    } catch (...) {
        FDebugLoad = false;
        throw;
    }
    FDebugLoad = false;
}

namespace {

// The attribute lets the compiler check the arguments of each call against its format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

} // namespace

void TXLSCellMMUDebugData::AddBlank(int32_t col, int32_t row, int32_t style) {
    // A line is the kind and its fields, parted by colons, with the column before the row. Load
    // finds the fields by position, so their order here must match the indexes it reads.
    FList.push_back(win::utf8_to_wide(Format("Blank:%d:%d:%d", col, row, style)));
}
void TXLSCellMMUDebugData::AddBoolean(int32_t col, int32_t row, int32_t style, bool value) {
    FList.push_back(win::utf8_to_wide(
        Format("Boolean:%d:%d:%d:%s", col, row, style, value ? "True" : "False")));
}
void TXLSCellMMUDebugData::AddError(int32_t col, int32_t row, int32_t style, int32_t value) {
    FList.push_back(win::utf8_to_wide(Format("Error:%d:%d:%d:%d", col, row, style, value)));
}
void TXLSCellMMUDebugData::AddFloat(int32_t col, int32_t row, int32_t style, double value) {
    FList.push_back(win::utf8_to_wide(Format("Float:%d:%d:%d:%f", col, row, style, value)));
}
void TXLSCellMMUDebugData::AddFormula(int32_t col, int32_t row, int32_t style,
                                      const UnicodeString& text) {
    // The formula text is added outside Format, so its length is not bound by that buffer and a
    // percent sign in it is not read as a format. It comes last because it may hold colons, which
    // Load puts back together.
    FList.push_back(win::utf8_to_wide(Format("Formula:%d:%d:%d:", col, row, style)) + text);
}
void TXLSCellMMUDebugData::AddFormulaFloat(int32_t col, int32_t row, int32_t style, double value,
                                           int32_t size) {
    FList.push_back(
        win::utf8_to_wide(Format("FormulaFloat:%d:%d:%d:%f:%d", col, row, style, value, size)));
}
void TXLSCellMMUDebugData::AddRow(int32_t row, int32_t style) {
    FList.push_back(win::utf8_to_wide(Format("Row:%d:%d", row, style)));
}
void TXLSCellMMUDebugData::AddString(int32_t col, int32_t row, int32_t style, int32_t index) {
    FList.push_back(win::utf8_to_wide(Format("String:%d:%d:%d:%d", col, row, style, index)));
}
void TXLSCellMMUDebugData::Delete(int32_t col, int32_t row) {
    FList.push_back(win::utf8_to_wide(Format("Delete:%d:%d", col, row)));
}

void TXLSCellMMUDebugData::Save(const UnicodeString& fileName) const {
    TFileStream file(win::wide_to_utf8(fileName), TFileStream::fmCreate);
    for (const UnicodeString& line : FList) {
        // Lines end in a bare line feed, the mark Load splits at. Commit follows only when all
        // lines have been written.
        const std::string bytes = win::wide_to_utf8(line) + "\n";
        file.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    }
    file.Commit();
}

namespace {

// Being noreturn, it lets the field readers below go on after a failed check without a return of
// their own.
[[noreturn]] void InvalidData(const UnicodeString& what) {
    throw VURORException("Invalid debug data: " + win::wide_to_utf8(what));
}

int32_t IntField(const std::vector<UnicodeString>& f, size_t i, const UnicodeString& line) {
    if (i >= f.size()) InvalidData(line);
    double v = 0;
    // The number is parsed as a double and must survive the trip through int32_t, so a field such
    // as 3.5 becomes 3, differs and is refused. The message carries the whole line, not just the
    // field.
    if (!XLSTryStrToFloat(f[i], v) || v != double(int32_t(v))) InvalidData(line);
    return int32_t(v);
}

double FloatField(const std::vector<UnicodeString>& f, size_t i, const UnicodeString& line) {
    if (i >= f.size()) InvalidData(line);
    double v = 0;
    if (!XLSTryStrToFloat(f[i], v)) InvalidData(line);
    return v;
}

UnicodeString Trim(const UnicodeString& text) {
    // Carriage returns are stripped too, so a file with CR LF line ends loads the same. A line of
    // blanks only comes back empty, and Load skips it.
    const size_t first = text.find_first_not_of(u" \t\r\n");
    if (first == UnicodeString::npos) return {};
    const size_t last = text.find_last_not_of(u" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

void TXLSCellMMUDebugData::Load(const UnicodeString& fileName) {
    // Recording is switched off before the replay, or the stores below would add to the list being
    // replayed. This also discards whatever was recorded so far.
    FOwner->SetDebugSave(false);
    TFileStream file(win::wide_to_utf8(fileName), TFileStream::fmOpenRead);
    // A recording is a text of lines; a file too large for one is refused
    // before it is read.
    constexpr int64_t kMaxBytes = 256 * 1024 * 1024;
    const int64_t size = file.GetSize();
    if (size > kMaxBytes) throw VURORException("Invalid debug data: the file is too large");
    std::string bytes(size_t(size), '\0');
    if (size > 0) file.ReadBuffer(bytes.data(), size);
    const UnicodeString text = win::utf8_to_wide(bytes);
    size_t start = 0;
    // A last line without a line feed ends at the text's size, and start then moves one past it,
    // which ends the loop. An empty file makes one pass with an empty line.
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == UnicodeString::npos) end = text.size();
        const UnicodeString line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == u';') continue;
        std::vector<UnicodeString> f;
        // Splits at each colon and keeps empty fields: "Row:4:2" gives Row, 4 and 2. The part
        // behind the last colon is added before the break, so f[0] exists for any line.
        for (size_t at = 0;;) {
            const size_t colon = line.find(u':', at);
            f.push_back(line.substr(at, colon == UnicodeString::npos ? UnicodeString::npos
                                                                     : colon - at));
            if (colon == UnicodeString::npos) break;
            at = colon + 1;
        }
        const UnicodeString kind = Xc12UpperCase(f[0]);
        if (kind == u"DELETE") {
            // Here and in the branches below the fields are parsed before the store is called, so
            // a bad field leaves its own cell untouched, while the lines before it remain applied.
            FOwner->DeleteCell(IntField(f, 1, line), IntField(f, 2, line));
        } else if (kind == u"BLANK") {
            FOwner->StoreBlank(IntField(f, 1, line), IntField(f, 2, line), IntField(f, 3, line));
        } else if (kind == u"MULBLANK") {
            // This kind puts both columns before the row. The bounds are tested before the loop so
            // that a bad range stores nothing at all; a first column behind the last one also
            // stores nothing, without an error.
            const int32_t col1 = IntField(f, 1, line), col2 = IntField(f, 2, line);
            const int32_t row = IntField(f, 3, line), style = IntField(f, 4, line);
            if (col1 < 0 || col2 > XLS_MAXCOL) InvalidData(line);
            for (int32_t col = col1; col <= col2; ++col)
                FOwner->StoreBlank(col, row, style);
        } else if (kind == u"BOOLEAN") {
            // f[4] is read directly below, not through a field reader that checks the index, so
            // the field count is tested here.
            if (f.size() < 5) InvalidData(line);
            FOwner->UpdateBoolean(IntField(f, 1, line), IntField(f, 2, line),
                                  Xc12UpperCase(f[4]) == u"TRUE", IntField(f, 3, line));
        } else if (kind == u"FLOAT") {
            // The line holds the style in field 3 and the value in field 4, but the Update* calls
            // take the value first, hence the crossed indexes.
            FOwner->UpdateFloat(IntField(f, 1, line), IntField(f, 2, line), FloatField(f, 4, line),
                                IntField(f, 3, line));
        } else if (kind == u"FORMULA") {
            if (f.size() < 5) InvalidData(line);
            // The formula text may hold colons itself.
            UnicodeString formula = f[4];
            // "Formula:1:2:0:SUM(A1:B2)" was split into "SUM(A1" and "B2)"; joining from field 5
            // on with a colon restores "SUM(A1:B2)".
            for (size_t i = 5; i < f.size(); ++i)
                formula += u":" + f[i];
            FOwner->AddFormula(IntField(f, 1, line), IntField(f, 2, line), IntField(f, 3, line),
                               formula, 0.0);
        } else if (kind == u"ROW") {
            FOwner->AddRow(IntField(f, 1, line), IntField(f, 2, line));
        } else if (kind == u"FORMULAFLOAT") {
            // Null tokens with a length make the callee fill in that many bytes 0xDC, as the
            // recorded line has only the count.
            FOwner->DEBUG_AddFormulaFloat(IntField(f, 1, line), IntField(f, 2, line),
                                          IntField(f, 3, line), FloatField(f, 4, line), nullptr,
                                          IntField(f, 5, line));
        } else {
            InvalidData(f[0]);
        }
    }
}
