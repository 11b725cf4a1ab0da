/*
 * Draws the rows of the conversation list and reports clicks on their edit-mode controls to the
 * view. Painting and click handling share one layout, so the mark and the Delete button answer
 * where they are drawn. The edit mode and the armed state are only read from the item; changing
 * them is left to the view's click handlers. The date and preview texts are made by helpers and
 * then cut to the space the layout leaves.
 */
#include "phonedata/smscontactdelegate.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

#include "phonedata/borderimage.h"
#include "phonedata/model/smsrecords.h"
#include "phonedata/smscontactitem.h"
#include "phonedata/smsview.h"
#include "phonerecords.h"
#include "zuresourcemgr.h"

SMSContactDelegate::SMSContactDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

SMSContactDelegate::~SMSContactDelegate() = default;

bool SMSContactDelegate::ready() const
{
    return m_view && !m_view->isClearing() && m_view->conversationListWidget();
}

SMSContactItem* SMSContactDelegate::itemOf(const QModelIndex& index) const
{
    if (!m_view || !m_view->conversationListWidget())
        return nullptr;
    QListWidgetItem* item = m_view->conversationListWidget()->item(index.row());
    // The type test guards the cast: a row of another type gives null, and callers then leave it
    // to the base class.
    return item && item->type() == QListWidgetItem::UserType ? static_cast<SMSContactItem*>(item) : nullptr;
}

QString SMSContactDelegate::dateText(const QDateTime& time, const QDate& today)
{
    // Calendar days count, not hours: a message of 23:59 is "Yesterday" two minutes later. Two to
    // six days back give the weekday; from seven on the name would be ambiguous, so the full date
    // is shown.
    const qint64 days = time.date().daysTo(today);
    if (days == 0)
        return QLocale::c().toString(time.time(), QStringLiteral("hh:mm AP"));
    if (days == 1)
        return tr("Yesterday");
    if (days > 6)
        return QLocale::c().toString(time, QStringLiteral("MM/dd/yyyy hh:mm"));
    static const char* const names[] = {QT_TR_NOOP("Monday"),   QT_TR_NOOP("Tuesday"), QT_TR_NOOP("Wednesday"),
                                        QT_TR_NOOP("Thursday"), QT_TR_NOOP("Friday"),  QT_TR_NOOP("Saturday"),
                                        QT_TR_NOOP("Sunday")};
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday. The table holds untranslated keys, so
    // tr() looks the name up at each call.
    return tr(names[time.date().dayOfWeek() - 1]);
}

QString SMSContactDelegate::previewText(const sms_message_st* latest)
{
    if (!latest)
        return QString();
    // Tested before the attachment kind, so a message with this flag value shows the failure even
    // if it has an attachment.
    if (latest->flags == 33)
        return tr("Message Send Failure");
    switch (latest->attachmentKind) {
    case SmsVideo:
        return tr("Attachment: 1 Video");
    case SmsAudio:
        return tr("Attachment: 1 Audio");
    case SmsImage:
        return tr("Attachment: 1 Image");
    case SmsNoAttachment:
        return QString::fromUtf8(latest->preview);
    // Any other kind shows the alternative text and, if that is empty, the message's own text.
    default: {
        const QString alternative = QString::fromUtf8(latest->alternativeText);
        return alternative.isEmpty() ? QString::fromUtf8(latest->text) : alternative;
    }
    }
}

SMSContactDelegate::Layout SMSContactDelegate::layoutRow(const QFont& font, const SMSContactItem* item,
                                                         const QRect& r) const
{
    Layout layout;
    if (!item || !m_view)
        return layout;
    // Widths taken from the left by the mark and from the right by the Delete button. Both are 0
    // outside edit mode, which leaves the text the whole row.
    int c = 0;
    int g = 0;
    if (item->editMode()) {
        const double zoom = ZuResourceMgr::getZoomDPI();
        const QPixmap& mark = m_view->contactHVLinePixmap(0);
        const int mw = int(mark.width() * zoom);
        const int mh = int(mark.height() * zoom);
        layout.mark = QRect(r.left() + 3, (r.top() + r.bottom()) / 2 - mh / 2, mw, mh);
        c = mw + 6;
        // The button is placed only while the row is armed, so an unarmed row has none to hit. Its
        // width follows the translated word and the skin's margins.
        if (item->isDeleteArmed()) {
            const QFontMetrics metrics(font);
            const QMargins margins = m_view->contactDeleteMargins();
            const int w = metrics.horizontalAdvance(tr("Delete")) + margins.left() + margins.right();
            const int h = metrics.lineSpacing() + margins.top() + margins.bottom();
            layout.deleteButton = QRect(r.right() - w - 2, (r.top() + r.bottom()) / 2 - h / 2, w, h);
            g = w + 6;
        }
    }
    const int left = r.left() + c + 3;
    const int right = r.right() - g - 3;
    // The name gets the upper third, the preview the rest. In a row 56 high starting at 0 the name
    // runs from 1 to 18 and the preview from 19 to 54.
    layout.name = QRect(QPoint(left, r.top() + 1), QPoint(right, r.top() + (r.height() - 2) / 3));
    layout.preview = QRect(QPoint(left, layout.name.bottom() + 1), QPoint(right, r.bottom() - 1));
    return layout;
}

