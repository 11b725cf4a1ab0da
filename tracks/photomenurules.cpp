/*
 * Decides from a snapshot of facts which photo menu actions are shown and which can be clicked.
 * isVisible picks between the short transfer-only list and the table by list kind; isEnabled adds
 * the table of conditions on selection, checks and devices. Nothing is cached beyond the copied
 * State, so changed facts need a new object.
 */
#include "tracks/photomenurules.h"

#include "core/services/isoneof.h"
#include "tracks/trackmenurules.h"

PhotoMenuRules::PhotoMenuRules(const State& state)
    : m_state(state)
{
}

bool PhotoMenuRules::isTransferOnlyAction(Action action)
{
    return isOneOf(int(action), {Preview, CheckAll, UncheckAll, CheckSelected, UncheckSelected});
}

bool PhotoMenuRules::tableVisible(Action action) const
{
    // Camera rolls are the device's own pictures: no copies to other devices,
    // no deletes and no albums from here.
    const bool album = !isOneOf(m_state.kind, {KindCameraRoll, KindCameraRoll2});
    switch (action) {
    case AddFiles:
    case AddFolder:
        return m_state.canImportToCurrent;
    case ExportToDevices:
    case Delete:
    case AddToAlbum:
    case CreateAlbum:
        return album;
    case MoveToAlbum:
        return album && m_state.listIsDeletable;
    // Hidden in the full menu; transfer-only products still show the two check actions, because
    // isVisible skips this table for them.
    case CheckSelected:
    case UncheckSelected:
    case SelectInvert:
        return false;
    default:
        return true;
    }
}

bool PhotoMenuRules::tableEnabled(Action action) const
{
    const bool selected = m_state.selectedCount > 0;
    switch (action) {
    case AddFiles:
    case AddFolder:
        return !m_state.isSmartList;
    case Preview:
    case ExportToPC:
        return selected;
    // The list's own device counts too, so a second one is needed: 3 selected photos with
    // deviceCount 1 leave the action disabled.
    case ExportToDevices:
        return selected && m_state.deviceCount > 1;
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
    case Delete:
        return selected && !m_state.isSmartList;
    case AddToAlbum:
        return m_state.canAddSelectedToAlbum;
    case MoveToAlbum:
        return m_state.canMoveSelectedToAlbum;
    case CreateAlbum:
        return m_state.canCreateAlbumWithSelected;
    // Actions without a condition of their own, such as SelectInvert, count as enabled here;
    // isEnabled still requires them to be visible.
    default:
        return true;
    }
}

bool PhotoMenuRules::isVisible(Action action) const
{
    // The product decides first and replaces the table, so the list kind plays no part for these
    // products.
    if (TrackMenuRules::isTransferOnlyProduct(m_state.productType))
        return isTransferOnlyAction(action);
    return tableVisible(action);
}

bool PhotoMenuRules::isEnabled(Action action) const
{
    return isVisible(action) && tableEnabled(action);
}
