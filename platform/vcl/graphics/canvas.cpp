/*
 * Draws lines, shapes, text and images in the manner of a device context on top of Qt. Plain fills
 * and simple text are written straight into image rows where the format allows; the rest goes
 * through a QPainter, which begin() starts late and brings up to date. Changes of clip and origin
 * just store values and raise dirty flags, so painter drawing must pass begin() first. The clip is
 * held in device pixels, while drawing calls take logical coordinates from which the origin is
 * subtracted. TCanvas sits on top and selects its Pen, Brush and Font when they differ from those
 * last selected.
 */
#include "platform/vcl/graphics/canvas.h"

#include <QPaintEngine>
#include <QPolygon>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "platform/vcl/graphics/images.h"

namespace {

constexpr QRgb noPenColor = 0x00000001; // never an opaque colour: "painter pen unknown"

// The dash lengths (on, off, ...) of a one-pixel pen; empty for a solid one.
// Cosmetic pens have fixed lengths, geometric ones lengths in pen widths.
std::vector<int> dashPattern(const TPen& pen) {
    if (pen.Geometric) {
        switch (pen.Style) {
        case psDash:
            return {3, 1};
        case psDot:
        case psAlternate:
            return {1, 1};
        case psDashDot:
            return {3, 1, 1, 1};
        case psDashDotDot:
            return {3, 1, 1, 1, 1, 1};
        default:
            break;
        }
    } else {
        switch (pen.Style) {
        case psDash:
            return {18, 6};
        case psDot:
            return {3, 3};
        case psDashDot:
            return {9, 6, 3, 6};
        case psDashDotDot:
            return {9, 3, 3, 3, 3, 3};
        case psAlternate:
            return {1, 1};
        default:
            break;
        }
    }
    // A user style without dashes falls through to the empty list and is drawn solid.
    if (pen.Style == psUserStyle && !pen.UserDashes.empty()) {
        std::vector<int> dashes;
        // Lengths are kept within 1 to 65536. A zero would make the countdown in drawStyledLine
        // step past zero without changing to the next dash.
        for (uint32_t d : pen.UserDashes)
            dashes.push_back(int(std::max<uint32_t>(1, std::min<uint32_t>(d, 1u << 16))));
        // An odd list gets its last length twice, so that on and off still alternate when the
        // pattern repeats: {5, 2, 4} becomes {5, 2, 4, 4}.
        if (dashes.size() % 2) dashes.push_back(dashes.back());
        return dashes;
    }
    return {};
}

// An 8 x 8 hatch tile: the hatch lines in the colour, the rest transparent.
QImage hatchTile(TBrushStyle style, QRgb color) {
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool on = false;
            switch (style) {
            case bsHorizontal:
                on = y == 7;
                break;
            case bsVertical:
                on = x == 4;
                break;
            case bsFDiagonal:
                // The diagonal leaves the tile at (7, 7) and enters the next one at (0, 0), so
                // repeated tiles give unbroken lines.
                on = x == y;
                break;
            case bsBDiagonal:
                on = x + y == 7;
                break;
            case bsCross:
                on = y == 7 || x == 4;
                break;
            case bsDiagCross:
                on = x == y || x + y == 7;
                break;
            default:
                break;
            }
            if (on) tile.setPixel(x, y, color);
        }
    }
    return tile;
}

// The pixels of a line from (x0, y0) to (x1, y1), end point left out, in the
// order they are drawn (Bresenham's steps).
template <class Plot> void walkLine(int x0, int y0, int x1, int y1, Plot plot) {
    // dy is kept negative, so err is the balance of both directions. From (0, 0) to (3, 1), dx is
    // 3, dy is -1 and err starts at 2; the pixels plotted are (0, 0), (1, 0) and (2, 1).
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        plot(x0, y0);
        // Both tests below use this one value, taken before err changes, so a single step can move
        // in x and y together.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

} // namespace

TPen CreatePen(TPenStyle style, int32_t width, TColor color) {
    TPen pen;
    pen.Style = style;
    pen.Width = width;
    pen.Color = color;
    return pen;
}

TPen ExtCreatePen(TPenStyle style, int32_t width, TColor color, TPenEndCap cap) {
    // Geometric makes dashPattern return lengths in pen widths and lets EndCap take effect in
    // drawLine, where other wide pens get round caps.
    TPen pen = CreatePen(style, width, color);
    pen.Geometric = true;
    pen.EndCap = cap;
    return pen;
}

TBrush CreateSolidBrush(TColor color) {
    return TBrush{color, bsSolid, nullptr};
}

// The new rectangle is complete before result is assigned, so result may be the same object as a
// or b, as IntersectClipRect relies on. Rectangles that merely touch, such as one ending at 10 and
// one starting at 10, give false and a zeroed result.
bool IntersectRect(TRect& result, const TRect& a, const TRect& b) {
    result = TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                   std::min(a.Bottom, b.Bottom)};
    if (IsRectEmpty(result)) {
        result = TRect{};
        return false;
    }
    return true;
}

// ---- TDeviceContext: the painter and its state ----

TDeviceContext::TDeviceContext(QImage* image)
    : image_(image), ownPainter_(std::make_unique<QPainter>()) {}

// The painter is borrowed: ownPainter_ stays null, so this object never ends it. The transform and
// clip found now become the base that later origins and clips are combined with.
TDeviceContext::TDeviceContext(QPainter* painter) : painter_(painter) {
    baseTransform_ = painter->transform();
    if (painter->hasClipping()) {
        // The clip in the painter's logical units, which are this device
        // context's device pixels.
        baseClip_ = painter->clipBoundingRect().toAlignedRect();
    }
}

