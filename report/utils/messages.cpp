/*
 * Turns a text key and its arguments into a formatted message box, and the pressed button into a
 * result. The list overloads fetch and format the text, then hand it to show with the caption key
 * and the flags for buttons and icon. Only the text is formatted; the caption is used as fetched.
 */
#include "report/utils/messages.h"

#include "plugin_sdk/plugin_base.h"
#include "plugin_sdk/viewer.h"

namespace utils {

namespace {

int32_t show(cpp::PluginBase& plugin, const char* caption_key, const UnicodeString& text,
             uint32_t flags) {
    // Held in a local so that the pointer from c_str() stays valid until message_box returns.
    const UnicodeString caption = plugin.get_text(caption_key);
    return message_box(plugin.plugin_id, caption.c_str(), text.c_str(), flags);
}

} // namespace

bool askYesNoQuestion(cpp::PluginBase& plugin, const char* key, const UnicodeString& argument) {
    // The braces make a one-element list, which selects the overload below.
    return askYesNoQuestion(plugin, key, {FormatArgument(argument)});
}

bool askYesNoQuestion(cpp::PluginBase& plugin, const char* key,
                      std::initializer_list<FormatArgument> arguments) {
    const UnicodeString text = formatText(plugin.get_text(key), arguments);
    return show(plugin, "text.Question", text, viewer::MbYesNo | viewer::MbIconQuestion) ==
           viewer::IdYes;
}

Answer askYesNoCancelQuestion(cpp::PluginBase& plugin, const char* key,
                              std::initializer_list<FormatArgument> arguments) {
    const UnicodeString text = formatText(plugin.get_text(key), arguments);
    switch (show(plugin, "text.Question", text, viewer::MbYesNoCancel | viewer::MbIconQuestion)) {
    case viewer::IdYes:
        return Answer::yes;
    case viewer::IdNo:
        return Answer::no;
    // Besides Cancel itself, every other return value lands here, so only an explicit Yes or No
    // counts as a decision.
    default:
        return Answer::cancel;
    }
}

void showError(cpp::PluginBase& plugin, const char* key, const UnicodeString& argument) {
    showError(plugin, key, {FormatArgument(argument)});
}

void showError(cpp::PluginBase& plugin, const char* key,
               std::initializer_list<FormatArgument> arguments) {
    const UnicodeString text = formatText(plugin.get_text(key), arguments);
    show(plugin, "text.Error", text, viewer::MbOk | viewer::MbIconError);
}

void showWarning(cpp::PluginBase& plugin, const char* key,
                 std::initializer_list<FormatArgument> arguments) {
    const UnicodeString text = formatText(plugin.get_text(key), arguments);
    show(plugin, "text.Warning", text, viewer::MbOk | viewer::MbIconWarning);
}

} // namespace utils
