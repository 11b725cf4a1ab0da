#pragma once

#include <QtGlobal>

#include "core/devices/deviceitemkind.h"
#include "core/settings/producttype.h"

// What the track table's context menu offers for the current list: each
// action's visibility from the list kind and the product, and whether it is
// enabled from the selection and the devices.
class TrackMenuRules
{
public:
    enum Action {
        AddFiles,
        AddFolder,
        Play,
        ExportToPC,
        ExportToDevices,
        ImportToDevices,
        ExportToiTunes,
        ImportToiTunes,
        CheckSelected,
        UncheckSelected,
        CheckAll,
        UncheckAll,
        SelectAll,
        SelectInvert,
        Delete,
        ID3Edit,
        AddToPlaylist,
        MoveToPlaylist,
        CreatePlaylist,
        ActionCount
    };

    // The facts the rules read.
    struct State
    {
        int productType = ProductFull;
        int kind = KindNone;    // current tree-node kind
        int selectedCount = 0;  // selected rows
        int deviceCount = 0;    // connected devices
        int rowCount = 0;       // rows of the list
        bool canImportToCurrent = false;
        bool canPlayCurrent = false;
        bool hasUncheckedItems = false;
        bool hasCheckedItems = false;
        bool selectionHasUnchecked = false;
        bool selectionHasChecked = false;
        bool canEditSelectedTrackInfo = false;
        bool canAddSelectedToPlaylist = false;
        bool canMoveSelectedToPlaylist = false;
        bool canCreatePlaylistWithSelected = false;
    };

    explicit TrackMenuRules(const State& state);

    // After the product's overrides.
    bool isVisible(Action action) const;
    // Only ever true for a visible action.
    bool isEnabled(Action action) const;

    // Products that only transfer files show just the play and check commands.
    static bool isTransferOnlyProduct(int productType);
    static bool isTransferOnlyAction(Action action);
    static bool isHiddenForBooksProduct(Action action);

private:
    bool tableVisible(Action action) const;
    bool tableEnabled(Action action) const;

    State m_state;
};
