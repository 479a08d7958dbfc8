// Shape properties of drawings written by other programs (openpyxl,
// LibreOffice; see tests/data/workbook/producers/NOTES.md) read through the
// DrawingML elements and written back: what comes out is well-formed, says
// the same as the original after both are put in one canonical form, and is
// written the same way again when it is read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dml_test_util.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

namespace xpgParseDrawingCommon_producers_test {

using namespace dml_test;

namespace {

// TAVRO_TEST_DATA has to come from the build as a string macro. Joining with the path operator
// lets a relative name such as "openpyxl/drawing_picture.xml" be appended by the callers.
std::filesystem::path Producers() {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers";
}

// Given as a std::string, not a path, because it goes directly into the argument lists handed to
// run_program.
std::string Script() {
    return std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/dml/compare_drawing.py";
}

// A new Doc is made for each call, so nothing read earlier can leak into the result. The notices
// are copied between the load and the save, so they tell what reading reported.
std::string ReadAndWrite(const std::string& xml, std::vector<std::string>* notices = nullptr) {
    Doc d;
    d.Load(xml);
    if (notices) *notices = d.notices;
    return d.Save();
}

} // namespace

TEST(DmlProducers, ShapePropertiesOfOtherProgramsAreWrittenBackWhole) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    TempDir tmp;
    // Grows in the loop by pairs, the original first and then the written file, so that the script
    // runs once over all of them.
    std::vector<std::string> compare = {"/usr/bin/python3", Script(), "compare"};
    // Collects the written files only; the originals are not checked for being well-formed.
    std::vector<std::string> lint = {"xmllint", "--noout"};
    int fragments = 0;
    for (const char* drawing : {"libreoffice/drawing_shapes.xml", "libreoffice/drawing_picture.xml",
                                "openpyxl/drawing_picture.xml"}) {
        const auto source = Producers() / drawing;
        ASSERT_TRUE(std::filesystem::exists(source)) << source;
        // The folder becomes part of the name, giving "libreoffice_drawing_picture" and
        // "openpyxl_drawing_picture". With the stem alone these two drawings would share one
        // directory and overwrite each other's fragments.
        const std::string name = std::filesystem::path(drawing).parent_path().string() + "_" +
                                 std::filesystem::path(drawing).stem().string();
        const auto dir = tmp / name;
        std::filesystem::create_directories(dir);
        // The script writes the fragments as spPr_1.xml, spPr_2.xml and so on into the directory
        // and prints how many there are. The directory is therefore made first.
        ProgramResult extracted =
            run_program({"/usr/bin/python3", Script(), "extract", source.string(), dir.string()});
        ASSERT_EQ(extracted.status, 0) << extracted.err;
        // The exit status is tested before this, since std::stoi throws when the output does not
        // start with a number.
        const int n = std::stoi(extracted.out);
        ASSERT_GT(n, 0) << drawing;
        for (int i = 1; i <= n; ++i) {
            const auto original = dir / ("spPr_" + std::to_string(i) + ".xml");
            std::string once = ReadAndWrite(read_file(original));
            // The second writing is compared with the first one and not with the original: the
            // first pass may change the form, for instance by leaving out defaults, but after that
            // the text must stay put.
            EXPECT_EQ(ReadAndWrite(once), once) << drawing << " " << i;
            compare.push_back(original.string());
            compare.push_back(
                write_file(dir / ("out_" + std::to_string(i) + ".xml"), once).string());
            // Takes the path just added to the other list, so this has to stay after the push of
            // the written file.
            lint.push_back(compare.back());
            ++fragments;
        }
    }
    // Keeps the test from passing on almost nothing if the samples or the extraction shrink.
    ASSERT_GE(fragments, 8);
    ProgramResult compared = run_program(compare);
    EXPECT_EQ(compared.status, 0) << compared.out + compared.err;
    // Tested only here, so that the comparison above still runs on a machine that has python but
    // no xmllint.
    TAVRO_SKIP_WITHOUT(outside_tools::xmllint);
    ProgramResult linted = run_program(lint);
    EXPECT_EQ(linted.status, 0) << linted.out + linted.err;
}

TEST(DmlProducers, LibreOfficeShapesAreReadIntoTheirClasses) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    TempDir tmp;
    ProgramResult extracted = run_program(
        {"/usr/bin/python3", Script(), "extract",
         (Producers() / "libreoffice" / "drawing_shapes.xml").string(), tmp.path().string()});
    ASSERT_EQ(extracted.status, 0) << extracted.err;

    // The rotated smiley: a preset with its adjust value.
    Doc smiley;
    // The number is the position the script gives the shape. If shapes are added to or moved in
    // the sample drawing, this number and the one for the custom shape change with them.
    smiley.Load(read_file(tmp / "spPr_2.xml"));
    // Only the outline is not read here.
    for (const std::string& notice : smiley.notices)
        EXPECT_EQ(notice, "Row 0: Unknown Element \"a:ln\"");
    ASSERT_TRUE(smiley.holder.FA_Xfrm);
    // Angles are in 60000ths of a degree: 19800000 / 60000 = 330 degrees.
    EXPECT_EQ(smiley.holder.FA_Xfrm->FRot, 19800000);
    auto* preset = smiley.holder.FA_EG_Geometry.FA_PrstGeom.get();
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->FPrst, ststSmileyFace);
    ASSERT_TRUE(preset->FA_AvLst);
    // An ASSERT, because the next line takes item 0.
    ASSERT_EQ(preset->FA_AvLst->FA_GdXpgList.Count(), 1);
    EXPECT_EQ(U8(preset->FA_AvLst->FA_GdXpgList.GetItems(0)->FFmla), "val 4653");
    ASSERT_TRUE(smiley.holder.FA_SolidFill &&
                smiley.holder.FA_SolidFill->FA_EG_ColorChoice.FA_SrgbClr);
    EXPECT_EQ(smiley.holder.FA_SolidFill->FA_EG_ColorChoice.FA_SrgbClr->FVal, 0x3465A4);

    // The custom shape: move, line, curve, close in that order.
    Doc custom;
    custom.Load(read_file(tmp / "spPr_3.xml"));
    auto* geometry = custom.holder.FA_EG_Geometry.FA_CustGeom.get();
    ASSERT_TRUE(geometry && geometry->FA_PathLst);
    ASSERT_EQ(geometry->FA_PathLst->FA_PathXpgList.Count(), 1);
    const TCT_Path2D& path = *geometry->FA_PathLst->FA_PathXpgList.GetItems(0);
    ASSERT_EQ(path.FObjects.size(), 4u);
    const char* names[] = {"moveTo", "lnTo", "cubicBezTo", "close"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_STREQ(TCT_Path2D::CommandName(*path.FObjects[i]).local, names[i]);
    // The cast is not checked at run time; it rests on the third command being the cubicBezTo that
    // the loop looks for at index 2.
    auto& curve = static_cast<const TCT_Path2DCubicBezierTo&>(*path.FObjects[2]);
    // A cubic curve has two control points and an end point.
    EXPECT_EQ(curve.FA_PtXpgList.Count(), 3);
    // "l", "t", "r", "b" of the text rectangle are guide names.
    ASSERT_TRUE(geometry->FA_Rect);
    // nVal tells which side of the union is in use: 1 stands for a guide name held in Val2, 0 for
    // a number in Val1.
    EXPECT_EQ(geometry->FA_Rect->FL.nVal, 1);
    EXPECT_EQ(U8(geometry->FA_Rect->FL.Val2), "l");
}

} // namespace xpgParseDrawingCommon_producers_test
