/*
 * Works out which track menu actions are shown and enabled from a copied set of facts. isVisible
 * starts from the product: transfer-only products get a fixed list, the others the table by list
 * kind with further actions removed for two of them. isEnabled asks isVisible first and then the
 * table of conditions, so a hidden action is never enabled.
 */
#include "tracks/trackmenurules.h"

#include "core/services/isoneof.h"

namespace {

bool isMediaListKind(int kind)
{
    // The range test relies on the order of the enumerators: a kind inserted between KindAllMedia
    // and KindTVShows counts as a media list.
    return (kind >= KindAllMedia && kind <= KindTVShows) || kind == KindSmartPlaylist || kind == KindCustomPlaylist;
}

}  // namespace

TrackMenuRules::TrackMenuRules(const State& state)
    : m_state(state)
{
}

bool TrackMenuRules::isTransferOnlyProduct(int productType)
{
    return isOneOf(productType, {ProductTransfer, ProductTransferLite, ProductPhoneTransfer, ProductContactsTransfer});
}

bool TrackMenuRules::isTransferOnlyAction(Action action)
{
    return isOneOf(action, {Play, CheckAll, UncheckAll, CheckSelected, UncheckSelected});
}

bool TrackMenuRules::isHiddenForBooksProduct(Action action)
{
    return isOneOf(action, {Play, ID3Edit, AddToPlaylist, MoveToPlaylist, CreatePlaylist});
}

bool TrackMenuRules::tableVisible(Action action) const
{
    const int k = m_state.kind;
    // The cache list swaps the directions: its tracks can be imported to devices or iTunes, while
    // the export actions are hidden.
    const bool cache = k == KindCacheList;
    switch (action) {
    case AddFiles:
    case AddFolder:
        return m_state.canImportToCurrent;
    case Play:
    case CheckAll:
    case UncheckAll:
    case SelectAll:
        return true;
    case ExportToPC:
    case ExportToiTunes:
        return !cache;
    case ExportToDevices:
        return !cache && !isOneOf(k, {KindCameraRoll, KindCameraShot, KindVoiceMemos, KindCameraRoll2});
    case ImportToDevices:
    case ImportToiTunes:
        return cache;
    // Kept out of the full menu; the two check actions appear only through the transfer-only list.
    case CheckSelected:
    case UncheckSelected:
    case SelectInvert:
        return false;
    case Delete:
        return !isOneOf(k, {KindSmartPlaylist, KindCameraRoll, KindCameraShot, KindVoiceMemos, KindCameraRoll2});
    case ID3Edit:
        return !cache && !isOneOf(k, {KindCameraRoll, KindPhotoAlbum, KindCameraShot, KindVoiceMemos, KindCameraRoll2});
    case AddToPlaylist:
    case CreatePlaylist:
        return isMediaListKind(k);
    // Moving needs a custom playlist to take tracks from; a smart playlist offers adding and
    // creating, but neither moving nor deleting.
    case MoveToPlaylist:
        return k == KindCustomPlaylist;
    case ActionCount:
        break;
    }
    return false;
}

bool TrackMenuRules::tableEnabled(Action action) const
{
    const bool selected = m_state.selectedCount > 0;
    switch (action) {
    case AddFiles:
    case AddFolder:
    case SelectInvert:
        return true;
    case Play:
        return m_state.canPlayCurrent;
    case ExportToPC:
    case ExportToiTunes:
    case ImportToiTunes:
    case Delete:
        return selected;
    case ExportToDevices:
        // Export needs a second device besides the source, while import from the cache below needs
        // just one.
        return m_state.deviceCount > 1 && selected;
    case ImportToDevices:
        return m_state.deviceCount > 0 && selected;
    case CheckAll:
        return m_state.hasUncheckedItems;
    case UncheckAll:
        return m_state.hasCheckedItems;
    case CheckSelected:
        return m_state.selectionHasUnchecked;
    case UncheckSelected:
        return m_state.selectionHasChecked;
    case SelectAll:
        return m_state.rowCount > 0;
    case ID3Edit:
        return m_state.canEditSelectedTrackInfo;
    case AddToPlaylist:
        return m_state.canAddSelectedToPlaylist;
    case MoveToPlaylist:
        return m_state.canMoveSelectedToPlaylist;
    case CreatePlaylist:
        return m_state.canCreatePlaylistWithSelected;
    case ActionCount:
        break;
    }
    return false;
}

bool TrackMenuRules::isVisible(Action action) const
{
    // Returns before the table is read, so even a cache list shows just these five actions.
    if (isTransferOnlyProduct(m_state.productType))
        return isTransferOnlyAction(action);
    bool visible = tableVisible(action);
    // Product rules only take actions away: in a custom playlist the table allows MoveToPlaylist,
    // and this product hides it again.
    if (m_state.productType == ProductBooks && visible && isHiddenForBooksProduct(action))
        visible = false;
    if (m_state.productType == ProductManager && action == ID3Edit)
        visible = false;
    return visible;
}

bool TrackMenuRules::isEnabled(Action action) const
{
    return isVisible(action) && tableEnabled(action);
}
