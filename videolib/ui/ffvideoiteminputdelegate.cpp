/*
 * Paints the name cell and turns clicks and keys on it into check changes and play requests. Both
 * paint and editorEvent take the places of the parts from layoutFor, so a change of geometry there
 * moves the drawing and the clickable areas together. The item supplies the thumbnail, texts and
 * play state, and the view supplies the pictures, colours and mode. Row heights come from sizeHint
 * and have to be announced again when something they depend on changes.
 */
#include "ffvideoiteminputdelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"

namespace {

QString nameKey()
{
    return QString::fromLatin1(FfVideoModelItem::ffvideo_column_name);
}

// An option need not carry a widget; the application's style stands in then.
QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

}  // namespace

FfVideoItemInputDelegate::FfVideoItemInputDelegate(QObject* parent)
    : FfVideoItemDelegate(parent)
{
}

FfVideoItemInputDelegate::~FfVideoItemInputDelegate() = default;

// Keeps the base class's width and replaces the height. At a zoom of 1.25 a row is 50 high outside
// list mode; in list mode a first-level row is 95 and a row below it 72.
QSize FfVideoItemInputDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    FfVideoModel* model = videoModel();
    if (!isListMode() || !model)
        size.setHeight(zoomed(40));
    else if (model->isItemFirstLevelItem(index))
        size.setHeight(zoomed(76));
    else if (videoView()->isItemVisibleGroupLastItem(index))
        size.setHeight(int(58 * zoom() + videoView()->openItemBottomHeight()));
    else
        size.setHeight(zoomed(58));
    return size;
}

// An invalid parent stands for the root and so covers the whole model. A row without children has
// a row count of 0, which ends the recursion.
void FfVideoItemInputDelegate::announceSizeHints(const QModelIndex& parent)
{
    FfVideoModel* model = videoModel();
    if (!model)
        return;
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        emit sizeHintChanged(index);
        announceSizeHints(index);
    }
}

// Computes positions only and draws nothing. Without an item all the rectangles stay empty, so no
// click can hit them.
FfVideoItemInputDelegate::Layout FfVideoItemInputDelegate::layoutFor(const QStyleOptionViewItem& option,
                                                                     const QModelIndex& index) const
{
    Layout layout;
    FfVideoModelItem* item = itemOf(index);
    if (!item)
        return layout;
    const QRect cell = option.rect;
    const int offset = rowOffset(index);
    const int x = cell.left();
    const int middle = cell.center().y();
    QStyle* style = styleOf(option);

    QStyleOptionViewItem check = option;
    // The style works out a check box rectangle only if this feature is set, so it is forced on
    // here even for cells that will draw no box.
    check.features |= QStyleOptionViewItem::HasCheckIndicator;
    layout.checkBox = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, option.widget);
    // Space taken up by the check box column: an indicator 13 wide with a margin of 2 gives 13 + 4
    // + 2 = 19. The width is needed by everything to the right of the box.
    const int checkWidth =
        layout.checkBox.width() + 2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 2;
    layout.checkBox.translate(0, offset);

    // Without a thumbnail this stays 0, so the text moves up to the check box, and the thumbnail
    // and play button stay empty.
    int thumbWidth = 0;
    const QImage thumbnail = item->thumbnail();
    if (!thumbnail.isNull()) {
        QSize box;
        QSize button;
        QPoint centre;
        if (isListMode()) {
            const bool firstLevel = videoModel()->isItemFirstLevelItem(index);
            box = firstLevel ? QSize(zoomed(80), zoomed(60)) : QSize(zoomed(64), zoomed(48));
            // The slot is 10 wider than the picture. At zoom 1, with x = 0 and a check width of
            // 19, a first-level picture of 80 has a slot of 90 and its centre at 19 + 89 / 2 = 63.
            thumbWidth = firstLevel ? int(80 * zoom() + 10) : int(64 * zoom() + 10);
            centre = QPoint(x + checkWidth + (thumbWidth - 1) / 2, middle + offset);
            button = zoomedSize(videoView()->imgListItemPlayImage().size());
        } else {
            box = item->decorationThumbnail().size();
            thumbWidth = box.width() + 10;
            // The same middle of a slot 10 wider than the picture, written as one division: x = 0,
            // a check width of 19 and a picture 40 wide give (38 + 40 + 9) / 2 = 43.
            centre = QPoint((2 * (x + checkWidth) + box.width() + 9) / 2, middle);
            button = zoomedSize(videoView()->imgReportItemPlayImage().size());
        }
        layout.thumbnail = QRect(QPoint(0, 0), box);
        layout.thumbnail.moveCenter(centre);
        layout.playButton = QRect(QPoint(0, 0), button);
        layout.playButton.moveCenter(centre);
    }
    // List mode leaves 5 pixels free on both sides and moves the whole rectangle down by the
    // offset, so its height is unchanged.
    if (isListMode())
        layout.text = QRect(QPoint(x + checkWidth + thumbWidth + 5, cell.top() + offset),
                            QPoint(cell.right() - 5, cell.bottom() + offset));
    else
        layout.text = QRect(QPoint(x + checkWidth + thumbWidth, cell.top()), cell.bottomRight());
    return layout;
}

