#pragma once
// The clipboard's text (Clipboard()->AsText).
#include <string>

class TClipboard {
public:
    std::u16string AsText() const;
    void SetAsText(const std::u16string& text);
};

TClipboard* Clipboard();
