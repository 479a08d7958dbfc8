#pragma once
// What the window geometry store needs of forms and of the screen, before the
// GUI layer gives them windows: a form's outer rectangle, window state and
// placement, and the desktop's rectangle.
#include <cstdint>

#include "platform/vcl/core/typinfo.h"

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
extern const TEnumInfo TWindowStateInfo;

// A rectangle in pixels; the right and bottom edges lie outside it.
struct TRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

struct TPoint {
    int32_t X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TSize {
    int32_t cx = 0, cy = 0;
    bool operator==(const TSize&) const = default;
};

// How a window is shown (the show commands of a window placement).
constexpr uint32_t SW_SHOWNORMAL = 1;
constexpr uint32_t SW_SHOWMINIMIZED = 2;
constexpr uint32_t SW_SHOWMAXIMIZED = 3;

// A window's placement: how it is shown and the rectangle it has when shown
// normally (restored).
struct TWindowPlacement {
    uint32_t showCmd = SW_SHOWNORMAL;
    TRect rcNormalPosition;
};

// The geometry of a form, in screen pixels. The GUI layer's forms implement
// it.
class TFormGeometry {
public:
    virtual ~TFormGeometry() = default;
    virtual int32_t GetLeft() const = 0;
    virtual int32_t GetTop() const = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual void SetLeft(int32_t value) = 0;
    virtual void SetTop(int32_t value) = 0;
    virtual void SetWidth(int32_t value) = 0;
    virtual void SetHeight(int32_t value) = 0;
    virtual TWindowState GetWindowState() const = 0;
    virtual void SetWindowState(TWindowState state) = 0;
    // The window's placement; false when the window has none (no handle).
    virtual bool GetWindowPlacement(TWindowPlacement& placement) const = 0;
};

// The screen: the rectangle that bounds all monitors.
class TScreen {
public:
    virtual ~TScreen() = default;
    // Here a fixed desktop of 1920 x 1080 pixels at 0, 0; the GUI layer puts
    // a screen that asks its monitors in its place.
    virtual TRect DesktopRect() const { return TRect{0, 0, 1920, 1080}; }
};

// The screen in use (never null); SetScreen(nullptr) restores the fixed one.
TScreen* Screen();
void SetScreen(TScreen* screen);
