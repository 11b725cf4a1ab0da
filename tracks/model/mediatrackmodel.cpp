#include "tracks/model/mediatrackmodel.h"

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QStandardItemModel>

#include "core/abstractdevice.h"
#include "core/abstractplaylist.h"
#include "core/abstracttrack.h"
#include "tracks/model/mediatrackfilteritem.h"
#include "tracks/model/mediatrackfilteritemmodel.h"
#include "tracks/model/mediatrackfiltermodel.h"
#include "tracks/model/mediatrackitem.h"
#include "tracks/model/mediatrackrowmap.h"
#include "tracks/model/mediatracksearchmodel.h"
#include "tracks/model/mediatracksortranks.h"
#include "tracks/model/trackitemroles.h"

namespace {

constexpr Qt::Alignment NumberAlignment = Qt::AlignRight | Qt::AlignVCenter;

// Icons by file, shared by the rows of one load.
class IconCache
{
public:
    QIcon icon(const QString& path)
    {
        auto found = m_icons.constFind(path);
        if (found != m_icons.constEnd())
            return found.value();
        QIcon icon;
        if (!path.isEmpty() && QFileInfo::exists(path))
            icon = QIcon(path);
        m_icons.insert(path, icon);
        return icon;
    }

private:
    QHash<QString, QIcon> m_icons;
};

}  // namespace

MediaTrackModel::MediaTrackModel(QObject* parent)
    : AbstractTrackModel(parent)
    , m_lastPlaylist(nullptr)
{
    qRegisterMetaType<FilterAttribute>("FilterAttribute");

    // Made before any proxy listens to the rows, and each proxy followed
    // before the next one listens to it, so that ranks and row maps are
    // current whenever a proxy sorts.
    m_sortRanks = new MediaTrackSortRanks(itemModel(), SortKeyRole, this);
    m_rowMap = new MediaTrackRowMap(itemModel(), this);

    m_searchModel = new MediaTrackSearchModel(this);
    m_rowMap->follow(m_searchModel);
    m_searchModel->setSourceModel(itemModel());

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
    m_albumFilter->setSortRanks(m_sortRanks, m_rowMap);

    m_genreList = new MediaTrackFilterItemModel(QStringLiteral("Genres"), this);
    m_artistList = new MediaTrackFilterItemModel(QStringLiteral("Artists"), this);
    m_albumList = new MediaTrackFilterItemModel(QStringLiteral("Albums"), this);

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

    AbstractDevice* device = playlist ? playlist->device() : nullptr;
    const QList<AbstractTrack*> tracks = playlist ? playlist->tracks(true) : QList<AbstractTrack*>();

    // The rows are rebuilt with the proxies detached: one reset down the
    // chain instead of one insertion per row through every proxy.
    forgetSelection();
    m_searchModel->setSourceModel(nullptr);
    QStandardItemModel* items = itemModel();
    items->removeRows(0, items->rowCount());
    setupHeader();

    IconCache icons;
    QVector<MediaTrackSearchModel::RowKeys> keys;
    keys.reserve(tracks.size());
    for (AbstractTrack* track : tracks) {
        if (!track || !track->isMediaTrack())
            continue;
        keys.append(MediaTrackSearchModel::keysOf(track->title(), track->genre(), track->artist(), track->album()));
        const int state = device ? device->rememberedCheckState(track) : 2;
        QList<QStandardItem*> row = buildRow(track, state);
        const QIcon icon = icons.icon(track->typeIcon());
        if (!icon.isNull())
            row.at(TypeColumn)->setIcon(icon);
        items->appendRow(row);
    }
    m_searchModel->setSourceModel(items);
    m_searchModel->setRowKeys(std::move(keys));

    m_searchModel->setSearch(m_searchModel->attribute(), m_searchModel->text());
    emit modelChanged();
    fillBrowserList(m_genreList, m_searchModel, GenreColumn);
    emit genreFilterModelUpdated();
    emit modelSourceChanged();
}

