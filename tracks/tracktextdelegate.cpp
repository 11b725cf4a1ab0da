/*
 * Paints table cells that hold one line of left-to-right text from ready-made layouts and hands
 * all other cells to the base delegate. paint() fills a copy of the option, asks paintsTextOnly()
 * whether the cell qualifies, and gets the layout from line(), which shapes and elides the text
 * only when neither cache table has it. A cached entry without a layout also sends the cell to the
 * base delegate. The tables change during painting, so the reference line() returns has to be used
 * before the next lookup.
 */
#include "tracks/tracktextdelegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include "tracks/trackdisplaycustomstyle.h"

namespace {

// The count is tested only when a new text is about to be shaped. Lines carried over from the
// previous table skip the test, so the current table can pass this number for a while.
constexpr int kLinesPerGeneration = 4096;

QTextOption lineOption(const QStyleOptionViewItem& option)
{
    QTextOption textOption;
    // ManualWrap breaks only at explicit separators, which paintsTextOnly() refuses, so a cell
    // without wrapping stays on one line and is elided. WordWrap can give more lines.
    textOption.setWrapMode(option.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                            : QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    return textOption;
}

// Lays the text out as one line of the width; false when it wraps onto more.
bool layOutLine(QTextLayout& layout, int width)
{
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // The width decides how much text this line takes, so it has to be set before the second
        // createLine() asks whether any text is left.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
    }
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    return oneLine;
}

}  // namespace

bool TrackTextDelegate::Key::operator==(const Key& other) const
{
    return text == other.text && size == other.size && alignment == other.alignment && elideMode == other.elideMode
        && wrap == other.wrap && font == other.font;
}

size_t qHash(const TrackTextDelegate::Key& key, size_t seed)
{
    // The hash leaves out wrap and font. Equal keys still hash equal, and keys that differ only in
    // those two share a hash and are told apart by operator==.
    return qHashMulti(seed, key.text, key.size.width(), key.size.height(), key.alignment, key.elideMode);
}

TrackTextDelegate::TrackTextDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

TrackTextDelegate::~TrackTextDelegate() = default;

bool TrackTextDelegate::paintsTextOnly(const QStyleOptionViewItem& option)
{
    // The style's own layout of such a cell gives the text the whole cell; the
    // proxy style draws no focus frame, so nothing else is left to draw.
    if (!option.widget || !qobject_cast<TrackDisplayCustomStyle*>(option.widget->style()))
        return false;
    if (option.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))
        return false;
    if (!(option.features & QStyleOptionViewItem::HasDisplay) || option.text.isEmpty())
        return false;
    if (option.state & QStyle::State_Editing || option.direction != Qt::LeftToRight || !option.showDecorationSelected
        || option.decorationPosition != QStyleOptionViewItem::Left)
        return false;
    return !option.text.contains(QLatin1Char('\n')) && !option.text.contains(QChar::LineSeparator);
}

const TrackTextDelegate::Line& TrackTextDelegate::line(const QStyleOptionViewItem& option, const QRect& textRect) const
{
    const Key key {option.text,
                   option.font,
                   textRect.size(),
                   int(option.displayAlignment),
                   int(option.textElideMode),
                   bool(option.features & QStyleOptionViewItem::WrapText)};
    auto found = m_current.constFind(key);
    if (found != m_current.constEnd())
        return *found;
    found = m_previous.constFind(key);
    if (found != m_previous.constEnd())
        return *m_current.insert(key, *found);
    // Only a text missing from both tables gets here. At 4096 entries the current table becomes
    // the previous one, and the clear() drops the older entries that the swap brought in.
    if (m_current.size() >= kLinesPerGeneration) {
        m_previous.swap(m_current);
        m_current.clear();
    }

    const QTextOption textOption = lineOption(option);
    QTextLayout full(option.text, option.font);
    full.setTextOption(textOption);
    // A text that wraps is stored with this empty entry, so the next paint learns from the cache
    // that the style has to draw it.
    Line line;
    // A text that wraps is left to the style, which elides its last line.
    if (!layOutLine(full, textRect.width()))
        return *m_current.insert(key, line);
    // Only the vertical offset is kept, because the layout aligns the text across the width
    // itself. A centred text 16 high in a cell 20 high gives a top of 2, which holds for such a
    // cell at any position.
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, option.displayAlignment,
                                             full.boundingRect().size().toSize(), textRect);
    const bool elide = full.lineCount() > 0 && full.lineAt(0).naturalTextWidth() > textRect.width();

    line.top = placed.top() - textRect.top();
    line.layout = std::make_shared<QTextLayout>(
        elide ? QFontMetrics(option.font).elidedText(option.text, option.textElideMode, textRect.width()) : option.text,
        option.font);
    line.layout->setTextOption(textOption);
    // Keeps the glyphs after endLayout(), so that drawing does not shape again.
    line.layout->setCacheEnabled(true);
    if (!layOutLine(*line.layout, textRect.width()))
        line.layout.reset();
    return *m_current.insert(key, line);
}

void TrackTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    // The filled copy serves the test and the drawing here. The base paint() gets the untouched
    // option, since it fills its own copy from the index.
    initStyleOption(&opt, index);
    const Line* cached = nullptr;
    QRect textRect;
    if (paintsTextOnly(opt)) {
        // Common Qt styles inset item text by this same margin plus one, so cached text lines up
        // with cells the style draws.
        const int margin = opt.widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        textRect = opt.rect.adjusted(margin, 0, -margin, 0);
        cached = &line(opt, textRect);
    }
    if (!cached || !cached->layout) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget->style();

    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->setPen(
        opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    cached->layout->draw(painter, QPointF(textRect.x(), textRect.y() + cached->top));
    painter->restore();
}
