/*
 * Fills a checkable list of photos from a loader thread and manages the thumbnail records behind
 * the rows. loadTracks drops the old list and starts a loader under a new generation number; its
 * records arrive in onAddNewPhotoTrack, which makes rows of them or frees the stale ones. The
 * first rows go in singly, later ones wait in m_pendingRows until a batch is full or loadFinished
 * flushes the rest. Items hold their records as bare addresses, so the records must be freed
 * before the rows go, as stoploadphoto does.
 */
#include "tracks/model/phototrackmodel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStandardItemModel>

#include "core/devices/abstractdevice.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/library/trackitemroles.h"
#include "tracks/model/itemeditdata.h"
#include "tracks/model/photopreviewthread.h"
#include "tracks/model/phototrackitem.h"

namespace {

ItemEditData* recordOf(const QStandardItem* item)
{
    // The address is stored as a number, so deleting the item does not free the record; an item
    // without the data gives null.
    return reinterpret_cast<ItemEditData*>(quintptr(item->data(Qt::DisplayRole).toLongLong()));
}

}  // namespace

PhotoTrackModel::PhotoTrackModel(QObject* parent)
    : AbstractTrackModel(parent)
    , m_items(new QStandardItemModel(this))
    , m_loader(nullptr)
    , m_generation(0)
    , m_device(nullptr)
{
    qRegisterMetaType<ItemEditData*>();
    connect(m_items, &QStandardItemModel::itemChanged, this, &AbstractTrackModel::onItemChanged);
    setItemModel(m_items);
}

PhotoTrackModel::~PhotoTrackModel()
{
    stoploadphoto();
    // Records still queued for this model would go with its posted events
    // unfreed; delivered now, their stale generation frees them.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void PhotoTrackModel::setupHeader()
{
}

void PhotoTrackModel::clear()
{
    stoploadphoto();
}

AbstractTrackItem* PhotoTrackModel::itemFromIndex(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    return dynamic_cast<AbstractTrackItem*>(m_items->itemFromIndex(index));
}

void PhotoTrackModel::loadTracks(AbstractPlaylist* playlist)
{
    stoploadphoto();
    m_device = playlist ? playlist->device() : nullptr;
    m_tracks = playlist ? playlist->tracks(true) : QList<AbstractTrack*>();
    discardPendingRows();
    // Needed even when stoploadphoto found no loader: results still queued from one that
    // stopLoadingThread deleted must not match the new list.
    ++m_generation;
    m_loader = new PhotoPreviewThread(m_tracks, m_generation);
    connect(m_loader, &PhotoPreviewThread::addNewPhotoTrack, this, &PhotoTrackModel::onAddNewPhotoTrack);
    connect(m_loader, &QThread::finished, this, &PhotoTrackModel::loadFinished);
    // Started only after both connects, so no row and no finish is missed.
    m_loader->start(QThread::InheritPriority);
}

void PhotoTrackModel::onAddNewPhotoTrack(ItemEditData* record, int generation, int position)
{
    // position indexes the track list of its own generation only. A rejected record gets no row
    // that could free it later, so it is freed here.
    if (generation != m_generation || position < 0 || position >= m_tracks.size()) {
        freeItemEditData(record);
        return;
    }
    AbstractTrack* photo = m_tracks.at(position);
    auto* item = new PhotoTrackItem(photo);
    item->setFlags((item->flags() & ~(Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled)) | Qt::ItemIsUserCheckable);
    const int state = m_device ? m_device->rememberedCheckState(photo) : 2;
    if (photo)
        photo->setCheckState(state);
    // Stored without going through the item's setData override, so no
    // itemChanged reaches the track while the row is built.
    item->QStandardItem::setData(state, Qt::CheckStateRole);
    item->QStandardItem::setData(AbstractTrack::toObjectValue(photo), ObjectRole);
    item->QStandardItem::setData(qlonglong(reinterpret_cast<quintptr>(record)), Qt::DisplayRole);

    QStandardItemModel* items = m_items;
    // With 50 photos the first 36 are appended singly, 37 to 48 go in as one batch of 12, and
    // loadFinished adds the last 2.
    if (items->rowCount() < SingleRows) {
        items->appendRow(item);
        emit modelChanged();
        return;
    }
    m_pendingRows.append(item);
    if (m_pendingRows.size() >= BatchRows)
        insertPendingRows();
}

void PhotoTrackModel::insertPendingRows()
{
    if (m_pendingRows.isEmpty())
        return;
    QStandardItemModel* items = m_items;
    const int first = items->rowCount();
    // One call makes all the empty rows, so views see one insertion per batch; setItem then hands
    // each item to the model.
    items->insertRows(first, int(m_pendingRows.size()));
    for (int i = 0; i < m_pendingRows.size(); ++i)
        items->setItem(first + i, 0, m_pendingRows.at(i));
    m_pendingRows.clear();
    emit modelChanged();
}

void PhotoTrackModel::loadFinished()
{
    // Compared as a pointer only: the loader of an abandoned load may be gone.
    if (m_loader && sender() == m_loader && m_loader->generation() == m_generation)
        insertPendingRows();
    emit loadPhotoFinished();
}

void PhotoTrackModel::stoploadphoto()
{
    if (m_loader) {
        // Disconnected before the wait, so the finish caused by stop() does not reach
        // loadFinished.
        disconnect(m_loader, nullptr, this, nullptr);
        if (m_loader->isRunning()) {
            m_loader->stop();
            m_loader->wait();
        }
        // Results already queued from a finished loader are stale as well.
        ++m_generation;
        delete m_loader;
        m_loader = nullptr;
    }
    QStandardItemModel* items = m_items;
    // Free the records while the items still hold their addresses; removeRows below deletes only
    // the items.
    for (int row = 0; row < items->rowCount(); ++row) {
        if (QStandardItem* item = items->item(row, 0))
            freeItemEditData(recordOf(item));
    }
    discardPendingRows();
    forgetSelection();
    items->removeRows(0, items->rowCount());
}

void PhotoTrackModel::stopLoadingThread()
{
    if (!m_loader)
        return;
    if (m_loader->isRunning()) {
        m_loader->stop();
        m_loader->wait();
    }
    delete m_loader;
    m_loader = nullptr;
}

bool PhotoTrackModel::isLoading() const
{
    return m_loader && m_loader->isRunning();
}

void PhotoTrackModel::discardPendingRows()
{
    // These items were never handed to the model, so both record and item are deleted here.
    for (QStandardItem* item : std::as_const(m_pendingRows)) {
        freeItemEditData(recordOf(item));
        delete item;
    }
    m_pendingRows.clear();
}
