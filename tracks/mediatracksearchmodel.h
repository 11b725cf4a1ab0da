#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QVector>

#include "filterattribute.h"

// Narrows the media rows to those whose title, genre, artist or album
// contains the search text, ignoring letter case.
class MediaTrackSearchModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit MediaTrackSearchModel(QObject* parent = nullptr);

    FilterAttribute attribute() const;
    const QString& text() const;
    // Stores both and re-filters once.
    void setSearch(FilterAttribute attribute, const QString& text);

    void setSourceModel(QAbstractItemModel* sourceModel) override;

    // Case-folded title, genre, artist and album of one source row.
    struct RowKeys {
        QString field[4];
    };
    static RowKeys keysOf(const QString& title, const QString& genre, const QString& artist, const QString& album);
    // Keys of every source row, handed over by a loader that has the texts at
    // hand; without them the keys are read from the source on first use.
    void setRowKeys(QVector<RowKeys> keys);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;

private:
    void dropKeys();
    void updateKeys(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void buildKeys() const;

    FilterAttribute m_attribute;
    QString m_text;
    QString m_foldedText;
    // Read from the source once and kept until the source changes, so a
    // keystroke filters from memory rather than through the model.
    mutable QVector<RowKeys> m_keys;
    mutable bool m_keysValid;
    QList<QMetaObject::Connection> m_sourceConnections;
};
