/*
 * Shows the profile of a row as an icon or, when the cell is hovered or selected and may be
 * edited, as a combo box painted through the style without a real widget in the cell. The profile
 * is reached from the cell's item, whose stored index is resolved in the profile model. Editing
 * uses a real PresetryBox: it is given the model and the current index, and a pick in it emits
 * commitData(), which leads the view to setModelData() and so to the item. The painted box and the
 * editor follow the same height and centring rules, so that one takes the place of the other
 * without a jump.
 */
#include "ffvideoitemprofiledelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"
#include "presetrybox.h"
#include "presetrymodel.h"
#include "presetrymodelitem.h"

namespace {

QString profileKey()
{
    return QString::fromLatin1(FfVideoModelItem::ffvideo_column_profile);
}

// An icon at the largest size it holds.
QPixmap largestPixmap(const QIcon& icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    QSize best;
    // Sizes are compared by area. An icon that lists no sizes leaves best invalid and gives a null
    // pixmap, which drawCentred() skips.
    for (const QSize& size : sizes) {
        if (size.width() * size.height() > best.width() * best.height())
            best = size;
    }
    return best.isValid() ? icon.pixmap(best) : QPixmap();
}

void drawCentred(QPainter* painter, const QRect& rect, const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return;
    // The size is in logical pixels: a pixmap 96 wide with a device pixel ratio of 2 takes up 48
    // here, so it is not drawn at double size on a scaled screen.
    const QSize size = pixmap.deviceIndependentSize().toSize();
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect.center());
    painter->drawPixmap(target, pixmap);
}

}  // namespace

FfVideoItemProfileDelegate::FfVideoItemProfileDelegate(QObject* parent)
    : FfVideoItemDelegate(parent)
    , m_box(std::make_unique<PresetryBox>())
{
}

FfVideoItemProfileDelegate::~FfVideoItemProfileDelegate() = default;

FfVideoModelItem* FfVideoItemProfileDelegate::cellItem(const QModelIndex& index)
{
    // The cast gives null for an invalid index, which has no model, and for an index of another
    // model class, so callers must test the result.
    const auto* model = qobject_cast<const FfVideoModel*>(index.model());
    return model ? model->itemByModelIndex(index) : nullptr;
}

PresetryModelItem* FfVideoItemProfileDelegate::profileNode(const QModelIndex& index) const
{
    FfVideoModelItem* item = cellItem(index);
    PresetryModel* profiles = item && item->model() ? item->model()->profileModel() : nullptr;
    if (!profiles)
        return nullptr;
    const QModelIndex profile = item->profileIndex();
    // An internal id means something only within the model that issued it, so an index from
    // another model is turned away before its id is looked up.
    if (!profile.isValid() || profile.model() != profiles)
        return nullptr;
    PresetryModelItem* node = profiles->modelItemByModelIndexID(profile.internalId());
    return node && node->itemKind() == PresetryModelItem::KindProfile ? node : nullptr;
}

void FfVideoItemProfileDelegate::applyProfileColours(QPalette& palette) const
{
    const FfVideoView* view = videoView();
    if (!view)
        return;
    // Only the active and inactive groups are changed; disabled text keeps the colour of the
    // palette passed in.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, view->profileFontColor());
        palette.setColor(QPalette::Inactive, role, view->profileFontColorI());
    }
}

void FfVideoItemProfileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    const bool hot = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    PresetryModelItem* node = profileNode(index);
    if (isListMode()) {
        // initStyleOption() fills in text and icon from the model, so they are cleared after it.
        // The selected and hover states are removed too, which leaves a plain background without a
        // highlight. The icon is then drawn separately at its largest size, moved by the row
        // offset.
        QStyleOptionViewItem panel = option;
        initStyleOption(&panel, index);
        panel.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
        panel.features &= ~(QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay);
        panel.text.clear();
        panel.icon = QIcon();
        style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, option.widget);
        if (!hot && node)
            drawCentred(painter, option.rect.translated(0, rowOffset(index)), largestPixmap(node->iconLarge()));
    } else if (hot) {
        // Outside list mode the selected and hover states stay, so the highlight is drawn. Text
        // and icon are still dropped, because the combo box brings its own label.
        QStyleOptionViewItem panel = option;
        initStyleOption(&panel, index);
        panel.features &= ~(QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay);
        panel.text.clear();
        panel.icon = QIcon();
        style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, option.widget);
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
    FfVideoModelItem* item = cellItem(index);
    // The editable flag is asked of the item for the profile column, so a row whose profile is
    // locked gets no combo box even when hovered.
    if (hot && item && item->model() && item->model()->profileModel()
        && (item->flags(profileKey()) & Qt::ItemIsEditable))
        drawCombo(painter, option, index, node);
}

