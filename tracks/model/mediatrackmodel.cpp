#include "tracks/model/mediatrackmodel.h"

#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

#include "core/devices/abstractdevice.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/library/trackitemroles.h"
#include "tracks/model/mediatrackfilteritem.h"
#include "tracks/model/mediatrackfilteritemmodel.h"
#include "tracks/model/mediatrackfiltermodel.h"
#include "tracks/model/mediatrackitem.h"
#include "tracks/model/mediatrackrowmap.h"
#include "tracks/model/mediatracksearchmodel.h"
#include "tracks/model/mediatracksortranks.h"
#include "tracks/model/mediatracktablemodel.h"

namespace {

// The totals of the shown rows kept for one step (a load, a search, a choice
// in a browser list), whose listeners each ask for them.
class TotalsHold
{
public:
    explicit TotalsHold(AbstractTrackModel* model)
        : m_model(model)
    {
        m_model->holdTotals(true);
    }
    ~TotalsHold() { m_model->holdTotals(false); }

private:
    AbstractTrackModel* m_model;
};

// The search keys of the rows. Each row's keys depend on its texts alone, so
// a large list is folded in parts on the pool's threads, each part reusing
// the texts its rows repeat.
QVector<MediaTrackSearchModel::RowKeys> searchKeysOf(const QVector<MediaTrackTableModel::Row>& rows)
{
    constexpr qsizetype PartRows = 2048;
    QVector<MediaTrackSearchModel::RowKeys> keys(rows.size());
    const MediaTrackTableModel::Row* in = rows.constData();
    MediaTrackSearchModel::RowKeys* out = keys.data();
    auto fill = [in, out, size = rows.size()](qsizetype start) {
        MediaTrackSearchModel::Folds folds;
        for (qsizetype at = start; at < std::min(start + PartRows, size); ++at)
            out[at] = MediaTrackSearchModel::keysOf(in[at].title, in[at].genre, in[at].artist, in[at].album, &folds);
    };
    if (rows.size() <= PartRows) {
        fill(0);
        return keys;
    }
    QVector<qsizetype> starts;
    for (qsizetype start = 0; start < rows.size(); start += PartRows)
        starts.append(start);
    QtConcurrent::blockingMap(starts, [&fill](qsizetype start) { fill(start); });
    return keys;
}

}  // namespace

MediaTrackModel::MediaTrackModel(QObject* parent)
    : AbstractTrackModel(parent)
    , m_rows(new MediaTrackTableModel(this))
    , m_lastPlaylist(nullptr)
{
    qRegisterMetaType<FilterAttribute>("FilterAttribute");
    setItemModel(m_rows);
    connect(m_rows, &MediaTrackTableModel::trackEdited, this, &MediaTrackModel::onTrackEdited);

    // Made before any proxy listens to the rows, and each proxy followed
    // before the next one listens to it, so that ranks and row maps are
    // current whenever a proxy sorts.
    m_sortRanks = new MediaTrackSortRanks(m_rows, SortKeyRole, this);
    m_rowMap = new MediaTrackRowMap(m_rows, this);

    m_searchModel = new MediaTrackSearchModel(this);
    m_rowMap->follow(m_searchModel);
    m_searchModel->setSourceModel(m_rows);

    m_genreFilter = new MediaTrackFilterModel(MediaTrackFilterModel::Genre, this);
    m_rowMap->follow(m_genreFilter);
    m_genreFilter->acceptAll();
    m_genreFilter->setSourceModel(m_searchModel);
    m_genreFilter->setFilterRole(FilterKeyRole);

    m_artistFilter = new MediaTrackFilterModel(MediaTrackFilterModel::Artist, this);
    m_rowMap->follow(m_artistFilter);
    m_artistFilter->acceptAll();
    m_artistFilter->setSourceModel(m_genreFilter);
    m_artistFilter->setFilterRole(FilterKeyRole);

    m_albumFilter = new MediaTrackFilterModel(MediaTrackFilterModel::Album, this);
    m_rowMap->follow(m_albumFilter);
    m_albumFilter->acceptAll();
    m_albumFilter->setSourceModel(m_artistFilter);
    m_albumFilter->setFilterRole(FilterKeyRole);
    m_albumFilter->setSortLocaleAware(true);
    m_albumFilter->setSortRole(SortKeyRole);
    // Views sort the album filter; the search proxy does it for it.
    m_searchModel->setSortLocaleAware(true);
    m_searchModel->setSortRole(SortKeyRole);
    m_searchModel->setSortRanks(m_sortRanks);
    m_albumFilter->setSorter(m_searchModel);

    m_genreList = new MediaTrackFilterItemModel(QStringLiteral("Genres"), QStringLiteral("Unknown Genre"), this);
    m_artistList = new MediaTrackFilterItemModel(QStringLiteral("Artists"), QStringLiteral("Unknown Artist"), this);
    m_albumList = new MediaTrackFilterItemModel(QStringLiteral("Albums"), QStringLiteral("Unknown Album"), this);

    followViewModel(m_albumFilter);
}

