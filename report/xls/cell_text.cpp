/*
 * Keeps a short text inside the cell and a longer one behind a pointer, to a heap block or to
 * memory lent by a TextBlock. Both assign forms secure the new text, release the old one and then
 * write the new form, because the source may be a view of the cell's own text. A TextBlock fills
 * its chunks from first to last, and reset rewinds it for reuse.
 */
#include "report/xls/cell_text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace xls {

namespace {

size_t checkedCellTextLength(size_t n) {
    if (n > CellText::MaxSize) throw std::length_error("a cell text longer than 1 G code units");
    return n;
}

} // namespace

CellText& CellText::operator=(const CellText& other) {
    if (this != &other) assign(other.view());
    return *this;
}

CellText& CellText::operator=(UnicodeStringView text) {
    assign(text);
    return *this;
}

void CellText::assign(UnicodeStringView text) {
    const size_t n = checkedCellTextLength(text.size());
    if (n <= ShortSize) {
        // The text may be this one's own: move it before the old one goes.
        char16_t copy[ShortSize];
        std::copy(text.begin(), text.end(), copy);
        release();
        std::copy_n(copy, n, units);
        // Zeroes only the units from n on, so the text just copied stays. With n = 5 the last unit
        // becomes 0 and ends the text.
        setShortSize(n);
        return;
    }
    // Allocating before the release also keeps the old text intact if new throws.
    std::unique_ptr<char16_t[]> owned(new char16_t[n + 1]);
    std::copy(text.begin(), text.end(), owned.get());
    owned[n] = 0;
    release();
    setLong(owned.release(), n, Owned);
}

void CellText::assign(UnicodeStringView text, TextBlock& block) {
    if (text.size() <= ShortSize) {
        assign(text);
        return;
    }
    const size_t n = checkedCellTextLength(text.size());
    const char16_t* kept = block.keep(text);
    release();
    setLong(kept, n, Lent);
}

void CellText::clear() {
    release();
    setShortSize(0);
}

// A length of 70000 is 0x11170: units[4] gets 0x1170 and units[5] gets 0x4001 when owned or 0x8001
// when lent. MaxSize keeps the high part within the 14 bits below the form.
void CellText::setLong(const char16_t* text, size_t n, Kind form) noexcept {
    static_assert(sizeof text == 8, "a long text's address takes four code units");
    std::memcpy(units, &text, sizeof text);
    units[4] = char16_t(n & 0xFFFF);
    units[5] = char16_t(form << KindShift | n >> 16);
}

const char16_t* TextBlock::keep(UnicodeStringView text) {
    const size_t n = text.size() + 1;
    // current only moves forward, so the free end of a chunk passed over stays unused until reset.
    while (current < chunks.size() && chunks[current].size - chunks[current].used < n)
        ++current;
    if (current == chunks.size()) {
        // Room for the record comes first, so push_back cannot fail once the memory has been
        // added. Growing this vector moves only the records, and pointers already handed out stay
        // valid.
        chunks.reserve(chunks.size() + 1);
        Chunk chunk;
        chunk.units = static_cast<char16_t*>(memory.add(n, sizeof(char16_t), chunk.size));
        chunks.push_back(chunk);
    }
    Chunk& chunk = chunks[current];
    char16_t* kept = chunk.units + chunk.used;
    std::copy(text.begin(), text.end(), kept);
    kept[text.size()] = 0;
    chunk.used += n;
    return kept;
}

void TextBlock::reset() {
    for (Chunk& chunk : chunks)
        chunk.used = 0;
    current = 0;
}

size_t TextBlock::used() const {
    size_t n = 0;
    for (const Chunk& chunk : chunks)
        n += chunk.used;
    return n;
}

} // namespace xls