TDeviceContext::~TDeviceContext() {
    if (ownPainter_ && ownPainter_->isActive()) ownPainter_->end();
}

// Ends the own painter, and the next begin() starts a new one on the image. A borrowed painter is
// kept and merely gets its state set again.
void TDeviceContext::Release() {
    if (ownPainter_ && ownPainter_->isActive()) ownPainter_->end();
    if (ownPainter_) painter_ = nullptr;
    stateDirty_ = true;
}

void TDeviceContext::begin() {
    if (painter_ && image_ && !image_->isDetached()) Release(); // see fillImage
    if (!painter_) {
        // A missing or null image leaves painter_ null, which is why callers test it after
        // begin().
        if (!image_ || image_->isNull()) return;
        ownPainter_->begin(image_);
        painter_ = ownPainter_.get();
        stateDirty_ = true;
    }
    // applyState sets the clip as well, so the clip is applied by itself only when nothing else
    // has changed.
    if (stateDirty_)
        applyState();
    else if (clipDirty_)
        applyClip();
}

void TDeviceContext::applyState() {
    stateDirty_ = false;
    // These two record what drawTextLine last gave the painter. A restarted painter holds neither,
    // so the next text line must set font and pen again.
    painterFont_ = nullptr;
    painterPenColor_ = noPenColor;
    QTransform t = baseTransform_;
    // With the origin at (10, 20), the logical point (10, 20) lands on device pixel (0, 0).
    t.translate(-origin_.X, -origin_.Y);
    painter_->setTransform(t);
    // The brush origin follows the window origin, which cancels the translation: patterns stay
    // anchored to the device's corner when the origin moves.
    painter_->setBrushOrigin(origin_.X, origin_.Y);
    // Without antialiasing the painter's edges fall on whole pixels, like the rows that fill()
    // writes directly.
    painter_->setRenderHint(QPainter::Antialiasing, false);
    applyClip();
}

void TDeviceContext::applyClip() {
    clipDirty_ = false;
    std::optional<QRect> clip;
    if (clip_) clip = ToQRect(*clip_);
    if (baseClip_) clip = clip ? clip->intersected(*baseClip_) : *baseClip_;
    // setClipRect takes logical units, so the origin is added back: with origin 10, a device clip
    // starting at 0 is passed as 10.
    if (clip)
        painter_->setClipRect(clip->translated(origin_.X, origin_.Y));
    else
        painter_->setClipping(false);
}

// Brings the painter up to date and hands it to the caller, who may change its font and pen; the
// records of both are therefore dropped.
QPainter& TDeviceContext::Painter() {
    begin();
    if (!painter_) {
        // Nothing to draw on (an empty image): a painter that draws nothing.
        static QPainter idle;
        return idle;
    }
    painterFont_ = nullptr;
    painterPenColor_ = noPenColor;
    return *painter_;
}

int TDeviceContext::DeviceWidth() const {
    if (image_) return image_->width();
    return painter_ && painter_->device() ? painter_->device()->width() : 0;
}

int TDeviceContext::DeviceHeight() const {
    if (image_) return image_->height();
    return painter_ && painter_->device() ? painter_->device()->height() : 0;
}

TColor TDeviceContext::SetTextColor(TColor color) {
    const TColor old = textColor_;
    textColor_ = ColorToRGB(color);
    return old;
}

TColor TDeviceContext::SetBkColor(TColor color) {
    const TColor old = bkColor_;
    bkColor_ = ColorToRGB(color);
    return old;
}

int TDeviceContext::SetBkMode(int mode) {
    const int old = bkMode_;
    // Other values are ignored, and the mode in force stays.
    if (mode == TRANSPARENT || mode == OPAQUE) bkMode_ = mode;
    return old;
}

TPen TDeviceContext::SelectPen(const TPen& pen) {
    TPen old = pen_;
    pen_ = pen;
    return old;
}

TBrush TDeviceContext::SelectBrush(const TBrush& brush) {
    const TBrush old = brush_;
    brush_ = brush;
    return old;
}

// The default font is made on first use, so font_ may be null until then; read the font through
// this method and not the field.
const HFONT& TDeviceContext::CurrentFont() const {
    if (!font_) font_ = FontResource(TFont());
    return font_;
}

HFONT TDeviceContext::SelectFont(HFONT font) {
    HFONT old = CurrentFont();
    // A null font selects nothing; the call then just returns the current one.
    if (font) font_ = std::move(font);
    return old;
}

// Returns the new depth, counted from 1, which is the level RestoreDC accepts. CurrentFont() makes
// the default font if need be, so the saved state has one.
int TDeviceContext::SaveDC() {
    saved_.push_back(
        State{pen_, brush_, CurrentFont(), textColor_, bkColor_, bkMode_, pos_, clip_, origin_});
    return int(saved_.size());
}

bool TDeviceContext::RestoreDC(int saved) {
    const int depth = int(saved_.size());
    // A negative number counts back from the newest state: at depth 3, -1 means level 3 and -3
    // means level 1. Zero and levels beyond the depth fail without changing anything.
    const int level = saved < 0 ? depth + 1 + saved : saved;
    if (level < 1 || level > depth) return false;
    // The members may be moved out because this entry is dropped below.
    State& s = saved_[size_t(level - 1)];
    pen_ = std::move(s.pen);
    brush_ = s.brush;
    font_ = std::move(s.font);
    textColor_ = s.textColor;
    bkColor_ = s.bkColor;
    bkMode_ = s.bkMode;
    pos_ = s.pos;
    clip_ = s.clip;
    origin_ = s.origin;
    // The restored level goes together with those above it: restoring level 1 of 3 leaves the
    // stack empty.
    saved_.resize(size_t(level - 1));
    stateDirty_ = true;
    return true;
}

