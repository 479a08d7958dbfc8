#pragma once
// A relationship's target mode, and a relationship kept as it was read so
// that it can be written again under a new part (the VML drawing's pictures
// and links). Kept apart from the package classes so that the model can hold
// such relationships without taking in the archive layer.
#include "base/wide_string.h"

// Ordinals equal those of the relationships document's target mode.
enum TOPCTargetMode { otmExternal = 0, otmInternal = 1 };

struct TOPCKeptRelationship {
    UnicodeString Type;
    UnicodeString Target;
    UnicodeString Id;
    TOPCTargetMode Mode = otmInternal;
};
