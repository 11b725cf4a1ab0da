#pragma once

#include "widgetryexport.h"
#include "zuslider.h"

// A position bar with two trim marks, start and end. The marks never cross:
// the end stays at least the gap given with setTrimStartEnd after the start.
// Dragging a mark emits trimStartChanged / trimEndChanged; the program moves
// them with the on...Changed slots, which emit nothing.
class WIDGETRY_EXPORT ZuTrimSeekingBar : public ZuSlider
{
    Q_OBJECT

public:
    explicit ZuTrimSeekingBar(QWidget* parent = nullptr);
    explicit ZuTrimSeekingBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // minimumGap: the least distance between the marks (at least 0).
    void setTrimStartEnd(int start, int end, int minimumGap);
    int trimStart() const;
    int trimEnd() const;

public slots:
    void onTrimStartChanged(int start);
    void onTrimEndChanged(int end);
    void onTrimLengthChanged(int length);

signals:
    void trimStartChanged(int start);
    void trimEndChanged(int end);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum Mark {
        NoMark,
        StartMark,
        EndMark
    };

    int boundStart(int start) const;
    int boundEnd(int end) const;
    void keepMarksInRange();
    Mark markAt(const QPoint& point) const;

    int m_start = 0;
    int m_end = 0;
    int m_gap = 1;
    Mark m_dragged = NoMark;
};
