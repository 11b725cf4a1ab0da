/*
 * Keeps a focus rectangle in logical pixels, draws it over the video and lets the user drag it. A
 * press records the grabbed edges, the point and the rectangle; moves then compute a new rectangle
 * from that record through dragged, and changes are emitted. Program changes go through moveFocus
 * and resizeFocus without a signal. withKeptRatio is the shared step that fits a resized rectangle
 * to the kept ratio and the video. toView and dragged convert between logical and widget pixels
 * through videoRect, so the mapping follows the current view.
 */
#include "zuvideooperationviewer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Reach of an edge in view pixels, to both sides of it, so it feels the same at any video size.
constexpr double kGrip = 5.0;

}  // namespace

ZuVideoOperationViewer::ZuVideoOperationViewer(QWidget* parent)
    : ZuVideoViewer(parent)
{
    // Without tracking, moves arrive only while a button is down and the cursor could not change
    // on hover.
    setMouseTracking(true);
}

QSize ZuVideoOperationViewer::calcVideoHintEx(const QSize& video, int aspectNumerator, int aspectDenominator) const
{
    return calcVideoHint(video, aspectNumerator, aspectDenominator);
}

void ZuVideoOperationViewer::setResizeMode(int mode)
{
    m_resizeMode = mode;
}

int ZuVideoOperationViewer::resizeMode() const
{
    return m_resizeMode;
}

// The minimum is clamped to the video first, so the whole picture can satisfy it. A focus that is
// too small once cut to the video is replaced by the whole: in 640x480 with minimum 100x100, a
// 100x100 focus at (600, 400) is cut to 40x80 and becomes 640x480. A kept ratio is not applied
// here.
void ZuVideoOperationViewer::setLogicVideo(const QSize& video, const QRect& focus, const QSize& minimumFocus)
{
    m_logic = video;
    m_minimum = QSize(qBound(1, minimumFocus.width(), qMax(1, video.width())),
                      qBound(1, minimumFocus.height(), qMax(1, video.height())));
    const QRect whole(QPoint(0, 0), video);
    m_focus = focus.intersected(whole);
    if (m_focus.width() < m_minimum.width() || m_focus.height() < m_minimum.height())
        m_focus = whole;
    update();
}

QSize ZuVideoOperationViewer::logicVideo() const
{
    return m_logic;
}

QRect ZuVideoOperationViewer::focusRect() const
{
    return m_focus;
}

void ZuVideoOperationViewer::setShowFocusZone(bool show)
{
    m_showFocus = show;
    update();
}

bool ZuVideoOperationViewer::isShowFocusZone() const
{
    return m_showFocus;
}

void ZuVideoOperationViewer::setMaskUnfocusZone(bool mask)
{
    m_mask = mask;
    update();
}

// Derives one side from the other, then shrinks both to the room between the anchored edges and
// the video's border. At 16:9 in 640x480, a rectangle 320 wide with its top at 330 wants height
// 180 but has room for 150, so it becomes 267x150. Without a kept ratio the rectangle comes back
// unchanged.
QRect ZuVideoOperationViewer::withKeptRatio(const QRect& rect, bool widthLeads, bool anchorRight,
                                            bool anchorBottom) const
{
    if (!m_keep || m_logic.isEmpty())
        return rect;
    int width = rect.width();
    int height = rect.height();
    // QRect's right is inclusive, so with the right edge anchored the room back to column 0 is
    // right + 1.
    const int roomWidth = anchorRight ? rect.right() + 1 : m_logic.width() - rect.left();
    const int roomHeight = anchorBottom ? rect.bottom() + 1 : m_logic.height() - rect.top();
    if (widthLeads)
        height = int(std::lround(width / m_ratio));
    else
        width = int(std::lround(height * m_ratio));
    // Too big for the room left: the other side gives way.
    if (height > roomHeight) {
        height = roomHeight;
        width = int(std::lround(height * m_ratio));
    }
    // Tested after the height; shrinking the width only lowers the height, so the height still
    // fits.
    if (width > roomWidth) {
        width = roomWidth;
        height = int(std::lround(width / m_ratio));
    }
    // The minimum is applied after the ratio, so it takes precedence where the two disagree.
    width = qMax(width, m_minimum.width());
    height = qMax(height, m_minimum.height());
    QRect result = rect;
    // The + 1 again comes from the inclusive edge: right 99 and width 50 give left 50.
    if (anchorRight)
        result.setLeft(rect.right() - width + 1);
    else
        result.setWidth(width);
    if (anchorBottom)
        result.setTop(rect.bottom() - height + 1);
    else
        result.setHeight(height);
    return result.intersected(QRect(QPoint(0, 0), m_logic));
}