// Replaces the clip instead of narrowing it, and takes device pixels, so the origin plays no part.
// Null removes the clip.
void TDeviceContext::SelectClipRect(const TRect* deviceRect) {
    if (deviceRect)
        clip_ = *deviceRect;
    else
        clip_.reset();
    clipDirty_ = true;
}

// Puts back a clip read earlier, including the state of having none.
void TDeviceContext::setDeviceClip(const std::optional<TRect>& clip) {
    clip_ = clip;
    clipDirty_ = true;
}

void TDeviceContext::IntersectClipRect(int left, int top, int right, int bottom) {
    // The arguments are logical: with origin 10, a left edge of 15 is stored as device pixel 5. A
    // later change of origin therefore does not move the clip.
    TRect r{left - origin_.X, top - origin_.Y, right - origin_.X, bottom - origin_.Y};
    // When nothing is left in common, r becomes a zero rectangle and hides everything; this
    // differs from an unset clip_, which limits nothing.
    if (clip_) IntersectRect(r, r, *clip_);
    clip_ = r;
    clipDirty_ = true;
}

// Without a clip the whole device counts. The limits are combined in device pixels and moved to
// logical units at the end, so RectVisible can compare logical rectangles with them.
TRect TDeviceContext::GetClipBox() const {
    TRect box = clip_ ? *clip_ : TRect{0, 0, DeviceWidth(), DeviceHeight()};
    if (baseClip_) IntersectRect(box, box, FromQRect(*baseClip_));
    OffsetRect(box, origin_.X, origin_.Y);
    return box;
}

bool TDeviceContext::RectVisible(const TRect& rect) const {
    TRect common;
    return IntersectRect(common, rect, GetClipBox());
}

void TDeviceContext::SetWindowOrgEx(int x, int y, TPoint* previous) {
    // Stored before the origin is overwritten, so the caller can put it back later.
    if (previous) *previous = origin_;
    origin_ = TPoint{x, y};
    // Transform, brush origin and clip rectangle all depend on the origin, so the full state is
    // marked and not just the clip.
    stateDirty_ = true;
}

// ---- Fills ----

void TDeviceContext::fill(const QRect& rect, QRgb color) {
    if (rect.isEmpty()) return;
    // A true result means the work is done, even if no pixel was visible; the painter is then left
    // alone.
    if (image_ && fillImage(rect, color)) return;
    begin();
    if (painter_) painter_->fillRect(rect, QColor::fromRgb(color));
}

namespace {

// A row of pixels of one colour: the C library's wide-character fill where
// its characters are 32-bit (it fills many pixels a step).
void fillPixels(QRgb* row, int count, QRgb color) {
    if constexpr (sizeof(wchar_t) == sizeof(QRgb))
        std::wmemset(reinterpret_cast<wchar_t*>(row), wchar_t(color), size_t(count));
    else
        std::fill_n(row, count, color);
}

} // namespace

bool TDeviceContext::fillImage(const QRect& rect, QRgb color) {
    // 32-bit images take opaque colours straight into their rows; the
    // painter would put the same pixels there, only slower.
    const QImage::Format format = image_->format();
    // In these three formats an opaque pixel is stored as its QRgb value, and premultiplying
    // changes nothing at full alpha. Other formats, and a null image, are left to the painter.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return false;
    // An image shared with a copy made while the painter was on it: the
    // painter ends, and the image gets its own pixels before they change.
    if (painter_ && !image_->isDetached()) Release();
    // From here on the rectangle is in image pixels. Cutting it to the image's own rectangle keeps
    // the row writes within the buffer.
    QRect target = rect.translated(-origin_.X, -origin_.Y) & image_->rect();
    if (clip_) target &= ToQRect(*clip_);
    // Nothing visible still counts as handled, or fill() would start the painter for no pixels.
    if (target.isEmpty()) return true;
    // bits() detaches an image that is still shared, so row addresses must come from this call and
    // not from an earlier one.
    uchar* bits = image_->bits();
    const qsizetype stride = image_->bytesPerLine();
    // QRect::bottom() is the last row inside the rectangle, hence the comparison with <=.
    for (int y = target.top(); y <= target.bottom(); ++y)
        fillPixels(reinterpret_cast<QRgb*>(bits + y * stride) + target.left(), target.width(),
                   color);
    return true;
}

void TDeviceContext::FastFill(const TRect& rect, TColor color) {
    // The background colour changes even when the rectangle is empty, and it stays selected for
    // later text and hatches.
    SetBkColor(color);
    if (IsRectEmpty(rect)) return;
    fill(ToQRect(rect), ColorToQRgb(bkColor_));
}

void TDeviceContext::FillColor(const TRect& rect, TColor color) {
    if (IsRectEmpty(rect)) return;
    fill(ToQRect(rect), ColorToQRgb(color));
}

