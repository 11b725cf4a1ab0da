#pragma once

#include <QColor>
#include <QHeaderView>

class FfVideoView;

// The video list's header: the check-box section carries a tri-state box in
// front of its text that checks or unchecks every row, and follows the
// check state of the whole list. Only the list view creates it.
class FfCheckBoxHeaderView : public QHeaderView
{
    Q_OBJECT
    Q_PROPERTY(QColor sectionFontColor READ sectionFontColor WRITE setSectionFontColor)

public:
    explicit FfCheckBoxHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~FfCheckBoxHeaderView() override;

    // 0 unchecked, 1 partially checked, 2 checked.
    int checkState() const { return m_checkState; }
    void setCheckState(int state);
    int checkSection() const { return m_checkSection; }
    void setCheckSection(int section);
    void setVideoView(FfVideoView* view) { m_view = view; }

    QColor sectionFontColor() const { return m_sectionFontColor; }
    void setSectionFontColor(const QColor& color) { m_sectionFontColor = color; }

    // Where the box sits in a section's rectangle, and the width it adds.
    QRect checkBoxRect(const QRect& section) const;
    int checkBoxExtent(const QRect& section) const;

signals:
    void checkStateChanged(int state);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool hasCheckSection() const;
    QRect checkSectionHitRect() const;

    int m_checkState = 0;
    int m_checkSection = -1;
    bool m_pressed = false;
    FfVideoView* m_view = nullptr;
    QColor m_sectionFontColor = QColor(Qt::black);
};
