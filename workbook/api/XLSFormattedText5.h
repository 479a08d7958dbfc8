#pragma once
// A text with font runs, as a cell shows it: the formatted text of a cell
// (its display text with its font, or a rich text with the fonts of its
// runs) and its HTML form; and the font-run builder that reads a text with
// simple formatting tags into a plain text and its runs.
//
// Simple tags: <b>, <i>, <u>, <s> (struck out), <sub>, <sup> and
// <font name="Arial" size="12" color="#RRGGBB"> (any of the three), each
// ended by its closing tag (</b>, </font> ...); &lt; &gt; &amp; and &quot;
// stand for < > & and ". A tag the builder does not know stays in the text.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/wide_string.h"
#include "workbook/model/Xc12StyleItems5.h"

class TXc12DataStyleSheet;

class TXLSFormattedText {
public:
    // One run: its font applies from character Index (0-based) on.
    struct Run {
        int32_t Index = 0;
        std::unique_ptr<TXc12Font> Font; // a copy, owned
    };

    // Appends the text; a font that differs from the last run's starts a run.
    void Add(const UnicodeString& text, const TXc12Font& font);
    // A run with the font from character index on (0 <= index <= length).
    void AddRun(int32_t index, const TXc12Font& font);

    const UnicodeString& Text() const { return FText; }
    int32_t RunCount() const { return int32_t(FRuns.size()); }
    const Run& GetRun(int32_t index) const { return FRuns.at(size_t(index)); }

    // Each run as <span style="..."> with its font's CSS and the text
    // escaped (&amp; &lt; &gt; &quot;); line breaks become <br>.
    UnicodeString AsHTML() const;

private:
    UnicodeString FText;
    std::vector<Run> FRuns;
};

class TXLSFontRunBuilder {
public:
    // Reads text with simple tags: the plain text goes to plain and the runs
    // to runs, each run's font a style-sheet font (the base font with the
    // tags' changes) holding one use for the run. Runs start where the
    // formatting changes; the text before the first tag has no run.
    static void FromSimpleTags(const UnicodeString& text, const TXc12Font& base,
                               TXc12DataStyleSheet& styles, UnicodeString& plain,
                               std::vector<TXc12FontRun>& runs);
};
