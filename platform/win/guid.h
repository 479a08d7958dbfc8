#pragma once
// GUIDs standing in for UuidCreate / CoCreateGuid and their text forms.
#include <cstdint>

#include <string>
#include <string_view>

namespace win {

// The Windows GUID record: 16 bytes in this layout.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

// A new random GUID (version 4, RFC 4122 variant) from the kernel's random
// source (getrandom). False only when no random bytes can be had; the GUID is
// then all zeros, like the failure status of UuidCreate.
bool create_guid(GUID& guid);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, as StringFromGUID2.
std::u16string guid_to_string(const GUID& guid);

// The GUID of a text in the braced form above ("{" 8-4-4-4-12 hexadecimal
// digits in either case "}"), as CLSIDFromString reads it; false (and the
// GUID unchanged) for any other text.
bool string_to_guid(std::u16string_view text, GUID& guid);

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower case without braces, as
// UuidToStringW.
std::u16string uuid_to_string(const GUID& guid);

// Fills the buffer with random bytes from the kernel; false when it can't.
bool random_bytes(void* buffer, size_t size);

} // namespace win
