/*
 * Places, paints and serves the column of action buttons in a row. Which buttons exist is decided
 * by buttonsFor from what the item and model allow, and an empty rectangle means that a button is
 * absent. Painting and click handling both call it afresh, so no button state is stored between
 * events. The actions themselves are left to the view, which is told the index through its trigger
 * methods.
 */
#include "ffvideoitemoperationdelegate.h"

#include <QMouseEvent>
#include <QPainter>

#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"

FfVideoItemOperationDelegate::FfVideoItemOperationDelegate(QObject* parent)
    : FfVideoItemDelegate(parent)
{
}

FfVideoItemOperationDelegate::~FfVideoItemOperationDelegate() = default;

// Asks for the flags of the profile column, not of the column this delegate paints.
bool FfVideoItemOperationDelegate::canEditProfile(const QModelIndex& index) const
{
    FfVideoModelItem* item = itemOf(index);
    return item && (item->flags(QString::fromLatin1(FfVideoModelItem::ffvideo_column_profile)) & Qt::ItemIsEditable);
}

bool FfVideoItemOperationDelegate::canRemove(const QModelIndex& index) const
{
    FfVideoModel* model = videoModel();
    return model && model->isRemoveCanPerformed({index});
}

// Works in two passes: the first collects the buttons that apply and their zoomed sizes, the
// second places them once the total height is known. The order of the checks is the order from top
// to bottom.
FfVideoItemOperationDelegate::Buttons FfVideoItemOperationDelegate::buttonsFor(const QStyleOptionViewItem& option,
                                                                               const QModelIndex& index) const
{
    Buttons buttons;
    FfVideoModel* model = videoModel();
    if (!model || !itemOf(index))
        return buttons;
    FfVideoView* view = videoView();
    // Points into the result, so the second pass can fill just the rectangles in use. Four entries
    // cover profile, remove, move up and move down; another button would need a larger array.
    QRect* stack[4] = {};
    QSize sizes[4];
    int count = 0;
    if (canEditProfile(index)) {
        stack[count] = &buttons.profile;
        sizes[count++] = zoomedSize(view->imgProfileSettingImage().size());
    }
    if (canRemove(index)) {
        stack[count] = &buttons.remove;
        sizes[count++] = zoomedSize(view->imgDeleteImage().size());
    }
    if (model->isMoveCanPerformed(index)) {
        stack[count] = &buttons.moveUp;
        sizes[count++] = zoomedSize(view->imgMoveUpImage().size());
        stack[count] = &buttons.moveDown;
        sizes[count++] = zoomedSize(view->imgMoveDownImage().size());
    }
    int width = 0;
    int height = 0;
    for (int i = 0; i < count; ++i) {
        width = qMax(width, sizes[i].width());
        height += sizes[i].height();
    }
    // Centres the stack in the cell. For a height from 0 to 75, no offset and three buttons of 20,
    // the top is 37 - 30 = 7, and the buttons start at 7, 27 and 47. Narrower buttons line up on
    // the left edge of the widest.
    const QRect cell = option.rect;
    const int left = (cell.left() + cell.right()) / 2 - width / 2;
    int top = (cell.top() + cell.bottom()) / 2 - height / 2 + rowOffset(index);
    for (int i = 0; i < count; ++i) {
        *stack[i] = QRect(QPoint(left, top), sizes[i]);
        top += sizes[i].height();
    }
    return buttons;
}

void FfVideoItemOperationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    FfVideoModel* model = videoModel();
    if (!isListMode() || !model) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The base class paints the cell as neither selected nor hovered, so the buttons lie on the
    // plain background in list mode.
    QStyleOptionViewItem plain = option;
    plain.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
    QStyledItemDelegate::paint(painter, plain, index);
    if (!itemOf(index))
        return;

    FfVideoView* view = videoView();
    const Buttons buttons = buttonsFor(option, index);
    const QPoint cursor = cursorInViewport();
    const auto pick = [&](const QRect& rect, const QPixmap& normal, const QPixmap& hover) {
        return rect.contains(cursor) ? hover : normal;
    };
    if (!buttons.profile.isEmpty())
        painter->drawPixmap(buttons.profile,
                            pick(buttons.profile, view->imgProfileSettingImage(), view->imgProfileSettingImageH()));
    if (!buttons.remove.isEmpty())
        painter->drawPixmap(buttons.remove, pick(buttons.remove, view->imgDeleteImage(), view->imgDeleteImageH()));
    if (!buttons.moveUp.isEmpty()) {
        // The first child keeps its move-up button but with the disabled picture, so the stack
        // does not shift; the last child's move-down button is treated the same way.
        const bool disabled = model->isItemFirstChild(index);
        painter->drawPixmap(buttons.moveUp,
                            disabled ? view->imgMoveUpImageD()
                                     : pick(buttons.moveUp, view->imgMoveUpImage(), view->imgMoveUpImageH()));
    }
    if (!buttons.moveDown.isEmpty()) {
        const bool disabled = model->isItemLastChild(index);
        painter->drawPixmap(buttons.moveDown,
                            disabled ? view->imgMoveDownImageD()
                                     : pick(buttons.moveDown, view->imgMoveDownImage(), view->imgMoveDownImageH()));
    }
}

// Handles left releases and double clicks here and leaves other event types to the base class.
// Other mouse buttons are reported as not handled.
bool FfVideoItemOperationDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                               const QStyleOptionViewItem& option, const QModelIndex& index)
{
    FfVideoModel* videos = videoModel();
    if (!videos || !itemOf(index))
        return false;
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.rect = cellRect(option, index);
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, cell, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Buttons buttons = buttonsFor(cell, index);
    const QPoint at = mouse->position().toPoint();
    // A double click on a button is swallowed without acting, since the releases around it each
    // trigger the action already.
    if (event->type() == QEvent::MouseButtonDblClick) {
        return buttons.profile.contains(at) || buttons.remove.contains(at) || buttons.moveUp.contains(at)
            || buttons.moveDown.contains(at);
    }
    FfVideoView* view = videoView();
    if (buttons.profile.contains(at)) {
        // The permission is asked for again right before acting. This matters most for the move
        // buttons below, whose rectangles exist even at the ends, where the move must be refused.
        if (!canEditProfile(index))
            return false;
        view->triggerItemProfileSetting(index);
        return true;
    }
    if (buttons.remove.contains(at)) {
        if (!canRemove(index))
            return false;
        // Removing or moving may change the rows, so each branch returns right after its trigger
        // and does not use the index again.
        view->triggerItemDelete(index);
        return true;
    }
    if (buttons.moveUp.contains(at)) {
        if (!videos->isMoveCanPerformed(index) || videos->isItemFirstChild(index))
            return false;
        view->triggerItemMoveUp(index);
        return true;
    }
    if (buttons.moveDown.contains(at)) {
        if (!videos->isMoveCanPerformed(index) || videos->isItemLastChild(index))
            return false;
        view->triggerItemMoveDown(index);
        return true;
    }
    return false;
}