MediaTrackModel::~MediaTrackModel() = default;

void MediaTrackModel::loadTracks(AbstractPlaylist* playlist)
{
    emit modelSourcePreChanged();
    if (playlist && playlist == m_lastPlaylist)
        emit reLoadData();
    else
        m_lastPlaylist = playlist;

    // The rows are rebuilt with the proxies detached: one reset down the
    // chain, and the search keys handed over rather than read back. The old
    // rows go before the reload frees the tracks they name.
    forgetSelection();
    m_searchModel->setSourceModel(nullptr);
    m_rows->setRows({});
    setupHeader();

    AbstractDevice* device = playlist ? playlist->device() : nullptr;
    const QList<AbstractTrack*> tracks = playlist ? playlist->tracks(true) : QList<AbstractTrack*>();

    QVector<MediaTrackTableModel::Row> rows;
    rows.reserve(tracks.size());
    for (AbstractTrack* track : tracks) {
        if (!track || !track->isMediaTrack())
            continue;
        const int state = device ? device->rememberedCheckState(track) : 2;
        track->setCheckState(state);
        rows.append(MediaTrackTableModel::rowOf(track, state));
    }
    QVector<MediaTrackSearchModel::RowKeys> keys = searchKeysOf(rows);
    m_rows->setRows(std::move(rows));
    m_searchModel->setSourceModel(m_rows);
    m_searchModel->setRowKeys(std::move(keys));

    {
        const TotalsHold hold(this);
        m_searchModel->setSearch(m_searchModel->attribute(), m_searchModel->text());
        reportModelChanged();
        refillBrowserList(m_genreList, m_searchModel, GenreColumn, &MediaTrackModel::genreFilterModelUpdated);
    }
    emit modelSourceChanged();
}

void MediaTrackModel::setupHeader()
{
    m_rows->setHeaderLabels({QString(), tr("Type"), tr("Title"), tr("Artist"), tr("Album"), tr("Genre"), tr("Size"),
                             tr("Duration"), QString()});
}

QAbstractItemModel* MediaTrackModel::viewModel() const
{
    return m_albumFilter;
}

int MediaTrackModel::rowCount() const
{
    return m_albumFilter->rowCount();
}

AbstractTrack* MediaTrackModel::trackAt(int row) const
{
    // The sums and counts over the shown rows ask for every row: the row map
    // leads to its record in one step instead of through four proxies.
    if (!m_rows->hasStoredValues()) {
        const QVector<int>* bottomRows = m_rowMap->bottomRows(m_albumFilter);
        if (bottomRows && bottomRows->size() == m_albumFilter->rowCount())
            return row >= 0 && row < bottomRows->size() ? m_rows->trackAt(bottomRows->at(row)) : nullptr;
    }
    return AbstractTrackModel::trackAt(row);
}

