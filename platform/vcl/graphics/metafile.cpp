#include "platform/vcl/graphics/metafile.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <istream>
#include <iterator>
#include <limits>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Record types.
enum : uint32_t {
    EMR_HEADER = 1,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_EOF = 14,
    EMR_SETMAPMODE = 17,
    EMR_SETPOLYFILLMODE = 19,
    EMR_MOVETOEX = 27,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_LINETO = 54,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_EXTCREATEPEN = 95,
};

// Mapping modes.
enum : int32_t {
    MM_TEXT = 1,
    MM_LOMETRIC = 2,
    MM_HIMETRIC = 3,
    MM_LOENGLISH = 4,
    MM_HIENGLISH = 5,
    MM_TWIPS = 6,
    MM_ISOTROPIC = 7,
    MM_ANISOTROPIC = 8,
};

constexpr uint32_t kSignature = 0x464D4520; // " EMF"
constexpr size_t kHeaderSize = 88;
constexpr uint32_t kStockObject = 0x80000000u;
// Saved states kept at most: deeper saves are not kept, and their restores
// find the deepest kept one.
constexpr size_t kMaxSavedStates = 1024;
// The work of drawing counted in pixels of a solid fill: each shape takes as
// much as kShapePixels besides its pixels, and a line's pixels are counted
// as if it were at least kLinePixels wide.
constexpr double kShapePixels = 4096;
constexpr double kLinePixels = 8;
// Each pixel of the frame's rows that the records reach counts as this many
// pixels drawn: the memory of those rows is made (cleared by the system) for
// the picture, which costs more than filling it.
constexpr double kReachedPixels = 4;
// A fill is cut into runs on the rows its edges cross: each edge counts as
// this many pixels on each row it crosses beyond the two of a simple shape.
constexpr double kEdgePixels = 1024;

// Reads the whole stream, at most MaxGraphicBytes.
std::string ReadAll(std::istream& stream) {
    std::string bytes;
    char chunk[65536];
    while (stream) {
        stream.read(chunk, sizeof chunk);
        const std::streamsize got = stream.gcount();
        if (got <= 0) break;
        if (int64_t(bytes.size()) + got > MaxGraphicBytes)
            throw EInvalidGraphic("The metafile is larger than " +
                                  std::to_string(MaxGraphicBytes >> 20) + " MB");
        bytes.append(chunk, size_t(got));
    }
    if (stream.bad()) throw EInvalidGraphic("Could not read the metafile");
    return bytes;
}

// The memory of a frame, mapped straight from the system.
struct FrameMemory {
    void* data;
    size_t bytes;
};

void ReleaseFrame(void* info) {
    const FrameMemory* memory = static_cast<const FrameMemory*>(info);
    ::munmap(memory->data, memory->bytes);
    delete memory;
}

