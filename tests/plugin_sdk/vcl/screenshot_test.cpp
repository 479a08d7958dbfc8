// Screenshots and the view presets: the host's bottom-up red-green-blue
// buffer turned into pictures, against a scripted host (the view, camera and
// buttons it is asked for) and against the real host on sample models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "plugin_sdk/vcl/screenshot.h"
#include "plugin_sdk/viewer.h"
#include "tests/common/bound_host.h"
#include "tests/common/gui_test_env.h"

namespace {

// --- A scripted host -----------------------------------------------------------

// What the scripted host is asked and answers.
struct Script {
    viewer::ViewRect rect{0, 0, 4, 3};
    std::vector<uint8_t> pixels; // the buffer it renders; empty: W x H of grey
    int refuse_from = 1000;      // renders refused from this call on
    int renders = 0;
    // Differs from every camera the presets set, so a test can see whether it comes back.
    viewer::Camera camera{{1, 2, 3}, {0.5, 0.5, 0}, {0, 0, 1}};
    std::vector<viewer::Camera> cameras_set;
    std::vector<std::string> calls; // function names, buttons as "click NAME"
};
// Lets the capture-free lambdas in SetUp reach the fixture's script; null outside a test.
Script* script = nullptr;

// Cuts each unit to one byte, which is enough for the ASCII item and command names used here. A
// null text gives an empty string.
std::string narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += char(*text);
    return out;
}

// Puts the scripted host in place of the real one's view functions for a test.
class ScriptedHost : public ::testing::Test {
protected:
    void SetUp() override {
        script = &s;
        // Saved before anything is replaced, because the real-host tests in this program use the
        // same binding table. The order must match the type of saved_ and the std::tie in
        // TearDown.
        saved_ = {viewer::p_render_screenshot,    viewer::p_get_view_rect,
                  viewer::p_item_command,         viewer::p_get_direction_camera,
                  viewer::p_set_direction_camera, viewer::p_zoom_to,
                  viewer::p_get_all_objects_id,   viewer::p_invalidate};
        viewer::p_render_screenshot = [](viewer::PluginId, int32_t w, int32_t h, uint8_t* out) {
            script->calls.push_back("render_screenshot");
            // Counts refused calls too. With refuse_from = 2, the calls counted 0 and 1 are
            // rendered and the third is the first one refused.
            if (script->renders++ >= script->refuse_from) return false;
            // Three bytes per pixel with no padding between rows: 2 x 1 takes 6 bytes. at() throws
            // when a test supplies too few pixels, instead of reading past them.
            for (size_t i = 0; i < size_t(w) * size_t(h) * 3; ++i)
                out[i] = script->pixels.empty() ? 128 : script->pixels.at(i);
            return true;
        };
        viewer::p_get_view_rect = [](viewer::PluginId, viewer::ViewRect* rect) {
            script->calls.push_back("get_view_rect");
            *rect = script->rect;
        };
        viewer::p_item_command = [](viewer::PluginId, const char16_t* item,
                                    const char16_t* command) {
            script->calls.push_back(narrow(command) + " " + narrow(item));
            return true;
        };
        viewer::p_get_direction_camera = [](viewer::PluginId, viewer::Camera* camera) {
            script->calls.push_back("get_direction_camera");
            *camera = script->camera;
        };
        viewer::p_set_direction_camera = [](viewer::PluginId, const viewer::Camera* camera) {
            script->calls.push_back("set_direction_camera");
            // The next get_direction_camera answers with this camera, so a preset that forgot to
            // restore the user's view would leave its own one behind.
            script->camera = *camera;
            script->cameras_set.push_back(*camera);
        };
        viewer::p_zoom_to = [](viewer::PluginId, viewer::ObjectId id) {
            script->calls.push_back("zoom_to " + std::to_string(id));
        };
        viewer::p_get_all_objects_id = [](viewer::PluginId) -> viewer::ObjectId {
            script->calls.push_back("get_all_objects_id");
            // Turns up again as "zoom_to 77", which shows that the id was passed on.
            return 77;
        };
        viewer::p_invalidate = [](viewer::PluginId) { script->calls.push_back("invalidate"); };
    }
    void TearDown() override {
        std::tie(viewer::p_render_screenshot, viewer::p_get_view_rect, viewer::p_item_command,
                 viewer::p_get_direction_camera, viewer::p_set_direction_camera, viewer::p_zoom_to,
                 viewer::p_get_all_objects_id, viewer::p_invalidate) = saved_;
        script = nullptr;
    }

