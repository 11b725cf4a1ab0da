#pragma once

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

#include <memory>

class QTextLayout;

// The item delegate of the track views. Cells that show only a line of text
// (a wrapping cell's too, when its text fits on one line) are painted the way
// the application's style paints them, from a shaped and elided layout kept
// per text, font and cell size: a search repaints the same titles, artists and
// sizes over and over, and shaping them again each time was most of the
// painting. Any other cell goes to the style as before.
class TrackTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TrackTextDelegate(QObject* parent = nullptr);
    ~TrackTextDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Key
    {
        QString text;
        QFont font;
        QSize size;
        int alignment;
        int elideMode;
        bool wrap;
        bool operator==(const Key& other) const;
    };
    friend size_t qHash(const Key& key, size_t seed);
    // No layout: the text takes more than one line and goes to the style.
    struct Line
    {
        std::shared_ptr<QTextLayout> layout;
        qreal top = 0;
    };

    static bool paintsTextOnly(const QStyleOptionViewItem& option);
    const Line& line(const QStyleOptionViewItem& option, const QRect& textRect) const;

    // Two generations: a full one is kept as the previous and dropped on the
    // next turn, so what is on screen survives a turn.
    mutable QHash<Key, Line> m_current;
    mutable QHash<Key, Line> m_previous;
};
