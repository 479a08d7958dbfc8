// The records' sizes and offsets are checked where they are declared; these
// tests check what the compiler cannot: how values sit in memory.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <type_traits>

#include "plugin_sdk/viewer_types.h"

namespace {

// Standard layout makes the member offsets well defined, and trivial copyability allows a record
// to be copied as raw bytes. One record lacking either makes the whole fold false.
template <class... Records> constexpr bool exchangeable() {
    return ((std::is_standard_layout_v<Records> && std::is_trivially_copyable_v<Records>)&&...);
}

static_assert(
    exchangeable<viewer::ApiVersion, viewer::PluginInfo, viewer::Color, viewer::ColorRGB,
                 viewer::Vector3d, viewer::Camera, viewer::ViewRect, viewer::ObjectInfo,
                 viewer::ObjectInfo2, viewer::Material, viewer::Layer, viewer::Zone, viewer::System,
                 viewer::Group, viewer::PropertySetData, viewer::Property2, viewer::PropertyKey,
                 viewer::ClassificationReference, viewer::Classification, viewer::TabSheetPlacement,
                 viewer::TabSheetChange, viewer::PluginMessage>());

TEST(ViewerTypes, ColourIsOneNumberWithRedInTheLowByte) {
    const viewer::Color color{0x11, 0x22, 0x33, 0x44};
    // The first member has the lowest address, so the bytes 11 22 33 44 read as 0x44332211 on a
    // little-endian machine.
    EXPECT_EQ(std::bit_cast<uint32_t>(color), 0x44332211u);
}

TEST(ViewerTypes, PropertyRowReadsFromTheDocumentedOffsets) {
    // Zeroed so that the fields and padding not written below have known values when the whole
    // record is copied out.
    alignas(8) unsigned char bytes[72] = {};
    const uint32_t kind = viewer::PropertySetRow, type = viewer::RealValue;
    const char16_t* name = u"Pset_WallCommon";
    const double number = 2.5;
    const char* unit = "m";
    std::memcpy(bytes + 0, &kind, 4);
    std::memcpy(bytes + 24, &name, 8);
    std::memcpy(bytes + 40, &type, 4);
    std::memcpy(bytes + 56, &number, 8);
    std::memcpy(bytes + 64, &unit, 8);
    viewer::PropertySetData row;
    // Copies sizeof row bytes, so the record must not outgrow the 72-byte buffer.
    std::memcpy(&row, bytes, sizeof row);
    EXPECT_EQ(row.kind, viewer::PropertySetRow);
    // Compares the addresses, not the text: the pointer has to come through the bytes unchanged.
    EXPECT_EQ(row.name, name);
    EXPECT_EQ(row.value_type, viewer::RealValue);
    EXPECT_EQ(row.number, 2.5);
    EXPECT_EQ(row.unit, unit);
}

TEST(ViewerTypes, PropertyValueSharesOneSlotForTextAndNumber) {
    viewer::Property2 property{};
    property.value.text = u"x";
    alignas(8) unsigned char bytes[48];
    std::memcpy(bytes, &property, sizeof property);
    const char16_t* text = nullptr;
    // Reading from the raw bytes at offset 24 tests the position itself, which going through the
    // member could not show.
    std::memcpy(&text, bytes + 24, 8);
    EXPECT_EQ(text, property.value.text);
    // This overwrites the text pointer, so from here on only the number may be read from the slot.
    property.value.number = 1.5;
    std::memcpy(bytes, &property, sizeof property);
    double number = 0;
    std::memcpy(&number, bytes + 24, 8);
    EXPECT_EQ(number, 1.5);
}

TEST(ViewerTypes, ReportedVersionIsFiveTwentyNine) {
    EXPECT_EQ(viewer::api_version.first, 5);
    EXPECT_EQ(viewer::api_version.second, 29);
}

} // namespace