    Script s;

private:
    std::tuple<decltype(viewer::p_render_screenshot), decltype(viewer::p_get_view_rect),
               decltype(viewer::p_item_command), decltype(viewer::p_get_direction_camera),
               decltype(viewer::p_set_direction_camera), decltype(viewer::p_zoom_to),
               decltype(viewer::p_get_all_objects_id), decltype(viewer::p_invalidate)>
        saved_;
};

std::vector<uint8_t> scan_line(TBitmap& bitmap, int row) {
    // Copies only the pixels, three bytes each, so any padding at the end of a row stays out of
    // the comparison.
    const uint8_t* line = bitmap.ScanLine(row);
    return std::vector<uint8_t>(line, line + bitmap.Width() * 3);
}

TEST_F(ScriptedHost, BufferRowsBecomeTopDownBlueGreenRedScanLines) {
    // Two pixels, (10, 20, 30) and (40, 50, 60) in red, green, blue. Side by side they keep their
    // order, but the bytes within each pixel are reversed.
    s.pixels = {10, 20, 30, 40, 50, 60};
    auto wide = vcl::GetScreenShot(nullptr, 2, 1);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->PixelFormat(), pf24bit);
    EXPECT_EQ(scan_line(*wide, 0), (std::vector<uint8_t>{30, 20, 10, 60, 50, 40}));

    // The bottom row comes first in the buffer.
    auto tall = vcl::GetScreenShot(nullptr, 1, 2);
    ASSERT_TRUE(tall);
    // The top row of the picture is the second pixel of the buffer: 40, 50, 60 turned into 60, 50,
    // 40.
    EXPECT_EQ(scan_line(*tall, 0), (std::vector<uint8_t>{60, 50, 40}));
    EXPECT_EQ(scan_line(*tall, 1), (std::vector<uint8_t>{30, 20, 10}));

    // The PNG image keeps the colours: red, green, blue (10, 20, 30) at the bottom.
    auto png = vcl_qv::GetScreenShotAsPng(nullptr, 1, 2);
    ASSERT_TRUE(png);
    // The mask drops the alpha byte. 10, 20, 30 are 0A, 14, 1E in hexadecimal, and 40, 50, 60 are
    // 28, 32, 3C.
    EXPECT_EQ(png->Image().pixel(0, 1) & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(png->Image().pixel(0, 0) & 0xFFFFFF, 0x28323Cu);
}

TEST_F(ScriptedHost, NoPictureForAnEmptySizeOrARefusedRendering) {
    // A zero width, a zero height and a negative width; each must be turned down before the host
    // is called.
    for (auto [width, height] : {std::pair{0, 3}, {4, 0}, {-2, 3}}) {
        EXPECT_FALSE(vcl::GetScreenShot(nullptr, width, height)) << width << "x" << height;
        EXPECT_FALSE(vcl_qv::GetScreenShotAsPng(nullptr, width, height));
    }
    EXPECT_TRUE(s.calls.empty()); // the host is not asked for a zero-sized picture

    s.refuse_from = 0;
    EXPECT_FALSE(vcl::GetScreenShot(nullptr, 4, 3));
    EXPECT_FALSE(vcl_qv::GetScreenShotAsPng(nullptr, 4, 3));
    // One rendering for each of the two functions: a refusal is not tried again.
    EXPECT_EQ(s.renders, 2);
}

