#pragma once
// Message boxes with texts fetched by key from the host. A box goes through
// the host's message_box, which shows it over the host's main window (and
// which the host's automation answers when it runs headless). The text of
// the key is a printf-style format (utils::formatText) for the arguments.
#include <initializer_list>

#include "base/wide_string.h"
#include "report/utils/text.h"

namespace cpp {
class PluginBase;
}

namespace utils {

// A question with Yes and No buttons, captioned by "text.Question"; true
// when the user answers Yes.
bool askYesNoQuestion(cpp::PluginBase& plugin, const char* key, const UnicodeString& argument);
bool askYesNoQuestion(cpp::PluginBase& plugin, const char* key,
                      std::initializer_list<FormatArgument> arguments);
// The buttons of a question with Yes, No and Cancel.
enum class Answer { yes, no, cancel };
// A question with Yes, No and Cancel buttons (Yes the default), captioned by
// "text.Question"; a box closed without a choice answers Cancel.
Answer askYesNoCancelQuestion(cpp::PluginBase& plugin, const char* key,
                              std::initializer_list<FormatArgument> arguments = {});
// An error with an OK button, captioned by "text.Error".
void showError(cpp::PluginBase& plugin, const char* key, const UnicodeString& argument);
void showError(cpp::PluginBase& plugin, const char* key,
               std::initializer_list<FormatArgument> arguments);
// A warning with an OK button, captioned by "text.Warning".
void showWarning(cpp::PluginBase& plugin, const char* key,
                 std::initializer_list<FormatArgument> arguments = {});

} // namespace utils