AbstractTrackModel::RowTotals MediaTrackModel::countTotals() const
{
    // The rows' copies of their tracks' facts, read by item row in one pass,
    // rather than every track object of a large list on each keystroke.
    if (m_rows->hasStoredValues())
        return AbstractTrackModel::countTotals();
    const QVector<int>* bottomRows = m_rowMap->bottomRows(m_albumFilter);
    if (!bottomRows || bottomRows->size() != m_albumFilter->rowCount())
        return AbstractTrackModel::countTotals();
    RowTotals totals;
    for (int row : *bottomRows) {
        if (const MediaTrackTableModel::TrackFacts* facts = m_rows->factsAt(row))
            addToTotals(totals, facts->checkState, facts->size, facts->duration);
    }
    return totals;
}

void MediaTrackModel::clear()
{
    emit tracksLeaving();
    forgetSelection();
    m_rows->clear();
}

int MediaTrackModel::tableRow(const QModelIndex& viewIndex) const
{
    // Only indexes of the view's model can be mapped down the chain.
    if (!viewIndex.isValid() || viewIndex.model() != m_albumFilter)
        return -1;
    const QModelIndex artistIndex = m_albumFilter->mapToSource(viewIndex);
    const QModelIndex genreIndex = m_artistFilter->mapToSource(artistIndex);
    const QModelIndex searchIndex = m_genreFilter->mapToSource(genreIndex);
    const QModelIndex rowIndex = m_searchModel->mapToSource(searchIndex);
    return rowIndex.isValid() ? rowIndex.row() : -1;
}

AbstractTrackItem* MediaTrackModel::itemFromIndex(const QModelIndex& viewIndex) const
{
    const int row = tableRow(viewIndex);
    return row < 0 ? nullptr : m_rows->itemAt(row, viewIndex.column());
}

void MediaTrackModel::applyCheckState(const QModelIndexList& indexes, int state)
{
    // Straight to the rows: one change notice for the lot instead of one per cell.
    const QVector<int>* bottomRows = m_rowMap->bottomRows(m_albumFilter);
    if (bottomRows && bottomRows->size() != m_albumFilter->rowCount())
        bottomRows = nullptr;
    QVector<int> rows;
    rows.reserve(indexes.size());
    for (const QModelIndex& index : indexes) {
        if (!index.isValid() || index.model() != m_albumFilter)
            continue;
        const int row = bottomRows ? bottomRows->value(index.row(), -1) : tableRow(index);
        if (row >= 0 && (m_rows->flags(m_rows->index(row, index.column())) & Qt::ItemIsUserCheckable))
            rows.append(row);
    }
    m_rows->setCheckStates(rows, state);
}

MediaTrackFilterItemModel* MediaTrackModel::genreListModel() const
{
    return m_genreList;
}

MediaTrackFilterItemModel* MediaTrackModel::artistListModel() const
{
    return m_artistList;
}

MediaTrackFilterItemModel* MediaTrackModel::albumListModel() const
{
    return m_albumList;
}

MediaTrackSearchModel* MediaTrackModel::searchModel() const
{
    return m_searchModel;
}

MediaTrackFilterModel* MediaTrackModel::genreFilter() const
{
    return m_genreFilter;
}

MediaTrackFilterModel* MediaTrackModel::artistFilter() const
{
    return m_artistFilter;
}

MediaTrackFilterModel* MediaTrackModel::albumFilter() const
{
    return m_albumFilter;
}

AbstractPlaylist* MediaTrackModel::lastPlaylist() const
{
    return m_lastPlaylist;
}

void MediaTrackModel::refreshTrackRow(const QModelIndex& viewIndex)
{
    const int row = tableRow(viewIndex);
    AbstractTrack* track = m_rows->trackAt(row);
    if (!track || !track->isMediaTrack())
        return;
    const QString genre = track->genre();
    const QString album = track->album();
    const QString artist = track->artist();

    track->reloadInfo();
    m_rows->reloadTexts(row);

    if (track->genre() != genre || track->album() != album || track->artist() != artist)
        onSearchValueChanged(m_searchModel->attribute(), m_searchModel->text());
}

