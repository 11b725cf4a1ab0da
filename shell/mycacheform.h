#pragma once

#include <QFrame>
#include <QModelIndex>

class AbstractTrackModel;
class BShortToolBarForm;
class MediaTrackModel;
class QAction;
class QMenu;
class trackmetatableview;

// The My Cache page of the view zone: the files of the My Cache folder in a
// table of their own above the short tool bar, whose To Device imports the
// checked files into the current device. My Cache is shown on the
// device-data page, so this page is built but never made current.
class MyCacheForm : public QFrame
{
    Q_OBJECT

public:
    explicit MyCacheForm(QWidget* parent = nullptr);
    ~MyCacheForm() override;

    trackmetatableview* table() const;
    BShortToolBarForm* toolBar() const;
    AbstractTrackModel* trackModel() const;
    // The files of the checked rows, in row order.
    QStringList checkedFiles() const;

public slots:
    void onMetaViewContextMenu(const QPoint& position);
    void onHeaderCheckBoxChanged(Qt::CheckState state);
    void onDeviceOrPlaylistChanged();
    void showToolTip(const QModelIndex& index);
    void onUpdateHeaderCheckState(int checked, int total, bool enabled);
    void onUpdateCheckTrackNumber();
    void onPrepareToDevice();

private:
    void setupUi();
    void setupTable();
    // Shows the cache list's tracks as they are now: after each scan of the
    // cache folder, and when a new folder has freed the old tracks.
    void reloadCacheList();
    int checkedCount() const;

    trackmetatableview* m_table;
    BShortToolBarForm* m_toolBar;
    MediaTrackModel* m_trackModel;
    QMenu* m_menu;
    QAction* m_checkAll;
    QAction* m_uncheckAll;
};