// Needs a painter, so begin() must have succeeded. A bitmap that holds an image takes precedence
// over the style; styles other than solid and clear become hatch tiles.
void TDeviceContext::setPainterBrush(const TBrush& brush) {
    if (brush.Bitmap && !brush.Bitmap->Empty())
        painter_->setBrush(QBrush(brush.Bitmap->Image()));
    else if (brush.Style == bsSolid)
        painter_->setBrush(ColorToQColor(brush.Color));
    else if (brush.Style == bsClear)
        painter_->setBrush(Qt::NoBrush);
    else
        painter_->setBrush(QBrush(hatchTile(brush.Style, ColorToQRgb(brush.Color))));
}

// Solid brushes take the quick way through fill(), and clear ones draw nothing. Bitmaps and
// hatches need the painter to repeat their tile.
void TDeviceContext::fillBrush(const QRect& rect, const TBrush& brush) {
    if (rect.isEmpty()) return;
    if (!brush.Bitmap && brush.Style == bsSolid) {
        fill(rect, ColorToQRgb(brush.Color));
        return;
    }
    if (!brush.Bitmap && brush.Style == bsClear) return;
    begin();
    if (!painter_) return;
    // A hatch tile is transparent between its lines, so in OPAQUE mode the background colour is
    // laid down first.
    if (!brush.Bitmap && bkMode_ == OPAQUE) fill(rect, ColorToQRgb(bkColor_));
    if (brush.Bitmap) {
        if (brush.Bitmap->Empty()) return;
        painter_->fillRect(rect, QBrush(brush.Bitmap->Image()));
    } else {
        painter_->fillRect(rect, QBrush(hatchTile(brush.Style, ColorToQRgb(brush.Color))));
    }
}

void TDeviceContext::FillRect(const TRect& rect, const TBrush& brush) {
    if (IsRectEmpty(rect)) return;
    fillBrush(ToQRect(rect), brush);
}

// The frame is one pixel thick and is cut into strips that do not overlap. For a 5 by 4 rectangle,
// the top and bottom rows take 5 pixels each and the sides 2 each; a single row or column is not
// painted twice.
void TDeviceContext::FrameRect(const TRect& r, const TBrush& brush) {
    if (IsRectEmpty(r)) return;
    const int w = r.Width(), h = r.Height();
    fillBrush(QRect(r.Left, r.Top, w, 1), brush);
    if (h > 1) fillBrush(QRect(r.Left, r.Bottom - 1, w, 1), brush);
    if (h > 2) {
        fillBrush(QRect(r.Left, r.Top + 1, 1, h - 2), brush);
        if (w > 1) fillBrush(QRect(r.Right - 1, r.Top + 1, 1, h - 2), brush);
    }
}

// ---- Lines and shapes ----

void TDeviceContext::MoveToEx(int x, int y, TPoint* previous) {
    if (previous) *previous = pos_;
    pos_ = TPoint{x, y};
}

// The end pixel is left out and becomes the start of the next line, so a chain of one-pixel lines
// does not paint its joints twice.
void TDeviceContext::LineTo(int x, int y) {
    drawLine(pos_.X, pos_.Y, x, y);
    pos_ = TPoint{x, y};
}

void TDeviceContext::drawStyledLine(int x0, int y0, int x1, int y1,
                                    const std::vector<int>& dashes) {
    const QRgb on = ColorToQRgb(pen_.Color);
    const bool gaps = bkMode_ == OPAQUE;
    const QRgb off = ColorToQRgb(bkColor_);
    // The pattern starts afresh with each line. The list must not be empty; even entries are
    // dashes and odd ones gaps.
    size_t dash = 0;
    int left = dashes[0];
    // Pixels are gathered into runs along a row or a column, one fill each.
    QRect run;
    bool runOn = true;
    const auto flush = [&] {
        // Gaps are painted in the background colour in OPAQUE mode and skipped otherwise.
        if (!run.isEmpty() && (runOn || gaps)) fill(run, runOn ? on : off);
        run = QRect();
    };
    walkLine(x0, y0, x1, y1, [&](int x, int y) {
        const bool isOn = dash % 2 == 0;
        const QRect pixel(x, y, 1, 1);
        // A pixel joins the run if it has the same on or off state and touches the run's end in
        // the same row or column. A run of one pixel fits both cases, so its second pixel settles
        // the direction.
        const bool joins = !run.isEmpty() && isOn == runOn &&
                           ((run.height() == 1 && y == run.top() &&
                             (x == run.left() - 1 || x == run.right() + 1)) ||
                            (run.width() == 1 && x == run.left() &&
                             (y == run.top() - 1 || y == run.bottom() + 1)));
        if (joins) {
            run = run.united(pixel);
        } else {
            flush();
            run = pixel;
            runOn = isOn;
        }
        if (--left == 0) {
            dash = (dash + 1) % dashes.size();
            left = dashes[dash];
        }
    });
    // The last run has no following pixel to push it out.
    flush();
}

