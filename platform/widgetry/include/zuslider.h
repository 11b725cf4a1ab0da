#pragma once

#include <QSlider>

#include "widgetryexport.h"

// A slider that jumps to where it is clicked and follows the drag from
// there. Every change the user makes (mouse, keys, wheel) emits
// actionTriggered and then userValueChanged; a value set by the program
// emits neither, so listeners can tell a user's seek from a progress report.
class WIDGETRY_EXPORT ZuSlider : public QSlider
{
    Q_OBJECT

public:
    explicit ZuSlider(QWidget* parent = nullptr);
    explicit ZuSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The value under a point of the widget, and the pixel of a value along
    // the groove (x for horizontal, y for vertical).
    int valueAtPosition(const QPoint& point) const;
    int pixelOfValue(int value) const;

signals:
    void userValueChanged(int value);

protected:
    // Where a user's move may go; subclasses narrow it.
    virtual int boundUserValue(int value) const;
    // Whether a press at that value starts a move at all.
    virtual bool acceptsPressAt(int value) const;
    // Moves the position as the user does: actionTriggered, then the value.
    void moveByUser(int value);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void onActionTriggered(int action);
    void onValueChanged(int value);
    void grooveSpan(int& start, int& span) const;
    bool isUpsideDown() const;

    bool m_userAction = false;
    bool m_dragging = false;
};
