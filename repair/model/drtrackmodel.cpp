/*
 * Turns the scan list into table rows, one track per record, and keeps the two in step. The cells
 * of a row share its track, and DRTrackItem writes check marks into it, so counting and cutting
 * read the tracks rather than the rows. m_updating holds back trackCheckStateChanged() while this
 * class changes cells itself. Tracks borrow their records, so the list must stay alive while they
 * are in use, except for records that cutUncheckedItems() has moved to their tracks.
 */
#include "repair/model/drtrackmodel.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QStandardItemModel>

#include "repair/model/drtrack.h"
#include "repair/model/drtrackitem.h"

DRTrackModel::DRTrackModel(QObject* parent)
    : QObject(parent)
    , m_model(new QStandardItemModel(this))
{
    connect(m_model, &QStandardItemModel::itemChanged, this, &DRTrackModel::onItemChanged);
}

DRTrackModel::~DRTrackModel() = default;

void DRTrackModel::setHeaderLabels()
{
    m_model->setHorizontalHeaderLabels({QString(), tr("Type"), tr("Title"), tr("In iTunes Database"),
                                        tr("In Device Database"), tr("Size"), tr("Duration")});
}

void DRTrackModel::setTrackList(IIPod* device, RestoreItemList* list)
{
    // Eight passes: on the device before not on it, then by the two databases, known to both first.
    for (const bool sizePositive : {true, false}) {
        for (const bool inITunes : {true, false}) {
            for (const bool inDevice : {true, false})
                addTracks(device, list, sizePositive, inITunes, inDevice);
        }
    }
}

void DRTrackModel::clear()
{
    // The rows go first because their cells hold plain pointers to the tracks deleted next.
    m_model->removeRows(0, m_model->rowCount());
    qDeleteAll(m_tracks);
    m_tracks.clear();
}

void DRTrackModel::addTracks(IIPod* device, RestoreItemList* list, bool sizePositive, bool inITunes, bool inDevice)
{
    for (RestoreItemList* node = list; node; node = node->next) {
        const RestoreItem* item = node->item;
        // A record matches exactly one combination of the three flags, so the eight passes add it
        // once. A file of size 0 known only to iTunes, for example, is added in the sixth pass.
        // Nodes emptied by cutUncheckedItems() are skipped.
        if (!item || (item->size > 0) != sizePositive || (item->inITunesDatabase != 0) != inITunes
            || (item->inDeviceDatabase != 0) != inDevice)
            continue;
        appendTrack(new DRTrack(device, node->item, this));
    }
}

void DRTrackModel::appendTrack(DRTrack* track)
{
    m_tracks.append(track);
    QList<QStandardItem*> items;
    buildRow(track, items);
    m_model->appendRow(items);
}

