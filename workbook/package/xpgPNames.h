#pragma once
// The names the markup readers dispatch on. The XML reader hashes every
// element and attribute name as written (its UTF-8 bytes, prefix and colon
// included); a reader switches on that hash and confirms a hit by comparing
// the name, because different names can share a hash (the byte sum is the same
// for every anagram: "Id" and "dI"). The hash functions are constexpr, and a
// name constant (TXpgName) takes its hash from them at compile time, so a
// reader's table of names is derived from the names themselves and always
// agrees with what the XML reader computes at run time:
//
//   constexpr TXpgName kTarget = "Target";
//   switch (attributes.GetHashA(i)) {
//   case kTarget.HashA:
//       if (kTarget.Is(attributes.GetNameView(i))) ...
#include <cstdint>
#include <string_view>

// The four name hashes over the bytes of a name (32-bit, wrapping): byte sum,
// RS hash, JS hash and the AP hash variant.
constexpr uint32_t XpgHashA(std::string_view name) {
    uint32_t h = 0;
    for (char c : name)
        h += static_cast<unsigned char>(c);
    return h;
}

constexpr uint32_t XpgHashB(std::string_view name) {
    uint32_t h = 0, a = 63689;
    for (char c : name) {
        h = h * a + static_cast<unsigned char>(c);
        a *= 378551;
    }
    return h;
}

constexpr uint32_t XpgHashC(std::string_view name) {
    uint32_t h = 1315423911u;
    for (char c : name)
        h ^= (h << 5) + static_cast<unsigned char>(c) + (h >> 2);
    return h;
}

constexpr uint32_t XpgHashD(std::string_view name) {
    uint32_t h = 0xAAAAAAAAu;
    size_t i = 0;
    for (char c : name) {
        const uint32_t byte = static_cast<unsigned char>(c);
        if (i++ % 2 == 0)
            h ^= (h << 7) ^ (byte * (h >> 3));
        else
            h ^= ~(((h << 11) + byte) ^ (h >> 5));
    }
    return h;
}

// A name a reader dispatches on, with its byte-sum hash computed at compile
// time: `case kName.HashA:` in a switch on the reader's hash, then
// `kName.Is(...)` on the name as written.
struct TXpgName {
    std::string_view Text;
    uint32_t HashA;

    consteval TXpgName(const char* text) : Text(text), HashA(XpgHashA(Text)) {}

    // Whether the name as written (its bytes) is this name.
    constexpr bool Is(std::string_view written) const { return written == Text; }
};
