#pragma once
// FNV-1 hashes of the base library: for each character c, h = h * 16777619,
// then h = h XOR c. The 32-bit functions compute in unsigned 32-bit arithmetic,
// the 64-bit ones in unsigned 64-bit arithmetic with the same 32-bit basis
// 2166136261 and the same prime. An 8-bit character enters sign-extended
// (0x80-0xFF as 0xFFFFFF80-0xFFFFFFFF, or its 64-bit extension), except in the
// lower-casing forms, where the lower-cased byte (Windows-1250) enters as 0-255;
// a wide character enters as its unsigned 16-bit value. A null text leaves the
// start value unchanged.
//
// "Skipping" forms leave out bytes 0x01-0x20 of 8-bit text, and characters up
// to U+0020 and U+00B7 of wide text, so "a b" and "ab" hash alike.
#include <cstdint>

// The start value: the FNV offset basis.
constexpr uint32_t empty_hash = 2166136261u;

// 32-bit, skipping.
uint32_t calc_hash(const char* text);
uint32_t calc_hash(const char16_t* text);
uint32_t calc_hash_(uint32_t start, const char* text);
uint32_t calc_hash_(uint32_t start, const char16_t* text);
uint32_t calc_hash_hash(const char* first, const char* second);
// 32-bit, every character.
uint32_t calc_add_hash(uint32_t start, const char* text);
uint32_t calc_add_hash(uint32_t start, const char16_t* text);
// One step with the number as the character.
uint32_t calc_add_hash(uint32_t start, uint32_t number);
// 32-bit, lower-cased, skipping.
uint32_t calc_ihash(const char* text);
uint32_t calc_ihash(const char16_t* text);
uint32_t calc_ihash_(uint32_t start, const char* text);
uint32_t calc_ihash_(uint32_t start, const char16_t* text);
// 32-bit, lower-cased, every character.
uint32_t calc_add_ihash(uint32_t start, const char* text);
uint32_t calc_add_ihash(uint32_t start, const char16_t* text);

// 64-bit, every character.
uint64_t calc_hash64(const char* text);
uint64_t calc_hash64(const char16_t* text);
uint64_t calc_hash64_lower(const char* text);
uint64_t calc_hash64_lower(const char16_t* text);
uint64_t calc_hash_hash64(const char* first, const char* second);
uint64_t calc_add_hash64(uint64_t start, const char* text);
uint64_t calc_add_hash64(uint64_t start, const char16_t* text);
// One step for a number: h * 16777619 XOR 0x58FB2A48B1F65400 for 0.0 (and
// -0.0); otherwise XOR the value cut towards zero as a 64-bit integer (values
// from 2^63 up taken as unsigned, negative ones in two's complement; NaN and
// values beyond the 64-bit range give 0x8000000000000000).
uint64_t calc_add_hash64(uint64_t start, double value);
// One step for a truth value: XOR 0x4D26D3A99A4DA800 for true,
// 0x762F4E5DEC5E9C00 for false.
uint64_t calc_add_hash64(uint64_t start, bool value);
