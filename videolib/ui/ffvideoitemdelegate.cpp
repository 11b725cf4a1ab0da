/*
 * Gives the column delegates one place for view lookups, row geometry, skin colours and scaling.
 * The view is set after construction, so the helpers that read it check for null and fall back to
 * a neutral result. A true isListMode also means that m_view is set, which rowOffset and cellRect
 * rely on.
 */
#include "ffvideoitemdelegate.h"

#include <QCursor>

#include "ffvideomodel.h"
#include "ffvideoview.h"
#include "zuresourcemgr.h"

FfVideoItemDelegate::FfVideoItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

FfVideoItemDelegate::~FfVideoItemDelegate() = default;

FfVideoModel* FfVideoItemDelegate::videoModel() const
{
    return m_view ? m_view->ffVideoModel() : nullptr;
}

FfVideoModelItem* FfVideoItemDelegate::itemOf(const QModelIndex& index) const
{
    FfVideoModel* model = videoModel();
    return model ? model->itemByModelIndex(index) : nullptr;
}

bool FfVideoItemDelegate::isListMode() const
{
    return m_view && m_view->viewMode() == FfVideoView::ViewMode_List;
}

int FfVideoItemDelegate::rowOffset(const QModelIndex& index) const
{
    FfVideoModel* model = videoModel();
    if (!isListMode() || !model)
        return 0;
    return model->isItemFirstLevelItem(index) ? m_view->itemOffsetY() : m_view->subItemOffsetY();
}

// With a cell from 0 to 67 and a strip of 10, the bottom becomes 57, which leaves 58 pixels.
QRect FfVideoItemDelegate::cellRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QRect rect = option.rect;
    if (isListMode() && m_view->isItemVisibleGroupLastItem(index))
        rect.setBottom(rect.bottom() - m_view->openItemBottomHeight());
    return rect;
}

// Selection wins over hovering, and a selected cell has separate colours for an active and an
// inactive window. Without a view the palette's text colour is used.
QColor FfVideoItemDelegate::textColor(const QStyleOptionViewItem& option, bool listFamily) const
{
    if (!m_view)
        return option.palette.color(QPalette::Text);
    const QColor normal = listFamily ? m_view->itemFontColor() : m_view->reportItemFontColor();
    if (option.state & QStyle::State_Selected) {
        if (option.state & QStyle::State_Active)
            return listFamily ? m_view->itemFontColorS() : m_view->reportItemFontColorS();
        return listFamily ? m_view->itemFontColorI() : m_view->reportItemFontColorI();
    }
    if (option.state & QStyle::State_MouseOver)
        return listFamily ? m_view->itemFontColorH() : m_view->reportItemFontColorH();
    return normal;
}

QPoint FfVideoItemDelegate::cursorInViewport() const
{
    return m_view ? m_view->viewport()->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
}

double FfVideoItemDelegate::zoom()
{
    return ZuResourceMgr::getZoomDPI();
}

// Cuts the fraction off: at a zoom of 1.25, 76 gives 95 and 58 gives 72.
int FfVideoItemDelegate::zoomed(double designed)
{
    return int(designed * zoom());
}

QSize FfVideoItemDelegate::zoomedSize(const QSize& size)
{
    return QSize(zoomed(size.width()), zoomed(size.height()));
}
