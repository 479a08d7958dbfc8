/*
 * Sends message boxes to a replaceable process-wide hook, or to a default that prints to the
 * standard error and answers at once without waiting for a user.
 */
#include "platform/win/message_box.h"

#include <cstdio>

#include "platform/win/code_page.h"

namespace win {

namespace {

MessageBoxHook g_message_box_hook = nullptr;

} // namespace

int default_message_box(void*, const char16_t* text, const char16_t* caption, unsigned type) {
    const std::string t = wide_to_utf8(text ? text : u"");
    const std::string c = wide_to_utf8(caption ? caption : u"");
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    std::fflush(stderr);
    // The low four bits hold the button set; icon and option bits are masked off, so 0x24
    // (question icon) is still MB_YESNO and answers IDYES.
    switch (type & 0xF) {
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return IDYES;
    case MB_RETRYCANCEL:
        return IDRETRY;
    default:
        return IDOK;
    }
}

MessageBoxHook set_message_box_hook(MessageBoxHook hook) {
    MessageBoxHook old = g_message_box_hook ? g_message_box_hook : default_message_box;
    g_message_box_hook = hook;
    return old;
}

int MessageBoxW(void* owner, const char16_t* text, const char16_t* caption, unsigned type) {
    return (g_message_box_hook ? g_message_box_hook : default_message_box)(owner, text, caption, type);
}

} // namespace win
