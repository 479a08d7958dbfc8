/*
 * Names the two page orientations for streaming; the name order must match the enum.
 */
#pragma once
// The printer's page orientation.
#include "platform/vcl/core/typinfo.h"

enum TPrinterOrientation { poPortrait, poLandscape };
inline const TEnumInfo TPrinterOrientationInfo{"TPrinterOrientation",
                                               {"poPortrait", "poLandscape"}};