TEST_F(ScriptedHost, PresetsClickTheirButtonsAndShootTheirPictures) {
    // The clicks that come before the pictures in every preset below except 0 and 7.
    const std::vector<std::string> reset = {"click btn_clear_all_offsets",
                                            "click btn_storey_reset"};
    // Takes the head by value and appends to that copy, so the shared lists stay unchanged and
    // nested calls read from left to right.
    auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The calls for one picture from a given direction. The camera is set before the zoom, so the
    // whole model is fitted as seen from the new direction.
    const std::vector<std::string> turn = {"set_direction_camera", "get_all_objects_id",
                                           "zoom_to 77", "invalidate", "render_screenshot"};
    // The first direction of a series. The user's camera is read before the first
    // set_direction_camera, since afterwards it would be overwritten.
    const std::vector<std::string> turned =
        with({"click btn_perspective", "get_direction_camera"}, turn);
    struct Case {
        int view;
        size_t images;
        std::vector<std::string> calls;
    };
    // Presets 2 and 3 take one `turned` plus one or three `turn`, so two or four pictures. The
    // last set_direction_camera has no rendering after it: it gives the user's camera back. Value
    // 7 names no preset; the view size is still asked for, but nothing is clicked or rendered.
    const std::vector<Case> cases = {
        {0, 1, {"get_view_rect", "render_screenshot"}},
        {1, 1,
         with({"get_view_rect"}, with(reset, {"click btn_perspective", "click btn_view_default",
                                              "click btn_reset", "render_screenshot"}))},
        {4, 2,
         with({"get_view_rect"},
              with(reset,
                   {"click btn_oblique", "click btn_view_front", "click btn_reset",
                    "render_screenshot", "click btn_view_back", "click btn_reset",
                    "render_screenshot", "click btn_perspective", "click btn_view_default"}))},
        {2, 2,
         with({"get_view_rect"},
              with(reset, with(with(turned, turn), {"set_direction_camera", "invalidate"})))},
        {3, 4,
         with({"get_view_rect"}, with(reset, with(with(with(with(turned, turn), turn), turn),
                                                  {"set_direction_camera", "invalidate"})))},
        {7, 0, {"get_view_rect"}},
    };
    for (const Case& c : cases) {
        // Assigned in place, so `script` still points to it while the calls and the camera start
        // afresh.
        s = Script{};
        const auto images = vcl_qv::GetView(nullptr, vcl_qv::View(c.view));
        EXPECT_EQ(images.size(), c.images) << "preset " << c.view;
        EXPECT_EQ(s.calls, c.calls) << "preset " << c.view;
        for (const auto& image : images) {
            // The size comes from the default view rectangle: 4 - 0 wide and 3 - 0 high.
            EXPECT_EQ(image->Width(), 4);
            EXPECT_EQ(image->Height(), 3);
        }
    }
}

