/*
 * Builds panels and picture buttons for dialogs, each constructed with the given owner and put
 * into its parent before it is aligned and sized. makeSwitch works on a button that already
 * exists, such as one from makePictureButton.
 */
#include "plugin/dialog_parts.h"

#include "controls/qv_captionpanel.h"

QV_Panel* makeDialogPanel(TWinControl* parent, TComponent* owner, TAlign align, int size,
                          int border, int tag) {
    auto* panel = new QV_Panel(owner);
    panel->SetParent(parent);
    panel->SetAlign(align);
    // Only the dimension that the alignment leaves free is set; with any other alignment, such as
    // alClient, the size is ignored.
    if (align == alLeft || align == alRight)
        panel->SetWidth(size);
    else if (align == alTop || align == alBottom)
        panel->SetHeight(size);
    panel->SetBevelOuter(bvNone);
    panel->SetBorderWidth(border);
    panel->Tag = tag;
    return panel;
}

QV_custom_button* makePictureButton(TWinControl* parent, TComponent* owner, TAlign align,
                                    TImageList* images, int picture, const std::u16string& hint) {
    auto* button = new QV_custom_button(owner);
    button->SetParent(parent);
    button->SetAlign(align);
    button->SetWidth(25);
    button->setImageList(images);
    button->setImageIndex(picture);
    button->setShowCaption(false);
    button->SetHint(hint);
    button->SetShowHint(true);
    return button;
}

void makeSwitch(QV_custom_button* button, int group, QV_BUTTON_POS position) {
    button->SetGroupIndex(group);
    // Without this, the button that is down in a group could not be released by pressing it again.
    button->AllowAllUp = true;
    button->Position = position;
}
