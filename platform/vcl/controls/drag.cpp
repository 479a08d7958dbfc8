/*
 * Runs drag and drop between controls and sends its steps to the controls' drag hooks. BeginDrag
 * hands the control to one shared manager, which filters the application's events until the drag
 * ends. Mouse moves past the threshold go through moveTo, which finds the control under the mouse,
 * sends it DragOver and sets the cursor by its answer. Releasing the left button, a right press,
 * Esc or EndDrag leads to done, which clears the manager's state first and then calls DragOver,
 * DragDrop and DoEndDrag as they apply. Handlers may end controls or the drag itself, so widgets
 * are held in QPointers and tested again after handler calls.
 */
#include "platform/vcl/controls/drag.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <cstdlib>

#include "platform/vcl/controls/control.h"
#include "platform/vcl/messages/messages.h"

namespace {

// The drag under way: it watches every mouse and key event of the program
// while it lasts.
class DragManager : public QObject {
public:
    static DragManager& instance() {
        static DragManager manager;
        return manager;
    }

    bool active() const { return active_; }
    // True from BeginDrag on, even while the mouse is still within the threshold.
    bool dragging(const TControl* control) const {
        return active_ && source_ && TControl::FromWidget(source_) == control;
    }

    void begin(TControl* source, bool immediate, int threshold) {
        // One drag at a time: a BeginDrag during another drag does nothing.
        if (active_ || !source->Widget()) return;
        active_ = true;
        moving_ = false;
        source_ = source->Widget();
        target_ = nullptr;
        dragObject_ = nullptr;
        accepted_ = false;
        threshold_ = threshold < 0 ? DragThreshold : threshold;
        start_ = last_ = QCursor::pos();
        // The state is set and the filter installed before DoStartDrag, so a handler that calls
        // EndDrag there already finds a drag to end.
        qApp->installEventFilter(this);
        TDragObject* object = nullptr;
        Guarded("TControl.DoStartDrag", [&] { source->DoStartDrag(object); });
        dragObject_ = object;
        if (!alive()) return;
        if (immediate) {
            moving_ = true;
            moveTo(last_);
        }
    }

    // Ends the drag: dropped at the last point, or cancelled.
    void done(bool drop) {
        if (!active_) return;
        // Copies what the handlers below need, because finish clears it. With active_ already off
        // while they run, an EndDrag from one of them does nothing.
        TControl* source = TControl::FromWidget(source_);
        TControl* target = TControl::FromWidget(target_);
        QPointer<QWidget> targetWidget = target_;
        TObject* sourceObject = source;
        if (source && dragObject_) sourceObject = dragObject_;
        const bool moved = moving_;
        const QPoint point = last_;
        finish();
        if (!source) return; // the source has ended: nobody to tell
        QPointer<QWidget> sourceWidget = source->Widget();
        bool accepted = false;
        TPoint at{0, 0};
        if (target) {
            const TPoint p = target->ScreenToClient(TPoint{point.x(), point.y()});
            bool accept = false;
            // The target's answer to this leave call decides the drop; accepted_, the answer to
            // the last move, only chose the cursor.
            Guarded("TControl.DragOver",
                    [&] { target->DragOver(sourceObject, p.X, p.Y, dsDragLeave, accept); });
            // A drop also needs a drag past its threshold and both widgets still there, as the
            // DragOver handler may have ended either control.
            if (drop && moved && accept && targetWidget && sourceWidget) {
                Guarded("TControl.DragDrop", [&] { target->DragDrop(sourceObject, p.X, p.Y); });
                accepted = true;
                at = p;
            }
        }
        if (!sourceWidget) return;
        // A cancelled or refused drag, or a target that ended during DragDrop, reports a null
        // target at 0, 0.
        TObject* endTarget = accepted && targetWidget ? target : nullptr;
        if (!endTarget) at = TPoint{0, 0};
        Guarded("TControl.DoEndDrag", [&] { source->DoEndDrag(endTarget, at.X, at.Y); });
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (!active_) return false;
        if (!alive()) return false;
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (!moving_) {
                const QPoint d = global - start_;
                // Either axis is enough: with a threshold of 5, a move of 4, 4 stays with the
                // control, while 5, 0 starts the drag.
                if (std::abs(d.x()) < threshold_ && std::abs(d.y()) < threshold_) return false;
                moving_ = true;
            }
            moveTo(global);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Other buttons are kept from the widgets only once the drag is moving.
            if (e->button() != Qt::LeftButton) return moving_;
            const QPoint global = e->globalPosition().toPoint();
            if (!moving_) {
                // Released before the drag moved: no drag, the release is
                // the control's.
                done(false);
                return false;
            }
            // Brings the target up to date with the release point. A handler called in moveTo may
            // end the drag, hence the test of active_ after it.
            if (global != last_) moveTo(global);
            if (active_) done(true);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return moving_;
            done(false);
            return true;
        case QEvent::ShortcutOverride:
            // Esc is the drag's, before any shortcut of the window.
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
            // Accepting the override makes Qt deliver Esc as an ordinary key press, which the next
            // case turns into a cancel.
            event->accept();
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
            done(false);
            return true;
        default:
            return false;
        }
    }

private:
    // The source has ended: the drag ends without a word.
    bool alive() {
        // source_ is also null after a handler has ended the drag through done, so callers stop in
        // that case too; running finish again then changes nothing.
        if (source_) return true;
        finish();
        return false;
    }

