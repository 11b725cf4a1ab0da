#pragma once

#include <QDateTime>
#include <QStyledItemDelegate>

class SMSContactItem;
class SmsView;

// Draws a conversation row: names, the latest message's date and a two-line
// preview; in edit mode the mark and, when armed, the Delete button.
class SMSContactDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SMSContactDelegate(QObject* parent = nullptr);
    ~SMSContactDelegate() override;

    void setView(SmsView* view) { m_view = view; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    struct Layout
    {
        QRect mark;
        QRect deleteButton;
        QRect name;
        QRect preview;
    };
    Layout layoutRow(const QFont& font, const SMSContactItem* item, const QRect& r) const;

    // "hh:mm AP" today, "Yesterday", a weekday within the week, else "MM/dd/yyyy hh:mm".
    static QString dateText(const QDateTime& time, const QDate& today);
    // What the row shows below the names for the conversation's latest message.
    static QString previewText(const struct sms_message_st* latest);

private:
    SMSContactItem* itemOf(const QModelIndex& index) const;
    bool ready() const;

    SmsView* m_view = nullptr;
};
