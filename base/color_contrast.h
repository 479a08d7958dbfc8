#pragma once
// How well two colours read against each other: the relative luminance of
// a colour (the sRGB channels made linear, weighted 0.2126 red, 0.7152
// green, 0.0722 blue) and the contrast ratio of two colours, (lighter + 0.05)
// / (darker + 0.05), from 1 (the same) to 21 (black and white). Text reads
// well from 4.5 on; the edges of controls from 3.
//
// Colours are Windows colour values: red in the low byte, then green and
// blue; the top byte is not read.
#include <cstdint>
#include <initializer_list>

// Relative luminance, 0 (black) to 1 (white).
double relative_luminance(uint32_t color);
double contrast_ratio(uint32_t a, uint32_t b);
// Black (0) or white (0xFFFFFF), whichever has the higher contrast with the
// background (black when both are alike); at least 4.58 against any colour.
uint32_t readable_text_color(uint32_t background);
// The colour itself when it reaches `least` against every one of the
// backgrounds (the colours a gradient runs through), else the nearest shade
// of it that does: mixed towards black, or towards white where white reads
// better there, in steps of 1/32, black or white at the end. A grey stays a
// grey and a red a red, only darker (or lighter).
uint32_t readable_shade(uint32_t color, std::initializer_list<uint32_t> backgrounds,
                        double least = 4.5);