// A frame of transparent pixels whose memory is made only for the rows from
// first to last: the others stay zero (transparent) pages of the system
// until they are written, and cost nothing. A large one is mapped in huge
// pages where the system has them (a page fault per 2 MB instead of per
// 4 KB, which is most of the cost of a large frame), and the rows the
// records reach are made at once.
QImage MakeFrame(int width, int height, int first, int last) {
    constexpr size_t kHugePage = size_t(2) << 20;
    size_t bytes = size_t(width) * size_t(height) * 4;
    const bool huge = bytes >= 4 * kHugePage;
    if (huge) bytes = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    const size_t spare = huge ? kHugePage : 0;
    void* raw =
        ::mmap(nullptr, bytes + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw EInvalidGraphic("Invalid metafile: no memory for its " + std::to_string(width) +
                              " x " + std::to_string(height) + " pixels");
    char* data = static_cast<char*>(raw);
    if (huge) {
        // Trimmed to a range that starts on a huge page.
        const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
        const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
        if (aligned > start) ::munmap(raw, aligned - start);
        if (start + kHugePage > aligned)
            ::munmap(reinterpret_cast<void*>(aligned + bytes), start + kHugePage - aligned);
        data = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
        ::madvise(data, bytes, MADV_HUGEPAGE);
#endif
    }
#ifdef MADV_POPULATE_WRITE
    if (first < last) {
        const size_t page = huge ? kHugePage : size_t(::sysconf(_SC_PAGESIZE));
        const size_t from = size_t(first) * size_t(width) * 4 / page * page;
        const size_t to = std::min(bytes, size_t(last) * size_t(width) * 4);
        ::madvise(data + from, to - from, MADV_POPULATE_WRITE);
    }
#endif
    FrameMemory* memory = new (std::nothrow) FrameMemory{data, bytes};
    if (!memory) {
        ::munmap(data, bytes);
        throw std::bad_alloc();
    }
    QImage image(reinterpret_cast<uchar*>(data), width, height, qsizetype(width) * 4,
                 QImage::Format_ARGB32_Premultiplied, ReleaseFrame, memory);
    if (image.isNull()) {
        ReleaseFrame(memory);
        throw EInvalidGraphic("Invalid metafile: no frame of " + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels");
    }
    return image;
}

// Little-endian fields of one record, whose size the reader was given.
class Record {
public:
    Record(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t Size() const { return size_; }
    bool Has(size_t offset, size_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    uint32_t U32(size_t offset) const {
        if (!Has(offset, 4)) return 0;
        return uint32_t(data_[offset]) | uint32_t(data_[offset + 1]) << 8 |
               uint32_t(data_[offset + 2]) << 16 | uint32_t(data_[offset + 3]) << 24;
    }
    int32_t I32(size_t offset) const { return int32_t(U32(offset)); }
    int16_t I16(size_t offset) const {
        if (!Has(offset, 2)) return 0;
        return int16_t(uint16_t(data_[offset] | data_[offset + 1] << 8));
    }

private:
    const uint8_t* data_;
    size_t size_;
};

QColor FromColorRef(uint32_t colour) {
    return QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
}

// A pen of a pen style, width (logical units; 0: one pixel) and colour.
QPen MakePen(uint32_t style, int32_t width, uint32_t colour, bool geometric) {
    const uint32_t kind = style & 0x0F;
    if (kind == 5) return QPen(Qt::NoPen); // PS_NULL
    QPen pen(FromColorRef(colour));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    const Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                   Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
    pen.setStyle(kind < std::size(styles) ? styles[kind] : Qt::SolidLine);
    if (!geometric || width <= 0) {
        pen.setCosmetic(true);
        pen.setWidth(width > 1 ? width : 1);
    } else {
        pen.setWidthF(width);
    }
    return pen;
}

QBrush MakeBrush(uint32_t style, uint32_t colour, uint32_t hatch) {
    if (style == 1) return QBrush(Qt::NoBrush); // BS_NULL
    if (style == 2) {                           // BS_HATCHED
        const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                          Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(FromColorRef(colour),
                      hatch < std::size(hatches) ? hatches[hatch] : Qt::SolidPattern);
    }
    return QBrush(FromColorRef(colour));
}

QPen StockPen(uint32_t index) {
    switch (index) {
    case 6:
        return MakePen(0, 0, 0xFFFFFF, false); // WHITE_PEN
    case 8:
        return QPen(Qt::NoPen); // NULL_PEN
    default:
        return MakePen(0, 0, 0, false); // BLACK_PEN
    }
}

QBrush StockBrush(uint32_t index) {
    const uint32_t greys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    if (index == 5) return QBrush(Qt::NoBrush); // NULL_BRUSH
    return QBrush(FromColorRef(index < std::size(greys) ? greys[index] : 0xFFFFFF));
}

struct GdiObject {
    enum Kind { None, Pen, Brush } kind = None;
    QPen pen;
    QBrush brush;
};

// What a metafile's records set and its drawing records use.
struct State {
    QPen pen = StockPen(7);
    QBrush brush = StockBrush(0);
    Qt::FillRule fill = Qt::OddEvenFill;
    int32_t mapMode = MM_TEXT;
    QPointF windowOrg, viewportOrg;
    QPointF windowExt{1, 1}, viewportExt{1, 1};
    QPointF position;
};

// Plays the records into an image of the frame's size.
class Player {
public:
    Player(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    QImage Play() {
        const Record header = Next(0);
        if (header.Size() < kHeaderSize || header.U32(0) != EMR_HEADER ||
            header.U32(40) != kSignature)
            throw EInvalidGraphic("Invalid metafile: the data is not an enhanced metafile");
        const int32_t left = header.I32(24), top = header.I32(28);
        const int32_t right = header.I32(32), bottom = header.I32(36);
        const int32_t deviceX = header.I32(72), deviceY = header.I32(76);
        const int32_t mmX = header.I32(80), mmY = header.I32(84);
        if (deviceX <= 0 || deviceY <= 0 || mmX <= 0 || mmY <= 0)
            throw EInvalidGraphic("Invalid metafile: its reference device has no size");
        // The frame at 96 pixels per inch, as the image store measures it.
        const double width = std::round(std::fabs(double(right) - left) * 96.0 / 2540.0);
        const double height = std::round(std::fabs(double(bottom) - top) * 96.0 / 2540.0);
        if (width < 1 || height < 1)
            throw EInvalidGraphic("Invalid metafile: its frame has no size");
        if (width > MaxGraphicSide || height > MaxGraphicSide || width * height > MaxGraphicPixels)
            throw EInvalidGraphic("Invalid metafile: " + std::to_string(int64_t(width)) + " x " +
                                  std::to_string(int64_t(height)) + " pixels is too large");
        // Device units per hundredth of a millimetre, and the frame in them.
        devicePerX_ = double(deviceX) / (double(mmX) * 100.0);
        devicePerY_ = double(deviceY) / (double(mmY) * 100.0);
        frameX_ = std::min(left, right) * devicePerX_;
        frameY_ = std::min(top, bottom) * devicePerY_;
        scaleX_ = width / (std::fabs(double(right) - left) * devicePerX_);
        scaleY_ = height / (std::fabs(double(bottom) - top) * devicePerY_);
        const size_t objects = uint16_t(header.U32(56) & 0xFFFF);
        area_ = QRectF(0, 0, width, height);
        // The records are first played without a picture: what does not hold
        // together, and what would draw past the bound, is refused before
        // the pixels are made.
        objects_.resize(objects);
        PlayRecords(header.Size());
        // The frame's memory is made for the rows the records reach.
        int first = 0, last = 0;
        if (reachBottom_ > reachTop_) {
            first = int(std::floor(reachTop_));
            last = int(std::ceil(reachBottom_));
            Spend(double(last - first) * width * kReachedPixels);
        }

        state_ = State();
        saved_.clear();
        objects_.assign(objects, GdiObject());
        drawn_ = 0;
        QImage image = MakeFrame(int(width), int(height), first, last);
        QPainter painter(&image);
        painter_ = &painter;
        PlayRecords(header.Size());
        painter.end();
        // The pixels drawn are opaque (the colours of colour references, no
        // antialiasing) and the others transparent: premultiplied or not,
        // they are the same.
        image.reinterpretAsFormat(QImage::Format_ARGB32);
        return image;
    }

private:
    // Plays the records from the offset to the end of the data or the
    // end-of-file record.
    void PlayRecords(size_t offset) {
        while (offset < size_) {
            const Record record = Next(offset);
            offset += record.Size();
            if (record.U32(0) == EMR_EOF) break;
            PlayRecord(record);
        }
    }

    // The record at the offset, checked against the data.
    Record Next(size_t offset) const {
        if (size_ - offset < 8) throw EInvalidGraphic("Invalid metafile: a record is cut off");
        const Record head(data_ + offset, 8);
        const uint32_t size = head.U32(4);
        if (size < 8 || size % 4 != 0 || size > size_ - offset)
            throw EInvalidGraphic("Invalid metafile: a record of " + std::to_string(size) +
                                  " bytes at " + std::to_string(offset));
        return Record(data_ + offset, size);
    }

    // Logical units to pixels of the image.
    QTransform Transform() const {
        double sx = 1, sy = 1;
        const double perMm[] = {0, 0, 10, 100, 100 / 25.4, 1000 / 25.4, 1440 / 25.4};
        switch (state_.mapMode) {
        case MM_LOMETRIC:
        case MM_HIMETRIC:
        case MM_LOENGLISH:
        case MM_HIENGLISH:
        case MM_TWIPS:
            // Device units per logical unit; the y axis points up.
            sx = devicePerX_ * 100 / perMm[state_.mapMode];
            sy = -devicePerY_ * 100 / perMm[state_.mapMode];
            break;
        case MM_ISOTROPIC:
        case MM_ANISOTROPIC: {
            const QPointF& w = state_.windowExt;
            const QPointF& v = state_.viewportExt;
            sx = w.x() != 0 ? v.x() / w.x() : 1;
            sy = w.y() != 0 ? v.y() / w.y() : 1;
            if (state_.mapMode == MM_ISOTROPIC) {
                const double s = std::min(std::fabs(sx), std::fabs(sy));
                sx = std::copysign(s, sx);
                sy = std::copysign(s, sy);
            }
            break;
        }
        default:
            break;
        }
        // device = (logical - window origin) * s + viewport origin; pixel =
        // (device - frame) * scale.
        const double dx = (-state_.windowOrg.x() * sx + state_.viewportOrg.x() - frameX_) * scaleX_;
        const double dy = (-state_.windowOrg.y() * sy + state_.viewportOrg.y() - frameY_) * scaleY_;
        return QTransform(sx * scaleX_, 0, 0, sy * scaleY_, dx, dy);
    }

    // The work a record may take, in pixels of a solid fill: past
    // MaxMetafileDrawnPixels in all the metafile is refused.
    void Spend(double pixels) {
        drawn_ += pixels;
        if (drawn_ > double(MaxMetafileDrawnPixels))
            throw EInvalidGraphic("Invalid metafile: its records draw more than " +
                                  std::to_string(MaxMetafileDrawnPixels >> 20) + " M pixels");
    }

    // Notes the rows of the picture from top to bottom as reached by the
    // records; beyond numbers, all of them.
    void Reach(double top, double bottom) {
        if (std::isnan(top) || std::isnan(bottom)) {
            top = 0;
            bottom = area_.height();
        }
        reachTop_ = std::min(reachTop_, std::clamp(top, 0.0, area_.height()));
        reachBottom_ = std::max(reachBottom_, std::clamp(bottom, 0.0, area_.height()));
    }

    // The area of the picture within a box of its pixels grown by that
    // much either way; points beyond numbers give the whole picture.
    double OnPicture(double left, double top, double right, double bottom, double grow) const {
        const double w = std::clamp(right + grow, 0.0, area_.width()) -
                         std::clamp(left - grow, 0.0, area_.width());
        const double h = std::clamp(bottom + grow, 0.0, area_.height()) -
                         std::clamp(top - grow, 0.0, area_.height());
        return std::isfinite(w * h) ? w * h : area_.width() * area_.height();
    }

    // The rows of the picture between two heights.
    double RowsBetween(double a, double b) const {
        const double rows =
            std::fabs(std::clamp(a, 0.0, area_.height()) - std::clamp(b, 0.0, area_.height()));
        return std::isnan(rows) ? area_.height() : rows;
    }

    // Counts, before it is drawn, the pixels of the picture a shape of these
    // logical points may touch: a fill its bounding box on the picture (twice
    // for a hatched brush), and kEdgePixels for each row an edge crosses
    // beyond the two of a simple shape; an outline its length times the
    // pen's width, at least kLinePixels, and the square of the width for
    // the round ends and corners of each piece of it (a short line of a wide
    // pen is mostly its ends), four times over (a line is drawn in runs of a
    // pixel or a few), and for a solid pen at most four times the box on the
    // picture (grown by the pen) of each piece: a line between two points,
    // or a curve of that many lines through its controls (each is drawn on
    // its own, over what the others drew); a dashed outline is cut into its
    // dashes along all its length (their round ends lie within its length
    // times the width: a dash and the gap after it are three widths or
    // more).
    void Charge(const QPolygonF& points, bool closed, bool filled, qsizetype piece = 1) {
        if (points.isEmpty()) return;
        const Qt::PenStyle penStyle = state_.pen.style();
        const Qt::BrushStyle brushStyle = state_.brush.style();
        const bool outlined = penStyle != Qt::NoPen;
        filled = filled && brushStyle != Qt::NoBrush;
        if (!outlined && !filled) return;
        const QTransform transform = Transform();
        const QPolygonF device = transform.map(points);
        double pen = std::max(state_.pen.widthF(), 1.0);
        if (!state_.pen.isCosmetic())
            pen *= std::max(std::fabs(transform.m11()), std::fabs(transform.m22()));
        const qsizetype size = device.size();
        const qsizetype segments = size - 1 + (closed ? 1 : 0);
        double left = device[0].x(), right = left, top = device[0].y(), bottom = top;
        double line = 0, crossed = 0;
        double pieceLength = 0, pieceLeft = 0, pieceRight = 0, pieceTop = 0, pieceBottom = 0;
        for (qsizetype i = 0; i < segments; ++i) {
            const QPointF& from = device[i];
            const QPointF& to = device[i + 1 < size ? i + 1 : 0];
            left = std::min(left, to.x());
            right = std::max(right, to.x());
            top = std::min(top, to.y());
            bottom = std::max(bottom, to.y());
            crossed += RowsBetween(from.y(), to.y());
            if (i % piece == 0) {
                pieceLength = 0;
                pieceLeft = pieceRight = from.x();
                pieceTop = pieceBottom = from.y();
            }
            pieceLength += std::hypot(to.x() - from.x(), to.y() - from.y());
            pieceLeft = std::min(pieceLeft, to.x());
            pieceRight = std::max(pieceRight, to.x());
            pieceTop = std::min(pieceTop, to.y());
            pieceBottom = std::max(pieceBottom, to.y());
            if ((i + 1) % piece != 0 && i + 1 < segments) continue;
            double cost = (pieceLength * std::max(pen, kLinePixels) + pen * pen) * 4;
            if (!std::isfinite(cost)) cost = std::numeric_limits<double>::infinity();
            if (penStyle == Qt::SolidLine)
                cost = std::min(
                    cost, OnPicture(pieceLeft, pieceTop, pieceRight, pieceBottom, pen / 2 + 1) * 4);
            line += cost;
        }
        double pixels = 0;
        if (filled) {
            pixels +=
                OnPicture(left, top, right, bottom, 1) * (brushStyle == Qt::SolidPattern ? 1 : 2);
            pixels += std::max(crossed - 2 * RowsBetween(top, bottom), 0.0) * kEdgePixels;
            Reach(top - 1, bottom + 1);
        }
        if (outlined) {
            pixels += line;
            Reach(top - pen / 2 - 1, bottom + pen / 2 + 1);
        }
        Spend(pixels);
    }

    static QPolygonF Corners(const QRectF& box) {
        return QPolygonF({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
    }

    // Sets the painter up for a shape; false while the records are only
    // counted (no picture).
    bool Prepare() {
        if (!painter_) return false;
        painter_->setTransform(Transform());
        painter_->setPen(state_.pen);
        painter_->setBrush(state_.brush);
        return true;
    }

    static QRectF Box(const Record& r) {
        const double left = r.I32(8), top = r.I32(12), right = r.I32(16), bottom = r.I32(20);
        return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    }

    // The points of a polygon or polyline record: a count at 24, then pairs
    // of 16- or 32-bit coordinates; none when the count overruns the record.
    static QPolygonF Points(const Record& r, bool small) {
        const uint32_t count = r.U32(24);
        const size_t pair = small ? 4 : 8;
        QPolygonF points;
        if (!r.Has(28, size_t(count) * pair)) return points;
        points.reserve(qsizetype(count));
        for (uint32_t i = 0; i < count; ++i) {
            const size_t at = 28 + i * pair;
            points.append(small ? QPointF(r.I16(at), r.I16(at + 2))
                                : QPointF(r.I32(at), r.I32(at + 4)));
        }
        return points;
    }

    // The polygons of a poly-polygon or poly-polyline record: their number
    // at 24, the total of points at 28, each one's count, then the points;
    // none when the counts do not add up or overrun the record.
    static std::vector<QPolygonF> Polygons(const Record& r, bool small) {
        const uint32_t polygons = r.U32(24), total = r.U32(28);
        const size_t pair = small ? 4 : 8;
        std::vector<QPolygonF> out;
        if (!r.Has(32, size_t(polygons) * 4) ||
            !r.Has(32 + size_t(polygons) * 4, size_t(total) * pair))
            return out;
        uint64_t sum = 0;
        for (uint32_t i = 0; i < polygons; ++i)
            sum += r.U32(32 + i * 4);
        if (sum != total) return out;
        size_t at = 32 + size_t(polygons) * 4;
        out.reserve(polygons);
        for (uint32_t i = 0; i < polygons; ++i) {
            QPolygonF points;
            for (uint32_t n = r.U32(32 + i * 4); n > 0; --n, at += pair)
                points.append(small ? QPointF(r.I16(at), r.I16(at + 2))
                                    : QPointF(r.I32(at), r.I32(at + 4)));
            out.push_back(std::move(points));
        }
        return out;
    }

    // Curves through the points: a start, then three points per curve
    // (two controls and an end); from the current position when "to".
    void Beziers(const QPolygonF& points, bool to) {
        qsizetype i = to ? 0 : 1;
        if (points.size() < (to ? 3 : 4)) return;
        QPainterPath path(to ? state_.position : points[0]);
        QPolygonF controls{path.currentPosition()};
        for (; i + 2 < points.size(); i += 3) {
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
            controls << points[i] << points[i + 1] << points[i + 2];
        }
        // A curve is no longer than the lines through its controls, and
        // within their box.
        Charge(controls, false, false, 3);
        if (Prepare()) painter_->strokePath(path, state_.pen);
        if (to) state_.position = path.currentPosition();
    }

    void Store(uint32_t index, GdiObject object) {
        if (index < objects_.size()) objects_[index] = std::move(object);
    }

    void Select(uint32_t index) {
        if (index & kStockObject) {
            const uint32_t stock = index & ~kStockObject;
            if (stock <= 5)
                state_.brush = StockBrush(stock);
            else if (stock <= 8)
                state_.pen = StockPen(stock);
            return;
        }
        if (index >= objects_.size()) return;
        const GdiObject& object = objects_[index];
        if (object.kind == GdiObject::Pen) state_.pen = object.pen;
        if (object.kind == GdiObject::Brush) state_.brush = object.brush;
    }

    void PlayRecord(const Record& r) {
        switch (r.U32(0)) {
        case EMR_LINETO:
        case EMR_RECTANGLE:
        case EMR_ELLIPSE:
        case EMR_POLYGON:
        case EMR_POLYGON16:
        case EMR_POLYLINE:
        case EMR_POLYLINE16:
        case EMR_POLYPOLYGON:
        case EMR_POLYPOLYGON16:
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYLINE16:
        case EMR_POLYLINETO16:
        case EMR_POLYBEZIER16:
        case EMR_POLYBEZIERTO16:
            // What drawing a shape takes whatever its size.
            Spend(kShapePixels);
            break;
        default:
            break;
        }
        switch (r.U32(0)) {
        case EMR_SETWINDOWEXTEX:
            state_.windowExt = QPointF(r.I32(8), r.I32(12));
            break;
        case EMR_SETWINDOWORGEX:
            state_.windowOrg = QPointF(r.I32(8), r.I32(12));
            break;
        case EMR_SETVIEWPORTEXTEX:
            state_.viewportExt = QPointF(r.I32(8), r.I32(12));
            break;
        case EMR_SETVIEWPORTORGEX:
            state_.viewportOrg = QPointF(r.I32(8), r.I32(12));
            break;
        case EMR_SETMAPMODE:
            if (r.I32(8) >= MM_TEXT && r.I32(8) <= MM_ANISOTROPIC) state_.mapMode = r.I32(8);
            break;
        case EMR_SETPOLYFILLMODE:
            state_.fill = r.U32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
            break;
        case EMR_SAVEDC:
            if (saved_.size() < kMaxSavedStates) saved_.push_back(state_);
            break;
        case EMR_RESTOREDC: {
            // A negative number counts back from the last saved state, a
            // positive one from the first.
            const int32_t n = r.I32(8);
            const int64_t keep = n < 0 ? int64_t(saved_.size()) + n : int64_t(n) - 1;
            if (keep < 0 || keep >= int64_t(saved_.size())) break;
            state_ = saved_[size_t(keep)];
            saved_.resize(size_t(keep));
            break;
        }
        case EMR_CREATEPEN:
            Store(r.U32(8), {GdiObject::Pen, MakePen(r.U32(12), r.I32(16), r.U32(24), true), {}});
            break;
        case EMR_EXTCREATEPEN: {
            const uint32_t style = r.U32(28);
            const bool geometric = style & 0x10000;
            QPen pen =
                r.U32(36) == 1 ? QPen(Qt::NoPen) : MakePen(style, r.I32(32), r.U32(40), geometric);
            Store(r.U32(8), {GdiObject::Pen, pen, {}});
            break;
        }
        case EMR_CREATEBRUSHINDIRECT:
            Store(r.U32(8), {GdiObject::Brush, {}, MakeBrush(r.U32(12), r.U32(16), r.U32(20))});
            break;
        case EMR_SELECTOBJECT:
            Select(r.U32(8));
            break;
        case EMR_DELETEOBJECT:
            Store(r.U32(8), {});
            break;
        case EMR_MOVETOEX:
            state_.position = QPointF(r.I32(8), r.I32(12));
            break;
        case EMR_LINETO: {
            const QPointF to(r.I32(8), r.I32(12));
            Charge({state_.position, to}, false, false);
            if (Prepare()) painter_->drawLine(state_.position, to);
            state_.position = to;
            break;
        }
        case EMR_RECTANGLE:
            Charge(Corners(Box(r)), true, true);
            if (Prepare()) painter_->drawRect(Box(r));
            break;
        case EMR_ELLIPSE:
            // No longer round than its box.
            Charge(Corners(Box(r)), true, true);
            if (Prepare()) painter_->drawEllipse(Box(r));
            break;
        case EMR_POLYGON:
        case EMR_POLYGON16: {
            const QPolygonF points = Points(r, r.U32(0) == EMR_POLYGON16);
            if (points.size() < 2) break;
            Charge(points, true, true);
            if (Prepare()) painter_->drawPolygon(points, state_.fill);
            break;
        }
        case EMR_POLYLINE:
        case EMR_POLYLINE16: {
            const QPolygonF points = Points(r, r.U32(0) == EMR_POLYLINE16);
            if (points.size() < 2) break;
            Charge(points, false, false);
            if (Prepare()) painter_->drawPolyline(points);
            break;
        }
        case EMR_POLYPOLYGON:
        case EMR_POLYPOLYGON16: {
            QPainterPath path;
            path.setFillRule(state_.fill);
            for (const QPolygonF& polygon : Polygons(r, r.U32(0) == EMR_POLYPOLYGON16)) {
                if (polygon.size() < 2) continue;
                Charge(polygon, true, true);
                path.addPolygon(polygon);
                path.closeSubpath();
            }
            if (path.isEmpty()) break;
            if (Prepare()) painter_->drawPath(path);
            break;
        }
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYLINE16: {
            const std::vector<QPolygonF> lines = Polygons(r, r.U32(0) == EMR_POLYPOLYLINE16);
            for (const QPolygonF& line : lines)
                if (line.size() >= 2) Charge(line, false, false);
            if (!Prepare()) break;
            for (const QPolygonF& line : lines)
                if (line.size() >= 2) painter_->drawPolyline(line);
            break;
        }
        case EMR_POLYLINETO16: {
            QPolygonF points = Points(r, true);
            if (points.isEmpty()) break;
            points.prepend(state_.position);
            Charge(points, false, false);
            if (Prepare()) painter_->drawPolyline(points);
            state_.position = points.last();
            break;
        }
        case EMR_POLYBEZIER16:
        case EMR_POLYBEZIERTO16:
            Beziers(Points(r, true), r.U32(0) == EMR_POLYBEZIERTO16);
            break;
        default:
            break; // a record this player does not draw
        }
    }

    const uint8_t* data_;
    size_t size_;
    QPainter* painter_ = nullptr;
    QRectF area_;
    // The pixels the records drawn so far may have touched.
    double drawn_ = 0;
    // The rows of the picture they may have touched.
    double reachTop_ = std::numeric_limits<double>::infinity();
    double reachBottom_ = -std::numeric_limits<double>::infinity();
    double devicePerX_ = 1, devicePerY_ = 1, frameX_ = 0, frameY_ = 0, scaleX_ = 1, scaleY_ = 1;
    State state_;
    std::vector<State> saved_;
    std::vector<GdiObject> objects_;
};

} // namespace

void TMetafile::SetImage(const QImage& image) {
    image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
    records_.clear();
}

void TMetafile::LoadFromStream(std::istream& stream) {
    std::string records = ReadAll(stream);
    QImage image = Player(reinterpret_cast<const uint8_t*>(records.data()), records.size()).Play();
    image_ = std::move(image);
    records_ = std::move(records);
}

void TMetafile::SaveToStream(std::ostream& stream) const {
    if (records_.empty()) throw EInvalidGraphic("A metafile without records cannot be written");
    stream.write(records_.data(), std::streamsize(records_.size()));
    if (!stream) throw EInvalidGraphic("Could not write the metafile");
}
