#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include "restoreitem.h"

class DRTrack;
class IIPod;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;

// Value of the title, size and duration cells for sorting.
constexpr int DRTrackValueRole = Qt::UserRole + 10;

// The seven-column check table of the found files: check box, type, title,
// in iTunes Database, in Device Database, size, duration. Files on the device
// come first, consistent ones first; a file the user may leave out of the
// rebuild is one on the device that neither database knows.
class DRTrackModel : public QObject
{
    Q_OBJECT

public:
    explicit DRTrackModel(QObject* parent = nullptr);
    ~DRTrackModel() override;

    void setHeaderLabels();
    QStandardItemModel* model() const { return m_model; }
    void setExistIcon(const QString& path) { m_existIcon = path; }
    void setNonExistIcon(const QString& path) { m_nonExistIcon = path; }
    QString databaseIcon(bool present) const { return present ? m_existIcon : m_nonExistIcon; }
    // What the database columns show when the skin has no pictures: a tick, or a dash.
    static QIcon drawnDatabaseIcon(bool present);

    void setTrackList(IIPod* device, RestoreItemList* list);
    // Removes every row and deletes the tracks, which free only the records they took over.
    void clear();
    void addTracks(IIPod* device, RestoreItemList* list, bool sizePositive, bool inITunes, bool inDevice);
    void appendTrack(DRTrack* track);
    void buildRow(DRTrack* track, QList<QStandardItem*>& items) const;
    void refreshRow(int row, DRTrack* track);
    DRTrack* trackForIndex(const QModelIndex& index) const;
    const QList<DRTrack*>& tracks() const { return m_tracks; }

    int checkedCount() const;
    bool isAllConsistent() const;
    // Detaches from the list the records of the rows that are not checked; their tracks keep them.
    void cutUncheckedItems(RestoreItemList* list);

public slots:
    void checkAll();
    void uncheckAll();

signals:
    void trackCheckStateChanged();

private slots:
    void onItemChanged(QStandardItem* item);

private:
    void setAllCheckState(int state);

    QStandardItemModel* m_model = nullptr;
    bool m_updating = false;
    QList<DRTrack*> m_tracks;
    QString m_existIcon;
    QString m_nonExistIcon;
};
