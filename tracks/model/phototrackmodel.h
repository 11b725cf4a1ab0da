#pragma once

#include <QList>

#include "core/library/abstracttrackmodel.h"

class AbstractDevice;
class PhotoPreviewThread;
class QStandardItemModel;
struct ItemEditData;

// The photo grid's list: one row per photo of the loaded album, each added
// when its thumbnail has been read on the loader thread. The first rows come
// one by one, later ones in batches.
class PhotoTrackModel : public AbstractTrackModel
{
    Q_OBJECT

public:
    explicit PhotoTrackModel(QObject* parent = nullptr);
    ~PhotoTrackModel() override;

    void loadTracks(AbstractPlaylist* playlist) override;
    void setupHeader() override;
    void clear() override;
    AbstractTrackItem* itemFromIndex(const QModelIndex& index) const override;

    // Stops and deletes the loader; the rows stay.
    void stopLoadingThread() override;
    bool isLoading() const override;

    static constexpr int SingleRows = 36;
    static constexpr int BatchRows = 12;

signals:
    void loadPhotoFinished();

public slots:
    void onAddNewPhotoTrack(ItemEditData* record, int generation, int position);
    void loadFinished();
    void stoploadphoto();

private:
    void discardPendingRows();
    void insertPendingRows();

    QStandardItemModel* m_items;
    QList<AbstractTrack*> m_tracks;
    PhotoPreviewThread* m_loader;
    int m_generation;
    AbstractDevice* m_device;
    QList<QStandardItem*> m_pendingRows;
};
