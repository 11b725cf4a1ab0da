#pragma once

#include <QRect>
#include <QSize>

#include "widgetryexport.h"
#include "zuvideoviewer.h"

// A viewer with a focus rectangle over the picture (a crop area or a
// watermark's place), held in logical pixels (those of the source video or of
// the watermark area), inclusive of right and bottom. The user moves it by
// dragging inside and resizes it by dragging an edge or a corner; each
// change the user makes emits focusRectChanged. The on...Changed slots set it
// from the program and emit nothing; they may adjust the request to stay
// inside the video, above the minimum size and at a kept aspect.
class WIDGETRY_EXPORT ZuVideoOperationViewer : public ZuVideoViewer
{
    Q_OBJECT

public:
    explicit ZuVideoOperationViewer(QWidget* parent = nullptr);

    // The display size of the view for a video of that size and aspect.
    QSize calcVideoHintEx(const QSize& video, int aspectNumerator, int aspectDenominator) const;

    // 1 keeps the view at its hint; 2 lets the view follow the widget's size.
    void setResizeMode(int mode);
    int resizeMode() const;

    void setLogicVideo(const QSize& video, const QRect& focus, const QSize& minimumFocus);
    QSize logicVideo() const;
    QRect focusRect() const;

    // Keep the focus at w:h, counted in logical pixels or in view pixels.
    // The rectangle is brought to the ratio at once; init says this is the
    // set-up of a new view, which reports nothing.
    void setFocusZoneKeepAspectRatioByLogic(bool keep, int width, int height, bool init);
    void setFocusZoneKeepAspectRatioByView(bool keep, int width, int height, bool init);

    void setShowFocusZone(bool show);
    bool isShowFocusZone() const;
    // Darkens the picture outside the focus.
    void setMaskUnfocusZone(bool mask);

public slots:
    void onFocusLeftChanged(int left);
    void onFocusTopChanged(int top);
    void onFocusWidthChanged(int width);
    void onFocusHeightChanged(int height);

signals:
    void focusRectChanged(const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum Edge {
        NoEdge = 0,
        LeftEdge = 1,
        RightEdge = 2,
        TopEdge = 4,
        BottomEdge = 8,
        Inside = 16
    };

    QRectF toView(const QRect& logical) const;
    int edgesAt(const QPointF& point) const;
    QRect dragged(const QPointF& viewDelta) const;
    // The rectangle at the kept ratio. widthLeads: the width decides the
    // height; the anchors name the edges that stay put.
    QRect withKeptRatio(const QRect& rect, bool widthLeads, bool anchorRight, bool anchorBottom) const;
    void keepRatio(bool keep, double ratio, bool init);
    void moveFocus(int left, int top);
    void resizeFocus(int width, int height, bool widthLeads);
    void updateCursor(int edges);

    QSize m_logic;
    QRect m_focus;
    QSize m_minimum = QSize(1, 1);
    int m_resizeMode = 2;
    bool m_showFocus = true;
    bool m_mask = true;
    bool m_keep = false;
    double m_ratio = 1.0;
    int m_dragEdges = NoEdge;
    QPointF m_pressPoint;
    QRect m_pressRect;
};
