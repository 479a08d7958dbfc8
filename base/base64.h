#pragma once
// Base64 (RFC 4648, standard alphabet, '=' padding) into the library's byte
// buffers. The caller deletes the returned buffer.
#include "base/qv_buff.h"

// The base64 text of the bytes, without terminator or line breaks; empty for
// no bytes.
QvBuff* base64_encode(const unsigned char* bytes, unsigned int length);
// The bytes of a base64 text. Characters are taken while they are letters,
// digits, '+' or '/', and at most `length` of them; the first '=' or any other
// character (white space included) ends the input. A final group of two or
// three characters gives one or two bytes; a single leftover character gives
// nothing. A null text gives an empty buffer.
QvBuff* base64_decode(const unsigned char* text, unsigned int length);
