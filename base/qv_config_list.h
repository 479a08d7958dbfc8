#pragma once
// QV_config_list: a string list kept as a most-recently-used list, with an
// optional maximum number of entries.
#include <cstdint>

#include "base/wide_string.h"
#include "platform/vcl/core/classes.h"

class QV_config_list : public TStringList {
public:
    explicit QV_config_list(int32_t maximum = 0) : maximum(maximum) {}

    // Nothing for a text that is empty once trimmed of spaces and control
    // characters; otherwise the trimmed text moves to the front (an equal
    // entry, IndexOf, is removed first; a sorted list adds it in order) and,
    // over the maximum, the last entry is dropped.
    void AddValue(const UnicodeString& text);
    // Deletes the entry equal to the text, if any.
    void DeleteValue(const UnicodeString& text);
    // AddValue for each entry of the other list, in order.
    void AddValues(const TStrings& list);
    // Deletes entries from the front while the first one names no existing
    // file.
    void DeleteInvalidFiles();

    int32_t maximum; // 0: no maximum
};
