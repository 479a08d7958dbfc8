#pragma once
// xls::CellText: the text of a report cell in 12 bytes, and xls::TextBlock,
// the memory in which a sheet keeps the longer texts of one build.
//
// A report holds millions of cells: a text of up to 5 code units lies in the
// cell itself; a longer one in a block of the heap of its own, or in the
// sheet's text block, which the builder fills so that a build takes no block
// of the heap per text. A text in a text block is only lent to the cell: it
// stays valid until the block is reset (when the sheet's rows go), and a copy
// of the cell owns its text again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/wide_string.h"
#include "report/xls/store_chunks.h"

namespace xls {

class TextBlock;

class CellText {
public:
    static constexpr size_t ShortSize = 5; // the longest text kept in the cell itself
    static constexpr size_t MaxSize = (size_t(1) << 30) - 1;

    CellText() noexcept { setShortSize(0); }
    CellText(UnicodeStringView text) : CellText() { assign(text); }
    CellText(const CellText& other) : CellText(other.view()) {}
    CellText(CellText&& other) noexcept;
    CellText& operator=(const CellText& other);
    CellText& operator=(CellText&& other) noexcept;
    CellText& operator=(UnicodeStringView text);
    ~CellText() { release(); }

    // The text, owned: in the cell or in a heap block of its own. More than
    // MaxSize code units throw std::length_error.
    void assign(UnicodeStringView text);
    // The text, a long one lent by the block (which must outlive it).
    void assign(UnicodeStringView text, TextBlock& block);
    void clear();

    size_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }
    // The code units, followed by a 0.
    const char16_t* data() const noexcept;
    const char16_t* c_str() const noexcept { return data(); }
    const char16_t* begin() const noexcept { return data(); }
    const char16_t* end() const noexcept { return data() + size(); }
    UnicodeStringView view() const noexcept { return {data(), size()}; }
    operator UnicodeStringView() const noexcept { return view(); }
    UnicodeString str() const { return UnicodeString(view()); }
    // Whether the text is lent by a text block (for tests).
    bool isLent() const noexcept { return kind() == Lent; }

    friend bool operator==(const CellText& a, const CellText& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const CellText& a, UnicodeStringView b) noexcept {
        return a.view() == b;
    }
    friend UnicodeString operator+(const CellText& a, UnicodeStringView b) {
        UnicodeString joined(a.view());
        joined += b;
        return joined;
    }

private:
    // The last code unit tells the form by its two highest bits. A short
    // text lies in units[0..n), 0s after it, and units[5] = 5 - n: a text of
    // 5 units ends with the 0 there. A long text keeps its address in
    // units[0..4), the low 16 bits of its length in units[4] and the higher
    // ones in units[5] below the form (Owned or Lent).
    enum Kind : char16_t { Short = 0, Owned = 1, Lent = 2 };
    static constexpr int KindShift = 14;

    Kind kind() const noexcept { return Kind(units[5] >> KindShift); }
    void setShortSize(size_t n) noexcept;
    void setLong(const char16_t* text, size_t n, Kind form) noexcept;
    void release() noexcept;

    char16_t units[6];
};
static_assert(sizeof(CellText) == 12);

// The long texts of one build, side by side in chunks that stay from build
// to build (64 KB first, then 2 MB and more with huge pages, as the sheet's
// other stores).
class TextBlock {
public:
    TextBlock() = default;
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    // A copy of the text followed by a 0, valid until the next reset.
    const char16_t* keep(UnicodeStringView text);
    // Takes every text back; no cell may use them any more.
    void reset();
    // The code units the block holds for texts now (the 0s included).
    size_t used() const;

private:
    struct Chunk {
        char16_t* units = nullptr;
        size_t size = 0;
        size_t used = 0;
    };
    std::vector<Chunk> chunks;
    size_t current = 0;
    StoreChunks memory;
};

inline CellText::CellText(CellText&& other) noexcept {
    std::memcpy(units, other.units, sizeof units);
    other.setShortSize(0);
}

inline CellText& CellText::operator=(CellText&& other) noexcept {
    if (this != &other) {
        release();
        std::memcpy(units, other.units, sizeof units);
        other.setShortSize(0);
    }
    return *this;
}

inline size_t CellText::size() const noexcept {
    if (kind() == Short) return ShortSize - units[5];
    return size_t(units[4]) | size_t(units[5] & ((1u << KindShift) - 1)) << 16;
}

inline const char16_t* CellText::data() const noexcept {
    if (kind() == Short) return units;
    const char16_t* text;
    std::memcpy(&text, units, sizeof text);
    return text;
}

inline void CellText::setShortSize(size_t n) noexcept {
    for (size_t i = n; i < ShortSize; ++i)
        units[i] = 0;
    units[5] = char16_t(ShortSize - n);
}

inline void CellText::release() noexcept {
    if (kind() == Owned) delete[] data();
    setShortSize(0);
}

} // namespace xls
