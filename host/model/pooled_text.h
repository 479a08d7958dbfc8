#pragma once
// A text held by a TextPool (or a literal), kept as one pointer to its
// zero-terminated characters: the compact form for rows the model holds by
// the hundred thousand. Reads as a string view.
#include <string_view>

namespace orvana::model {

template <class Char> class PooledText {
public:
    using View = std::basic_string_view<Char>;

    PooledText() = default;
    // From a view that a TextPool handed out (followed by a zero), or a literal.
    PooledText(View pooled) : text_(pooled.empty() ? kEmpty : pooled.data()) {}
    PooledText(const Char* literal) : text_(literal ? literal : kEmpty) {}

    operator View() const { return text_; }
    View view() const { return text_; }
    const Char* c_str() const { return text_; }
    bool empty() const { return *text_ == 0; }

    friend bool operator==(const PooledText& a, View b) { return a.view() == b; }
    friend bool operator==(const PooledText& a, const Char* b) { return a.view() == View(b); }
    friend bool operator==(const PooledText& a, const PooledText& b) {
        return a.view() == b.view();
    }

private:
    static constexpr Char kEmpty[1] = {0};
    const Char* text_ = kEmpty;
};

} // namespace orvana::model