void TDeviceContext::drawLine(int x0, int y0, int x1, int y1) {
    if (pen_.Style == psClear || (x0 == x1 && y0 == y1)) return;
    const int width = std::max(1, pen_.Width);
    std::vector<int> dashes = dashPattern(pen_);
    if (width == 1) {
        if (!dashes.empty()) {
            drawStyledLine(x0, y0, x1, y1, dashes);
            return;
        }
        const QRgb color = ColorToQRgb(pen_.Color);
        if (y0 == y1) {
            // The start pixel is drawn and the end pixel is not, whichever way the line goes. From
            // 5 to 2 the rectangle starts at 3 and is 3 wide, covering 3, 4 and 5.
            fill(x0 < x1 ? QRect(x0, y0, x1 - x0, 1) : QRect(x1 + 1, y0, x0 - x1, 1), color);
        } else if (x0 == x1) {
            fill(y0 < y1 ? QRect(x0, y0, 1, y1 - y0) : QRect(x0, y1 + 1, 1, y0 - y1), color);
        } else {
            // A slanted solid line uses the dash walker with a first dash of 2^30 pixels, so long
            // that the gap after it does not come into play.
            drawStyledLine(x0, y0, x1, y1, {1 << 30, 1});
        }
        return;
    }
    begin();
    if (!painter_) return;
    QPen qpen(ColorToQColor(pen_.Color), width);
    qpen.setJoinStyle(Qt::RoundJoin);
    qpen.setCapStyle(!pen_.Geometric || pen_.EndCap == pecRound ? Qt::RoundCap
                     : pen_.EndCap == pecSquare                 ? Qt::SquareCap
                                                                : Qt::FlatCap);
    // A wide pen that is not geometric is drawn solid, whatever its style.
    if (pen_.Geometric && !dashes.empty()) {
        QList<qreal> pattern;
        // Qt measures dashes in pen widths. User lengths are in pixels and get divided, so 12 with
        // a width of 4 becomes 3; the fixed geometric patterns are in widths already.
        for (int d : dashes)
            pattern.push_back(pen_.Style == psUserStyle ? qreal(d) / width : qreal(d));
        qpen.setDashPattern(pattern);
    }
    painter_->setPen(qpen);
    // The painter no longer has the text pen, so its record is cleared; otherwise drawTextLine
    // could skip setting its colour.
    painterPenColor_ = noPenColor;
    painter_->drawLine(QPoint(x0, y0), QPoint(x1, y1));
}

void TDeviceContext::Polyline(const TPoint* points, int count) {
    // Fewer than two points draw nothing. Segments are separate lines, so a dash pattern begins
    // again at each point.
    for (int i = 0; i + 1 < count; ++i)
        drawLine(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y);
}

void TDeviceContext::Polygon(const TPoint* points, int count) {
    if (count < 2) return;
    if (brush_.Style != bsClear || brush_.Bitmap) {
        begin();
        if (painter_) {
            QPolygon polygon;
            for (int i = 0; i < count; ++i)
                polygon << QPoint(points[i].X, points[i].Y);
            // The fill is drawn without a pen; the outline follows through drawLine, which lays it
            // over the fill's edge and applies the dash rules used for other lines.
            painter_->setPen(Qt::NoPen);
            painterPenColor_ = noPenColor;
            const bool hatch = !brush_.Bitmap && brush_.Style != bsSolid;
            // First pass for a hatch in OPAQUE mode: the background colour goes under the gaps
            // that the tile leaves transparent.
            if (hatch && bkMode_ == OPAQUE) {
                painter_->setBrush(ColorToQColor(bkColor_));
                painter_->drawPolygon(polygon, Qt::OddEvenFill);
            }
            setPainterBrush(brush_);
            painter_->drawPolygon(polygon, Qt::OddEvenFill);
            painter_->setBrush(Qt::NoBrush);
        }
    }
    for (int i = 0; i < count; ++i) {
        const TPoint& a = points[i];
        // The remainder closes the figure: with three points, the last side runs from point 2 back
        // to point 0.
        const TPoint& b = points[(i + 1) % count];
        drawLine(a.X, a.Y, b.X, b.Y);
    }
}

