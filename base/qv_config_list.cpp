/*
 * Keeps a list of recent entries, newest first unless it is sorted. Every addition goes through
 * AddValue, which trims the text, removes an equal entry and then applies the maximum.
 */
#include "base/qv_config_list.h"

#include "base/find_file.h"

namespace {

// Without the characters up to the space at both ends.
UnicodeString trimmed(const UnicodeString& text) {
    size_t first = 0, last = text.size();
    while (first < last && text[first] <= u' ')
        ++first;
    while (last > first && text[last - 1] <= u' ')
        --last;
    return text.substr(first, last - first);
}

} // namespace

void QV_config_list::AddValue(const UnicodeString& text) {
    const UnicodeString value = trimmed(text);
    if (value.empty()) return;
    const int index = IndexOf(value);
    // The old entry goes before the new one is added, so reusing an entry in a full list pushes no
    // other out.
    if (index >= 0) Delete(index);
    if (Sorted())
        Add(value);
    else
        Insert(0, value);
    if (maximum > 0 && Count() > maximum) Delete(Count() - 1);
}

void QV_config_list::DeleteValue(const UnicodeString& text) {
    const int index = IndexOf(text);
    if (index >= 0) Delete(index);
}

// Each entry goes to the front in turn, so an unsorted list ends up with them reversed: adding a,
// b gives b, a.
void QV_config_list::AddValues(const TStrings& list) {
    for (int i = 0; i < list.Count(); ++i)
        AddValue(list.Get(i));
}

// Stops at the first existing file; missing ones behind it stay.
void QV_config_list::DeleteInvalidFiles() {
    while (Count() > 0 && !is_file(Get(0).c_str(), 0))
        Delete(0);
}