void ZuVideoOperationViewer::keepRatio(bool keep, double ratio, bool init)
{
    // A ratio of 0 or less turns keeping off; m_ratio then rests at 1, so it is never a zero
    // divisor.
    m_keep = keep && ratio > 0.0;
    m_ratio = m_keep ? ratio : 1.0;
    if (!m_keep || m_focus.isEmpty())
        return;
    const QRect before = m_focus;
    // The width leads and the top left corner stays, so the height changes unless room or minimum
    // forces the width too.
    m_focus = withKeptRatio(m_focus, true, false, false);
    update();
    if (!init && m_focus != before)
        emit focusRectChanged(m_focus);
}

void ZuVideoOperationViewer::setFocusZoneKeepAspectRatioByLogic(bool keep, int width, int height, bool init)
{
    keepRatio(keep && width > 0 && height > 0, height > 0 ? double(width) / height : 0.0, init);
}

void ZuVideoOperationViewer::setFocusZoneKeepAspectRatioByView(bool keep, int width, int height, bool init)
{
    double ratio = height > 0 ? double(width) / height : 0.0;
    // A view ratio in logical pixels: undo the view's stretch of each axis.
    const QRect view = videoRect();
    if (!m_logic.isEmpty() && !view.isEmpty()) {
        const double scaleX = double(view.width()) / m_logic.width();
        const double scaleY = double(view.height()) / m_logic.height();
        // If 640x480 is shown at 320x480, the scales are 0.5 and 1, so 1:1 on screen becomes 2 in
        // logical pixels: 200x100 is drawn as 100x100. The result is stored once; after the view's
        // shape changes, this has to be called again to hold the ratio on screen.
        ratio *= scaleY / scaleX;
    }
    keepRatio(keep && width > 0 && height > 0, ratio, init);
}

void ZuVideoOperationViewer::moveFocus(int left, int top)
{
    if (m_logic.isEmpty())
        return;
    // Only the position is limited and the size stays: a focus 200 wide in a video of 640 can go
    // no further right than 440.
    m_focus.moveTo(qBound(0, left, m_logic.width() - m_focus.width()),
                   qBound(0, top, m_logic.height() - m_focus.height()));
    update();
}

void ZuVideoOperationViewer::resizeFocus(int width, int height, bool widthLeads)
{
    if (m_logic.isEmpty())
        return;
    QRect rect = m_focus;
    // The top left corner stays, so the sides are limited by the room to its right and below it.
    rect.setWidth(qBound(m_minimum.width(), width, m_logic.width() - rect.left()));
    rect.setHeight(qBound(m_minimum.height(), height, m_logic.height() - rect.top()));
    m_focus = withKeptRatio(rect, widthLeads, false, false);
    update();
}

void ZuVideoOperationViewer::onFocusLeftChanged(int left)
{
    moveFocus(left, m_focus.top());
}

void ZuVideoOperationViewer::onFocusTopChanged(int top)
{
    moveFocus(m_focus.left(), top);
}

void ZuVideoOperationViewer::onFocusWidthChanged(int width)
{
    // The current height is passed along and stays only when no ratio is kept; otherwise it is
    // derived from the width.
    resizeFocus(width, m_focus.height(), true);
}

void ZuVideoOperationViewer::onFocusHeightChanged(int height)
{
    resizeFocus(m_focus.width(), height, false);
}

// Each axis has its own scale because the view may stretch the video. Using the width rather than
// the inclusive right edge makes the result cover the last logical pixel in full.
QRectF ZuVideoOperationViewer::toView(const QRect& logical) const
{
    const QRect view = videoRect();
    if (m_logic.isEmpty())
        return QRectF();
    const double scaleX = double(view.width()) / m_logic.width();
    const double scaleY = double(view.height()) / m_logic.height();
    return QRectF(view.x() + logical.x() * scaleX, view.y() + logical.y() * scaleY, logical.width() * scaleX,
                  logical.height() * scaleY);
}

// Returns edge flags that may combine into a corner, or Inside on its own. For a focus drawn from
// x 100 to 200, x from 95 to 105 hits the left edge and 195 to 205 the right. Left and top are
// tested first, so they win when a small focus has both edges within reach.
int ZuVideoOperationViewer::edgesAt(const QPointF& point) const
{
    if (!m_showFocus || m_logic.isEmpty())
        return NoEdge;
    const QRectF rect = toView(m_focus);
    if (!rect.adjusted(-kGrip, -kGrip, kGrip, kGrip).contains(point))
        return NoEdge;
    int edges = NoEdge;
    if (qAbs(point.x() - rect.left()) <= kGrip)
        edges |= LeftEdge;
    else if (qAbs(point.x() - rect.right()) <= kGrip)
        edges |= RightEdge;
    if (qAbs(point.y() - rect.top()) <= kGrip)
        edges |= TopEdge;
    else if (qAbs(point.y() - rect.bottom()) <= kGrip)
        edges |= BottomEdge;
    return edges == NoEdge ? int(Inside) : edges;
}