TEST_F(ScriptedHost, DirectionPresetsTurnTheCameraAndGiveTheUsersViewBack) {
    // About 0.577, the component of a unit vector with three equal parts: 3 * c * c = 1.
    const double c = 1 / std::sqrt(3.0);
    struct Case {
        vcl_qv::View view;
        std::vector<viewer::Camera> cameras; // the cameras set, the user's last
    };
    // A copy, because the presets overwrite s.camera through set_direction_camera.
    const viewer::Camera user = s.camera;
    // The two isometric directions are opposite in x and y but both look down, with z at -c. The
    // facades look along -x, -y, +x and +y, in this order.
    const std::vector<Case> cases = {
        {vcl_qv::View::Isometric,
         {{{0, 0, 0}, {-c, -c, -c}, {0, 0, 1}}, {{0, 0, 0}, {c, c, -c}, {0, 0, 1}}, user}},
        {vcl_qv::View::Facades,
         {{{0, 0, 0}, {-1, 0, 0}, {0, 0, 1}},
          {{0, 0, 0}, {0, -1, 0}, {0, 0, 1}},
          {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
          {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
          user}},
    };
    // Flattens a camera into nine numbers, so that cameras can be compared with == and are printed
    // when they differ.
    auto values = [](const viewer::Camera& camera) {
        const viewer::Vector3d* v = &camera.position;
        std::vector<double> out;
        for (int i = 0; i < 3; ++i)
            out.insert(out.end(), {v[i].x, v[i].y, v[i].z});
        return out;
    };
    for (const Case& test : cases) {
        s.cameras_set.clear();
        s.camera = user;
        vcl_qv::GetView(nullptr, test.view);
        // Stops the test on a mismatch, because the loop below indexes both lists by the same
        // count.
        ASSERT_EQ(s.cameras_set.size(), test.cameras.size());
        for (size_t i = 0; i < test.cameras.size(); ++i)
            EXPECT_EQ(values(s.cameras_set[i]), values(test.cameras[i])) << "camera " << i;
        EXPECT_EQ(values(s.camera), values(user));
    }
}

TEST_F(ScriptedHost, RefusedOrEmptyPicturesAreLeftOutOfTheSeries) {
    s.refuse_from = 2; // the third and fourth facade are not rendered
    EXPECT_EQ(vcl_qv::GetView(nullptr, vcl_qv::View::Facades).size(), 2u);
    // All four were asked for: the refused third facade did not end the series.
    EXPECT_EQ(s.renders, 4);
    // One camera for each of the four facades, refused or not, plus the user's own.
    EXPECT_EQ(s.cameras_set.size(), 5u); // the user's camera still comes back

    s = Script{};
    // Left and right are both 100, so the width is 100 - 100 = 0 although the height is 350.
    s.rect = {100, 50, 100, 400}; // no width
    EXPECT_TRUE(vcl_qv::GetView(nullptr, vcl_qv::View::Oblique).empty());
    EXPECT_EQ(s.renders, 0);
}

// --- The real host on sample models -------------------------------------------

using bound_host::host;

// Counts exact matches of red, green and blue; the masks leave alpha out on both sides.
int count_colour(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
}

TEST(HostScreenshot, SampleModelsShowTheirVisibleObjectsInTheirColours) {
    for (const char* file : {"ifc4-pcert-building-hvac.ifc", "ifc2x3-duplex-apartment.ifc"}) {
        std::string error;
        const std::string path = std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/" + file;
        ASSERT_TRUE(host().open(path, false, error)) << error;
        // Every object green: every visible object shows in green.
        const viewer::ObjectId all = get_all_objects_id(nullptr);
        const viewer::Color green{0, 200, 0, 255};
        set_object_color(nullptr, all, green, true);

        auto png = vcl_qv::GetScreenShotAsPng(nullptr, 320, 200);
        ASSERT_TRUE(png) << file;
        EXPECT_EQ(png->Width(), 320);
        EXPECT_EQ(png->Height(), 200);
        // Through PNG bytes and back, the object keeps its colour.
        TPngImage read;
        // PNG is lossless, so the exact colour must survive. How many pixels show it depends on
        // the model, hence only "more than none".
        read.LoadFromBytes(png->SaveToBytes());
        EXPECT_GT(count_colour(read.Image(), qRgb(0, 200, 0)), 0) << file;

        // The counterpart to the check above: with everything hidden no green may remain, so the
        // green came from the objects and not from the background.
        set_object_visible(nullptr, all, viewer::Hidden, true);
        png = vcl_qv::GetScreenShotAsPng(nullptr, 320, 200);
        ASSERT_TRUE(png);
        EXPECT_EQ(count_colour(png->Image(), qRgb(0, 200, 0)), 0) << file;
    }
}

TEST(HostScreenshot, PresetPicturesHaveTheViewsSizeAndTheCameraComesBack) {
    std::string error;
    ASSERT_TRUE(host().open(std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-fzk-haus.ifc",
                            false, error))
        << error;
    viewer::ViewRect view{};
    // The rectangle and the camera are read before the preset runs, as the reference for the
    // picture sizes and the restored view.
    get_view_rect(nullptr, &view);
    viewer::Camera before{};
    get_direction_camera(nullptr, &before);
    const auto images = vcl_qv::GetView(nullptr, vcl_qv::View::Facades);
    ASSERT_EQ(images.size(), 4u);
    for (const auto& image : images) {
        EXPECT_EQ(image->Width(), view.right - view.left);
        EXPECT_EQ(image->Height(), view.bottom - view.top);
    }
    viewer::Camera after{};
    get_direction_camera(nullptr, &after);
    // Compares the bytes, without a tolerance: the camera must come back with exactly the numbers
    // it had.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

} // namespace