// Needs a model and an item for the index; paint has checked both. Cells that are neither
// checkable nor auto-tristate get no box.
void FfVideoItemInputDelegate::drawCheckBox(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index, const QRect& rect) const
{
    FfVideoModel* model = videoModel();
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & (Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate)))
        return;
    QStyleOptionViewItem check = option;
    check.rect = rect;
    check.state &= ~QStyle::State_HasFocus;
    // The option may arrive with one of these states set. They are cleared so that exactly one is
    // on when the style draws.
    check.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    // The check state is read from the item under the name column's key.
    const int state = itemOf(index)->data(nameKey(), Qt::CheckStateRole).toInt();
    check.state |= state == Qt::Checked ? QStyle::State_On
        : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                        : QStyle::State_Off;
    styleOf(option)->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, option.widget);
}

// Needs an item for the index. While the item plays, the pause picture stays visible; otherwise
// the play picture appears only if the row is selected or hovered, or the cursor is over the
// thumbnail. The highlighted variant depends on the cursor being over the button itself.
QPixmap FfVideoItemInputDelegate::buttonPixmap(const QStyleOptionViewItem& option, const QModelIndex& index,
                                               const Layout& layout) const
{
    FfVideoModelItem* item = itemOf(index);
    if (!item->input() || layout.thumbnail.isEmpty())
        return QPixmap();
    FfVideoView* view = videoView();
    const QPoint cursor = cursorInViewport();
    const bool overButton = layout.playButton.contains(cursor);
    const bool list = isListMode();
    if (item->playState() == FfVideoModelItem::PlayState_Playing) {
        if (list)
            return overButton ? view->imgListItemPauseImageH() : view->imgListItemPauseImage();
        return overButton ? view->imgReportItemPauseImageH() : view->imgReportItemPauseImage();
    }
    if ((option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) || layout.thumbnail.contains(cursor)) {
        if (list)
            return overButton ? view->imgListItemPlayImageH() : view->imgListItemPlayImage();
        return overButton ? view->imgReportItemPlayImageH() : view->imgReportItemPlayImage();
    }
    return QPixmap();
}