// Works from the rectangle at the press and the whole distance since then, not from the last move,
// so rounding does not add up and an edge pushed past its limit waits for the pointer to return.
// With 1280 logical pixels shown in 640, a drag of 10 moves it by 20.
QRect ZuVideoOperationViewer::dragged(const QPointF& viewDelta) const
{
    const QRect view = videoRect();
    const int dx = int(std::lround(viewDelta.x() * m_logic.width() / qMax(1, view.width())));
    const int dy = int(std::lround(viewDelta.y() * m_logic.height() / qMax(1, view.height())));
    QRect rect = m_pressRect;
    if (m_dragEdges == Inside) {
        rect.moveLeft(qBound(0, rect.left() + dx, m_logic.width() - rect.width()));
        rect.moveTop(qBound(0, rect.top() + dy, m_logic.height() - rect.height()));
        return rect;
    }
    // Each edge stops where the minimum size is left: with right 199 and minimum width 50, the
    // left edge goes no further than 150.
    if (m_dragEdges & LeftEdge)
        rect.setLeft(qBound(0, rect.left() + dx, rect.right() - m_minimum.width() + 1));
    if (m_dragEdges & RightEdge)
        rect.setRight(qBound(rect.left() + m_minimum.width() - 1, rect.right() + dx, m_logic.width() - 1));
    if (m_dragEdges & TopEdge)
        rect.setTop(qBound(0, rect.top() + dy, rect.bottom() - m_minimum.height() + 1));
    if (m_dragEdges & BottomEdge)
        rect.setBottom(qBound(rect.top() + m_minimum.height() - 1, rect.bottom() + dy, m_logic.height() - 1));
    // At a corner the width leads; the height leads only when the top or bottom edge is dragged
    // alone.
    const bool widthLeads = (m_dragEdges & (LeftEdge | RightEdge)) != 0;
    // The side opposite the dragged one is the anchor, so pulling the left edge keeps the right
    // one in place.
    return withKeptRatio(rect, widthLeads, (m_dragEdges & LeftEdge) != 0, (m_dragEdges & TopEdge) != 0);
}

void ZuVideoOperationViewer::updateCursor(int edges)
{
    // Corners are tested before single edges, since a corner's flags would also match the edge
    // tests.
    const bool diagonalDown = (edges & LeftEdge && edges & TopEdge) || (edges & RightEdge && edges & BottomEdge);
    const bool diagonalUp = (edges & RightEdge && edges & TopEdge) || (edges & LeftEdge && edges & BottomEdge);
    if (edges == Inside)
        setCursor(Qt::SizeAllCursor);
    else if (diagonalDown)
        setCursor(Qt::SizeFDiagCursor);
    else if (diagonalUp)
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (LeftEdge | RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges & (TopEdge | BottomEdge))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

void ZuVideoOperationViewer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        ZuVideoViewer::mousePressEvent(event);
        return;
    }
    // A press away from the focus gives NoEdge, and the moves after it only update the cursor.
    m_dragEdges = edgesAt(event->position());
    m_pressPoint = event->position();
    m_pressRect = m_focus;
    event->accept();
}

void ZuVideoOperationViewer::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragEdges == NoEdge) {
        updateCursor(edgesAt(event->position()));
        ZuVideoViewer::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QRect rect = dragged(event->position() - m_pressPoint);
    // Moves too small for one logical pixel, or held at a limit, emit nothing.
    if (rect == m_focus)
        return;
    m_focus = rect;
    update();
    emit focusRectChanged(m_focus);
}

void ZuVideoOperationViewer::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragEdges = NoEdge;
    ZuVideoViewer::mouseReleaseEvent(event);
}

void ZuVideoOperationViewer::paintEvent(QPaintEvent* event)
{
    ZuVideoViewer::paintEvent(event);
    if (!m_showFocus || m_logic.isEmpty())
        return;
    QPainter painter(this);
    const QRectF focus = toView(m_focus);
    // QPainterPath fills odd-even by default, so the focus lying inside the video rectangle
    // becomes a hole and only the rest is darkened.
    if (m_mask) {
        QPainterPath outside;
        outside.addRect(videoRect());
        outside.addRect(focus);
        painter.fillPath(outside, QColor(0, 0, 0, 128));
    }
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    // A one-pixel pen draws one pixel beyond the given size, so the outline is shortened to stay
    // on the focus.
    painter.drawRect(focus.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The 4x4 handles are centred on the corners, so half of each lies outside the focus.
    for (const QPointF& corner : {focus.topLeft(), focus.topRight(), focus.bottomLeft(), focus.bottomRight()})
        painter.drawRect(QRectF(corner - QPointF(2, 2), QSizeF(4, 4)));
}