    void finish() {
        active_ = false;
        moving_ = false;
        source_ = nullptr;
        target_ = nullptr;
        dragObject_ = nullptr;
        qApp->removeEventFilter(this);
        // Taken back only when moveTo set one, so that cursors others have put on Qt's override
        // stack stay.
        if (cursorShown_) QApplication::restoreOverrideCursor();
        cursorShown_ = false;
    }

    // The enabled control at a point of the screen, going up from the widget
    // there; null outside the program's windows.
    static TControl* controlAt(const QPoint& global) {
        // Widgets that belong to no control, such as a scroll area's viewport, and disabled ones
        // are passed over in favour of their parents.
        for (QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget())
            if (TControl* c = TControl::FromWidget(w); c && w->isEnabled()) return c;
        return nullptr;
    }

    void moveTo(const QPoint& global) {
        last_ = global;
        TControl* source = TControl::FromWidget(source_);
        TObject* sourceObject = source;
        if (dragObject_) sourceObject = dragObject_;
        TControl* now = controlAt(global);
        TControl* before = TControl::FromWidget(target_);
        if (before && before != now) {
            const TPoint p = before->ScreenToClient(TPoint{global.x(), global.y()});
            bool ignored = false;
            Guarded("TControl.DragOver",
                    [&] { before->DragOver(sourceObject, p.X, p.Y, dsDragLeave, ignored); });
            if (!alive()) return;
        }
        // A handler may have ended the control under the mouse.
        now = controlAt(global);
        bool accept = false;
        if (now) {
            // Enter for the first point over a control, move after that. target_ is tested as well
            // because the leave handler may have ended the old target, leaving before stale.
            const TDragState state = now == before && target_ ? dsDragMove : dsDragEnter;
            target_ = now->Widget();
            const TPoint p = now->ScreenToClient(TPoint{global.x(), global.y()});
            Guarded("TControl.DragOver",
                    [&] { now->DragOver(sourceObject, p.X, p.Y, state, accept); });
            if (!alive()) return;
        } else {
            target_ = nullptr;
        }
        accepted_ = accept;
        // The source can be used here without a null test because alive was checked after each
        // handler call above.
        const QCursor cursor(
            QtCursorShape(accepted_ ? TControl::FromWidget(source_)->DragCursor : crNoDrop));
        // Changing the cursor in place keeps a single entry on the override stack, matching the
        // single restore in finish.
        if (cursorShown_) {
            QApplication::changeOverrideCursor(cursor);
        } else {
            QApplication::setOverrideCursor(cursor);
            cursorShown_ = true;
        }
    }

    bool active_ = false;
    bool moving_ = false; // past the threshold
    bool accepted_ = false;
    bool cursorShown_ = false;
    int threshold_ = DragThreshold;
    QPointer<QWidget> source_, target_;
    // Not owned: the manager only forgets it when the drag ends.
    TDragObject* dragObject_ = nullptr;
    QPoint start_, last_;
};

} // namespace

void TControl::BeginDrag(bool immediate, int threshold) {
    DragManager::instance().begin(this, immediate, threshold);
}

void TControl::EndDrag(bool drop) {
    // Only the control being dragged can end the drag; for others the call does nothing.
    if (Dragging()) DragManager::instance().done(drop);
}

bool TControl::Dragging() const {
    return DragManager::instance().dragging(this);
}

void TControl::DoStartDrag(TDragObject*& dragObject) {
    // An object the handler puts in dragObject is passed to the targets as the source in place of
    // the control.
    if (OnStartDrag) OnStartDrag(this, dragObject);
}

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    accept = false;
    if (!OnDragOver) return;
    // With a handler the answer starts as yes, so a handler that leaves accept alone takes the
    // drag; without one the control refuses.
    accept = true;
    OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y) {
    if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
    if (OnEndDrag) OnEndDrag(this, target, x, y);
}
