// The names the markup readers dispatch on: hashes made at compile time that
// agree with the reader's, and hits confirmed by the name.
#include "workbook/package/xpgPNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package_test_util.h"
#include "workbook/package/xpgPXML.h"

namespace xpgPNames_test {

using namespace package_test;

// The byte sums the package readers have always dispatched on.
static_assert(TXpgName("Id").HashA == 173);
static_assert(TXpgName("TargetMode").HashA == 1004);
static_assert(TXpgName("Relationships").HashA == 1381);
static_assert(TXpgName("ContentType").HashA == 1149);

TEST(XpgNames, CompileTimeHashesAreTheReadersHashes) {
    // Element and attribute names as written, prefixes and non-ASCII included.
    const std::vector<std::string> names = {"Id", "x:c", "r:id",
                                            "Stra\xC3\x9F"
                                            "e",
                                            "sheetData"};
    struct Reader : TXpgReadXML {
        std::vector<std::string> views;
        std::vector<std::vector<uint32_t>> hashes;
        void BeginTag() override {
            views.emplace_back(QNameView());
            hashes.push_back({QNameHashA(), QNameHashB(), QNameHashC(), QNameHashD()});
            for (int i = 0; i < FAttrList.Count(); ++i) {
                views.emplace_back(FAttrList.GetNameView(i));
                hashes.push_back({FAttrList.GetHashA(i), FAttrList.GetHashB(i),
                                  FAttrList.GetHashC(i), FAttrList.GetHashD(i)});
            }
        }
    } reader;
    std::string xml;
    for (const std::string& name : names)
        xml += "<" + name + " " + name + "=\"v\"/>";
    TMemoryStream stream("<root>" + xml + "</root>");
    reader.LoadFromStream(stream);
    ASSERT_EQ(reader.views.size(), 1 + 2 * names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t k : {1 + 2 * i, 2 + 2 * i}) {
            const std::string& name = names[i];
            EXPECT_EQ(reader.views[k], name);
            EXPECT_EQ(reader.hashes[k], (std::vector<uint32_t>{XpgHashA(name), XpgHashB(name),
                                                               XpgHashC(name), XpgHashD(name)}))
                << name;
        }
    }
}

TEST(XpgNames, AnagramsShareTheByteSumButNotTheName) {
    constexpr TXpgName kId = "Id";
    static_assert(XpgHashA("dI") == kId.HashA);
    EXPECT_TRUE(kId.Is("Id"));
    EXPECT_FALSE(kId.Is("dI"));
    EXPECT_FALSE(kId.Is("I"));
    EXPECT_FALSE(kId.Is("Idd"));
    EXPECT_NE(XpgHashB("dI"), XpgHashB("Id")); // the other hashes tell them apart
}

} // namespace xpgPNames_test