void TDeviceContext::Rectangle(int left, int top, int right, int bottom) {
    // Corners may come in either order. After the swap, right and bottom lie one pixel outside the
    // figure.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (pen_.Style == psClear) {
        // Without a pen the fill is one pixel smaller each way.
        fillBrush(QRect(left, top, right - left - 1, bottom - top - 1), brush_);
        return;
    }
    const int w = std::max(1, pen_.Width);
    if (w == 1) {
        // The inside leaves one pixel for the frame on each side: a 10 by 8 rectangle has an
        // inside of 8 by 6. An empty inside is ignored by fillBrush.
        fillBrush(QRect(left + 1, top + 1, right - left - 2, bottom - top - 2), brush_);
        if (right - left < 1 || bottom - top < 1) return;
        const TPoint frame[4] = {
            {left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
        // In a strip one pixel thick, corners coincide. For a single pixel all four do, and
        // drawLine would draw nothing, so the strip is filled as a whole.
        if (right - left == 1 || bottom - top == 1) {
            fill(QRect(left, top, right - left, bottom - top), ColorToQRgb(pen_.Color));
            return;
        }
        // Each side leaves out its end pixel, so a corner is drawn once, by the side that starts
        // there.
        for (int i = 0; i < 4; ++i)
            drawLine(frame[i].X, frame[i].Y, frame[(i + 1) % 4].X, frame[(i + 1) % 4].Y);
        return;
    }
    // A wide pen: an inside frame keeps within the rectangle; otherwise the
    // pen is centred on the outermost pixels.
    QRect outer(left, top, right - left, bottom - top);
    if (pen_.Style != psInsideFrame) {
        const int a = w / 2;
        // With width 3 and a rectangle from 0 to 10, a is 1, and outer starts at -1 and is 12
        // wide. The left bar covers -1 to 1, centred on pixel 0, and the right one 8 to 10,
        // centred on pixel 9.
        outer = QRect(left - a, top - a, right - left - 1 + w, bottom - top - 1 + w);
    }
    const QRect inner = outer.adjusted(w, w, -w, -w);
    fillBrush(inner, brush_);
    const QRgb color = ColorToQRgb(pen_.Color);
    // The pen is so wide that the sides meet, as with width 5 in an outer width of 8, so there is
    // nothing but frame.
    if (inner.isEmpty()) {
        fill(outer, color);
        return;
    }
    // Top and bottom take the full width and the sides just the inner height, so the four bars do
    // not overlap. They are solid for dashed styles too.
    fill(QRect(outer.left(), outer.top(), outer.width(), w), color);
    fill(QRect(outer.left(), inner.bottom() + 1, outer.width(), w), color);
    fill(QRect(outer.left(), inner.top(), w, inner.height()), color);
    fill(QRect(inner.right() + 1, inner.top(), w, inner.height()), color);
}

void TDeviceContext::Ellipse(int left, int top, int right, int bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    // Below two pixels in either direction nothing is drawn.
    if (right - left < 2 || bottom - top < 2) return;
    begin();
    if (!painter_) return;
    if (pen_.Style == psClear) {
        painter_->setPen(Qt::NoPen);
    } else {
        QPen qpen(ColorToQColor(pen_.Color), std::max(1, pen_.Width));
        // A cosmetic pen stays one pixel wide even when the base transform scales.
        if (qpen.width() == 1) qpen.setCosmetic(true);
        const std::vector<int> dashes = dashPattern(pen_);
        if (!dashes.empty() && (pen_.Width <= 1 || pen_.Geometric)) {
            QList<qreal> pattern;
            for (int d : dashes)
                pattern.push_back(d);
            qpen.setDashPattern(pattern);
        }
        painter_->setPen(qpen);
    }
    painterPenColor_ = noPenColor;
    // Qt's outline reaches one pixel beyond the width and height it is given, so both are reduced
    // by one to keep right and bottom outside.
    const QRect box(left, top, right - left - 1, bottom - top - 1);
    // As in Polygon, the gaps of a hatch get the background colour in a pass of their own, before
    // the hatch itself.
    if (!brush_.Bitmap && brush_.Style != bsSolid && brush_.Style != bsClear && bkMode_ == OPAQUE) {
        painter_->setBrush(ColorToQColor(bkColor_));
        painter_->drawEllipse(box);
    }
    setPainterBrush(brush_);
    painter_->drawEllipse(box);
    painter_->setBrush(Qt::NoBrush);
}

// ---- Text ----

void TDeviceContext::drawTextLine(int x, int y, const QString& text, int width, int underline,
                                  int stopX) {
    // x and y give the top left corner of the line; glyphs stand on the baseline, tmAscent further
    // down. A negative underline index means no underlined character.
    const TFontResource& font = *CurrentFont();
    const TTextMetric& tm = font.TextMetric();
    // The background is painted before the glyphs, and also for an empty text if a width is given.
    if (bkMode_ == OPAQUE && width > 0)
        fill(QRect(x, y, width, tm.tmHeight), ColorToQRgb(bkColor_));
    if (text.isEmpty()) return;
    const QRgb color = ColorToQRgb(textColor_);
    // There are three ways, tried in turn: straight into the pixels, then DrawSimple on the
    // painter, and last Qt's full text drawing for what the other two turn down.
    if (!blitTextLine(font, x, y + tm.tmAscent, text, color, stopX)) {
        begin();
        if (!painter_) return;
        // The font is compared by address and set only when it differs, so successive lines in one
        // font skip the call.
        if (painterFont_ != &font) {
            painter_->setFont(font.Font());
            painterFont_ = &font;
        }
        if (painterPenColor_ != color) {
            painter_->setPen(QColor::fromRgb(color));
            painterPenColor_ = color;
        }
        if (!font.DrawSimple(*painter_, x, y + tm.tmAscent, text, stopX))
            painter_->drawText(QPoint(x, y + tm.tmAscent), text);
    }
    if (underline >= 0 && underline < text.size()) {
        const QFontMetrics& fm = font.Metrics();
        // The text before the character gives the line's start: for index 2 in "Open", it begins
        // after the width of "Op" and is as long as "e".
        const int ux = x + fm.horizontalAdvance(text.left(underline));
        const int uw = fm.horizontalAdvance(text.mid(underline, 1));
        fill(QRect(ux, y + tm.tmAscent + fm.underlinePos(), uw, std::max(1, fm.lineWidth())),
             color);
    }
}

bool TDeviceContext::blitTextLine(const TFontResource& font, int x, int baseline,
                                  const QString& text, QRgb color, int stopX) {
    // Straight into the image's rows, as fillImage, with the clip rectangle
    // applied here; a painter set to another composition mode or to some
    // transparency (through Painter) draws itself.
    const auto plainPainter = [this] {
        return painter_->compositionMode() == QPainter::CompositionMode_SourceOver &&
               painter_->opacity() == 1.0;
    };
    if (image_) {
        // Returning false hands the line back to drawTextLine, which then goes through the
        // painter.
        if (image_->isNull() || (painter_ && !plainPainter())) return false;
        // As in fillImage, the painter has to end before the pixels of a shared image change.
        if (painter_ && !image_->isDetached()) Release();
        QRect clip = image_->rect();
        if (clip_) clip &= ToQRect(*clip_);
        // The negated origin is the shift from logical coordinates to image pixels; the clip is in
        // image pixels already.
        return font.BlitSimple(*image_, -origin_.X, -origin_.Y, x, baseline, text, color, clip,
                               stopX);
    }
    // A painter handed in (a widget's) draws on an image through Qt's raster
    // engine: that image, when the painter moves by whole pixels only and
    // the system clip is one rectangle.
    begin();
    if (!painter_ || !painter_->isActive() || !plainPainter()) return false;
    QPaintEngine* engine = painter_->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return false;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return false;
    QImage& image = *static_cast<QImage*>(device);
    // Writing into a shared image's rows would change its copies too, so the painter takes over.
    if (!image.isDetached()) return false;
    const QTransform t = painter_->deviceTransform();
    // Scaling, rotation and part-pixel shifts such as 12.5 are refused, since glyph pixels are
    // placed one to one. The limit of a million keeps the conversion to int and the sums after it
    // in range.
    if (t.type() > QTransform::TxTranslate || t.dx() != std::trunc(t.dx()) ||
        t.dy() != std::trunc(t.dy()) || std::abs(t.dx()) > 1e6 || std::abs(t.dy()) > 1e6)
        return false;
    const int dx = int(t.dx()), dy = int(t.dy());
    QRect clip = image.rect();
    // The painter's clip rectangle (applyClip), in device pixels.
    std::optional<QRect> own;
    if (clip_) own = ToQRect(*clip_);
    if (baseClip_) own = own ? own->intersected(*baseClip_) : *baseClip_;
    // dx already has the origin taken off, so it is added back for a clip that does not depend on
    // it. With a base shift of 30 and origin 10, dx is 20, and a clip edge at 5 lands on 20 + 10 +
    // 5 = 35.
    if (own) clip &= own->translated(dx + origin_.X, dy + origin_.Y);
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        // BlitSimple takes a single clip rectangle, so a region made of several is left to the
        // painter.
        if (system.rectCount() != 1) return false;
        clip &= system.boundingRect();
    }
    return font.BlitSimple(image, dx, dy, x, baseline, text, color, clip, stopX);
}

