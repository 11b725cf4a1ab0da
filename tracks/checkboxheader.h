#pragma once

#include <QHeaderView>

// A horizontal table header with a tri-state check box in the first section.
// A click on the box toggles between all checked and none checked; the
// owner turns the signal into check-all / uncheck-all and feeds the count of
// checked rows back through setCheckState, which never signals.
class CheckBoxHeader : public QHeaderView
{
    Q_OBJECT

public:
    CheckBoxHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

    // 0 unchecked, 1 partly checked, 2 checked.
    int checkState() const;
    void setCheckState(int state);
    bool isCheckBoxEnabled() const;
    void setCheckBoxEnabled(bool enabled);
    // The box for that many checked rows of a list: checked when all are,
    // partly checked when some are.
    void showCheckedCount(int checked, int total, bool enabled);

    // The box's rectangle in viewport coordinates.
    QRect checkBoxRect() const;

signals:
    void checkStateChanged(Qt::CheckState state);

public slots:
    void onColumnPressed(int section);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStyle* headerStyle() const;

    int m_checkState;
    bool m_checkBoxEnabled;
    int m_pressedSection;
    int m_checkSection;
    bool m_mouseDownInBox;
};
