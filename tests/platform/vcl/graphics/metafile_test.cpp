#include "platform/vcl/graphics/metafile.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/emf_builder.h"

namespace metafile_test {

namespace {

using emf_test::ColorRef;
using emf_test::EmfBuilder;

constexpr int32_t kNullPen = int32_t(0x80000008u);
constexpr int32_t kBlackBrush = int32_t(0x80000004u);
constexpr QRgb kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u,
               kBlack = 0xFF000000u, kNone = 0;

// A picture of 100 x 50 pixels whose brush is the colour, without outlines.
EmfBuilder Filled(int32_t colour) {
    EmfBuilder emf(100, 50);
    emf.Record(39, {1, 0, colour, 0}); // a solid brush in handle 1
    emf.Record(37, {1});
    emf.Record(37, {kNullPen});
    return emf;
}


struct Pixel {
    int x, y;
    QRgb colour;
};

// Each metafile draws its shapes where its mapping puts them: inside pixels
// of the colour, outside ones untouched (transparent).
TEST(Metafile, ShapesAreDrawnWhereTheirMappingPutsThem) {
    const struct {
        const char* what;
        std::function<EmfBuilder()> make;
        std::vector<Pixel> pixels;
    } cases[] = {
        {"rectangle",
         [] { return Filled(ColorRef(255, 0, 0)).Record(43, {10, 10, 50, 40}); },
         {{30, 25, kRed}, {11, 11, kRed}, {5, 5, kNone}, {60, 25, kNone}, {30, 45, kNone}}},
        {"ellipse",
         [] { return Filled(ColorRef(0, 0, 255)).Record(42, {50, 0, 100, 50}); },
         {{75, 25, kBlue}, {52, 2, kNone}, {25, 25, kNone}}},
        {"triangle of 16-bit points",
         [] { return Filled(ColorRef(0, 255, 0)).Points16(86, {0, 0, 100, 0, 0, 50}); },
         {{10, 5, kGreen}, {90, 45, kNone}}},
        {"two squares in one polygon list",
         [] {
             return Filled(ColorRef(255, 0, 0))
                 // Points of 16-bit x and y: (0,0) (10,0) (10,10) (0,10), then
                 // (60,0) (70,0) (70,10) (60,10).
                 .Record(91, {0, 0, 0, 0, 2, 8, 4, 4, 0, 10, 10 | 10 << 16, 10 << 16, 60, 70,
                              70 | 10 << 16, 60 | 10 << 16});
         },
         {{5, 5, kRed}, {65, 5, kRed}, {35, 5, kNone}}},
        {"window of 1000 x 500 on a viewport of 100 x 50",
         [] {
             return Filled(ColorRef(255, 0, 0))
                 .Record(17, {8})
                 .Record(9, {1000, 500})
                 .Record(11, {100, 50})
                 .Record(43, {0, 0, 500, 500});
         },
         {{25, 25, kRed}, {48, 48, kRed}, {75, 25, kNone}}},
        {"isotropic: the smaller scale both ways",
         [] {
             return Filled(ColorRef(255, 0, 0))
                 .Record(17, {7})
                 .Record(9, {100, 100})
                 .Record(11, {100, 50})
                 .Record(43, {0, 0, 100, 100});
         },
         {{25, 25, kRed}, {75, 25, kNone}}},
        {"window origin",
         [] {
             return Filled(ColorRef(255, 0, 0)).Record(10, {-50, 0}).Record(43, {0, 0, 10, 10});
         },
         {{55, 5, kRed}, {5, 5, kNone}}},
        {"hundredths of a millimetre, the y axis up",
         [] {
             return Filled(ColorRef(255, 0, 0)).Record(17, {3}).Record(43, {0, 0, 1323, -1323});
         },
         {{25, 25, kRed}, {75, 25, kNone}}},
        {"a restored state takes back its brush",
         [] {
             return Filled(ColorRef(255, 0, 0))
                 .Record(33, {})
                 .Record(39, {2, 0, ColorRef(0, 0, 255), 0})
                 .Record(37, {2})
                 .Record(34, {-1})
                 .Record(43, {0, 0, 20, 20});
         },
         {{10, 10, kRed}}},
        {"a deleted brush stays selected",
         [] { return Filled(ColorRef(255, 0, 0)).Record(40, {1}).Record(43, {0, 0, 20, 20}); },
         {{10, 10, kRed}}},
        {"stock brush",
         [] { return Filled(ColorRef(255, 0, 0)).Record(37, {kBlackBrush}).Record(43, {0, 0, 20, 20}); },
         {{10, 10, kBlack}}},
        {"hollow brush: only the outline",
         [] {
             return EmfBuilder(100, 50)
                 .Record(39, {1, 1, 0, 0})
                 .Record(37, {1})
                 .Record(43, {10, 10, 50, 40});
         },
         {{30, 25, kNone}, {10, 25, kBlack}}},
        {"a line of a pen",
         [] {
             return EmfBuilder(100, 50)
                 .Record(38, {2, 0, 0, 0, ColorRef(0, 0, 255)})
                 .Record(37, {2})
                 .Record(27, {0, 25})
                 .Record(54, {100, 25});
         },
         {{50, 25, kBlue}, {50, 20, kNone}}},
        {"a null pen draws no line",
         [] {
             return EmfBuilder(100, 50)
                 .Record(37, {kNullPen})
                 .Record(27, {0, 25})
                 .Record(54, {100, 25});
         },
         {{50, 25, kNone}}},
        {"objects of handles the header does not have are passed over",
         [] {
             return Filled(ColorRef(255, 0, 0))
                 .Record(39, {100, 0, ColorRef(0, 0, 255), 0})
                 .Record(37, {100})
                 .Record(43, {0, 0, 20, 20});
         },
         {{10, 10, kRed}}},
        {"a polygon whose count overruns its record is passed over",
         [] { return Filled(ColorRef(255, 0, 0)).Record(86, {0, 0, 0, 0, 1000, 0, 0}); },
         {{10, 10, kNone}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMetafile metafile;
        metafile.LoadFromBytes(c.make().Bytes());
        ASSERT_EQ(metafile.Width(), 100);
        ASSERT_EQ(metafile.Height(), 50);
        for (const Pixel& p : c.pixels) {
            const QRgb got = metafile.Image().pixel(p.x, p.y);
            if (p.colour == kNone)
                EXPECT_EQ(qAlpha(got), 0) << p.x << "," << p.y << " " << std::hex << got;
            else
                EXPECT_EQ(got, p.colour) << p.x << "," << p.y << " " << std::hex << got;
        }
    }
}

// The size is the frame at 96 pixels per inch whatever the reference device;
// the records are written back as they were read.
TEST(Metafile, SizeFromTheFrameAndTheRecordsKept) {
    const std::string bytes = Filled(ColorRef(255, 0, 0)).Record(43, {0, 0, 100, 50}).Bytes();
    TMetafile metafile;
    metafile.LoadFromBytes(bytes);
    EXPECT_EQ(metafile.SaveToBytes(), bytes);
    EXPECT_TRUE(metafile.Blended());
    // A picture of 3 x 2 inches.
    TMetafile large;
    large.LoadFromBytes(EmfBuilder(288, 192).Bytes());
    EXPECT_EQ(large.Width(), 288);
    EXPECT_EQ(large.Height(), 192);
    // Pixels given to it replace the records: nothing is left to write.
    metafile.SetImage(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(metafile.Width(), 4);
    EXPECT_THROW(metafile.SaveToBytes(), EInvalidGraphic);
}

// Data that is no metafile, or a metafile whose records or header do not
// hold together, is refused; the metafile keeps the picture it had.
TEST(Metafile, BrokenDataIsRefusedAndThePictureKept) {
    const std::string good = Filled(ColorRef(255, 0, 0)).Record(43, {0, 0, 20, 20}).Bytes();
    auto patched = [&good](size_t offset, uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[offset + size_t(i)] = char(value >> (8 * i) & 0xFF);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"text", "not a metafile at all, only some text"},
        {"no signature", patched(40, 0x12345678)},
        {"a record size that is no multiple of 4", patched(88 + 4, 18)},
        {"a record running past the data", patched(88 + 4, 4000)},
        {"a record smaller than its head", patched(88 + 4, 4)},
        {"cut off", good.substr(0, good.size() - 6)},
        {"a reference device without millimetres", patched(80, 0)},
        {"a frame of no width", patched(32, 0)},
        {"a frame wider than a picture may be", EmfBuilder(40000, 10).Bytes()},
        {"more pixels than a picture may have", EmfBuilder(30000, 30000).Bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMetafile metafile;
        metafile.LoadFromBytes(good);
        EXPECT_THROW(metafile.LoadFromBytes(c.bytes), EInvalidGraphic);
        EXPECT_EQ(metafile.Width(), 100);
        EXPECT_EQ(metafile.Image().pixel(10, 10), kRed);
        EXPECT_EQ(metafile.SaveToBytes(), good);
    }
}

// What the records may draw is bounded: shapes counted by the pixels they
// may touch before they are drawn, past the bound the metafile is refused
// with a message and keeps the picture it had. Long thin lines and outlines
// count by their length, not by their box; a dashed line by all its length,
// since it is cut into dashes before the picture clips it (the 4 KB dashed
// polyline below took most of a second, a megabyte of it minutes).
TEST(Metafile, DrawingIsBoundedByThePixelsItTouches) {
    using Choose = std::function<void(EmfBuilder&)>;
    using Shape = std::function<void(EmfBuilder&, int32_t)>;
    // A square frame of that side, the records that choose the pen and
    // brush, then the shape (over all of the frame) that many times.
    auto over = [](int32_t side, const Choose& choose, int count, const Shape& shape) {
        EmfBuilder emf(side, side);
        choose(emf);
        for (int i = 0; i < count; ++i)
            shape(emf, side);
        return emf.Bytes();
    };
    const Choose redBrush = [](EmfBuilder& emf) {
        emf.Record(39, {1, 0, ColorRef(255, 0, 0), 0}).Record(37, {1});
    };
    const Choose hollowBrush = [](EmfBuilder& emf) { emf.Record(37, {int32_t(0x80000005u)}); };
    const Choose widePen = [](EmfBuilder& emf) {
        emf.Record(38, {2, 0, 1024, 0, 0}).Record(37, {2});
    };
    const Choose dashedPen = [](EmfBuilder& emf) {
        emf.Record(38, {2, 1, 2, 0, 0}).Record(37, {2});
    };
    const Choose nothing = [](EmfBuilder&) {};
    // A pen of that many logical units.
    auto penOf = [](int32_t width) {
        return [width](EmfBuilder& emf) { emf.Record(38, {2, 0, width, 0, 0}).Record(37, {2}); };
    };
    // Logical units of an eighth of a pixel (isotropic mapping), then a pen.
    auto eighthsPenOf = [penOf](int32_t width) {
        return [width, penOf](EmfBuilder& emf) {
            emf.Record(17, {7}).Record(9, {8, 8}).Record(11, {1, 1});
            penOf(width)(emf);
        };
    };
    const Shape rectangle = [](EmfBuilder& emf, int32_t side) {
        emf.Record(43, {0, 0, side, side});
    };
    const Shape diagonal = [](EmfBuilder& emf, int32_t side) {
        emf.Record(27, {0, 0}).Record(54, {side, side});
    };
    // One polyline to and fro across the frame, 1,000 lines of 90,000 pixels.
    const Shape zigzag = [](EmfBuilder& emf, int32_t) {
        std::vector<int16_t> xy;
        for (int i = 0; i <= 1000; ++i)
            xy.insert(xy.end(), 2, int16_t(i % 2 ? 32000 : -32000));
        emf.Points16(87, xy);
    };
    // Points from left to right, each at the top or the bottom of the frame
    // in turn: a polygon (86) or polyline (87) of that many lines across
    // all its rows.
    auto upAndDown = [](uint32_t type, int points) {
        return [type, points](EmfBuilder& emf, int32_t side) {
            std::vector<int16_t> xy;
            for (int i = 0; i < points; ++i)
                xy.insert(xy.end(),
                          {int16_t(int64_t(i) * side / points), int16_t(i % 2 ? side : 0)});
            emf.Points16(type, xy);
        };
    };
    // One record of curves (85) from the top to the bottom of the frame and
    // back, each within a column of a pixel.
    auto curvesUpAndDown = [](int curves) {
        return [curves](EmfBuilder& emf, int32_t side) {
            std::vector<int16_t> xy{0, 0};
            for (int i = 0; i < curves; ++i) {
                const int16_t x = int16_t(int64_t(i) * side / curves);
                const int16_t end = int16_t(i % 2 ? 0 : side);
                xy.insert(xy.end(), {x, int16_t(side - end), x, end, x, end});
            }
            emf.Points16(85, xy);
        };
    };
    // A polyline one pixel long in the middle of the frame.
    const Shape dash = [](EmfBuilder& emf, int32_t side) {
        const int16_t half = int16_t(side / 2);
        emf.Points16(87, {half, half, int16_t(half + 1), half});
    };
    // A line of one logical unit from the middle of a frame whose units are
    // eighths of a pixel (to and fro, from where the last one ended).
    int toAndFro = 0;
    const Shape eighthLine = [&toAndFro](EmfBuilder& emf, int32_t side) {
        if (toAndFro++ == 0) emf.Record(27, {side * 4, side * 4});
        emf.Record(54, {side * 4 + toAndFro % 2, side * 4});
    };
    const Choose redFill = [](EmfBuilder& emf) {
        emf.Record(39, {1, 0, ColorRef(255, 0, 0), 0}).Record(37, {1}).Record(37, {kNullPen});
    };
    // 24 KB asking for a thousand times the pixels of the largest picture.
    const std::string filled = over(8192, redBrush, 1000, rectangle);
    ASSERT_LT(filled.size(), 25u * 1024);
    const struct {
        const char* what;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"1,000 filled rectangles over an 8192 x 8192 frame", filled, true},
        {"a pen as wide as the frame, 300 lines across it", over(1024, widePen, 300, diagonal),
         true},
        {"a dashed polyline to and fro across a 64 x 64 frame", over(64, dashedPen, 1, zigzag),
         true},
        {"1,000 thin lines across a 2048 x 2048 frame", over(2048, nothing, 1000, diagonal), false},
        {"400 outlines of rectangles over a 2048 x 2048 frame",
         over(2048, hollowBrush, 400, rectangle), false},
        // The frame's memory is made for the rows the records reach, and
        // counted: one fill over all of the largest frame is refused.
        {"one filled rectangle over an 8192 x 8192 frame", over(8192, redBrush, 1, rectangle),
         true},
        {"one filled rectangle over a 4096 x 4096 frame", over(4096, redBrush, 1, rectangle),
         false},
        // A fill is cut into a run per edge on each row: a zigzag of 500
        // edges across 2048 rows took a second, of 20,000 edges minutes.
        {"a filled polygon of 500 edges each across a 2048 x 2048 frame",
         over(2048, redFill, 1, upAndDown(86, 500)), true},
        {"a filled polygon of 20 edges each across a 2048 x 2048 frame",
         over(2048, redFill, 1, upAndDown(86, 20)), false},
        // Each line of a polyline, and each curve, is drawn over what the
        // others drew: they count one by one, not by the box of them all.
        {"a polyline of 10,000 lines each across a 2048 x 2048 frame",
         over(2048, nothing, 1, upAndDown(87, 10000)), true},
        {"a polyline of 1,000 lines each across a 2048 x 2048 frame",
         over(2048, nothing, 1, upAndDown(87, 1000)), false},
        {"5,000 curves each across a 2048 x 2048 frame",
         over(2048, nothing, 1, curvesUpAndDown(5000)), true},
        {"500 curves each across a 2048 x 2048 frame", over(2048, nothing, 1, curvesUpAndDown(500)),
         false},
        // A wide pen's line is drawn with round ends (and corners) of its
        // width across, however short it is: these played for 8 s and for
        // 42 s, each line counted by its length alone.
        {"1,700 polylines 1 pixel long with a pen of 8,192 pixels over a 4096 x 4096 frame",
         over(4096, penOf(8192), 1700, dash), true},
        {"10,400 lines of an eighth of a pixel with a pen of 4,000 pixels over a 2048 x 2048 "
         "frame",
         over(2048, eighthsPenOf(32000), 10400, eighthLine), true},
        {"100 polylines 1 pixel long with a pen of 64 pixels over a 2048 x 2048 frame",
         over(2048, penOf(64), 100, dash), false},
    };
    const std::string good = Filled(ColorRef(255, 0, 0)).Record(43, {0, 0, 20, 20}).Bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMetafile metafile;
        metafile.LoadFromBytes(good);
        if (!c.refused) {
            metafile.LoadFromBytes(c.bytes);
            EXPECT_EQ(metafile.SaveToBytes(), c.bytes);
            continue;
        }
        try {
            metafile.LoadFromBytes(c.bytes);
            ADD_FAILURE() << "drawn";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(std::string(e.what()).find("draw more than"), std::string::npos) << e.what();
        }
        EXPECT_EQ(metafile.Width(), 100);
        EXPECT_EQ(metafile.Image().pixel(10, 10), kRed);
        EXPECT_EQ(metafile.SaveToBytes(), good);
    }
    // Shapes in the top rows of the largest frame: the frame's other rows
    // are not made, and are transparent as the picture gives them.
    EmfBuilder largest(8192, 8192);
    largest.Record(39, {1, 0, ColorRef(0, 0, 255), 0}).Record(37, {1}).Record(37, {kNullPen});
    largest.Record(43, {0, 0, 8192, 64}).Record(43, {4000, 100, 4100, 200});
    TMetafile top;
    top.LoadFromBytes(largest.Bytes());
    ASSERT_EQ(top.Width(), 8192);
    ASSERT_EQ(top.Height(), 8192);
    for (const Pixel& p : std::vector<Pixel>{{10, 10, kBlue},
                                             {8100, 60, kBlue},
                                             {4050, 150, kBlue},
                                             {10, 100, kNone},
                                             {5000, 150, kNone},
                                             {8000, 8000, kNone},
                                             {0, 8191, kNone}})
        EXPECT_EQ(top.Image().pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

} // namespace

} // namespace metafile_test