namespace {

// Control characters as spaces: a line of ExtTextOut has no breaks or tabs.
QString lineText(std::u16string_view text) {
    QString s = QStringView16(text);
    // Rewriting starts once a control character is found; ordinary text passes through without
    // being written to.
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\t' || s[i] == u'\r' || s[i] == u'\n') {
            s.detach();
            for (QChar& c : s)
                if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
            break;
        }
    }
    return s;
}

} // namespace

void TDeviceContext::ExtTextOut(int x, int y, uint32_t options, const TRect* rect,
                                std::u16string_view text) {
    // The rectangle is filled whatever the background mode is; the mode only governs the strip
    // behind the text in drawTextLine.
    if (rect && (options & ETO_OPAQUE)) fill(ToQRect(*rect), ColorToQRgb(bkColor_));
    const QString s = lineText(text);
    const int width = CurrentFont()->TextWidth(s);
    if (rect && (options & ETO_CLIPPED)) {
        // The clip is narrowed just for this text. The copy is optional, so that having had no
        // clip is restored too.
        const std::optional<TRect> saved = clip_;
        IntersectClipRect(rect->Left, rect->Top, rect->Right, rect->Bottom);
        drawTextLine(x, y, s, width, -1);
        setDeviceClip(saved);
    } else {
        drawTextLine(x, y, s, width, -1);
    }
}

// Measures the same cleaned text that ExtTextOut draws, so tabs count as spaces in both. The
// height is the font's, even for an empty text.
TSize TDeviceContext::GetTextExtentPoint32(std::u16string_view text) const {
    const TFontResource& font = *CurrentFont();
    return TSize{font.TextWidth(lineText(text)), font.TextMetric().tmHeight};
}

// ---- Images ----

