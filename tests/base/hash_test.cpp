/*
 * Checks the FNV-1 hashes in their 32-bit and 64-bit forms. Each step multiplies the running hash
 * by the prime and then XORs in the next unit, so hashes can be continued from an earlier result.
 * The variants differ in whether they skip blanks or ignore case, and the tests pin exact values
 * where a change would alter the hashes.
 */
#include "base/hash.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Hash, FnvOneVectors) {
    // FNV-1 32-bit reference values.
    struct Case {
        const char* text;
        uint32_t expected;
    } cases[] = {{"", 0x811C9DC5u}, {"a", 0x050C5D7Eu}, {"foobar", 0x31F0B262u}};
    for (const auto& c : cases) {
        EXPECT_EQ(calc_add_hash(empty_hash, c.text), c.expected) << c.text;
        EXPECT_EQ(calc_hash(c.text), c.expected) << c.text; // no blanks to skip
    }
    EXPECT_EQ(calc_hash64(u""), 2166136261u);
    // The 64-bit form uses the 32-bit basis and prime in 64-bit arithmetic.
    EXPECT_EQ(calc_hash64("a"), (2166136261ull * 16777619ull) ^ 'a');
    EXPECT_EQ(calc_hash64(u"a"), calc_hash64("a"));
    EXPECT_EQ(calc_hash64(static_cast<const char16_t*>(nullptr)), 2166136261u);
}

TEST(Hash, SkippingCaseAndSignExtension) {
    EXPECT_EQ(calc_hash("a b"), calc_hash("ab"));
    // The middle dot and the tab are skipped like a blank, but only by the 32-bit form; the 64-bit
    // one keeps blanks.
    EXPECT_EQ(calc_hash(u"a\u00B7b\tc"), calc_hash(u"abc"));
    EXPECT_NE(calc_hash64(u"a b"), calc_hash64(u"ab"));
    EXPECT_EQ(calc_ihash("ABC"), calc_ihash("abc"));
    EXPECT_EQ(calc_ihash(u"ŁÓDŹ"), calc_ihash(u"łódź"));
    EXPECT_EQ(calc_ihash("\xA3\xD3"), calc_ihash("\xB3\xF3")); // ŁÓ and łó in Windows-1250
    EXPECT_EQ(calc_hash64_lower(u"Ab"), calc_hash64(u"ab"));
    // A byte above 0x7F enters sign-extended; lower-cased bytes do not.
    EXPECT_EQ(calc_add_hash(empty_hash, "\xB3"), (empty_hash * 16777619u) ^ 0xFFFFFFB3u);
    EXPECT_EQ(calc_add_ihash(empty_hash, "\xB3"), (empty_hash * 16777619u) ^ 0xB3u);
    // Hashing two texts in turn equals hashing them joined, so the border between them leaves no
    // trace.
    EXPECT_EQ(calc_hash_hash("ab", "cd"), calc_hash("abcd"));
    EXPECT_EQ(calc_hash_hash64("ab", "cd"), calc_hash64("abcd"));
    EXPECT_EQ(calc_add_hash(1u, 7u), (1u * 16777619u) ^ 7u);
}

TEST(Hash, NumberAndTruthSteps) {
    const uint64_t h = 12345;
    EXPECT_EQ(calc_add_hash64(h, 0.0), calc_add_hash64(h, -0.0));
    // Zero enters as a fixed constant, the same for both signs, and not as the number 0.
    EXPECT_EQ(calc_add_hash64(h, 0.0), (h * 16777619u) ^ 0x58FB2A48B1F65400ull);
    EXPECT_EQ(calc_add_hash64(h, 1.5), calc_add_hash64(h, 1.0));
    // The fraction is cut toward zero, so -2.7 enters as -2, wrapped to 64 bits.
    EXPECT_EQ(calc_add_hash64(h, -2.7), (h * 16777619u) ^ uint64_t(-2));
    // Too large for a signed 64-bit integer but not for an unsigned one, so it enters exactly.
    EXPECT_EQ(calc_add_hash64(h, 1e19), (h * 16777619u) ^ 10000000000000000000ull);
    // Values beyond the 64-bit range share one result with NaN.
    EXPECT_EQ(calc_add_hash64(h, 1e300), calc_add_hash64(h, std::nan("")));
    EXPECT_EQ(calc_add_hash64(h, true), (h * 16777619u) ^ 0x4D26D3A99A4DA800ull);
    EXPECT_EQ(calc_add_hash64(h, false), (h * 16777619u) ^ 0x762F4E5DEC5E9C00ull);
}