QList<QStandardItem*> MediaTrackModel::buildRow(AbstractTrack* track, int checkState)
{
    QList<QStandardItem*> row;
    row.reserve(ColumnCount);

    auto* check = new MediaTrackItem(track);
    check->setFlags((check->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    check->setData(AbstractTrack::toObjectValue(track), ObjectRole);
    check->setCheckState(Qt::CheckState(checkState));
    row.append(check);

    row.append(new MediaTrackItem(track));
    row.append(buildTextCell(track, track->title(), false));
    row.append(buildTextCell(track, track->artist(), true));
    row.append(buildTextCell(track, track->album(), true));
    row.append(buildTextCell(track, track->genre(), true));

    auto* size = new MediaTrackItem(track);
    size->setText(track->sizeText());
    size->setFlags(size->flags() & ~Qt::ItemIsEditable);
    size->setTextAlignment(NumberAlignment);
    size->setData(QVariant::fromValue<qint64>(track->size()), SortKeyRole);
    row.append(size);

    auto* duration = new MediaTrackItem(track);
    duration->setText(track->durationText());
    duration->setFlags(duration->flags() & ~Qt::ItemIsEditable);
    duration->setTextAlignment(NumberAlignment);
    duration->setData(QVariant::fromValue<qint64>(track->duration()), SortKeyRole);
    row.append(duration);

    auto* spare = new MediaTrackItem(track);
    spare->setFlags(spare->flags() & ~Qt::ItemIsEditable);
    row.append(spare);
    return row;
}

MediaTrackItem* MediaTrackModel::buildTextCell(AbstractTrack* track, const QString& text, bool withFilterKey) const
{
    auto* cell = new MediaTrackItem(track);
    cell->setText(text);
    cell->setData(text, SortKeyRole);
    if (withFilterKey)
        cell->setData(text.trimmed(), FilterKeyRole);
    return cell;
}

void MediaTrackModel::setupHeader()
{
    itemModel()->setHorizontalHeaderLabels({QString(), tr("Type"), tr("Title"), tr("Artist"), tr("Album"), tr("Genre"),
                                            tr("Size"), tr("Duration"), QString()});
}

QAbstractItemModel* MediaTrackModel::viewModel() const
{
    return m_albumFilter;
}

int MediaTrackModel::rowCount() const
{
    return m_albumFilter->rowCount();
}

void MediaTrackModel::clear()
{
    emit tracksLeaving();
    forgetSelection();
    itemModel()->removeRows(0, itemModel()->rowCount());
}

AbstractTrackItem* MediaTrackModel::itemFromIndex(const QModelIndex& viewIndex) const
{
    // Only indexes of the view's model can be mapped down the chain.
    if (!viewIndex.isValid() || viewIndex.model() != m_albumFilter)
        return nullptr;
    const QModelIndex artistIndex = m_albumFilter->mapToSource(viewIndex);
    const QModelIndex genreIndex = m_artistFilter->mapToSource(artistIndex);
    const QModelIndex searchIndex = m_genreFilter->mapToSource(genreIndex);
    const QModelIndex itemIndex = m_searchModel->mapToSource(searchIndex);
    if (!itemIndex.isValid())
        return nullptr;
    return dynamic_cast<AbstractTrackItem*>(itemModel()->itemFromIndex(itemIndex));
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
    AbstractTrackItem* item = itemFromIndex(viewIndex);
    if (!item || !item->track() || !item->track()->isMediaTrack())
        return;
    AbstractTrack* track = item->track();
    const int row = item->row();
    const QString genre = track->genre();
    const QString album = track->album();
    const QString artist = track->artist();

    track->reloadInfo();

    QStandardItemModel* items = itemModel();
    items->setItem(row, TitleColumn, buildTextCell(track, track->title(), false));
    items->setItem(row, ArtistColumn, buildTextCell(track, track->artist(), true));
    items->setItem(row, AlbumColumn, buildTextCell(track, track->album(), true));
    items->setItem(row, GenreColumn, buildTextCell(track, track->genre(), true));

    if (track->genre() != genre || track->album() != album || track->artist() != artist)
        onSearchValueChanged(m_searchModel->attribute(), m_searchModel->text());
}

void MediaTrackModel::fillBrowserList(MediaTrackFilterItemModel* list, QAbstractItemModel* source, int column)
{
    QStringList values;
    if (!keptBrowserValues(source, column, values)) {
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
    }
    list->setValues(values);
}

bool MediaTrackModel::keptBrowserValues(QAbstractItemModel* source, int column, QStringList& values) const
{
    // The search keeps the texts of every item row, numbered: each row of
    // source is looked up by its item row instead of being read through every
    // proxy and hashed.
    const QVector<int>* itemRows = source == itemModel() ? nullptr : m_rowMap->bottomRows(source);
    if (!itemRows || itemRows->size() != source->rowCount())
        return false;
    QVector<bool> seen(m_searchModel->shownTextCount(column), false);
    for (int itemRow : *itemRows) {
        const int id = m_searchModel->shownTextId(itemRow, column);
        if (id < 0 || id >= seen.size())
            return false;
        if (seen.at(id))
            continue;
        seen[id] = true;
        values.append(m_searchModel->shownTextOf(column, id));
    }
    return true;
}

void MediaTrackModel::retranslateBrowserLists()
{
    if (m_genreList)
        m_genreList->retranslate(tr("Genres"));
    if (m_artistList)
        m_artistList->retranslate(tr("Artists"));
    if (m_albumList)
        m_albumList->retranslate(tr("Albums"));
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
    m_searchModel->setSearch(attribute, text);
    emit modelChanged();
    fillBrowserList(m_genreList, m_searchModel, GenreColumn);
    emit genreFilterModelUpdated();
}

void MediaTrackModel::onGenreItemSelected(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous);
    if (!current.isValid())
        return;
    applyBrowserSelection(m_genreList, current, m_genreFilter);
    emit modelChanged();
    fillBrowserList(m_artistList, m_genreFilter, ArtistColumn);
    emit artistFilterModelUpdated();
}

void MediaTrackModel::onArtistItemSelected(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous);
    if (!current.isValid())
        return;
    applyBrowserSelection(m_artistList, current, m_artistFilter);
    emit modelChanged();
    fillBrowserList(m_albumList, m_artistFilter, AlbumColumn);
    emit albumFilterModelUpdated();
}

void MediaTrackModel::onAlbumItemSelected(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous);
    if (!current.isValid())
        return;
    applyBrowserSelection(m_albumList, current, m_albumFilter);
    emit modelChanged();
}
