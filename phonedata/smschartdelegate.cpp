/*
 * Measures, draws and hit-tests the chat's rows from one geometry. Painting and click handling
 * both ask layoutRow for the rectangles, so a click lands on what was drawn, and the row height is
 * added up from the same content size, margins and name line. Measuring also leaves a wrap flag on
 * the item, which painting reads afterwards. The choice between text, picture and type name is
 * made once for measuring and once for painting, and the two must agree. Pictures, colours and the
 * list widget come from the view, with home-made bubbles and tiles where the skin has none.
 */
#include "phonedata/smschartdelegate.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "phonedata/borderimage.h"
#include "phonedata/model/smschartitem.h"
#include "phonedata/model/smschartmodel.h"
#include "phonedata/smsview.h"
#include "phonerecords.h"
#include "zuresourcemgr.h"

namespace {

constexpr int kMediaSide = 80;
// Room around the text of a bubble the delegate draws itself.
const QMargins kOwnBubbleMargins(12, 7, 12, 7);
constexpr qreal kOwnBubbleRadius = 14;

// The colours of drawn bubbles, as phones show them: grey for what came in,
// blue for iMessages and green for SMS that went out.
struct BubbleColours
{
    QColor fill;
    QColor text;
};

BubbleColours ownBubbleColours(const SMSChartItem* item)
{
    if (item->isReceived())
        return {QColor(0xe9, 0xe9, 0xeb), QColor(0x1c, 0x1c, 0x1e)};
    if (item->variant() == 1)
        return {QColor(0x1e, 0x7c, 0xf2), Qt::white};
    return {QColor(0x34, 0xa8, 0x53), Qt::white};
}

// A media part the skin has no picture for: a dark tile with a white play
// sign for a video, a note for a sound.
QPixmap mediaTile(bool video, bool hover)
{
    QPixmap tile(kMediaSide, kMediaSide);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hover ? QColor(0x4a, 0x4a, 0x50) : QColor(0x2c, 0x2c, 0x30));
    painter.drawRoundedRect(QRectF(tile.rect()), 8, 8);
    painter.setBrush(Qt::white);
    const qreal c = kMediaSide / 2.0;
    if (video) {
        // With a side of 80, c is 40 and the corners are (30, 26), (30, 54) and (54, 40): a
        // triangle pointing right.
        const QPointF sign[3] = {{c - 10, c - 14}, {c - 10, c + 14}, {c + 14, c}};
        painter.drawPolygon(sign, 3);
    } else {
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(kMediaSide / 2);
        painter.setFont(font);
        painter.drawText(tile.rect(), Qt::AlignCenter, QString(QChar(0x266A)));
    }
    return tile;
}

}  // namespace

SMSChartDelegate::SMSChartDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

SMSChartDelegate::~SMSChartDelegate() = default;

// While the view is clearing, sizes and clicks go to the base class and no item is looked up.
bool SMSChartDelegate::ready() const
{
    return m_view && !m_view->isClearing() && m_view->chatListView();
}

SMSChartItem* SMSChartDelegate::itemOf(const QModelIndex& index) const
{
    return m_model ? m_model->itemFromIndex(index) : nullptr;
}

QPixmap SMSChartDelegate::bubblePicture(const SMSChartItem* item) const
{
    // Variant 1 takes the second picture; any other value falls back to the first.
    const int which = item->variant() == 1 ? 1 : 0;
    return item->isReceived() ? m_view->chartRecvMsgPixmap(which) : m_view->chartSendMsgPixmap(which);
}

// The margins follow the same picture test as the painting: a bubble drawn here gets the constants
// above, a skin bubble gets the margins its border picture is cut by.
QMargins SMSChartDelegate::marginsOf(const SMSChartItem* item) const
{
    if (bubblePicture(item).isNull())
        return kOwnBubbleMargins;
    return item->isReceived() ? m_view->chartRecvMsgMargins() : m_view->chartSendMsgMargins();
}

