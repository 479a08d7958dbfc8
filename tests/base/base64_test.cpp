/*
 * Checks the Base64 encoder and decoder on known pairs, on every byte value and on input that
 * breaks off early, with helpers that own each returned buffer and copy its bytes into a string.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string encode(const std::string& bytes) {
    std::unique_ptr<QvBuff> b(base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            static_cast<unsigned>(bytes.size())));
    // A result without data reads as the empty string; otherwise the length decides, so zero bytes
    // inside survive.
    return std::string(b->data ? b->data : "", b->length);
}

std::string decode(const std::string& text, unsigned length) {
    std::unique_ptr<QvBuff> b(
        base64_decode(reinterpret_cast<const unsigned char*>(text.data()), length));
    return std::string(b->data ? b->data : "", b->length);
}

std::string decode(const std::string& text) {
    return decode(text, static_cast<unsigned>(text.size()));
}

} // namespace

TEST(Base64, Rfc4648Vectors) {
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {"abc", "YWJj"},
                 {"ab", "YWI="}};
    for (const auto& c : cases) {
        EXPECT_EQ(encode(c.bytes), c.text);
        EXPECT_EQ(decode(c.text), c.bytes);
    }
}

TEST(Base64, BinaryRoundTrip) {
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    EXPECT_EQ(decode(encode(all)), all);
    // The two bytes split into the six-bit groups 62, 63 and 60, which brings in both "+" and "/".
    EXPECT_EQ(encode("\xFB\xFF"), "+/8=");
}

TEST(Base64, DecodingStopsAtTheFirstOtherCharacter) {
    EXPECT_EQ(decode("YWJj\nYWJj"), "abc");
    // The two characters before the space carry 12 bits, enough for one whole byte.
    EXPECT_EQ(decode("YW Jj"), "a");
    EXPECT_EQ(decode("YWJjY"), "abc"); // a single leftover character gives nothing
    EXPECT_EQ(decode("YWJjYWJj", 4), "abc");
    EXPECT_EQ(decode("=YWJj"), "");
    // A null text gives an empty result even with a length of 10.
    std::unique_ptr<QvBuff> null_text(base64_decode(nullptr, 10));
    EXPECT_EQ(null_text->length, 0u);
}
