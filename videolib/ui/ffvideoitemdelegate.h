#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QStyledItemDelegate>

class FfVideoModel;
class FfVideoModelItem;
class FfVideoView;

// What the video list's column delegates share: their view, the item of a
// cell, the row offset and the text colours of the view's skin.
class FfVideoItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FfVideoItemDelegate(QObject* parent = nullptr);
    ~FfVideoItemDelegate() override;

    void setVideoView(FfVideoView* view) { m_view = view; }
    FfVideoView* videoView() const { return m_view; }

protected:
    FfVideoModel* videoModel() const;
    FfVideoModelItem* itemOf(const QModelIndex& index) const;
    bool isListMode() const;
    // How far list mode moves everything placed in the row down.
    int rowOffset(const QModelIndex& index) const;
    // The cell without the bottom strip of a group's last visible row.
    QRect cellRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The list or the report colour family in the cell's state.
    QColor textColor(const QStyleOptionViewItem& option, bool listFamily) const;
    QPoint cursorInViewport() const;

    static double zoom();
    static int zoomed(double designed);
    static QSize zoomedSize(const QSize& size);

private:
    FfVideoView* m_view = nullptr;
};