QString SMSChartDelegate::senderName(const SMSChartItem* item) const
{
    if (!m_view || !item || item->isSeparator() || !item->isReceived())
        return QString();
    return m_view->groupSenderName(item->message());
}

QFont SMSChartDelegate::senderFont() const
{
    QFont font = m_view->chatListView()->viewport()->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

int SMSChartDelegate::senderLineHeight(const SMSChartItem* item) const
{
    // Zero without a name, so the layout and the height can add it unconditionally. The 2 extra
    // pixels keep the name off the bubble.
    return senderName(item).isEmpty() ? 0 : QFontMetrics(senderFont()).lineSpacing() + 2;
}

QSize SMSChartDelegate::contentSize(SMSChartItem* item) const
{
    if (!m_view || !item || !m_view->chatListView())
        return QSize(0, 0);
    QString text = item->shownText();
    // Both stay -1 when the row has neither text nor a media part; painting draws no bubble for
    // such a row.
    int w = -1;
    int h = -1;
    // An attachment counts only when the row has no text of its own. The same tests in the same
    // order stand in paint(); a type added to one needs the other, or the drawing will not fit its
    // bubble.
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
    // Text wraps at two thirds of the list, but a word is broken only when the result passes three
    // quarters. In a list 600 wide the text wraps at 400, and a single word up to 450 wide is kept
    // whole.
    const QRect area(0, 0, (2 * listWidth) / 3, 10000);
    const QFontMetrics metrics(m_view->chatListView()->viewport()->font());
    const QRect byWord = metrics.boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    if (byWord.width() > (listWidth * 3) / 4) {
        // A word too long for the bubble is broken wherever it must.
        const QRect anywhere = metrics.boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, text);
        // Painting must wrap as the text was measured here, so the mode is kept on the item. This
        // const method therefore changes the row's item, and layoutRow has to run before the text
        // is drawn.
        item->setTextFlags(Qt::TextWrapAnywhere);
        return anywhere.size();
    }
    return byWord.size();
}

