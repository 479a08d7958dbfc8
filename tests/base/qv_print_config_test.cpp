/*
 * Checks that print settings survive a round trip through an XML file: defaults are changed, the
 * object goes away, and a second object reads them back. No save is called; the file is there once
 * the first object is gone.
 */
#include "base/qv_print_config.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/common/temp_dir.h"

TEST(QvPrintConfig, DefaultsRoundTripAndWindowTextBecomesBlack) {
    TempDir dir;
    const auto path = dir.wide("print.xml");
    {
        // The inner scope has to end before the file is read, because destroying the object writes
        // it.
        auto config = vcl_make<QV_print_config>(path);
        EXPECT_EQ(config->PageTo, 9999);
        EXPECT_EQ(config->FontTitle.Size(), 12);
        EXPECT_EQ(config->FontTitle.Style, font_style(fsBold));
        EXPECT_EQ(config->FontNormal.Name, u"Arial");
        EXPECT_EQ(config->FontNormal.Charset, EASTEUROPE_CHARSET);
        config->Device = DEV_PDF;
        config->Orientation = poLandscape;
        config->MarginTop = 12;
        config->FontHeader.Color = clWindowText;
        config->FontNormal.Color = clRed;
        TFont font;
        font.Name = u"Courier";
        config->set_font(0, font);
        config->set_font(3, font);
    }
    const std::string text = read_file(dir.path() / "print.xml");
    EXPECT_NE(text.find("<Property Name=\"Device\" Type=\"7\">DEV_PDF</Property>"),
              std::string::npos);
    EXPECT_NE(text.find("<Property Name=\"FontHeader.Color\" Type=\"7\">clWindowText</Property>"),
              std::string::npos);
    EXPECT_NE(text.find("<Property Name=\"FontTitle.Name\" Type=\"6\">Courier</Property>"),
              std::string::npos);

    auto config = vcl_make<QV_print_config>(path);
    EXPECT_EQ(config->Device, DEV_PDF);
    EXPECT_EQ(config->Orientation, poLandscape);
    EXPECT_EQ(config->MarginTop, 12);
    EXPECT_EQ(config->FontTitle.Name, u"Courier");
    // The file keeps clWindowText, but loading turns it into black; the red font comes back
    // unchanged.
    EXPECT_EQ(config->FontHeader.Color, clBlack);
    EXPECT_EQ(config->FontNormal.Color, clRed);

    QV_print_config copy(u"");
    // Assign copies the settings but not the path, so the copy isn't tied to the source's file.
    copy.Assign(*config);
    EXPECT_EQ(copy.Device, DEV_PDF);
    EXPECT_EQ(copy.FontTitle.Name, u"Courier");
    EXPECT_EQ(copy.get_path(), u"");
}
