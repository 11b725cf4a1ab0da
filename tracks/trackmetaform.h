#pragma once

#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QPoint>

#include "tracks/trackmenurules.h"

class QAction;
class QMenu;
class QVBoxLayout;
class AbstractTrackModel;
class ModelViewHelper;
class trackmetatableview;
class ID3InfoDlg;

// The track table of a device list: the rows of DeviceModel's media track
// model with a check-box header, the context menu of track commands, in-place
// title editing, play on double click and tool tips for clipped cells.
class TrackMetaform : public QFrame
{
    Q_OBJECT

public:
    explicit TrackMetaform(QWidget* parent = nullptr);
    ~TrackMetaform() override;

    trackmetatableview* tableView() const;
    AbstractTrackModel* trackModel() const;
    ModelViewHelper* modelViewHelper() const;
    // The menu of the last request, or null; rebuilt by buildContextMenu().
    QMenu* contextMenu() const;
    QAction* menuAction(TrackMenuRules::Action action) const;
    // Deletes the previous menu and builds a new one; it is not shown.
    QMenu* buildContextMenu();
    // The facts the menu rules read, from the controller and the track model.
    TrackMenuRules::State menuState() const;
    // While held, the checked rows are not counted; the holder counts once when done.
    void holdCheckCounts(bool held);

signals:
    void playselection();
    void checkedItemChanged();
    void UpdateButtonStatus();

public slots:
    void onContextMenuAboutToShow();
    void onMetaViewContextMenu(const QPoint& position);
    void updataChangedItemNumber();
    void onDoubleClickedItemPlay(const QModelIndex& index);
    void showToolTip(const QModelIndex& index);
    void getNextMateID3Info(ID3InfoDlg* dialog);
    void getPriorMateID3Info(ID3InfoDlg* dialog);
    void onShowProperties();
    void onModifyArtwork();
    void onModifyID3Info();
    void onSelectAll();
    void onSignalProcessing(qint32 code);
    void onEditTitle();
    void onUpdateHeaderCheckState(int checked, int total, bool enabled);
    void onHeaderCheckStateChanged(Qt::CheckState state);
    void onDeviceOrPlaylistChanged();
    void onModelSourceChanged();
    void onRecordSecectRow();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void setupTable();
    // The tag editor on the current row, starting on that tab.
    void editTrackInfo(int tab);
    // Loads the first editable track after (step 1) or before (step -1) the
    // current row into the editor; the current row stays when there is none.
    void loadMateTrack(ID3InfoDlg* dialog, int step);
    // The row of the track with that id, or -1: a save may have reloaded the
    // list, which replaces the track objects and the current row.
    int rowOfTrack(qint64 id) const;
    // After an accepted edit: the row, the preview and the list show the new tags.
    void refreshEditedRow(const QModelIndex& index);
    QAction* addMenuAction(TrackMenuRules::Action action, const QString& text);
    // Connects the action to the controller's slot of that name; false when
    // the controller has no such command, and the action then stays disabled.
    // The first table keeps its column sizes across list loads, which reset
    // the header's sections.
    void keepColumnSizes();
    void restoreColumnSizes();

    QVBoxLayout* m_layout;
    trackmetatableview* m_table;
    AbstractTrackModel* m_trackModel;
    ModelViewHelper* m_helper;
    QMenu* m_menu;
    QAction* m_actions[TrackMenuRules::ActionCount];
    QList<QModelIndex> m_rememberedRows;
    QList<QAction*> m_transferOnlyActions;
    QList<QAction*> m_product5HiddenActions;
    int m_productType;
    bool m_ownsColumnSizes;
    bool m_checkCountsHeld;
    QList<int> m_columnSizes;  // columns 0 to 7

    static bool s_columnSizesApplied;
};
