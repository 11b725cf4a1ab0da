#pragma once

#include <QString>

#include "tracks/model/mediatrackrowsproxy.h"

class MediaTrackModel;

// One browser level (genre, artist or album) between the search and the view.
class MediaTrackFilterModel : public MediaTrackRowsProxy
{
    Q_OBJECT

public:
    enum Kind {
        Genre = 2,
        Artist = 3,
        Album = 4
    };

    MediaTrackFilterModel(int kind, MediaTrackModel* parent);

    int kind() const;
    bool isAcceptAll() const;
    const QString& value() const;

    void acceptAll();
    // An empty value keeps exactly the rows whose key is empty (the
    // browser's "Unknown …" row).
    void setValue(const QString& value);

    // The column and the data of it the value is looked for in.
    int filterKeyColumn() const;
    int filterRole() const;
    void setFilterRole(int role);

    // The proxy that sorts for this one: a sort asked of this proxy is done
    // by that one lower in the chain, whose rows this proxy keeps in their
    // order. Its source's rows cost one index each to compare, where rows of
    // a proxy cost a lookup.
    void setSorter(QAbstractItemModel* sorter);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const;
    bool acceptsSourceRow(int sourceRow) const override;
    bool acceptsEveryRow() const override;

private:
    int m_kind;
    bool m_acceptAll;
    QString m_value;
    int m_keyColumn;
    int m_filterRole;
    QAbstractItemModel* m_sorter;
};