// Paints from back to front: panel, check box, thumbnail, button, text. The early return comes
// before save(), so every save() is matched by the restore() at the end.
void FfVideoItemInputDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    FfVideoModelItem* item = itemOf(index);
    if (!videoView() || !item)
        return;
    const QString key = nameKey();
    painter->save();
    // Outside list mode the style draws the cell's background and selection. Check box, icon and
    // text are taken out of the option first, as they are drawn below at the places layoutFor
    // gives and would otherwise appear twice.
    if (!isListMode()) {
        painter->setClipRect(option.rect);
        QStyleOptionViewItem panel = option;
        initStyleOption(&panel, index);
        panel.features &= ~(QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration
                            | QStyleOptionViewItem::HasDisplay);
        panel.text.clear();
        panel.icon = QIcon();
        styleOf(option)->drawControl(QStyle::CE_ItemViewItem, &panel, painter, option.widget);
    }
    const Layout layout = layoutFor(option, index);
    drawCheckBox(painter, option, index, layout.checkBox);

    if (!layout.thumbnail.isEmpty()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        // List mode scales the thumbnail into its rectangle; the other mode draws the decoration
        // picture at its own size, which is the size layoutFor used.
        if (isListMode())
            painter->drawImage(layout.thumbnail, item->thumbnail());
        else
            painter->drawImage(layout.thumbnail.topLeft(), item->decorationThumbnail());
        const QPixmap button = buttonPixmap(option, index, layout);
        if (!button.isNull())
            painter->drawPixmap(layout.playButton, button);
    }

    const QFontMetrics metrics(option.font);
    const int width = layout.text.width();
    // Each line is shortened separately so that each fits the width. Resolution and length add a
    // line only if they are not empty, so the centred block closes up without gaps.
    QString text = metrics.elidedText(item->data(key, Qt::DisplayRole).toString(), Qt::ElideMiddle, width);
    if (isListMode()) {
        const QString resolution =
            item->data(QString::fromLatin1(FfVideoModelItem::ffvideo_column_resolution), Qt::DisplayRole).toString();
        const QString length =
            item->data(QString::fromLatin1(FfVideoModelItem::ffvideo_column_duration), Qt::DisplayRole).toString();
        if (!resolution.isEmpty())
            text += QLatin1Char('\n') + metrics.elidedText(resolution, Qt::ElideMiddle, width);
        if (!length.isEmpty())
            text += QLatin1Char('\n') + metrics.elidedText(length, Qt::ElideMiddle, width);
    }
    painter->setFont(option.font);
    painter->setPen(textColor(option, isListMode()));
    painter->drawText(layout.text, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

// Returns true only if the model accepted the change. The item must be checkable and enabled, and
// the view's option enabled too. A partly checked item becomes checked; only a fully checked one
// is unchecked.
bool FfVideoItemInputDelegate::toggleCheck(QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                           const QModelIndex& index)
{
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant value = index.data(Qt::CheckStateRole);
    if (!value.isValid())
        return false;
    const Qt::CheckState next = value.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    return model->setData(index, int(next), Qt::CheckStateRole);
}

bool FfVideoItemInputDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                           const QModelIndex& index)
{
    if (!videoView() || !videoModel())
        return false;
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Uses the cell without the group's bottom strip, so the areas tested for clicks are centred
    // in the row's own part.
    cell.rect = cellRect(option, index);

    switch (event->type()) {
    // Actions happen on release. Qt sends a double click as press, release, double click, release,
    // so the double-click event is only reported as handled; acting on it too would toggle the box
    // three times.
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const bool release = event->type() == QEvent::MouseButtonRelease;
        const Layout layout = layoutFor(cell, index);
        const QPoint at = mouse->position().toPoint();
        if (layout.checkBox.contains(at))
            return release ? toggleCheck(model, cell, index) : true;
        if (layout.playButton.contains(at)) {
            FfVideoModelItem* item = itemOf(index);
            if (release && item && item->input())
                videoView()->triggerItemPlayEvent(index);
            return true;
        }
        // A left click elsewhere in the cell also counts as handled and does not reach the base
        // class.
        return true;
    }
    // Space and Select do the same as a click on the box; other keys are reported as not handled.
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Select)
            return toggleCheck(model, cell, index);
        return false;
    }
    default:
        return QStyledItemDelegate::editorEvent(event, model, cell, index);
    }
}
