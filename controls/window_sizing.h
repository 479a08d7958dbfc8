#pragma once
// True while a form of the control library is being moved or sized (from the
// window system's enter-size-move to its exit-size-move); the painted
// controls then skip painting their background, so that dragging a frame
// stays smooth. The size form sets and clears it; GUI thread only.
inline bool is_window_sizing = false;
