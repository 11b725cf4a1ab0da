/*
 * Replaces the combo box's own item list with a tree view in a popup frame, and paints the closed
 * box from the model's data for the current index. Picking a profile in the tree closes the popup,
 * stores the index, emits the change signal and then records the profile as recently used. The
 * choice is held as a persistent index, so it follows its row when the model changes and turns
 * invalid when the row goes.
 */
#include "presetrybox.h"

#include <QFrame>
#include <QHeaderView>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTreeView>
#include <QVBoxLayout>

#include "presetrymodel.h"

namespace {

constexpr int kPopupHeight = 320;

}  // namespace

PresetryBox::PresetryBox(QWidget* parent)
    : QComboBox(parent)
{
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("presetryPopup"));
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    m_tree = new QTreeView(m_popup);
    m_tree->setObjectName(QStringLiteral("presetryTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_tree);
    // clicked serves the mouse and activated the keyboard; both end in the same slot.
    connect(m_tree, &QTreeView::clicked, this, &PresetryBox::onPopupItemClicked);
    connect(m_tree, &QTreeView::activated, this, &PresetryBox::onPopupItemClicked);
}

PresetryBox::~PresetryBox() = default;

void PresetryBox::setShowMode(int mode)
{
    // An unknown mode falls back to report mode, so m_mode holds one of the two values.
    m_mode = mode == ListMode ? ListMode : ReportMode;
    setIconSize(QSize(iconExtent(), iconExtent()));
    updateGeometry();
    update();
}

int PresetryBox::showMode() const
{
    return m_mode;
}

int PresetryBox::iconExtent() const
{
    return m_mode == ListMode ? 32 : 16;
}

void PresetryBox::setProfileModel(PresetryModel* model, const QModelIndex& index)
{
    if (m_model != model) {
        m_model = model;
        m_tree->setModel(model);
    }
    // An index of another model, or a null model, clears the choice.
    m_current = (model && index.model() == model) ? QPersistentModelIndex(index) : QPersistentModelIndex();
    update();
}

PresetryModel* PresetryBox::profileModel() const
{
    return m_model;
}

QModelIndex PresetryBox::currentItemIndex() const
{
    return m_current;
}

void PresetryBox::setCurrentItemIndex(const QModelIndex& index)
{
    // An invalid index passes this test and clears the choice; an index of a foreign model is
    // ignored.
    if (index.isValid() && (!m_model || index.model() != m_model))
        return;
    // Indexes are compared, not profiles: the same profile under another group counts as a change
    // and is signalled.
    if (QModelIndex(m_current) == index)
        return;
    m_current = index;
    update();
    emit currentItemIndexChanged(index);
}

void PresetryBox::showPopup()
{
    if (!m_model)
        return;
    // Groups opened last time are folded again, so that only the group of the current profile
    // stands open.
    m_tree->collapseAll();
    if (m_current.isValid()) {
        m_tree->expand(m_current.parent());
        m_tree->setCurrentIndex(m_current);
        m_tree->scrollTo(m_current, QAbstractItemView::PositionAtCenter);
    }
    const QPoint below = mapToGlobal(QPoint(0, height()));
    QRect area(below, QSize(qMax(width(), 280), kPopupHeight));
    if (const QScreen* display = screen()) {
        const QRect available = display->availableGeometry();
        // Without room below, the popup's bottom edge moves to the top of the box and it opens
        // upwards.
        if (area.bottom() > available.bottom())
            area.moveBottom(mapToGlobal(QPoint(0, 0)).y());
    }
    m_popup->setGeometry(area);
    m_popup->show();
    m_tree->setFocus();
}

void PresetryBox::hidePopup()
{
    m_popup->hide();
    QComboBox::hidePopup();
}

void PresetryBox::onPopupItemClicked(const QModelIndex& index)
{
    if (!m_model)
        return;
    // A row without a profile is a group: it folds or unfolds, and the popup stays open.
    if (!m_model->profileByModelIndex(index)) {
        m_tree->setExpanded(index, !m_tree->isExpanded(index));
        return;
    }
    hidePopup();
    setCurrentItemIndex(index);
    // Comes last because it puts the profile first in the recent group, and a plain index need not
    // stay right once rows move.
    m_model->addRecentUsed(index);
}

QSize PresetryBox::sizeHint() const
{
    const QSize base = QComboBox::sizeHint();
    // Eight pixels around the icon give a height of at least 24 in report mode and 40 in list
    // mode.
    return QSize(qMax(base.width(), 200), qMax(base.height(), iconExtent() + 8));
}

QSize PresetryBox::minimumSizeHint() const
{
    const QSize base = QComboBox::minimumSizeHint();
    return QSize(base.width(), qMax(base.height(), iconExtent() + 8));
}

void PresetryBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The base class fills these from its own item list; cleared, they leave the box blank when
    // nothing is chosen.
    option.currentText.clear();
    option.currentIcon = QIcon();
    if (m_model && m_current.isValid()) {
        option.currentText = m_model->data(m_current, Qt::DisplayRole).toString();
        const int role = m_mode == ListMode ? int(PresetryModel::LargeIconRole) : int(Qt::DecorationRole);
        option.currentIcon = m_model->data(m_current, role).value<QIcon>();
    }
    option.iconSize = QSize(iconExtent(), iconExtent());
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