QSize SMSContactDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!ready())
        return QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(m_view->conversationListWidget()->viewport()->font());
    // One line for the name and two for the preview. With lines of 16 this gives 56, and the
    // preview's 36 pixels, less the 2 trimmed above and below in paint(), hold exactly two lines.
    return QSize(0, 3 * metrics.lineSpacing() + 8);
}

void SMSContactDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!ready())
        return;
    SMSContactItem* item = itemOf(index);
    if (!item || !item->conversation())
        return;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    // Taken before the font turns bold, since the Delete button is measured in the list's plain
    // font for clicks as well.
    const Layout layout = layoutRow(painter->font(), item, option.rect);
    if (item->editMode())
        painter->drawPixmap(layout.mark, m_view->contactHVLinePixmap(item->isDeleteArmed() ? 1 : 0));

    QFont font = painter->font();
    font.setWeight(QFont::Bold);
    painter->setFont(font);
    painter->setPen(selected ? m_view->contactNumberColorSel() : m_view->contactNumberColor());
    const sms_message_st* latest = item->conversation()->latest;
    // An armed row drops its date, which leaves the narrowed name line to the names.
    const bool dateShown = !(item->editMode() && item->isDeleteArmed());
    const QString date = dateShown
        ? dateText(QDateTime::fromSecsSinceEpoch(latest ? latest->date : 0), QDate::currentDate())
        : QString();
    const int dateWidth = QFontMetrics(painter->font()).horizontalAdvance(date);
    // The names give way to the date: a group chat's list is cut, not drawn over it.
    const int namesWidth = layout.name.width() - (date.isEmpty() ? 0 : dateWidth + 8);
    // Names and date share one rectangle from opposite ends. With 200 pixels and a date of 60, the
    // names get 132. In a very narrow row the difference turns negative, hence the qMax.
    const QString names =
        QFontMetrics(font).elidedText(participantTitle(item->conversation()), Qt::ElideRight, qMax(0, namesWidth));
    if (!names.isEmpty())
        painter->drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter, names);
    font.setWeight(QFont::Normal);
    painter->setFont(font);

    if (dateShown) {
        painter->setPen(selected ? m_view->contactDateColorSel() : m_view->contactDateColor());
        painter->drawText(layout.name, Qt::AlignRight | Qt::AlignVCenter, date);
    }

    if (latest) {
        painter->setPen(selected ? m_view->contactMessageColorSel() : m_view->contactMessageColor());
        const QRect area = layout.preview.adjusted(0, 2, 0, -2);
        // The text is cut to the length of two lines less a reserve of 20 scaled pixels, because
        // wrapping at words leaves the first line partly empty. An area 200 wide at zoom 1 allows
        // 380.
        const int width = 2 * area.width() - int(20 * ZuResourceMgr::getZoomDPI());
        const QString text = QFontMetrics(QFont()).elidedText(previewText(latest), Qt::ElideRight, width);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }

    if (item->editMode() && item->isDeleteArmed()) {
        const QListWidget* list = m_view->conversationListWidget();
        // Painting gets no press event, so the button's state is read from the mouse at this
        // moment. The cursor is mapped to the viewport, whose coordinates the layout uses.
        const bool pressed = (QApplication::mouseButtons() & Qt::LeftButton)
            && layout.deleteButton.contains(list->viewport()->mapFromGlobal(QCursor::pos()));
        const QMargins m = m_view->contactDeleteMargins();
        drawBorderImage(painter, layout.deleteButton, m_view->contactDeletePixmap(pressed ? 1 : 0), m.left(), m.top(),
                        m.right(), m.bottom());
        painter->setPen(m_view->contactDeleteColor());
        painter->drawText(layout.deleteButton, Qt::AlignCenter, tr("Delete"));
    }
    painter->restore();
}

bool SMSContactDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    const bool release = event->type() == QEvent::MouseButtonRelease;
    // Over the mark and the button both event types are consumed, but only a release acts. The
    // double-click event itself thus triggers nothing and does not reach the base class.
    if ((release || event->type() == QEvent::MouseButtonDblClick) && ready()) {
        SMSContactItem* item = itemOf(index);
        if (item && item->editMode()) {
            const Layout layout = layoutRow(m_view->conversationListWidget()->viewport()->font(), item, option.rect);
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (layout.mark.contains(pos)) {
                if (release) {
                    // The armed state decides which handler is called, matching the picture that
                    // paint() shows for the mark.
                    if (item->isDeleteArmed())
                        m_view->onContactItemVLineClicked(index);
                    else
                        m_view->onContactItemHLineClicked(index);
                }
                return true;
            }
            if (layout.deleteButton.contains(pos)) {
                if (release)
                    m_view->onContactItemDeleteClicked(index);
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