// Places the parts of a row in the coordinates of r. The results are emptied first, so for a null
// item or a separator they contain no point and no click can hit them.
void SMSChartDelegate::layoutRow(SMSChartItem* item, const QRect& r, QRect* check, QRect* content, QRect* bubble) const
{
    *check = *content = *bubble = QRect();
    if (!item || !m_view || item->isSeparator())
        return;
    int off = 0;
    if (item->editMode() && !item->usesAlternativeText()) {
        // Picture 0 gives the size for both check states. The mark has 3 pixels on either side: 20
        // wide at zoom 1.5 makes it 30 and moves a received bubble right by 36. Sent bubbles hang
        // on the right edge and do not move.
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
    // A sender's name sits above the bubble; the two are centred together.
    const int nameHeight = senderLineHeight(item);
    // In a row from 0 to 99 with a bubble 40 high and a name line of 16, top is 49 - 28 + 16 = 37:
    // the name takes 21 to 36 and the bubble 37 to 76.
    const int top = (r.top() + r.bottom()) / 2 - (bubble->height() + nameHeight) / 2 + nameHeight;
    // QRect::right() is the last column inside the rectangle, hence the + 1 for a sent bubble:
    // both sides keep 10 free columns at their edge.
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
    // The same parts that layoutRow stacks, plus 20, which its centring splits into about 10
    // pixels above and 10 below. A part added there must be added here, or neighbouring rows
    // overlap.
    return QSize(0, m.top() + contentSize(item).height() + m.bottom() + 20 + senderLineHeight(item));
}

void SMSChartDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base class paints first, so that the row's background lies under the bubble.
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
        QFont dayFont = painter->font();
        dayFont.setPointSizeF(dayFont.pointSizeF() * 0.85);
        painter->setFont(dayFont);
        // The C locale keeps the text the same whatever the system's language settings are.
        painter->drawText(r, Qt::AlignCenter, QLocale::c().toString(item->date(), QStringLiteral("MM/dd/yyyy hh:mm")));
    } else {
        QRect check;
        QRect content;
        QRect bubble;
        layoutRow(item, r, &check, &content, &bubble);
        // The same condition under which layoutRow places the mark; otherwise the rectangle is
        // empty. State 2 is checked and takes picture 0, any other state picture 1.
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
                // Set even if the picture came out null: an image that cannot be shown still gets
                // its bubble, only with nothing inside.
                hasPicture = true;
            } else if (mime.contains(QLatin1String("video"))) {
                picture = m_view->chartMediaPixmap(hover ? SmsView::VideoHoverPicture : SmsView::VideoPicture);
                if (picture.isNull())
                    picture = mediaTile(true, hover);
                hasPicture = true;
            } else if (mime.contains(QLatin1String("audio"))) {
                picture = m_view->chartMediaPixmap(hover ? SmsView::AudioHoverPicture : SmsView::AudioPicture);
                if (picture.isNull())
                    picture = mediaTile(false, hover);
                hasPicture = true;
            } else {
                text = mime;
            }
        }
        if (!text.isEmpty() || hasPicture) {
            const bool received = item->isReceived();
            const QMargins m = marginsOf(item);
            const QPixmap skin = bubblePicture(item);
            const QString sender = senderName(item);
            if (!sender.isEmpty()) {
                // Saved separately so that the smaller font and the date colour do not carry over
                // to the message text.
                painter->save();
                painter->setFont(senderFont());
                painter->setPen(m_view->chartDateTimeColor());
                // The line fills exactly the strip that layoutRow kept free above the bubble.
                // Longer names are cut with an ellipsis at half the row's width.
                const QRect line(bubble.left() + 4, bubble.top() - senderLineHeight(item), r.width() / 2,
                                 senderLineHeight(item));
                painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                                  QFontMetrics(senderFont()).elidedText(sender, Qt::ElideRight, line.width()));
                painter->restore();
            }
            if (skin.isNull()) {
                const BubbleColours colours = ownBubbleColours(item);
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(Qt::NoPen);
                painter->setBrush(colours.fill);
                painter->drawRoundedRect(QRectF(bubble), kOwnBubbleRadius, kOwnBubbleRadius);
                painter->setBrush(Qt::NoBrush);
                // The shape was drawn with no pen; without a new one the text would not appear.
                painter->setPen(colours.text);
            } else {
                drawBorderImage(painter, bubble, skin, m.left(), m.top(), m.right(), m.bottom());
                painter->setPen(received ? m_view->chartRecvMsgColor() : m_view->chartSendMsgColor());
            }
            if (!text.isEmpty()) {
                // The flags carry the wrap mode chosen by contentSize during the layout above.
                painter->drawText(content, item->textFlags() | Qt::AlignLeft | Qt::AlignVCenter, text);
            } else if (!picture.isNull()) {
                // Skin pictures may have any size; scaling to the media square matches the content
                // rectangle, which has that side for media parts.
                painter->drawPixmap(
                    content, picture.scaled(kMediaSide, kMediaSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            }
        }
    }
    // Stands outside the branches above, so separators get the line in edit mode too.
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
    // The item is looked up only for these two event types, which also makes the cast to
    // QMouseEvent below valid.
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
    // Media starts on a single left release, while an image waits for a double click. A double
    // click brings releases of its own, so one gesture can request the play of a row more than
    // once.
    if (release && left && content.contains(pos) && item->filterKey() == QLatin1String("media")) {
        m_view->requestDelayedPlay(index);
        return true;
    }
    // A double click is consumed wherever it falls in the row, so the base class does not get to
    // act on it.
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
        // Any state but 2 becomes 2. The item is changed before the view is told, so the view
        // finds the new state when it looks.
        item->setCheckState(item->checkState() == 2 ? 0 : 2);
        m_view->onChartItemCheckStateChanged(index);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
