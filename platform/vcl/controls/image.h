#pragma once
// The image control (TImage): a picture drawn at the control's top-left
// corner, or centred (Center); with AutoSize the control takes the picture's
// size. The picture keeps its alpha (message-box icons).
#include "platform/vcl/controls/control.h"
#include "platform/vcl/graphics/images.h"

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);

    const TGraphic& Picture() const { return picture_; }
    // Takes a copy of the graphic's picture.
    void SetPicture(const TGraphic& graphic);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool Center() const { return center_; }
    void SetCenter(bool value);

    bool PaintsItself() const override { return true; }
    void Paint() override;

private:
    void fit();
    TPngImage picture_;
    bool autoSize_ = false;
    bool center_ = false;
};
