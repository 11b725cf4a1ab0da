#pragma once

#include "core/devices/deviceitemkind.h"
#include "core/settings/producttype.h"

// What the photo grid's context menu offers for the current list: each
// action's visibility from the list kind and the product, and whether it is
// enabled from the selection, the checks and the devices.
class PhotoMenuRules
{
public:
    enum Action {
        AddFiles,
        AddFolder,
        Preview,
        ExportToPC,
        ExportToDevices,
        CheckSelected,
        UncheckSelected,
        CheckAll,
        UncheckAll,
        SelectAll,
        SelectInvert,
        Delete,
        AddToAlbum,
        MoveToAlbum,
        CreateAlbum,
        ActionCount
    };

    // The facts the rules read.
    struct State
    {
        int productType = ProductFull;
        int kind = KindNone;    // current tree-node kind
        int selectedCount = 0;  // selected photos
        int deviceCount = 0;    // connected devices
        int rowCount = 0;       // photos of the list
        bool canImportToCurrent = false;
        bool isSmartList = false;
        bool hasUncheckedItems = false;
        bool hasCheckedItems = false;
        bool selectionHasUnchecked = false;
        bool selectionHasChecked = false;
        bool canAddSelectedToAlbum = false;
        bool canMoveSelectedToAlbum = false;
        bool canCreateAlbumWithSelected = false;
        bool listIsDeletable = false;  // a current list that may be deleted
    };

    explicit PhotoMenuRules(const State& state);

    // After the product's overrides.
    bool isVisible(Action action) const;
    // Only ever true for a visible action.
    bool isEnabled(Action action) const;

    // What products that only transfer files keep of the menu.
    static bool isTransferOnlyAction(Action action);

private:
    bool tableVisible(Action action) const;
    bool tableEnabled(Action action) const;

    State m_state;
};
