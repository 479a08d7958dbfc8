#pragma once
// The library's splitter bar.
//
// QV_splitter keeps all the dragging and resizing of TSplitter and only
// paints differently: with Beveled on, a lowered or raised bevel, a bar
// filled with diagonal stripes, or a plain bar with a row of small dots in
// its middle, in its two border colours (the dark one is also the colour of
// the dots and of the dark stripes). With Beveled off nothing is painted at
// run time; OnPaint follows in every case. The stripes pattern is rebuilt
// only by the own setters and by Loaded, so a change of Color alone leaves
// the stripes as they were until then.
#include "platform/vcl/controls/splitter.h"
#include "platform/vcl/graphics/images.h"

enum TBevelType : int32_t { bvtLowered = 0, bvtRaised = 1, bvtStripes = 2, bvtDots = 3 };

class QV_splitter : public TSplitter {
public:
    explicit QV_splitter(TComponent* owner);

    TColor ColorBorderLo() const { return colorBorderLo_; }
    void setColorBorderLo(TColor value);
    TColor ColorBorderHi() const { return colorBorderHi_; }
    void setColorBorderHi(TColor value);
    TBevelType BevelType() const { return bevelType_; }
    void setBevelType(TBevelType value);
    int DotCount() const { return dotCount_; }
    void setDotCount(int value);

    // Rebuilds the stripes pattern (stripes only) and repaints.
    void update();
    void Loaded() override;
    void Paint() override;

    // The 4 x 4 pattern of the stripes, for tests.
    const TBitmap& stripesPattern() const { return stripes_; }

private:
    void createStripesPattern();
    void drawBeveled(TCanvas& canvas, const TRect& r);
    void drawStripes(TCanvas& canvas, const TRect& r);
    void drawDots(TCanvas& canvas, const TRect& r);
    void drawDesignerOutline(TCanvas& canvas, const TRect& r);
    void drawFrameRect(TCanvas& canvas, const TRect& r, TColor color);

    TBevelType bevelType_ = bvtLowered;
    TColor colorBorderHi_ = clBtnHighlight;
    TColor colorBorderLo_ = clBtnShadow;
    int dotCount_ = 5;
    TBitmap stripes_;
};

// Registers QV_splitter on the palette page "QV" of a form designer.
namespace Qv_splitter {
void Register();
}
