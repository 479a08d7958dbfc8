#pragma once
// Parts the plug-in's dialogs build alike (the library window, the
// property chooser): a panel of the control library in its parent, and a
// tool button that shows one picture of an image list and its hint, alone
// or as a switch that stays down until it is pressed again.
#include <string>

#include "controls/qv_custom_button.h"

class QV_Panel;

// A panel in its parent: aligned, as wide (alLeft, alRight) or as high
// (alTop, alBottom) as the size, without bevel, its border inside, and the
// Tag the look colours it by (vcl_qv::UpdateDesign).
QV_Panel* makeDialogPanel(TWinControl* parent, TComponent* owner, TAlign align, int size,
                          int border, int tag = 0);
// A 25-pixel tool button in its parent: the picture, the hint (a text key
// the dialog's localisation replaces), no caption shown.
QV_custom_button* makePictureButton(TWinControl* parent, TComponent* owner, TAlign align,
                                    TImageList* images, int picture, const std::u16string& hint);
// The button becomes a switch of its own group, drawn in its place of a
// joined group of buttons.
void makeSwitch(QV_custom_button* button, int group, QV_BUTTON_POS position);
