/*
 * Paints one photo cell and turns mouse events on it into check toggles or a start of the photo
 * viewer. Painting and hit testing derive their rectangles from the same helpers: checkMarkRect
 * places the mark, checkAreaWidth reserves the room for it, and the cell pixmap is centred in what
 * remains. The photo's record arrives as a pointer carried in the display role, and the skinned
 * pixmap comes from the form.
 */
#include "tracks/trackphotoitemdelegeate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "zuresourcemgr.h"

#include "tracks/dialogphotoviewerlauncher.h"
#include "tracks/model/itemeditdata.h"
#include "tracks/trackphotoform.h"

namespace {

constexpr int CellWidth = 160;
constexpr int CellHeight = 120;
constexpr int CheckMarkShift = 10;

// The display role holds the record's address as a number. Data that is missing or not a number
// converts to 0 and so to a null pointer, which callers must test for.
ItemEditData* recordOf(const QModelIndex& index)
{
    return reinterpret_cast<ItemEditData*>(quintptr(index.data(Qt::DisplayRole).toLongLong()));
}

// The rectangle of that size centred as the cells centre their pixmap.
QRect centredIn(const QRect& area, const QSize& size)
{
    // QRect's right is left plus width minus 1, so the centre rounds down: a width of 100 from 0
    // has its centre at 49, and a size of 40 then starts at 29.
    const QPoint centre((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
    return QRect(centre - QPoint(size.width() / 2, size.height() / 2), size);
}

}  // namespace

trackPhotoitemdelegeate::trackPhotoitemdelegeate(QListView* view, trackphotoform* form)
    : QItemDelegate(form)
    , m_form(form)
    , m_view(view)
{
}

QStyle* trackPhotoitemdelegeate::viewStyle() const
{
    return m_view ? m_view->style() : QApplication::style();
}

QRect trackPhotoitemdelegeate::checkMarkRect(const QStyleOptionViewItem& option) const
{
    QStyleOptionViewItem check(option);
    // Without this feature the style reserves no indicator and its rectangle would be empty.
    check.features |= QStyleOptionViewItem::HasCheckIndicator;
    return viewStyle()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, m_view)
        .translated(CheckMarkShift, 0);
}

// An indicator 13 wide with a focus margin of 3 gives 13 + 6 + 12 = 31.
int trackPhotoitemdelegeate::checkAreaWidth(const QStyleOptionViewItem& option) const
{
    return checkMarkRect(option).width() + 2 * viewStyle()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, m_view)
        + 12;
}

QRect trackPhotoitemdelegeate::itemArea(const QStyleOptionViewItem& option) const
{
    return option.rect.adjusted(checkAreaWidth(option), 0, 0, 0);
}

QRect trackPhotoitemdelegeate::cellPixmapRect(const QStyleOptionViewItem& option) const
{
    return centredIn(itemArea(option), m_form->itemPixmapSize());
}

void trackPhotoitemdelegeate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    ItemEditData* record = recordOf(index);
    if (!record)
        return;
    painter->save();

    const QRect checkRect = checkMarkRect(option);
    if (!checkRect.isEmpty()) {
        QStyleOptionViewItem check(option);
        check.rect = checkRect;
        check.state &= ~QStyle::State_HasFocus;
        switch (index.data(Qt::CheckStateRole).toInt()) {
        case 0:
            check.state |= QStyle::State_Off;
            break;
        case 1:
            check.state |= QStyle::State_NoChange;
            break;
        default:
            check.state |= QStyle::State_On;
            break;
        }
        viewStyle()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, m_view);
    }

    QRect picture;
    const QPixmap cell = m_form->itemPixmap(option.state & QStyle::State_Selected, &picture);
    const QRect cellRect = centredIn(itemArea(option), cell.size());
    painter->drawPixmap(cellRect.topLeft(), cell);

    // itemPixmap gives the picture area relative to the cell pixmap; this moves it to where the
    // pixmap was painted.
    picture.translate(cellRect.topLeft());
    // A photo whose thumbnail could not be read keeps the empty cell.
    if ((record->photoItem || record->cameraItem) && record->thumbnail && !record->thumbnail->isNull()) {
        QSize size = record->thumbnail->size();
        // Odd lengths are rounded up to even: 75 by 100 is drawn as 76 by 100, which centres
        // exactly in a picture area of even size.
        size += QSize(size.width() % 2, size.height() % 2);
        const QPoint offset((picture.width() - size.width()) / 2, (picture.height() - size.height()) / 2);
        painter->drawImage(QRect(picture.topLeft() + offset, size), *record->thumbnail);
    }
    painter->restore();
}

QSize trackPhotoitemdelegeate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    const int cell = int(CellWidth * ZuResourceMgr::getZoomDPI());
    const int height = int(CellHeight * ZuResourceMgr::getZoomDPI());
    if (!m_view)
        return QSize(cell, height);
    // The scroll bar's width is set aside whether it shows or not, so its appearance does not
    // change the columns. A view 700 wide with a bar of 17 leaves 678; at 160 per cell that is 4
    // columns of 169.
    const int available = m_view->width() - m_view->verticalScrollBar()->sizeHint().width() - 5;
    const int columns = cell > 0 ? available / cell : 0;
    if (columns < 1)
        return QSize(cell, height);
    return QSize(available / columns, height);
}

bool trackPhotoitemdelegeate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                          const QModelIndex& index)
{
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid() || !index.data(Qt::DisplayRole).isValid())
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint position = mouse->position().toPoint();
        // Other buttons are reported as handled, without effect on the photo.
        if (mouse->button() != Qt::LeftButton)
            return true;
        // A partially checked photo, state 1, becomes checked just as an unchecked one does.
        if (checkMarkRect(option).contains(position))
            model->setData(index, state.toInt() == 2 ? 0 : 2, Qt::CheckStateRole);
        if (event->type() == QEvent::MouseButtonDblClick && cellPixmapRect(option).contains(position)
            && recordOf(index))
            DialogPhotoViewerLauncher::run(m_form, index);
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both keys are reported as handled without changing the check state.
        return key == Qt::Key_Space || key == Qt::Key_Select;
    }
    default:
        return false;
    }
}