void MediaTrackModel::fillBrowserList(MediaTrackFilterItemModel* list, QAbstractItemModel* source, int column)
{
    QStringList values;
    if (keptBrowserValues(source, column, values)) {
        list->setOrderedValues(values);
        return;
    }
    values.clear();
    // Membership by hash: the lists of a large library hold thousands of artists.
    QSet<QString> seen;
    for (int row = 0; row < source->rowCount(); ++row) {
        const QString text = source->index(row, column).data(Qt::DisplayRole).toString().trimmed();
        if (seen.contains(text))
            continue;
        seen.insert(text);
        values.append(text);
    }
    list->setValues(values);
}

bool MediaTrackModel::keptBrowserValues(QAbstractItemModel* source, int column, QStringList& values) const
{
    // The search keeps the texts of every item row, numbered and in the lists'
    // order: each row of source is looked up by its item row instead of being
    // read through every proxy and hashed, and the values come out sorted.
    const QVector<int>* itemRows = source == m_rows ? nullptr : m_rowMap->bottomRows(source);
    if (!itemRows || itemRows->size() != source->rowCount())
        return false;
    return m_searchModel->appendShownTextsInOrder(column, *itemRows, values);
}

void MediaTrackModel::retranslateBrowserLists()
{
    if (m_genreList)
        m_genreList->retranslate(tr("Genres"), tr("Unknown Genre"));
    if (m_artistList)
        m_artistList->retranslate(tr("Artists"), tr("Unknown Artist"));
    if (m_albumList)
        m_albumList->retranslate(tr("Albums"), tr("Unknown Album"));
}

void MediaTrackModel::applyBrowserSelection(MediaTrackFilterItemModel* list, const QModelIndex& index,
                                            MediaTrackFilterModel* filter)
{
    auto* item = dynamic_cast<MediaTrackFilterItem*>(list->itemFromIndex(index));
    if (!item)
        return;
    if (item->isAllRow())
        filter->acceptAll();
    else
        filter->setValue(item->value());
    retranslateBrowserLists();
}

void MediaTrackModel::onSearchValueChanged(FilterAttribute attribute, const QString& text)
{
    const TotalsHold hold(this);
    m_searchModel->setSearch(attribute, text);
    reportModelChanged();
    refillBrowserList(m_genreList, m_searchModel, GenreColumn, &MediaTrackModel::genreFilterModelUpdated);
}

void MediaTrackModel::onGenreItemSelected(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous);
    if (!current.isValid())
        return;
    const TotalsHold hold(this);
    applyBrowserSelection(m_genreList, current, m_genreFilter);
    reportModelChanged();
    refillBrowserList(m_artistList, m_genreFilter, ArtistColumn, &MediaTrackModel::artistFilterModelUpdated);
}

void MediaTrackModel::onArtistItemSelected(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous);
    if (!current.isValid())
        return;
    const TotalsHold hold(this);
    applyBrowserSelection(m_artistList, current, m_artistFilter);
    reportModelChanged();
    refillBrowserList(m_albumList, m_artistFilter, AlbumColumn, &MediaTrackModel::albumFilterModelUpdated);
}

void MediaTrackModel::onAlbumItemSelected(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous);
    if (!current.isValid())
        return;
    applyBrowserSelection(m_albumList, current, m_albumFilter);
    reportModelChanged();
}

void MediaTrackModel::refillBrowserList(MediaTrackFilterItemModel* list, QAbstractItemModel* source, int column,
                                        void (MediaTrackModel::*updated)())
{
    fillBrowserList(list, source, column);
    ++m_refillDepth;
    emit(this->*updated)();
    if (--m_refillDepth == 0 && m_changeHeld) {
        m_changeHeld = false;
        emit modelChanged();
    }
}

void MediaTrackModel::reportModelChanged()
{
    if (m_refillDepth > 0)
        m_changeHeld = true;
    else
        emit modelChanged();
}
