#pragma once
// Regular expressions over wide texts, and the wildcard filters that the
// selectors, the library window and the property chooser turn into them.
//
// A wildcard filter is typed by a user and searched in every object of a
// model, so it does not run on the backtracking engine: it is matched by a
// small automaton in time proportional to text length times pattern length,
// whatever the pattern ("*a*a*a*a*b" included).
//
// The expressions are Boost.Regex wide expressions in the library's default
// (Perl) syntax. Texts stay UTF-16 everywhere else; they are converted to
// UTF-32 only for the search. Letters compare without regard to case (when
// asked) by the Unicode case rules of the C.UTF-8 locale.
#include <memory>
#include <utility>
#include <vector>

#include "base/wide_string.h"

namespace utils {

class Regex {
public:
    // Compiles the pattern; a pattern error raises nothing: valid() is false
    // then and the expression finds nothing.
    Regex(UnicodeStringView pattern, bool caseSensitive);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    bool valid() const;
    // Whether the expression matches anywhere in the text.
    bool search(UnicodeStringView text) const;
    // Every match in the text, left to right, as (start, length) in UTF-16
    // code units; empty matches are left out.
    std::vector<std::pair<size_t, size_t>> matches(UnicodeStringView text) const;

private:
    friend std::unique_ptr<Regex> createRegex(UnicodeStringView, bool, bool);
    struct Wildcard;
    Regex();
    std::unique_ptr<Wildcard> wildcard;
    friend UnicodeString replaceWithRegex(UnicodeStringView, UnicodeStringView, UnicodeStringView);
    struct Compiled;
    std::unique_ptr<Compiled> compiled;
};

// A wildcard text as an expression: the metacharacters [ \ ^ $ . | + ( ) ] -
// { } stand for themselves, "?" for any one character, "*" for the shortest
// run of any characters, a blank, tab or no-break space for any white space
// (the no-break spaces included);
// with wholeWords the pattern must start and end at word boundaries (a word
// character being a letter, a digit or "_"). Not anchored: it is searched
// anywhere in a text. Always valid.
std::unique_ptr<Regex> createRegex(UnicodeStringView text, bool caseSensitive, bool wholeWords);

// The text with every match of the filter enclosed in "<sl>" and "</sl>"
// and the markup marker U+0163 before it, which the grids draw with the
// matches highlighted; the text unchanged when nothing matches. In the
// marked text the text's own "<", ">" and "&" are written "&lt;", "&gt;"
// and "&amp;", so a name holding a tag is drawn as it is.
UnicodeString highlightMatches(const Regex& filter, UnicodeStringView text);

// The text with every match of the pattern replaced by the format ("$0" the
// whole match, "\\" one backslash). A pattern that does not compile replaces
// nothing.
UnicodeString replaceWithRegex(UnicodeStringView text, UnicodeStringView pattern,
                               UnicodeStringView format);

} // namespace utils
