/*
 * Draws a check box and the column name in one section of a header and toggles the box by mouse.
 * Painting and hit testing both take the box from checkBoxRect(), so the spot that reacts is the
 * one that is drawn. A press on the box only arms it; the release decides and goes through
 * setCheckState(), which repaints and emits checkStateChanged(). The same setter serves code that
 * reports the state of the list back to the header.
 */
#include "ffcheckboxheaderview.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "ffvideomodel.h"
#include "ffvideoview.h"

FfCheckBoxHeaderView::FfCheckBoxHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
    setMouseTracking(true);
}

FfCheckBoxHeaderView::~FfCheckBoxHeaderView() = default;

void FfCheckBoxHeaderView::setCheckState(int state)
{
    // An unchanged state emits nothing, which stops a listener that sets the same state back from
    // looping.
    if (state == m_checkState)
        return;
    m_checkState = state;
    viewport()->update();
    emit checkStateChanged(state);
}

void FfCheckBoxHeaderView::setCheckSection(int section)
{
    if (section == m_checkSection)
        return;
    m_checkSection = section;
    viewport()->update();
}

QRect FfCheckBoxHeaderView::checkBoxRect(const QRect& section) const
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = section;
    QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // A style that puts the indicator right at the section's edge gets it moved inwards: with a
    // focus margin of 2, a section starting at 100 has its box at 103.
    if (box.left() == section.left())
        box.translate(style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1, 0);
    return box;
}

int FfCheckBoxHeaderView::checkBoxExtent(const QRect& section) const
{
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this);
    // Leaves a margin and one pixel on both sides of the box: 16 wide with a margin of 2 gives 16
    // + 4 + 2 = 22.
    return checkBoxRect(section).width() + 2 * margin + 2;
}

bool FfCheckBoxHeaderView::hasCheckSection() const
{
    // False for the initial -1 and for a section beyond the current columns. The mouse handlers
    // test this before they ask for the section's position.
    return m_checkSection >= 0 && m_checkSection < count();
}

QRect FfCheckBoxHeaderView::checkSectionHitRect() const
{
    // In viewport coordinates, so scrolling is already accounted for and mouse positions can be
    // compared directly.
    return QRect(sectionViewportPosition(m_checkSection), 0, sectionSize(m_checkSection), viewport()->height());
}

QSize FfCheckBoxHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (logicalIndex == m_checkSection)
        size.rwidth() += checkBoxExtent(QRect(QPoint(0, 0), size));
    return size;
}

void FfCheckBoxHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // Keeps changes that the base class makes to the painter away from the box and text drawn
    // afterwards.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != m_checkSection)
        return;

    painter->save();
    painter->setClipRect(rect);
    QStyleOptionButton box;
    box.initFrom(this);
    box.rect = checkBoxRect(rect);
    box.state = QStyle::State_Enabled;
    if (isActiveWindow())
        box.state |= QStyle::State_Active;
    // Hover is read from the cursor at paint time, so a pressed box looks sunken only while the
    // pointer is over it.
    if (box.rect.contains(viewport()->mapFromGlobal(QCursor::pos()))) {
        box.state |= QStyle::State_MouseOver;
        if (m_pressed)
            box.state |= QStyle::State_Sunken;
    }
    // Any other value draws a box without a mark.
    if (m_checkState == 0)
        box.state |= QStyle::State_Off;
    else if (m_checkState == 1)
        box.state |= QStyle::State_NoChange;
    else if (m_checkState == 2)
        box.state |= QStyle::State_On;
    if (!box.rect.isEmpty())
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);

    // The model heads this column with an empty text: its name goes after the box.
    if (FfVideoModel* model = m_view ? m_view->ffVideoModel() : nullptr) {
        QRect textRect = rect;
        textRect.setLeft(rect.left() + checkBoxExtent(rect));
        const int alignment = model->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        painter->setPen(m_sectionFontColor);
        painter->drawText(textRect, alignment, model->headerName(logicalIndex));
    }
    painter->restore();
}

void FfCheckBoxHeaderView::mousePressEvent(QMouseEvent* event)
{
    if (hasCheckSection() && checkBoxRect(checkSectionHitRect()).contains(event->position().toPoint()))
        m_pressed = true;
    QHeaderView::mousePressEvent(event);
}

void FfCheckBoxHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    // Press and release must both fall on the box. 2 goes to 0, while 0 and 1 go to 2, so a click
    // never leaves the partial state.
    if (m_pressed && hasCheckSection() && checkBoxRect(checkSectionHitRect()).contains(event->position().toPoint()))
        setCheckState(m_checkState == 2 ? 0 : 2);
    // Cleared wherever the release falls, so a press dragged off the box cannot complete on a
    // later click.
    m_pressed = false;
    QHeaderView::mouseReleaseEvent(event);
}
