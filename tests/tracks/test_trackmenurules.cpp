/*
 * Checks which track commands the menu rules show and enable for a product type, a list kind and
 * the state of the selection. visibleSets compares the full visible list for each data row, while
 * the two other tests ask isEnabled about actions after single fields have changed, including that
 * a hidden action is not enabled. Every state starts from busyState, where the flags it sets are
 * on, so a command missing from a list is missing because of the product, the kind or a field the
 * row changed.
 */
#include <QtTest>

#include "tracks/trackmenurules.h"

using A = TrackMenuRules;
using ActionList = QList<int>;
// Lets State be a column type of the test table; the macro belongs at global scope.
Q_DECLARE_METATYPE(A::State)

namespace {

// A selection of two rows of a list with checked and unchecked rows, on one of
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
    state.canPlayCurrent = true;
    state.hasUncheckedItems = state.hasCheckedItems = true;
    state.selectionHasUnchecked = state.selectionHasChecked = true;
    state.canEditSelectedTrackInfo = true;
    state.canAddSelectedToPlaylist = state.canMoveSelectedToPlaylist = state.canCreatePlaylistWithSelected = true;
    return state;
}

ActionList visibleActions(const A& rules)
{
    ActionList out;
    // Asks in enum order, so the expected lists must name their actions in that order to compare
    // equal.
    for (int i = 0; i < A::ActionCount; ++i) {
        if (rules.isVisible(static_cast<A::Action>(i)))
            out << i;
    }
    return out;
}

}  // namespace

class TrackMenuRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void visibleSets_data()
    {
        QTest::addColumn<A::State>("state");
        QTest::addColumn<ActionList>("visible");
        const ActionList checks {A::Play, A::CheckAll, A::UncheckAll};
        QTest::newRow("custom playlist") << busyState(
            3, 12) << ActionList {A::AddFiles,        A::AddFolder,      A::Play,     A::ExportToPC,
                                  A::ExportToDevices, A::ExportToiTunes, A::CheckAll, A::UncheckAll,
                                  A::SelectAll,       A::Delete,         A::ID3Edit,  A::AddToPlaylist,
                                  A::MoveToPlaylist,  A::CreatePlaylist};
        // Same flags as the custom playlist; the kind alone takes MoveToPlaylist away.
        QTest::newRow("music") << busyState(3, 4)
                               << ActionList {A::AddFiles,        A::AddFolder,      A::Play,     A::ExportToPC,
                                              A::ExportToDevices, A::ExportToiTunes, A::CheckAll, A::UncheckAll,
                                              A::SelectAll,       A::Delete,         A::ID3Edit,  A::AddToPlaylist,
                                              A::CreatePlaylist};
        // Two import commands take the place of the three exports here, and the edit and playlist
        // commands go although their flags stay true.
        A::State cache = busyState(3, 33);
        cache.canImportToCurrent = false;
        QTest::newRow("my cache") << cache
                                  << ActionList {A::Play,       A::ImportToDevices, A::ImportToiTunes, A::CheckAll,
                                                 A::UncheckAll, A::SelectAll,       A::Delete};
        // Against the custom playlist, AddFiles, AddFolder, Delete and MoveToPlaylist are gone.
        A::State smart = busyState(3, 11);
        smart.canImportToCurrent = false;
        QTest::newRow("smart playlist") << smart << ActionList {A::Play,           A::ExportToPC, A::ExportToDevices,
                                                                A::ExportToiTunes, A::CheckAll,   A::UncheckAll,
                                                                A::SelectAll,      A::ID3Edit,    A::AddToPlaylist,
                                                                A::CreatePlaylist};
        // ExportToDevices is hidden even though the state has two devices.
        A::State memos = busyState(3, 18);
        memos.canImportToCurrent = false;
        QTest::newRow("voice memos") << memos << ActionList {A::Play,     A::ExportToPC, A::ExportToiTunes,
                                                             A::CheckAll, A::UncheckAll, A::SelectAll};
        // Transfer-only products show the play and check commands whatever the list.
        for (int product : {0, 1, 2, 8})
            QTest::addRow("product %d", product)
                << busyState(product, 12)
                << ActionList {A::Play, A::CheckSelected, A::UncheckSelected, A::CheckAll, A::UncheckAll};
        // The same kind as the custom playlist, but without Play, ID3Edit and the three playlist
        // commands.
        QTest::newRow("product 5") << busyState(
            5, 12) << ActionList {A::AddFiles, A::AddFolder,  A::ExportToPC, A::ExportToDevices, A::ExportToiTunes,
                                  A::CheckAll, A::UncheckAll, A::SelectAll,  A::Delete};
        // The music row's list less ID3Edit, whose flag is still true.
        QTest::newRow("product 4") << busyState(
            4, 4) << ActionList {A::AddFiles,        A::AddFolder,      A::Play,          A::ExportToPC,
                                 A::ExportToDevices, A::ExportToiTunes, A::CheckAll,      A::UncheckAll,
                                 A::SelectAll,       A::Delete,         A::AddToPlaylist, A::CreatePlaylist};
    }

    void visibleSets()
    {
        QFETCH(A::State, state);
        QFETCH(ActionList, visible);
        QCOMPARE(visibleActions(A(state)), visible);
    }

    void enabledFollowsSelectionAndDevices()
    {
        // The music row above expects every action asked about here to be visible in the busy
        // state, so the fields changed next are what turns some of them off.
        A::State state = busyState(3, 4);
        state.selectedCount = 0;
        state.deviceCount = 1;
        state.hasUncheckedItems = false;
        state.canPlayCurrent = false;
        const A rules(state);
        for (A::Action action : {A::ExportToPC, A::ExportToDevices, A::ExportToiTunes, A::Delete, A::CheckAll, A::Play})
            QVERIFY2(!rules.isEnabled(action), qPrintable(QString::number(action)));
        // These stay enabled with nothing selected: the list still has checked rows and a row
        // count of five.
        for (A::Action action : {A::AddFiles, A::UncheckAll, A::SelectAll})
            QVERIFY2(rules.isEnabled(action), qPrintable(QString::number(action)));

        // The rules are built anew from the changed state for each check below, so every step
        // differs from the one before by a single field.
        state.selectedCount = 1;
        QVERIFY(!A(state).isEnabled(A::ExportToDevices));  // needs a second device
        state.deviceCount = 2;
        QVERIFY(A(state).isEnabled(A::ExportToDevices));
        // One row still counts as selected and two devices are present, yet an empty list alone
        // turns SelectAll off.
        state.rowCount = 0;
        QVERIFY(!A(state).isEnabled(A::SelectAll));
    }

    // Hidden actions are never enabled, whatever their own test says.
    void hiddenIsNeverEnabled()
    {
        for (int product : {2, 3, 5}) {
            // The flags are on in this state, so an enabled test that left out visibility would
            // show up here.
            const A rules(busyState(product, 33));
            for (int i = 0; i < A::ActionCount; ++i) {
                const auto action = static_cast<A::Action>(i);
                if (!rules.isVisible(action))
                    QVERIFY(!rules.isEnabled(action));
            }
        }
        A::State cache = busyState(3, 33);
        cache.deviceCount = 0;
        QVERIFY(!A(cache).isEnabled(A::ImportToDevices));
        // One device is enough to import to, where ExportToDevices above needs a second.
        cache.deviceCount = 1;
        QVERIFY(A(cache).isEnabled(A::ImportToDevices));
    }
};

QTEST_MAIN(TrackMenuRulesTest)
#include "test_trackmenurules.moc"
