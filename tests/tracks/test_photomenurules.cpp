/*
 * Checks which photo commands the menu rules show and which they enable. Each data row starts from
 * busyState, changes fields where its case needs it and lists the action numbers expected to be
 * visible and enabled; offeredActions builds the rules from that state and asks them about every
 * action through actionsWhere. The lists are compared element by element, so the expected ones
 * must follow the order of the Action enum.
 */
#include <QtTest>

#include "tracks/photomenurules.h"

using A = PhotoMenuRules;
using ActionList = QList<int>;
// A test table can hold a State only once Qt's meta-type system knows the type, and the macro must
// stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(A::State)

namespace {

// Two selected photos of an album with checked and unchecked photos, on one of
// two devices, with every command possible.
A::State busyState(int productType, int kind)
{
    A::State state;
    state.productType = productType;
    state.kind = kind;
    state.selectedCount = 2;
    state.deviceCount = 2;
    state.rowCount = 5;
    state.canImportToCurrent = true;
    state.hasUncheckedItems = state.hasCheckedItems = true;
    state.selectionHasUnchecked = state.selectionHasChecked = true;
    state.canAddSelectedToAlbum = state.canMoveSelectedToAlbum = state.canCreateAlbumWithSelected = true;
    state.listIsDeletable = true;
    return state;
}

// Takes the rule as a member pointer so that one loop serves both isVisible and isEnabled; the
// result ascends by action number.
ActionList actionsWhere(const A& rules, bool (A::*test)(A::Action) const)
{
    ActionList out;
    for (int i = 0; i < A::ActionCount; ++i) {
        if ((rules.*test)(A::Action(i)))
            out << i;
    }
    return out;
}

}  // namespace

class PhotoMenuRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void offeredActions_data()
    {
        QTest::addColumn<A::State>("state");
        QTest::addColumn<ActionList>("visible");
        QTest::addColumn<ActionList>("enabled");
        const ActionList album {A::AddFiles,        A::AddFolder,  A::Preview,     A::ExportToPC,
                                A::ExportToDevices, A::CheckAll,   A::UncheckAll,  A::SelectAll,
                                A::Delete,          A::AddToAlbum, A::MoveToAlbum, A::CreateAlbum};
        QTest::newRow("album") << busyState(ProductFull, KindPhotoAlbum) << album << album;

        // Camera rolls keep their pictures: no copies, deletes or albums.
        const ActionList roll {A::Preview, A::ExportToPC, A::CheckAll, A::UncheckAll, A::SelectAll};
        for (int kind : {KindCameraRoll, KindCameraRoll2}) {
            A::State state = busyState(ProductFull, kind);
            // listIsDeletable and the album flags stay true, so the missing Delete and album
            // commands cannot be put down to them.
            state.canImportToCurrent = false;
            QTest::addRow("camera roll %d", kind) << state << roll << roll;
        }

        // Transfer-only products keep the preview and the check commands.
        const ActionList transfer {A::Preview, A::CheckSelected, A::UncheckSelected, A::CheckAll, A::UncheckAll};
        // Same kind and flags as the album row, so the different list comes from the product
        // alone.
        for (int product : {ProductTransfer, ProductTransferLite, ProductPhoneTransfer, ProductContactsTransfer})
            QTest::addRow("product %d", product) << busyState(product, KindPhotoAlbum) << transfer << transfer;

        // Nothing selected, one device, a smart list that may not be deleted,
        // every photo checked.
        A::State idle = busyState(ProductFull, KindPhotoAlbum);
        idle.selectedCount = 0;
        idle.deviceCount = 1;
        idle.isSmartList = true;
        idle.listIsDeletable = false;
        // Checked photos remain, so UncheckAll is still expected to be enabled while CheckAll is
        // not.
        idle.hasUncheckedItems = false;
        idle.canAddSelectedToAlbum = idle.canCreateAlbumWithSelected = false;
        // MoveToAlbum drops out of view here although canMoveSelectedToAlbum is still true.
        QTest::newRow("idle smart list") << idle
                                         << ActionList {A::AddFiles,        A::AddFolder,  A::Preview,    A::ExportToPC,
                                                        A::ExportToDevices, A::CheckAll,   A::UncheckAll, A::SelectAll,
                                                        A::Delete,          A::AddToAlbum, A::CreateAlbum}
                                         << ActionList {A::UncheckAll, A::SelectAll};
    }

    void offeredActions()
    {
        QFETCH(A::State, state);
        QFETCH(ActionList, visible);
        QFETCH(ActionList, enabled);
        const A rules(state);
        // A mismatch here ends the test function, so the enabled list is compared only when the
        // visible one is right.
        QCOMPARE(actionsWhere(rules, &A::isVisible), visible);
        QCOMPARE(actionsWhere(rules, &A::isEnabled), enabled);
    }
};

QTEST_MAIN(PhotoMenuRulesTest)
#include "test_photomenurules.moc"
