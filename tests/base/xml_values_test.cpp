/*
 * Checks the helpers that turn XML texts into numbers, flags, dates, copied strings and bytes. Doc
 * reads a small document, and the helpers then take the root's own value or one of its attributes,
 * chosen by id or by name. Many of the checks concern what comes back when the text is absent or
 * unreadable: a default, a null, or a variable left as it was.
 */
#include "base/xml_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/xml_reader.h"

namespace xml_values_test {

namespace {

const char* names[] = {"a", "n", "d", "b", "t", "u"};
enum { A, N, D, B, T, U };

struct Doc {
    Xml_Tree tree{names, 6, true};
    Xml_Tree_Node* root = nullptr;
    explicit Doc(const std::string& xml) {
        // A failed read is reported but does not stop the test, so root may then be null.
        EXPECT_TRUE(read_xml_tree_from_buffer(&tree, xml.data(), int(xml.size()), nullptr, 0));
        root = tree.first();
    }
};

// Takes ownership of a copy made by a helper and frees it. Null is shown as "(null)", and free()
// accepts it.
std::string take(char* text) {
    std::string s = text ? text : "(null)";
    std::free(text);
    return s;
}

} // namespace

TEST(XmlValues, Numbers) {
    // As much of the text as forms a number is used: "2.5e1" is 2 as an int, which stops at the
    // point, and 25 as a double. A value too large for an int gives 0, not the nearest limit.
    struct Case {
        const char* text;
        int as_int;
        double as_double;
    } cases[] = {
        {"42", 42, 42.0},
        {"  -7x", -7, -7.0},
        {"+3", 3, 3.0},
        {"2.5e1", 2, 25.0},
        {"abc", 0, 0.0},
        {"", 0, 0.0},
        {"99999999999", 0, 99999999999.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_int(c.text), c.as_int) << c.text;
        EXPECT_DOUBLE_EQ(get_double(c.text), c.as_double) << c.text;
    }
    EXPECT_EQ(get_int(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(get_double(static_cast<const char*>(nullptr)), 0.0);

    Doc doc("<a n=\" 12\" d=\"0.25\" b=\"x\" u=\"1F\">7</a>");
    EXPECT_EQ(get_int(doc.root), 7);
    EXPECT_EQ(get_int(doc.root, N, -1), 12);
    EXPECT_EQ(get_int(doc.root, "n", -1), 12);
    EXPECT_EQ(get_int(doc.root, B, -1), -1); // not a number
    EXPECT_EQ(get_int(doc.root, T, -1), -1); // absent
    EXPECT_DOUBLE_EQ(get_double(doc.root, D, 1.0), 0.25);
    EXPECT_DOUBLE_EQ(get_double(doc.root, "t", 1.5), 1.5);
    EXPECT_DOUBLE_EQ(get_double(doc.root), 7.0);
    // 1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(get_int64_from_hex(doc.root, U), 31);
    EXPECT_EQ(get_int64_from_hex(doc.root, "t"), 0);
    EXPECT_TRUE(get_bool("true"));
    EXPECT_FALSE(get_bool("True"));
    EXPECT_FALSE(get_bool(nullptr));
}

TEST(XmlValues, TextCopies) {
    // Carriage returns are dropped and each line feed becomes CR LF, so existing pairs are not
    // doubled and the lone one at the end disappears.
    EXPECT_EQ(take(str_dup_0D("a\r\nb\nc\r")), "a\r\nb\r\nc");
    EXPECT_EQ(take(str_dup_utf_0D("\xC5\x82\n\xC3\xA9")), "\xB3\r\n\xE9");
    EXPECT_EQ(take(str_dup_utf(nullptr)), "(null)");

    // A document declared "none" keeps UTF-8 bytes, which these helpers convert.
    Doc doc("<?xml version=\"1.0\" encoding=\"none\"?><a n=\"\xC5\xBC\xC3\xBC\" t=\"\"/>");
    EXPECT_EQ(take(strdup_utf(doc.root, N)), "\xBF\xFC");
    EXPECT_EQ(take(strdup_utf_atn(doc.root, "n")), "\xBF\xFC");
    // str_dup_xml copies the bytes as they are, without converting them.
    EXPECT_EQ(take(str_dup_xml(doc.root, N)), "\xC5\xBC\xC3\xBC");
    EXPECT_EQ(take(str_dup_xml(doc.root, D)), "(null)");
    QvStr s;
    s.set("keep");
    utf_to_qvstr(s, doc.root, T); // empty: unchanged
    EXPECT_STREQ(s.c_str(), "keep");
    utf_to_qvstr(s, doc.root, N);
    EXPECT_STREQ(s.c_str(), "\xBF\xFC");
    s.destroy();
    // Has to come after the copies above: it overwrites the attribute in the tree, which holds no
    // UTF-8 from here on.
    EXPECT_STREQ(str_utf(doc.root, N), "\xBF\xFC"); // in place
    EXPECT_STREQ(doc.root->get_attrib_value(N), "\xBF\xFC");
    EXPECT_EQ(str_utf(doc.root, "missing"), nullptr);
}

TEST(XmlValues, BoolsDatesAndBase64) {
    bool flags[4] = {true, false, false, true};
    // The second pointer is the last flag itself, not one past it.
    EXPECT_STREQ(bools_to_str(flags, flags + 3), "1001");
    Doc doc("<a b=\"0x1\" d=\"2024-02-29 13:45:30\" t=\"2024-02-30\">aGVsbG8=</a>");
    bool read[4] = {true, true, true, true};
    // The character '0' clears the first flag, while 'x' and '1' both count as true. The fourth
    // flag has no character and keeps its value.
    str_to_bools(doc.root, B, read, read + 3);
    EXPECT_FALSE(read[0]);
    EXPECT_TRUE(read[1]);
    EXPECT_TRUE(read[2]);
    EXPECT_TRUE(read[3]); // the text ended
    bool untouched = false;
    // The document has no attribute n, so the flag is left alone.
    str_to_bools(doc.root, N, &untouched, &untouched);
    EXPECT_FALSE(untouched);

    TDateTime value = 0;
    read_date_time(value, doc.root, D);
    TDateTime date;
    ASSERT_TRUE(encode_date(2024, 2, 29, date));
    // A date counts whole days and the time is a fraction of one: 13:45:30 is 49530 seconds, about
    // 0.573 of a day.
    EXPECT_NEAR(value, date + (13 * 3600 + 45 * 60 + 30) / 86400.0, 1e-9);
    read_date_time(value, doc.root, T); // no such day: today
    EXPECT_EQ(value, std::floor(date_time_now()));

    QvBuff* bytes = get_mime_cdata(doc.root);
    ASSERT_NE(bytes, nullptr);
    // The string is built from the stored length, so the check does not rely on a terminating
    // zero. The buffer belongs to the caller, who deletes it.
    EXPECT_EQ(std::string(bytes->data, bytes->length), "hello");
    delete bytes;
}

} // namespace xml_values_test
