#pragma once
// Walking a window's controls and components, as the windows' localisation
// pass does: each child control of the container in order, and right after a
// windowed child that child's own walk (depth first); then each component the
// container owns, in order. A null container is not walked. The callbacks may
// change captions, hints and list items, but not add or remove controls.
#include <functional>

#include "platform/vcl/controls/control.h"

void WalkControls(TWinControl* container, const std::function<void(TControl*)>& onControl,
                  const std::function<void(TComponent*)>& onComponent);
