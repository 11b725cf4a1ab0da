#pragma once

#include <QStyledItemDelegate>

class SMSChartItem;
class SmsChartModel;
class SmsView;

// Sizes and paints the chat's rows (day separators, bubbles, check marks) and
// handles their clicks.
class SMSChartDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SMSChartDelegate(QObject* parent = nullptr);
    ~SMSChartDelegate() override;

    void setView(SmsView* view) { m_view = view; }
    void setChartModel(SmsChartModel* model) { m_model = model; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    QSize contentSize(SMSChartItem* item) const;
    void layoutRow(SMSChartItem* item, const QRect& optionRect, QRect* check, QRect* content, QRect* bubble) const;

    // The sender's name above a received bubble of a group chat; empty elsewhere.
    QString senderName(const SMSChartItem* item) const;

private:
    bool ready() const;
    SMSChartItem* itemOf(const QModelIndex& index) const;
    QMargins marginsOf(const SMSChartItem* item) const;
    // The skin's bubble picture of the row, null when the skin has none and
    // the delegate draws the bubble itself.
    QPixmap bubblePicture(const SMSChartItem* item) const;
    int senderLineHeight(const SMSChartItem* item) const;
    QFont senderFont() const;

    SmsView* m_view = nullptr;
    SmsChartModel* m_model = nullptr;
};
