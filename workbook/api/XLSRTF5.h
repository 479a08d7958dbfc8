#pragma once
// The RTF reader and writer of rich-text cells: a text with font runs as an
// RTF document and back. Only what a cell's font runs hold passes: font
// name, size, bold, italic, underline, strike-through, sub- and superscript
// and colour. The writer writes 7-bit text (characters beyond as \uN
// escapes); the reader takes \uN escapes and \'hh bytes of the document's
// code page (1252 unless it names 1250 or 65001), paragraphs (\par, \row)
// and table cells (\cell), and skips destinations it does not know
// (pictures, headers, style sheets, information).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/wide_string.h"

// The font of a run as RTF carries it. Color is 0xRRGGBB when HasColor.
struct TXLSRTFFont {
    UnicodeString Name;
    double Size = 11; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    int8_t Script = 0; // -1 subscript, 1 superscript
    bool HasColor = false;
    uint32_t Color = 0;

    bool operator==(const TXLSRTFFont& other) const = default;
};

// A text and its runs: each run's font applies from its first character
// (0-based) to the next run; the first run starts at 0.
struct TXLSRTFText {
    UnicodeString Text;
    struct Run {
        int32_t Index = 0;
        TXLSRTFFont Font;
    };
    std::vector<Run> Runs;

    // Appends text in the font, joining a run of an equal font.
    void Append(UnicodeStringView text, const TXLSRTFFont& font);
};

// An RTF document as the worksheet reads it: paragraphs (a table row counts
// as one), each holding one or more table cells.
struct TXLSRTFDocument {
    std::vector<std::vector<TXLSRTFText>> Paragraphs;

    // The whole text: cells joined by tabs, paragraphs by line feeds.
    TXLSRTFText PlainText() const;
};

class TXLSRTFWriter {
public:
    // The text as one RTF paragraph; line feeds become \line, tabs \tab,
    // carriage returns the byte \'0d.
    static std::string GetRTF(const TXLSRTFText& text);
};

class TXLSRTFReader {
public:
    // The largest document read, in bytes.
    static constexpr size_t MaxSize = 16u << 20;
    // Groups nest at most this deep.
    static constexpr int32_t MaxDepth = 200;
    // Raises VURORException for a text that is no RTF document ("Invalid RTF
    // text"), one that is too large or nests too deeply, or whose groups do
    // not close.
    static TXLSRTFDocument Read(std::string_view rtf);
};
