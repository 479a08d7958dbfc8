/*
 * Hands the target to win::shell_open and returns its answer unchanged.
 */
#include "base/shell_open.h"

#include "platform/win/shell.h"

intptr_t shell_execute_open(const UnicodeString& target, void*) {
    return win::shell_open(target);
}
