/*
 * Compares texts with the C library's wcscoll_l under the locale the environment names. Both
 * public functions go through one shared UserCollation, which reads the environment on each call
 * and makes a new locale object only when the name has changed. A null locale means there is no
 * collation to use: CompareStringUser then returns nullopt and UserCollationName an empty string.
 */
#include "platform/win/user_collate.h"

#include <locale.h>

#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <string>

namespace win {

namespace {

// The locale the C library takes for collation from the environment.
std::string collation_locale_name() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset, so the search goes on to the next
        // one.
        if (value && *value) return value;
    }
    return {};
}

bool orders_by_code_points(const std::string& name) {
    // The rfind from position 0 is a prefix test, so "C.UTF-8" counts as well as plain "C".
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// The collation of the user's locale, made again only when the environment
// names another one.
struct UserCollation {
    std::mutex mutex;
    std::string name;
    locale_t locale = locale_t(0);
    bool made = false;

    ~UserCollation() {
        if (locale) freelocale(locale);
    }

    locale_t current(std::string* used) {
        const std::string wanted = collation_locale_name();
        std::lock_guard lock(mutex);
        // When newlocale fails, the name is still kept and made is still set, so a locale that is
        // not installed is not tried again on every call.
        if (!made || wanted != name) {
            if (locale) freelocale(locale);
            locale = locale_t(0);
            name = wanted;
            made = true;
            if (!orders_by_code_points(wanted))
                locale = newlocale(LC_COLLATE_MASK, wanted.c_str(), locale_t(0));
        }
        if (used) *used = locale ? name : std::string();
        return locale;
    }
};

UserCollation& user_collation() {
    static UserCollation collation;
    return collation;
}

// UTF-16 to the C library's wide characters (UTF-32); a lone surrogate
// stands for itself.
std::wstring to_wide(std::u16string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            wide += wchar_t(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            wide += wchar_t(c);
        }
    }
    return wide;
}

} // namespace

std::optional<int> CompareStringUser(std::u16string_view a, std::u16string_view b) {
    const locale_t locale = user_collation().current(nullptr);
    if (!locale) return std::nullopt;
    const int order = wcscoll_l(to_wide(a).c_str(), to_wide(b).c_str(), locale);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

std::string UserCollationName() {
    std::string name;
    user_collation().current(&name);
    return name;
}

} // namespace win
