#pragma once

#include <QSortFilterProxyModel>
#include <QString>

class MediaTrackModel;

// One browser level (genre, artist or album) between the search and the view.
class MediaTrackFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    enum Kind { Genre = 2, Artist = 3, Album = 4 };

    MediaTrackFilterModel(int kind, MediaTrackModel* parent);

    int kind() const;
    bool isAcceptAll() const;
    const QString& value() const;

    void acceptAll();
    // An empty value keeps exactly the rows whose key is empty ("(Null)").
    void setValue(const QString& value);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;

private:
    int m_kind;
    bool m_acceptAll;
    QString m_value;
};