QIcon DRTrackModel::drawnDatabaseIcon(bool present)
{
    constexpr int side = 16;
    // The pixmap is 32 x 32, and the coordinates below are in those pixels.
    QPixmap picture(side * 2, side * 2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (present) {
        painter.setPen(QPen(QColor(0x2e, 0x9e, 0x4f), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF mark[3] = {{7, 17}, {13, 23}, {25, 9}};
        painter.drawPolyline(mark, 3);
    } else {
        painter.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(9, 16), QPointF(23, 16));
    }
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    return QIcon(picture);
}

void DRTrackModel::buildRow(DRTrack* track, QList<QStandardItem*>& items) const
{
    auto cell = [track] {
        auto* item = new DRTrackItem(track);
        item->setEditable(false);
        return item;
    };
    const bool onDevice = track->size() > 0;
    const bool inNeither = !track->inITunesDatabase() && !track->inDeviceDatabase();

    DRTrackItem* check = cell();
    // The user can change the box only for a file on the device that neither database lists. Other
    // rows keep a fixed state: checked when the file is on the device, unchecked when its size is
    // 0.
    check->setCheckable(onDevice && inNeither);
    check->setCheckState(onDevice ? Qt::Checked : Qt::Unchecked);
    track->setCheckState(onDevice ? Qt::Checked : Qt::Unchecked);
    items << check;

    DRTrackItem* type = cell();
    type->setIcon(QIcon(track->typeIconPath()));
    items << type;

    DRTrackItem* title = cell();
    title->setText(track->title());
    title->setData(track->title(), DRTrackValueRole);
    title->setEditable(true);
    items << title;

    for (const bool present : {track->inITunesDatabase(), track->inDeviceDatabase()}) {
        DRTrackItem* database = cell();
        const QIcon skin(databaseIcon(present));
        // An icon without sizes has no usable picture, so the drawn mark takes its place.
        database->setIcon(skin.availableSizes().isEmpty() ? drawnDatabaseIcon(present) : skin);
        // Said in words as well, for whoever cannot tell the icons apart.
        database->setToolTip(present ? tr("Listed") : tr("Not listed"));
        database->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        items << database;
    }

    DRTrackItem* size = cell();
    size->setText(track->sizeText());
    // Sorting needs the byte count, because as text "10.00M" would come before "9.00M".
    size->setData(track->size(), DRTrackValueRole);
    size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    items << size;

    DRTrackItem* duration = cell();
    duration->setText(track->durationText());
    duration->setData(track->duration(), DRTrackValueRole);
    duration->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    items << duration;
}

void DRTrackModel::refreshRow(int row, DRTrack* track)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // buildRow() resets the check state to its default, so the user's choice is saved here and put
    // back afterwards.
    const int state = track->checkState();
    QList<QStandardItem*> items;
    buildRow(track, items);
    items.first()->setCheckState(Qt::CheckState(state));
    track->setCheckState(state);
    // The old value is restored at the end instead of false, so a caller that already silenced the
    // signal stays silenced.
    const bool updating = m_updating;
    m_updating = true;
    // setItem() deletes the cell it replaces, so item pointers kept from this row become invalid.
    for (int column = 0; column < items.size(); ++column)
        m_model->setItem(row, column, items.at(column));
    m_updating = updating;
}

DRTrack* DRTrackModel::trackForIndex(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    // The index must come from m_model itself; one from a proxy model has to be mapped first. A
    // cell that is not a DRTrackItem gives null.
    const auto* item = dynamic_cast<DRTrackItem*>(m_model->itemFromIndex(index));
    return item ? item->track() : nullptr;
}

int DRTrackModel::checkedCount() const
{
    int count = 0;
    for (const DRTrack* track : m_tracks)
        count += track->checkState() == Qt::Checked ? 1 : 0;
    return count;
}

bool DRTrackModel::isAllConsistent() const
{
    // One file that is absent or missing from either database is enough for false; an empty table
    // counts as consistent.
    for (const DRTrack* track : m_tracks) {
        if (track->size() <= 0 || !track->inITunesDatabase() || !track->inDeviceDatabase())
            return false;
    }
    return true;
}

void DRTrackModel::cutUncheckedItems(RestoreItemList* list)
{
    // The map from record to node spares a walk through the whole list for each track.
    QHash<RestoreItem*, RestoreItemList*> nodes;
    for (RestoreItemList* node = list; node; node = node->next) {
        if (node->item)
            nodes.insert(node->item, node);
    }
    for (DRTrack* track : std::as_const(m_tracks)) {
        RestoreItemList* node = nodes.value(track->item());
        // Records detached by an earlier call are no longer in the map, so calling this again
        // leaves them alone.
        if (!node || track->checkState() == Qt::Checked)
            continue;
        // Ownership moves together with the pointer, so each record is freed either by its track
        // or with the list, not by both. The node stays in the list with a null item, which later
        // walks have to test for.
        track->takeItemOwnership();
        node->item = nullptr;
    }
}

void DRTrackModel::checkAll()
{
    setAllCheckState(Qt::Checked);
}

void DRTrackModel::uncheckAll()
{
    setAllCheckState(Qt::Unchecked);
}

void DRTrackModel::setAllCheckState(int state)
{
    // Silencing the single changes gives one signal for the whole table instead of one per box.
    m_updating = true;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        for (int column = 0; column < m_model->columnCount(); ++column) {
            QStandardItem* item = m_model->item(row, column);
            // Rows with a fixed state are left as they are, so "check all" does not mark absent
            // files.
            if (item && item->isCheckable())
                item->setCheckState(Qt::CheckState(state));
        }
    }
    m_updating = false;
    emit trackCheckStateChanged();
}

void DRTrackModel::onItemChanged(QStandardItem* item)
{
    // A title edit ends here without a signal, as its cell is not checkable.
    if (!m_updating && item && item->isCheckable())
        emit trackCheckStateChanged();
}
