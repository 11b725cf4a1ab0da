#pragma once

#include <QFrame>
#include <QModelIndex>
#include <QStringList>

class AbstractDevice;
class DeviceItem;
class DeviceTreeWidget;
class PreviewPlayer;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSlider;
class QStandardItem;
class QToolButton;

// The left pane of the main window: the device tree, the feature buttons and
// the preview frame below them. Turns tree selection and button clicks into
// controller calls, offers the list context menu and takes dropped files.
class DeviceTreeForm : public QFrame
{
    Q_OBJECT

public:
    explicit DeviceTreeForm(QWidget* parent = nullptr);
    ~DeviceTreeForm() override;

    DeviceTreeWidget* treeView() const;
    // The menu of the last right click; null before the first one.
    QMenu* contextMenu() const;
    // The embedded player below the tree.
    PreviewPlayer* previewPlayer() const;

signals:
    void fileDropped2VideoView(QStringList& paths);
    void fileDropped2RingtoneView(QStringList& paths);

public slots:
    void onDeviceAdded(AbstractDevice* device);
    void onStartEditing(QStandardItem* item);
    void onSelectDeviceItem(QStandardItem* item);
    void onExpandDeviceItem(QStandardItem* item);
    void onUpdateNodeDisplay();
    void showToolTip(const QModelIndex& index);
    void onLoadBackupFilesFinished(const QModelIndex& index, DeviceItem* item);
    void onTreeViewContextMenu(const QPoint& position);
    void onContextMenuAboutToShow();
    void onChangeButtonState(int page);
    void onDeviceItemChanged(const QModelIndex& current, const QModelIndex& previous);
    void onDeviceItemClicked(const QModelIndex& index);
    void onBtnMyCacheClicked();
    void onBtnDVDClicked();
    void onBtnVideoClicked();
    void onBtnRingtoneClicked();
    // The lists' "play what is selected": from the start.
    void onPlaySelection();

protected:
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class DropTarget {
        None,
        VideoButton,
        RingtoneButton,
        Tree
    };

    void setupUi();
    void setupPreviewFrame(QWidget* parent);
    void retranslateUi();
    QToolButton* makeFeatureButton(const QString& name, QWidget* parent);
    QToolButton* makePreviewButton(const QString& name, QWidget* parent);
    void buildContextMenu();
    void featureClicked(int kind);
    // Checked states follow the page the controller shows.
    void syncFeatureButtons();
    DropTarget dropTargetAt(const QPoint& position) const;
    bool acceptDrag(QDropEvent* event) const;
    void dropOnTree(const QPoint& position, const QStringList& paths);
    void expandRecursively(const QModelIndex& index);
    void applyRowHiding(QStandardItem* parent);

    bool enableBD;

    QFrame* m_viewFrame;
    QToolButton* m_btnDeviceHeader;
    QFrame* m_frmTreeView;
    DeviceTreeWidget* m_treeView;
    QToolButton* m_btnMyCache;
    QToolButton* m_btnDVD;
    QToolButton* m_btnVideo;
    QToolButton* m_btnRingtone;

    QFrame* m_previewMainFrame;
    QToolButton* m_btnPreviewHide;
    QToolButton* m_btnPreviewShow;
    QLabel* m_lblPreviewTip;
    QComboBox* m_zoomComboBox;
    QToolButton* m_btnPreviewPrior;
    QToolButton* m_btnPreviewPlay;
    QToolButton* m_btnPreviewPause;
    QToolButton* m_btnPreviewStop;
    QToolButton* m_btnPreviewNext;
    QToolButton* m_btnPreviewVoice;
    QToolButton* m_btnPreviewUnVoice;
    QSlider* m_slideVoice;
    QToolButton* m_btnOutlayPreview;

    QMenu* m_contextMenu;
    QList<QAction*> m_menuActions;
    PreviewPlayer* m_previewPlayer = nullptr;
};
