#include "phonedata/smschartdelegate.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>

#include "phonedata/borderimage.h"
#include "phonedata/model/smschartitem.h"
#include "phonedata/model/smschartmodel.h"
#include "phonedata/smsview.h"
#include "phonerecords.h"
#include "zuresourcemgr.h"

namespace {

constexpr int kMediaSide = 80;

}  // namespace

SMSChartDelegate::SMSChartDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

SMSChartDelegate::~SMSChartDelegate() = default;

bool SMSChartDelegate::ready() const
{
    return m_view && !m_view->isClearing() && m_view->chatListView();
}

SMSChartItem* SMSChartDelegate::itemOf(const QModelIndex& index) const
{
    return m_model ? m_model->itemFromIndex(index) : nullptr;
}

QMargins SMSChartDelegate::marginsOf(const SMSChartItem* item) const
{
    return item->isReceived() ? m_view->chartRecvMsgMargins() : m_view->chartSendMsgMargins();
}

QSize SMSChartDelegate::contentSize(SMSChartItem* item) const
{
    if (!m_view || !item || !m_view->chatListView())
        return QSize(0, 0);
    QString text = item->shownText();
    int w = -1;
    int h = -1;
    if (text.isEmpty() && item->attachment()) {
        const QString mime = item->mimeType();
        if (mime.contains(QLatin1String("text")))
            text = item->partText();
        else if (mime.contains(QLatin1String("image")) || mime.contains(QLatin1String("video"))
                 || mime.contains(QLatin1String("audio")))
            w = h = kMediaSide;
        else
            text = mime;
    }
    if (text.isEmpty())
        return QSize(w, h);
    const int listWidth = m_view->chatListView()->width();
    const QRect area(0, 0, (2 * listWidth) / 3, 10000);
    const QFontMetrics metrics(m_view->chatListView()->viewport()->font());
    const QRect byWord = metrics.boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    if (byWord.width() > (listWidth * 3) / 4) {
        // A word too long for the bubble is broken wherever it must.
        const QRect anywhere = metrics.boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, text);
        item->setTextFlags(Qt::TextWrapAnywhere);
        return anywhere.size();
    }
    return byWord.size();
}

void SMSChartDelegate::layoutRow(SMSChartItem* item, const QRect& r, QRect* check, QRect* content, QRect* bubble) const
{
    *check = *content = *bubble = QRect();
    if (!item || !m_view || item->isSeparator())
        return;
    int off = 0;
    if (item->editMode() && !item->usesAlternativeText()) {
        const QPixmap& mark = m_view->chartCheckMsgPixmap(0);
        const double zoom = ZuResourceMgr::getZoomDPI();
        const int pw = int(mark.width() * zoom);
        const int ph = int(mark.height() * zoom);
        *check = QRect(r.left() + 3, (r.top() + r.bottom()) / 2 - ph / 2, pw, ph);
        off = pw + 6;
    }
    const QSize size = contentSize(item);
    const QMargins m = marginsOf(item);
    *content = QRect(0, 0, size.width(), size.height());
    *bubble = QRect(0, 0, m.left() + size.width() + m.right(), m.top() + size.height() + m.bottom());
    const int top = (r.top() + r.bottom()) / 2 - bubble->height() / 2;
    if (item->isReceived())
        bubble->moveTopLeft(QPoint(r.left() + off + 10, top));
    else
        bubble->moveTopLeft(QPoint(r.right() - 10 - bubble->width() + 1, top));
    content->moveTopLeft(QPoint(bubble->left() + m.left(), bubble->top() + m.top()));
}

QSize SMSChartDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    SMSChartItem* item = ready() ? itemOf(index) : nullptr;
    if (!item)
        return QStyledItemDelegate::sizeHint(option, index);
    if (item->isSeparator())
        return QSize(0, QFontMetrics(m_view->chatListView()->viewport()->font()).lineSpacing() + 20);
    const QMargins m = marginsOf(item);
    return QSize(0, m.top() + contentSize(item).height() + m.bottom() + 20);
}

void SMSChartDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!m_view || m_view->isClearing())
        return;
    SMSChartItem* item = itemOf(index);
    if (!item)
        return;
    painter->save();
    const QRect& r = option.rect;
    if (item->isSeparator()) {
        painter->setPen(m_view->chartDateTimeColor());
        painter->drawText(r, Qt::AlignCenter, QLocale::c().toString(item->date(), QStringLiteral("MM/dd/yyyy hh:mm")));
    } else {
        QRect check;
        QRect content;
        QRect bubble;
        layoutRow(item, r, &check, &content, &bubble);
        if (item->editMode() && !item->usesAlternativeText())
            painter->drawPixmap(check, m_view->chartCheckMsgPixmap(item->checkState() == 2 ? 0 : 1));
        QString text = item->shownText();
        QPixmap picture;
        bool hasPicture = false;
        if (text.isEmpty() && item->attachment()) {
            const QString mime = item->mimeType();
            const bool hover = option.state & QStyle::State_MouseOver;
            if (mime.contains(QLatin1String("text"))) {
                text = item->partText();
            } else if (mime.contains(QLatin1String("image"))) {
                picture = QPixmap::fromImage(item->bubblePicture(kMediaSide));
                hasPicture = true;
            } else if (mime.contains(QLatin1String("video"))) {
                picture = m_view->chartMediaPixmap(hover ? SmsView::VideoHoverPicture : SmsView::VideoPicture);
                hasPicture = true;
            } else if (mime.contains(QLatin1String("audio"))) {
                picture = m_view->chartMediaPixmap(hover ? SmsView::AudioHoverPicture : SmsView::AudioPicture);
                hasPicture = true;
            } else {
                text = mime;
            }
        }
        if (!text.isEmpty() || hasPicture) {
            const bool received = item->isReceived();
            const int which = item->variant() == 1 ? 1 : 0;
            const QMargins m = marginsOf(item);
            drawBorderImage(painter, bubble,
                            received ? m_view->chartRecvMsgPixmap(which) : m_view->chartSendMsgPixmap(which), m.left(),
                            m.top(), m.right(), m.bottom());
            painter->setPen(received ? m_view->chartRecvMsgColor() : m_view->chartSendMsgColor());
            if (!text.isEmpty()) {
                painter->drawText(content, item->textFlags() | Qt::AlignLeft | Qt::AlignVCenter, text);
            } else if (!picture.isNull()) {
                painter->drawPixmap(
                    content, picture.scaled(kMediaSide, kMediaSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            }
        }
    }
    if (item->editMode()) {
        const QPixmap& line = m_view->chartEditLinePixmap();
        painter->drawPixmap(QRect(r.left(), r.bottom() - line.height() + 1, r.width(), line.height()), line);
    }
    painter->restore();
}

bool SMSChartDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    const bool release = event->type() == QEvent::MouseButtonRelease;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    SMSChartItem* item = (release || doubleClick) && ready() ? itemOf(index) : nullptr;
    if (!item)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    QRect check;
    QRect content;
    QRect bubble;
    layoutRow(item, option.rect, &check, &content, &bubble);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    const bool left = mouse->button() == Qt::LeftButton;
    if (release && left && content.contains(pos) && item->filterKey() == QLatin1String("media")) {
        m_view->requestDelayedPlay(index);
        return true;
    }
    if (doubleClick) {
        if (left && content.contains(pos)) {
            if (item->filterKey() == QLatin1String("image"))
                m_view->showPicture(index);
            else if (item->filterKey() == QLatin1String("media"))
                m_view->requestDelayedPlay(index);
        }
        return true;
    }
    if (release && item->editMode() && check.contains(pos)) {
        item->setCheckState(item->checkState() == 2 ? 0 : 2);
        m_view->onChartItemCheckStateChanged(index);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
