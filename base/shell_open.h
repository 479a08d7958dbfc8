#pragma once
// Opening a file, folder or link in the program the desktop associates with it.
#include <cstdint>

#include "base/wide_string.h"

// Opens the target through xdg-open, started without a shell; above 32 on
// success, as ShellExecuteW. The parent window is not used.
intptr_t shell_execute_open(const UnicodeString& target, void* parent = nullptr);