void TDeviceContext::DrawImage(const TRect& dest, const QImage& image, bool alpha) {
    if (IsRectEmpty(dest) || image.isNull()) return;
    begin();
    if (!painter_) return;
    // An image drawn onto itself is read from a copy.
    QImage source = alpha ? image : OpaqueImage(image);
    // The comparison is by pixel address, so an image that shares its pixels with the target is
    // caught as well; constBits() does not detach either of them.
    if (image_ && source.constBits() == image_->constBits()) source = source.copy();
    // With alpha the image is blended over what is there; without it the pixels are replaced.
    painter_->setCompositionMode(alpha ? QPainter::CompositionMode_SourceOver
                                       : QPainter::CompositionMode_Source);
    // At equal size the pixels are copied one to one. Smoothing is switched on for scaling alone
    // and off again afterwards.
    if (dest.Width() == source.width() && dest.Height() == source.height()) {
        painter_->drawImage(QPoint(dest.Left, dest.Top), source);
    } else {
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter_->drawImage(ToQRect(dest), source);
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    // Back to the usual mode; blitTextLine turns down a painter that is set to another one.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool TDeviceContext::BitBlt(int x, int y, int width, int height, TDeviceContext& source,
                            int sourceX, int sourceY, uint32_t rop) {
    // Plain copying from a context that draws on an image is supported; other requests return
    // false and draw nothing.
    if (rop != SRCCOPY || !source.image_ || width <= 0 || height <= 0) return false;
    const QRect from(sourceX - source.origin_.X, sourceY - source.origin_.Y, width, height);
    // The part is copied out before anything is drawn, so source and destination may overlap in
    // the same image.
    DrawImage(TRect{x, y, x + width, y + height}, source.image_->copy(from), false);
    return true;
}

// ---- Guards ----

TClipGuard::TClipGuard(TDeviceContext& dc, const TRect& deviceRect)
    : dc_(dc), previous_(dc.GetDeviceClip()) {
    // The given rectangle replaces the clip instead of being intersected with it, and the
    // constructor has kept the former clip for the destructor. Nested guards on one context must
    // end in reverse order, or an older clip is put back too early.
    dc_.SelectClipRect(&deviceRect);
}

TClipGuard::~TClipGuard() {
    if (previous_)
        dc_.SelectClipRect(&*previous_);
    else
        dc_.SelectClipRect(nullptr);
}

// ---- TCanvas ----

void TCanvas::requirePen() {
    // Pen is compared by value with the copy last selected, so a change to one of its fields is
    // noticed at the next drawing call.
    if (!selectedPen_ || *selectedPen_ != Pen) {
        SelectPen(Pen);
        selectedPen_ = Pen;
    }
}

void TCanvas::requireBrush() {
    if (!selectedBrush_ || *selectedBrush_ != Brush) {
        SelectBrush(Brush);
        // The brush also decides the background of text and dashed lines. A solid one makes it
        // opaque in the brush colour; others make it transparent and set the inverse colour, so
        // 0x0000FF gives 0xFFFF00.
        if (Brush.Style == bsSolid) {
            SetBkColor(Brush.Color);
            SetBkMode(OPAQUE);
        } else {
            SetBkColor(~ColorToRGB(Brush.Color) & 0xFFFFFF);
            SetBkMode(TRANSPARENT);
        }
        selectedBrush_ = Brush;
    }
}

void TCanvas::requireFont() {
    // The fields are compared singly, so an unchanged font costs no new resource. The colour is
    // among them because it is passed on as the text colour.
    if (!fontSelected_ || Font.Color != selectedFontColor_ || Font.Height != selectedFontHeight_ ||
        Font.Style != selectedFontStyle_ || Font.Pitch != selectedFontPitch_ ||
        Font.Name != selectedFontName_) {
        SelectFont(FontResource(Font));
        SetTextColor(Font.Color);
        fontSelected_ = true;
        selectedFontColor_ = Font.Color;
        selectedFontHeight_ = Font.Height;
        selectedFontStyle_ = Font.Style;
        selectedFontPitch_ = Font.Pitch;
        selectedFontName_ = Font.Name;
    }
}

// Selects the three tools first, so that code drawing through the handle starts with the canvas's
// settings. The handle is the canvas itself and is valid no longer than it.
HDC TCanvas::Handle() {
    requirePen();
    requireBrush();
    requireFont();
    return this;
}

void TCanvas::MoveTo(int x, int y) {
    TDeviceContext::MoveToEx(x, y);
}

void TCanvas::LineTo(int x, int y) {
    requirePen();
    // Lines need the brush as well: it sets the background colour and mode that decide how the
    // gaps of a dashed pen look.
    requireBrush();
    TDeviceContext::LineTo(x, y);
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    requirePen();
    requireBrush();
    TDeviceContext::Polyline(points.data(), int(points.size()));
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    requirePen();
    requireBrush();
    TDeviceContext::Polygon(points.data(), int(points.size()));
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    requirePen();
    requireBrush();
    TDeviceContext::Rectangle(left, top, right, bottom);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    requirePen();
    requireBrush();
    TDeviceContext::Ellipse(left, top, right, bottom);
}

void TCanvas::FillRect(const TRect& rect) {
    requireBrush();
    TDeviceContext::FillRect(rect, Brush);
}

void TCanvas::FrameRect(const TRect& rect) {
    // The frame is drawn with the brush, so the pen is not selected.
    requireBrush();
    TDeviceContext::FrameRect(rect, Brush);
}

TSize TCanvas::TextExtent(std::u16string_view text) {
    // Measuring uses the font selected in the context, so a changed Font must be selected first.
    requireFont();
    return GetTextExtentPoint32(text);
}

int TCanvas::TextWidth(std::u16string_view text) {
    return TextExtent(text).cx;
}

int TCanvas::TextHeight(std::u16string_view text) {
    return TextExtent(text).cy;
}

void TCanvas::TextOut(int x, int y, std::u16string_view text) {
    requireFont();
    // Selecting the brush sets the background mode, and with it whether the text gets a filled
    // strip behind it.
    requireBrush();
    ExtTextOut(x, y, 0, nullptr, text);
    // The drawing position moves to the right end of the text, so a following LineTo starts there.
    TDeviceContext::MoveToEx(x + GetTextExtentPoint32(text).cx, y);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::u16string_view text) {
    requireFont();
    requireBrush();
    // With a clear brush the rectangle is not filled, and what lies under the text stays visible.
    const uint32_t options = ETO_CLIPPED | (Brush.Style != bsClear ? ETO_OPAQUE : 0);
    ExtTextOut(x, y, options, &rect, text);
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
    if (graphic.Empty()) return;
    graphic.Draw(*this, TRect{x, y, x + graphic.Width(), y + graphic.Height()});
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) {
    // An empty graphic is skipped. Unlike Draw, which uses the graphic's own size, this passes the
    // given rectangle on as the target.
    if (graphic.Empty()) return;
    graphic.Draw(*this, rect);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
    const QImage* image = source.Image();
    // A source canvas that has no image to read from copies nothing.
    if (!image || IsRectEmpty(sourceRect)) return;
    const TPoint o = source.GetWindowOrg();
    // sourceRect is in the source's logical units: with its origin at 10, a left edge of 15 reads
    // from image column 5. DrawImage scales if dest has another size.
    const QRect from(sourceRect.Left - o.X, sourceRect.Top - o.Y, sourceRect.Width(),
                     sourceRect.Height());
    DrawImage(dest, image->copy(from), false);
}
