// What the gradient editor's actions and menu do to the points: insert,
// remove, move, sort and clear, points from the model's values, the
// predefined colour sets and random colours, and colouring the host's view.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "controls/cmpt_common.h"
#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/gfx.h"
#include "gui/gui_gradient.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/menus.h"
#include "report/objects/info.h"
#include "report/predicate/selector.h"

namespace gui {

namespace {

bool gradientIsNumber(const objects::Value& value) {
    return value.type == objects::Value::Real || value.type == objects::Value::Integer;
}

// The spare value that stands for the smallest and the largest of no values.
const objects::Value& gradientNoValue() {
    // Static, so the reference stays valid after the return and callers can bind to it as they do
    // to an element of the set.
    static const objects::Value none;
    return none;
}

double gradientHueChannel(double p, double q, double t) {
    // Callers shift the hue by at most a third of a turn, so one step brings it back into 0 to 1:
    // -1/3 becomes 2/3.
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    // Over one turn the channel climbs from p to q in the first sixth, stays at q up to the half,
    // falls back to p by two thirds and rests there.
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

uint8_t gradientChannelByte(double x) {
    // The limits keep a value outside 0 to 1 from wrapping in the cast to a byte. The result is
    // rounded, so 0.5 gives 127.5 and then 128.
    return uint8_t(std::lround(std::clamp(x, 0.0, 1.0) * 255));
}

} // namespace

float getLightness(int index, int count) {
    // The more points, the closer their hues: itemRandomOnClick sets 12 points only 30 degrees
    // apart, and the alternating lightness helps to tell neighbours apart.
    if (count >= 9 && count <= 14) return index % 2 == 0 ? 0.52f : 0.40f;
    if (count >= 15 && count <= 24) {
        switch (index % 3) {
        case 0:
            return 0.40f;
        case 1:
            return 0.5f;
        default:
            return 0.75f;
        }
    }
    return 0.5f;
}

viewer::Color HSLtoRGB(double hue, double saturation, double lightness) {
    if (saturation <= 0) {
        const uint8_t grey = gradientChannelByte(lightness);
        return viewer::Color{grey, grey, grey, 255};
    }
    // q is the highest and p the lowest channel. For hue 0, saturation 1 and lightness 0.5, q is 1
    // and p is 0; the red channel is read at 1/3 and gives 1, green at 0 and blue at 2/3 give 0,
    // so the colour is pure red.
    const double q = lightness < 0.5 ? lightness * (1 + saturation)
                                     : lightness + saturation - lightness * saturation;
    const double p = 2 * lightness - q;
    return viewer::Color{gradientChannelByte(gradientHueChannel(p, q, hue + 1.0 / 3)),
                         gradientChannelByte(gradientHueChannel(p, q, hue)),
                         gradientChannelByte(gradientHueChannel(p, q, hue - 1.0 / 3)), 255};
}

// --- Points from the values ---------------------------------------------------------------

void TformGradient::initializeGradient() {
    const objects::Value& first =
        values.values.empty() ? gradientNoValue() : *values.values.begin();
    const objects::Value& last =
        values.values.empty() ? gradientNoValue() : *values.values.rbegin();
    // Only the two ends of the values are looked at: numbers at both make a continuous gradient,
    // anything else at either end makes a list.
    if (gradientIsNumber(first) && gradientIsNumber(last)) {
        gradient.type = predicate::GradientType::Continuous;
        initializeGradientFromValues();
    } else {
        gradient.type = predicate::GradientType::List;
        initializeGradientFromTexts();
    }
}

void TformGradient::initializeGradientIfEmpty() {
    if (gradient.points.empty()) initializeGradient();
}

void TformGradient::initializeGradientFromValues() {
    const double a =
        values.values.empty() ? gradientNoValue().number : values.values.begin()->number;
    const double b =
        values.values.empty() ? gradientNoValue().number : values.values.rbegin()->number;
    auto& points = gradient.points;
    // Two different limits need at least two points. Points already there keep their colours and
    // only the ends get new values: limits 2 and 10 go to the first and the last point.
    if (a != b) {
        while (points.size() < 2)
            points.emplace_back();
        points.front().value = a;
        points.back().value = b;
    } else {
        // When smallest and largest are equal, one point is enough to hold the value.
        if (points.empty()) points.emplace_back();
        points.front().value = a;
    }
    gradient.calculatePointValues(true);
}

void TformGradient::initializeGradientFromTexts() {
    size_t i = 0;
    for (const objects::Value& value : values.values) {
        // Text i goes to point i, and points are appended only where they are missing, so colours
        // already chosen stay at their positions.
        while (gradient.points.size() <= i)
            gradient.points.emplace_back();
        gradient.points[i].text = value.text;
        ++i;
    }
    // The map is built from the texts, so it must be renewed once they have changed.
    gradient.updateColorMap();
}

// --- Predefined gradients -------------------------------------------------------------------

void TformGradient::createPopupGradient() {
    // Red is the lowest byte: 0xFF00FFFF is yellow, 0xFF0080FF orange and 0xFF0000FF red, so this
    // set runs from yellow to red.
    addPredefinedGradient({0xFF00FFFF, 0xFF0080FF, 0xFF0000FF});
    addPredefinedGradient({0xFFFFFFFF, 0xFF00FFFF, 0xFF0080FF, 0xFF0000FF});
    addPredefinedGradient({0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0080FF, 0xFF0000FF});
    addPredefinedGradient({0xFFFF049E, 0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00C800, 0xFF00FFFF,
                           0xFF0080FF, 0xFF0000FF, 0xFF004080});
}

void TformGradient::addPredefinedGradient(std::initializer_list<uint32_t> colors) {
    predicate::Gradient set;
    set.type = predicate::GradientType::Continuous;
    // The points carry colours only, since menuItemOnClick takes nothing but colours from a set.
    for (uint32_t color : colors)
        set.points.emplace_back(predicate::toColor(color), predicate::Point::NoValue);
    predefined.push_back(std::move(set));
    auto* item = new TMenuItem(this);
    // Read after push_back, so the first set gets Tag 0. menuItemOnClick and menuItemOnDrawItem
    // find the set by this index, so entries of predefined must not be removed or reordered.
    item->Tag = int64_t(predefined.size() - 1);
    item->OnClick = [this](TObject* s) { menuItemOnClick(s); };
    item->OnDrawItem = [this](TObject* s, TCanvas& c, const TRect& r, bool selected) {
        menuItemOnDrawItem(s, c, r, selected);
    };
    item->OnMeasureItem = [this](TObject* s, TCanvas& c, int& w, int& h) {
        menuItemOnMeasureItem(s, c, w, h);
    };
    popupGradient->Items()->Add(item);
}

void TformGradient::menuItemOnClick(TObject* sender) {
    const auto* item = dynamic_cast<TMenuItem*>(sender);
    // The sign is tested before the cast to size_t, which would turn a negative Tag into a large
    // index.
    if (!item || item->Tag < 0 || size_t(item->Tag) >= predefined.size()) return;
    gradient.copyPointsColor(predefined[size_t(item->Tag)]);
    gradient.calculatePointValues(false);
    gradient.updateColorMap();
    updateGrid();
    repaintBar();
}

void TformGradient::menuItemOnDrawItem(TObject* sender, TCanvas& canvas, const TRect& rect, bool) {
    const auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item || item->Tag < 0 || size_t(item->Tag) >= predefined.size()) return;
    TRect r = rect;
    canvas.FrameRect(r);
    // Each frame is one pixel wide, so two of them leave a rectangle of 150 pixels with 146 for
    // the gradient.
    InflateRect(r, -1, -1);
    canvas.FrameRect(r);
    InflateRect(r, -1, -1);
    gfx::drawGradientRectangle(&canvas, r, predefined[size_t(item->Tag)]);
}

void TformGradient::menuItemOnMeasureItem(TObject*, TCanvas&, int& width, int&) {
    // Only the width is set; the height stays as the menu passed it in.
    width = 150;
}

void TformGradient::itemRandomOnClick(TObject* sender) {
    std::srand(unsigned(std::time(nullptr)));
    const size_t n = gradient.points.size();
    // Must come before the division by n below.
    if (n == 0) return;
    const int start = std::rand() % 360;
    const float step = 360.0f / float(n);
    const bool pastel = sender == itemRandomPastel;
    for (size_t i = 0; i < n; ++i) {
        // The hues start at a random angle and are spread evenly: 4 points from 300 degrees give
        // 300, 30, 120 and 210. The sum stays below 720, so subtracting 360 once is enough.
        float hue = float(start) + float(i) * step;
        if (hue > 360) hue -= 360;
        viewer::Color color = HSLtoRGB(hue / 360.0, 1.0, getLightness(int(i), int(n)));
        if (pastel) {
            const TColor mixed = MixColors(gfx::viewerColorToTColor(color), clWhite, 0);
            // A TColor holds red in its lowest byte, then green, then blue, and has no alpha to
            // take over.
            color = viewer::Color{uint8_t(mixed & 0xFF), uint8_t(mixed >> 8 & 0xFF),
                                  uint8_t(mixed >> 16 & 0xFF), 255};
        }
        color.alpha = 255;
        gradient.points[i].color = color;
    }
    repaintBar();
    // The number of points is unchanged, so a repaint does without updateGrid.
    grid->UpdateView();
}

// --- Actions --------------------------------------------------------------------------------

void TformGradient::actionInsertOnClick(TObject*) {
    const int index = grid->Row() - grid->FixedRows();
    auto& points = gradient.points;
    // The new point goes in front of the current one. On the adding row the index equals the size,
    // and the point is appended.
    if (index >= 0 && index < int(points.size()))
        points.insert(points.begin() + index, predicate::Point());
    else
        points.emplace_back();
    pointsChanged();
    updateGrid();
    repaintBar();
}

void TformGradient::actionRemoveOnClick(TObject*) {
    // The key of a value being typed is the editor's.
    if (editing()) return;
    // The rows must come from the bottom up, because each removal shifts the points after it: with
    // points 1 and 3 selected, removing 1 first would turn 3 into 2.
    ReverseGridIterator rows(grid, false);
    for (int row = rows.GetFirst(); row >= 0; row = rows.GetNext()) {
        const int index = row - grid->FixedRows();
        // The header would give -1, which must not reach the cast to size_t. The adding row is
        // ignored by removePoint.
        if (index >= 0) removePoint(size_t(index));
    }
    if (gradient.type == predicate::GradientType::List) gradient.updateColorMap();
    updateGrid();
    repaintBar();
}

void TformGradient::actionRemoveOnUpdate(TObject*) {
    if (editing()) {
        for (TAction* a : {actionRemove, actionMoveUp, actionMoveDown, actionSort, actionClear})
            a->Enabled = false;
    } else {
        // With 3 points, the first (i = 0) can be removed and moved down but not up; on the adding
        // row (i = 3) remove and both moves are off.
        const int i = grid->Row() - grid->FixedRows();
        const int n = int(gradient.points.size());
        actionRemove->Enabled = i < n;
        actionMoveUp->Enabled = i < n && n > 1 && i > 0;
        actionMoveDown->Enabled = i < n && n > 1 && i < n - 1;
        // The inner values of a continuous gradient are spread in the order of its points, which
        // leaves nothing to sort.
        actionSort->Enabled = gradient.type != predicate::GradientType::Continuous;
        actionClear->Enabled = n > 0;
    }
    // Runs after both branches, so each button shows the state its action has just been given.
    for (auto [button, a] : {std::pair{buttonRemove, actionRemove},
                             {buttonMoveUp, actionMoveUp},
                             {buttonMoveDown, actionMoveDown},
                             {buttonSort, actionSort},
                             {buttonClear, actionClear}})
        button->SetEnabled(a->Enabled);
}

void TformGradient::actionMoveUpOnClick(TObject*) {
    if (editing()) return;
    const int i = grid->Row() - grid->FixedRows();
    const int n = int(gradient.points.size());
    // Rejects the first point, which has none above it, and also the header and the adding row.
    if (n < 2 || i <= 0 || i >= n) return;
    std::swap(gradient.points[size_t(i)], gradient.points[size_t(i - 1)]);
    pointsChanged();
    grid->UpdateView();
    // The selection follows the moved point, so pressing the key again carries the same point
    // further.
    grid->setRow(grid->Row() - 1);
    repaintBar();
}

void TformGradient::actionMoveDownOnClick(TObject*) {
    if (editing()) return;
    const int i = grid->Row() - grid->FixedRows();
    const int n = int(gradient.points.size());
    // n - 1 is the last point, which has none below it; the adding row is beyond it and is
    // rejected too.
    if (n < 2 || i < 0 || i >= n - 1) return;
    std::swap(gradient.points[size_t(i)], gradient.points[size_t(i + 1)]);
    pointsChanged();
    grid->UpdateView();
    grid->setRow(grid->Row() + 1);
    repaintBar();
}

void TformGradient::actionSortOnExecute(TObject*) {
    if (editing()) return;
    auto& points = gradient.points;
    if (gradient.type == predicate::GradientType::List) {
        // A stable sort keeps points with equal texts in their present order.
        std::stable_sort(points.begin(), points.end(), predicate::PointLessByText);
        gradient.updateColorMap();
    } else {
        std::stable_sort(points.begin(), points.end(), predicate::PointLessByValue);
    }
    updateGrid();
    repaintBar();
}

void TformGradient::actionClearOnExecute(TObject*) {
    if (editing()) return;
    gradient.points.clear();
    // The map goes with the points it was built from. The type is kept, so the value editor and
    // the bar need no change.
    gradient.colorMap.clear();
    updateGrid();
    repaintBar();
}

void TformGradient::actionUpdateFromModelOnClick(TObject*) {
    // Goes by the type now chosen. Calling initializeGradient instead could switch the type
    // according to the values.
    if (gradient.type == predicate::GradientType::List)
        initializeGradientFromTexts();
    else
        initializeGradientFromValues();
    updateGrid();
    repaintBar();
}

void TformGradient::actionUpdateColorsOnExecute(TObject*) {
    // Passes the dialog's working copy, so the objects show edits that have not been confirmed
    // with OK.
    objectsInfo.setObjectsColor(selector, gradient, values.name);
}

} // namespace gui
