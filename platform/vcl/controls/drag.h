#pragma once
// Dragging one control onto another inside the program: the drag manager
// behind TControl's BeginDrag, EndDrag, DragMode, DragCursor and the drag
// events (the members are declared in control.h, made in drag.cpp).
//
// - A drag begins with BeginDrag on the control to drag (the source), or,
//   with DragMode dmAutomatic, with a left press on it: that press starts
//   the drag at once and does not reach the control (no OnMouseDown; the
//   focus follows the click as for any control). BeginDrag(false,
//   threshold) waits until the mouse has moved threshold pixels (5 when not
//   given) with the button held; a release before that ends the drag
//   unmoved, and the release goes on to the control as usual.
// - OnStartDrag is raised first; its handler may hand a drag object of its
//   own, which the targets then see as the source (not owned: it must live
//   until OnEndDrag); otherwise the source control is the source.
// - While the drag moves, the control under the mouse (the first enabled
//   one, going up from the widget there) is the target: it hears OnDragOver
//   with dsDragEnter when the mouse comes onto it, dsDragMove while it moves
//   on it, and dsDragLeave when the mouse goes to another control, at the
//   drop and when the drag is cancelled. The point is in the target's
//   client coordinates. Accept starts false without a handler, true with
//   one; the handler answers whether a drop there would be taken.
// - While over a control that accepts, the mouse shows the source's
//   DragCursor (crDrag by default), elsewhere crNoDrop.
// - The left button's release drops: the target is asked a last time
//   (dsDragLeave, at the release point); when it accepts it hears
//   OnDragDrop. Esc, a right button press or EndDrag(false) cancel: the
//   target hears dsDragLeave only (its answer does not count).
// - The source hears OnEndDrag last, always: with the target and the drop
//   point in the target's coordinates when a target took the drop, else
//   with no target and 0, 0.
// - One drag at a time; a control that ends during the drag drops out of it
//   (an ended source: the drag ends with nothing raised on it).
#include "platform/vcl/core/classes.h"

#include <functional>

enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// What a start-drag handler may hand as the thing dragged.
class TDragObject : public TObject {
public:
    ~TDragObject() override = default;
};

// The drag begins on sender; a handler may set dragObject.
using TStartDragEvent = std::function<void(TObject* sender, TDragObject*& dragObject)>;
// The drag is over sender at x, y (its client coordinates); accept answers.
using TDragOverEvent = std::function<void(TObject* sender, TObject* source, int x, int y,
                                          TDragState state, bool& accept)>;
// The source was dropped on sender at x, y.
using TDragDropEvent = std::function<void(TObject* sender, TObject* source, int x, int y)>;
// The drag of sender has ended: on target at x, y, or (no target) refused
// or cancelled.
using TEndDragEvent = std::function<void(TObject* sender, TObject* target, int x, int y)>;

// The distance the mouse moves before a waiting drag begins, in pixels.
constexpr int DragThreshold = 5;
