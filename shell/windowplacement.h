#pragma once

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class ZuMainWindow;

// Default main-window size when no position was stored.
int defaultMainWindowWidth(int productType);
constexpr int kDefaultMainWindowHeight = 700;

// The size a first start opens at: the base size grown to most of the work
// area (four fifths of its width, nearly all its height) without passing a
// comfortable maximum; never smaller than the base.
QSize roomyDefaultSize(const QSize& base, const QRect& workArea);

// Where a window with the given geometry goes so that it starts inside the
// work area: a negative x or y snaps to the area's left or top edge, and a
// window reaching past the right or bottom edge is moved back onto it.
QPoint placeInsideWorkArea(const QRect& window, const QRect& workArea);

// Restores the frame's stored geometry (or the default size, centred) and
// keeps it inside its screen's work area. Works on the client geometry only,
// the kind saveGeometry()/restoreGeometry() store, so that a window manager's
// frame does not shift the window on every start.
void placeMainWindow(ZuMainWindow& frame, int width, int height);

// The product's icon in every size the skin draws it.
QIcon productIcon();

// The frame carries the product's name and icon; its content keeps its own title.
// Passing the application's icon shares its pictures, which are then read once.
void showProductIdentity(ZuMainWindow& frame, const QIcon& icon = productIcon());

// The About icon is hidden when the product parameter is a non-empty text
// that reads as the integer 0 (any non-number reads as 0).
bool aboutIconHiddenByProduct(const QString& parameter);
