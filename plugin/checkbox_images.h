#pragma once
// The check boxes every grid of the plug-in draws (unchecked, checked and
// mixed), pictures of 16 by 16 pixels drawn in code. The plug-in owns one
// list of them from its load to its unload and lends it to the grids
// (QV_standard_grid::CheckboxImages); no window changes it, so a grid draws
// the same boxes whichever windows are open or have ended.
#include <memory>

class QPainter;
class TImageList;

// A check box of 13 pixels in a 16-pixel picture: 0 unchecked, 1 checked,
// 2 mixed.
void drawCheckboxPicture(QPainter& painter, int state);

// The three pictures in the order unchecked, checked, mixed.
std::unique_ptr<TImageList> makeCheckboxImages();

// Lends the list to every grid (null: the grids draw no check boxes). The
// indexes are those of makeCheckboxImages.
void lendCheckboxImages(TImageList* images);
// Takes the list back from the grids when they hold it.
void takeBackCheckboxImages(const TImageList* images);