void FfVideoItemProfileDelegate::drawCombo(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index, PresetryModelItem* node) const
{
    QStyle* style = m_box->style();
    const bool list = isListMode();
    const int height = list ? zoomed(48) : m_box->sizeHint().height();
    QStyleOptionComboBox combo;
    combo.initFrom(m_box.get());
    // Centres the box in the cell: for a cell with top 0 and height 60, center().y() is 29, so a
    // box 24 high starts at 29 - 12 + 1 = 18 and has 18 rows free above and below.
    // updateEditorGeometry() repeats this sum and has to change with it.
    combo.rect = QRect(option.rect.left(), option.rect.center().y() - height / 2 + 1, option.rect.width(), height);
    combo.state = option.state;
    combo.direction = option.direction;
    combo.fontMetrics = option.fontMetrics;
    combo.palette = option.palette;
    applyProfileColours(combo.palette);
    combo.editable = false;
    combo.frame = true;
    combo.subControls = QStyle::SC_ComboBoxFrame | QStyle::SC_ComboBoxEditField | QStyle::SC_ComboBoxArrow;
    if (node) {
        combo.currentIcon = node->icon();
        combo.iconSize = m_box->iconSize();
        combo.currentText = node->name();
    }
    const QPoint cursor = cursorInViewport();
    // The arrow is measured and the cursor tested before the row offset is added, while both
    // rectangles are still in the same place. Afterwards only the arrow's width is used, which the
    // shift does not alter.
    const QRect arrow = style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow, m_box.get());
    // The states copied from the option describe the cell. They are cleared and set again only
    // when the cursor is over the box itself, so a selected row does not make its box look
    // hovered.
    combo.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
    if (arrow.contains(cursor)) {
        combo.activeSubControls = QStyle::SC_ComboBoxArrow;
        combo.state |= QStyle::State_Sunken;
    }
    if (combo.rect.contains(cursor))
        combo.state |= QStyle::State_Selected | QStyle::State_MouseOver;
    if (list)
        combo.rect.translate(0, rowOffset(index));

    painter->save();
    style->drawComplexControl(QStyle::CC_ComboBox, &combo, painter, m_box.get());
    if (!list) {
        style->drawControl(QStyle::CE_ComboBoxLabel, &combo, painter, m_box.get());
    } else if (node) {
        // The icon is centred in the part left of the arrow: in a box 200 wide with an arrow of
        // 20, it is centred over the first 180.
        QRect field = combo.rect;
        field.setRight(field.right() - arrow.width());
        drawCentred(painter, field, largestPixmap(node->iconLarge()));
    }
    painter->restore();
}

QWidget* FfVideoItemProfileDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                  const QModelIndex&) const
{
    auto* box = new PresetryBox(parent);
    if (videoView()) {
        QPalette palette = box->palette();
        applyProfileColours(palette);
        box->setPalette(palette);
        box->setShowMode(isListMode() ? PresetryBox::ListMode : PresetryBox::ReportMode);
    }
    // A profile picked in the popup is the row's at once, not only when the box loses the focus.
    auto* delegate = const_cast<FfVideoItemProfileDelegate*>(this);
    // commitData() is a non-const signal and this method is const, hence the cast. With the
    // delegate as context the connection ends when the delegate is destroyed, and box is the
    // sender, so the captured pointer is valid whenever the lambda runs.
    connect(box, &PresetryBox::currentItemIndexChanged, delegate, [delegate, box] { emit delegate->commitData(box); });
    return box;
}

void FfVideoItemProfileDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = qobject_cast<PresetryBox*>(editor);
    FfVideoModelItem* item = cellItem(index);
    if (!box || !item || !item->model())
        return;
    box->setProfileModel(item->model()->profileModel(), item->profileIndex());
}

void FfVideoItemProfileDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    auto* box = qobject_cast<PresetryBox*>(editor);
    FfVideoModelItem* item = cellItem(index);
    if (!box || !item)
        return;
    const QModelIndex chosen = box->currentItemIndex();
    // A pick commits at once and the closing editor commits again. When the item has already taken
    // the choice, the second call ends here and does not set the profile again.
    if (chosen == item->profileIndex())
        return;
    // The item checks the profile against its source and says why it refuses.
    QString message;
    // The choice goes straight to the item and not through the model's setData(), which is why the
    // model parameter has no name.
    item->setProfileIndex(chosen, false, false, message);
}

void FfVideoItemProfileDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const
{
    if (!isListMode()) {
        const int height = editor->sizeHint().height();
        editor->setGeometry(option.rect.left(), option.rect.center().y() - height / 2 + 1, option.rect.width(), height);
        return;
    }
    const QRect cell = cellRect(option, index);
    // The same height as drawCombo() uses in list mode, in place of the editor's own size hint.
    const int height = zoomed(48);
    editor->setGeometry(cell.left(), cell.center().y() - height / 2 + 1 + rowOffset(index), cell.width(), height);
}
