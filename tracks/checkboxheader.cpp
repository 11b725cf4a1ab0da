/*
 * Draws a check box over one section of a table header and toggles it by mouse. A press records
 * the section through sectionPressed and whether the pointer was in the box; the release then
 * decides on the toggle and signals it. States set from outside go through setCheckState, which
 * repaints without signalling, so the owner can feed counts back from its handler without a loop.
 */
#include "tracks/checkboxheader.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

CheckBoxHeader::CheckBoxHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
    , m_checkState(0)
    , m_checkBoxEnabled(true)
    , m_pressedSection(-1)
    , m_checkSection(0)
    , m_mouseDownInBox(false)
{
    // QHeaderView emits sectionPressed for clickable sections, so the owner must make the sections
    // clickable or the box will not toggle.
    connect(this, &QHeaderView::sectionPressed, this, &CheckBoxHeader::onColumnPressed);
}

int CheckBoxHeader::checkState() const
{
    return m_checkState;
}

void CheckBoxHeader::setCheckState(int state)
{
    m_checkState = state;
    // The sections are painted on the viewport, so the update has to go there and not to the
    // header itself.
    viewport()->update();
}

bool CheckBoxHeader::isCheckBoxEnabled() const
{
    return m_checkBoxEnabled;
}

void CheckBoxHeader::setCheckBoxEnabled(bool enabled)
{
    m_checkBoxEnabled = enabled;
    viewport()->update();
}

void CheckBoxHeader::onColumnPressed(int section)
{
    m_pressedSection = section;
}

QStyle* CheckBoxHeader::headerStyle() const
{
    return style() ? style() : QApplication::style();
}

// Takes the check section at its present scroll position and lets the style place an indicator in
// it. Painting and hit testing both use this result, so they agree.
QRect CheckBoxHeader::checkBoxRect() const
{
    QRect section = viewport()->rect();
    const int left = sectionViewportPosition(m_checkSection);
    section.setLeft(left);
    // QRect's right edge is inclusive: a section at 0 that is 40 wide ends at 39.
    section.setRight(left + sectionSize(m_checkSection) - 1);
    QStyleOptionButton option;
    option.rect = section;
    QStyle* style = headerStyle();
    QRect box = style->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // Keep the box off the section's edge, where it would touch the border.
    if (box.left() == section.left())
        box.translate(style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 1, 0);
    return box;
}

void CheckBoxHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The base class may change the pen, brush or font; restoring them gives the indicator the
    // painter as it was handed in.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != m_checkSection)
        return;

    QStyleOptionButton option;
    option.rect = checkBoxRect();
    if (m_checkBoxEnabled) {
        option.state |= QStyle::State_Enabled;
        if (window() == QApplication::activeWindow())
            option.state |= QStyle::State_Active;
        // Hover is worked out from the cursor's position at paint time, and the sunken look needs
        // the pointer still in the box.
        if (option.rect.contains(viewport()->mapFromGlobal(QCursor::pos()))) {
            option.state |= QStyle::State_MouseOver;
            if (m_mouseDownInBox)
                option.state |= QStyle::State_Sunken;
        }
    }
    if (m_checkState == 2)
        option.state |= QStyle::State_On;
    else if (m_checkState == 1)
        option.state |= QStyle::State_NoChange;
    else
        option.state |= QStyle::State_Off;
    headerStyle()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter);
}

void CheckBoxHeader::mousePressEvent(QMouseEvent* event)
{
    if (m_checkBoxEnabled && checkBoxRect().contains(event->position().toPoint()))
        m_mouseDownInBox = true;
    // The base class emits sectionPressed from here, which sets m_pressedSection for the release.
    QHeaderView::mousePressEvent(event);
}

void CheckBoxHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // The press has to have been in the check section and the release inside the box itself.
    if (m_checkBoxEnabled && m_pressedSection == m_checkSection
        && checkBoxRect().contains(event->position().toPoint())) {
        // A partly checked box goes to checked: 0 and 1 become 2, and 2 becomes 0. The state is
        // stored before the signal, so a handler reads the new value.
        m_checkState = m_checkState == 2 ? 0 : 2;
        emit checkStateChanged(static_cast<Qt::CheckState>(m_checkState));
        viewport()->update();
    }
    m_mouseDownInBox = false;
    QHeaderView::mouseReleaseEvent(event);
}

void CheckBoxHeader::showCheckedCount(int checked, int total, bool enabled)
{
    // Of 5 rows, 5 checked gives 2, 3 checked gives 1 and none checked gives 0.
    const int state = checked == total ? 2 : (checked != 0 ? 1 : 0);
    if (state != checkState()) {
        // Hiding and showing again repaints the whole header at once.
        hide();
        setCheckBoxEnabled(enabled);
        setCheckState(state);
        show();
    } else {
        setCheckBoxEnabled(enabled);
        setCheckState(state);
    }
}
