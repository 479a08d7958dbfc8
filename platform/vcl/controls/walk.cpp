/*
 * Recurses over the Controls lists of nested windowed containers, asking for the counts afresh at
 * every step; an empty callback is skipped, but the walk still goes down into the children.
 */
#include "platform/vcl/controls/walk.h"

void WalkControls(TWinControl* container, const std::function<void(TControl*)>& onControl,
                  const std::function<void(TComponent*)>& onComponent) {
    if (!container) return;
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* child = container->Controls(i);
        if (onControl) onControl(child);
        if (auto* windowed = dynamic_cast<TWinControl*>(child))
            WalkControls(windowed, onControl, onComponent);
    }
    for (int i = 0; i < container->ComponentCount(); ++i)
        if (onComponent) onComponent(container->Components(i));
}
