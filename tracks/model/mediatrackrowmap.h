#pragma once

#include <QObject>
#include <QVector>

class QAbstractItemModel;
class QAbstractProxyModel;

// For the proxies of the track list, the row of the item model behind each
// proxy row. Browser lists and sorting read per-row data kept by item row;
// the map lets them follow a proxy row down the chain in one step instead of
// mapping it through every proxy. A proxy's map is made on first use and
// dropped when that proxy's rows or the item model's rows change.
class MediaTrackRowMap : public QObject
{
    Q_OBJECT

public:
    // Connect this before any proxy listens to bottom, and follow each proxy
    // before anything else listens to it, so no map is stale when a proxy
    // handles a change.
    explicit MediaTrackRowMap(QAbstractItemModel* bottom, QObject* parent = nullptr);

    QAbstractItemModel* bottom() const;
    void follow(QAbstractProxyModel* proxy);
    // One item row per row of level; null for a model not followed.
    const QVector<int>* bottomRows(const QAbstractItemModel* level);

private:
    struct Level
    {
        QAbstractProxyModel* proxy = nullptr;
        bool valid = false;
        QVector<int> rows;
    };

    void dropLevel(QAbstractProxyModel* proxy);
    void dropAll();
    int levelOf(const QAbstractItemModel* model) const;
    bool build(int level);

    QAbstractItemModel* m_bottom;
    QVector<Level> m_levels;
    bool m_anyValid;
};
