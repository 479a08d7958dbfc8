/*
 * Defines the one shared settings object, which starts with its member defaults.
 */
#include "base/format_settings.h"

TFormatSettings FormatSettings;
