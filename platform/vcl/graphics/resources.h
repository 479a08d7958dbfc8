#pragma once
// The graphics layer's own pictures, kept as Qt resources (drawn by
// resources/draw_pictures.py): the sort arrows of grid headers and the
// message-box icons.
#include <string_view>

#include "platform/vcl/graphics/images.h"

// The standard icons' ids (LoadIcon).
constexpr int IDI_HAND = 32513;
constexpr int IDI_ERROR = IDI_HAND;
constexpr int IDI_QUESTION = 32514;
constexpr int IDI_EXCLAMATION = 32515;
constexpr int IDI_WARNING = IDI_EXCLAMATION;
constexpr int IDI_ASTERISK = 32516;
constexpr int IDI_INFORMATION = IDI_ASTERISK;

// Loads the bitmap resource of a name into a bitmap: "UP" and "DOWN" (any
// case), the sort arrows, 7 x 8 black arrows on white. False, and the bitmap
// unchanged, for another name.
bool LoadBitmapResource(TBitmap& bitmap, std::string_view name);

// Loads a message-box icon (32 x 32, with alpha); false for another id.
bool LoadIconResource(TPngImage& icon, int id);
