#pragma once
// The pictures of the plug-in's lists, drawn in code at 16 by 16 pixels:
// the check boxes every grid draws, the filter tools of the property
// chooser and the library window (clear the filter, match case, whole
// words, highlight the matches, single line) and the library window's rows
// and delete button.
//
// The check boxes: the plug-in owns one list of them from its load to its
// unload and lends it to the grids (QV_standard_grid::CheckboxImages), so a
// grid draws check boxes before the report window is made and after it
// ended; while it lives the report window lends the same pictures from its
// own list and gives the plug-in's back when it ends.
#include <cstdint>
#include <initializer_list>
#include <memory>

class QImage;
class QPainter;
class TImageList;

enum class ListPicture {
    Unchecked,
    Checked,
    Mixed,
    ClearFilter,
    CaseSensitive,
    WholeWords,
    HighlightFilter,
    SingleLine,
    Group,
    Item,
    Delete,
    None, // an empty picture that holds a place in a list
};

// A check box of 13 pixels in a 16-pixel picture: 0 unchecked, 1 checked,
// 2 mixed.
void drawCheckboxPicture(QPainter& painter, int state);
// The filter tools are drawn for the background they stand on (a Windows
// colour value): in grey ink and blue on a light one, in light ink and a
// light blue where the grey would not read (a dark theme's panel).
QImage listPicture(ListPicture picture, uint32_t background = 0xFFFFFF);
// Appends the pictures to the list, in the order given.
void addListPictures(TImageList& list, std::initializer_list<ListPicture> pictures,
                     uint32_t background = 0xFFFFFF);

// The three check boxes in the order unchecked, checked, mixed.
std::unique_ptr<TImageList> makeCheckboxImages();
// Lends the list to every grid (null: the grids draw no check boxes). The
// indexes are those of makeCheckboxImages.
void lendCheckboxImages(TImageList* images);
// Takes the list back from the grids when they hold it.
void takeBackCheckboxImages(const TImageList* images);
