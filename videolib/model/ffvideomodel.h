#pragma once

#include <QAbstractItemModel>
#include <QEventLoop>
#include <QImage>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QStringList>

#include <functional>

#include "clipwright.h"
#include "ffdefaultthumbnails.h"

class FfAddDVDProcessingDlg;
class FfAddFileProcessingDlg;
class FfBDItem;
class FfCUEItem;
class FfDVDItem;
class FfFileInputFilter;
class FfLoadFilesThread;
class FfVideoModelItem;
class FfVideoModelItemContainer;
class FfVideoView;
class PresetryModel;
class QFFDVDInfoWrapper;
class QDialog;
class QThread;
class QWidget;
struct AVFileMediaInfo;
struct CIInput;

// The list of sources to convert, rip or cut, as a tree under a virtual root
// that stands for the invalid index. Columns are addressed by key; only the
// model deletes items, and callers check a kept pointer with isItemValid.
class CLIPWRIGHT_EXPORT FfVideoModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit FfVideoModel(QObject* parent = nullptr);
    ~FfVideoModel() override;

    void setProfileModel(PresetryModel* profileModel);
    PresetryModel* profileModel() const { return m_profileModel; }
    void setFileInputFilter(FfFileInputFilter* filter) { m_inputFilter = filter; }
    FfFileInputFilter* fileInputFilter() const { return m_inputFilter; }
    void setFfVideoView(FfVideoView* view) { m_view = view; }
    FfVideoView* view() const { return m_view; }
    // Where the default pictures come from; the list view sets itself here.
    void setDefaultThumbnails(const FfDefaultThumbnails* source) { m_thumbnails = source; }

    // The array ends with a null pointer; column i shows keys[i].
    void setShownColumns(const char* const keys[]);
    void setTransferMode(bool transferMode, bool keepVideoProfile, bool fullLengthHeader);
    bool isTransferMode() const { return m_transferMode; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    using QAbstractItemModel::parent;

    const char* columnKey(int column) const;
    int keyColumn(const char* key) const;
    QString headerName(int column);

    FfVideoModelItemContainer* virtualRootItem() const { return m_root; }
    FfVideoModelItem* itemByModelIndex(const QModelIndex& index) const;
    QModelIndex itemIndex(FfVideoModelItem* item, int column = 0) const;
    bool isItemVirtualRootItem(const QModelIndex& index) const;
    bool isItemFirstLevelItem(const QModelIndex& index) const;
    bool isItemSecondLevelItem(const QModelIndex& index) const;
    bool isItemFirstChild(const QModelIndex& index) const;
    bool isItemLastChild(const QModelIndex& index) const;
    bool itemPlayable(const QModelIndex& index) const;
    bool isItemValid(FfVideoModelItem* item) const;
    bool isIndexValid(const QModelIndex& index) const;
    bool isMoveCanPerformed(const QModelIndex& index) const;
    FfVideoModelItem* getDVDItem() const;
    FfVideoModelItem* getBDItem() const;

    void checkAll();
    void uncheckAll();
    bool isVirtualRootChecked() const;
    bool isVirtualRootUnchecked() const;
    bool isAllFirstLevelItemStatus(Qt::CheckState state) const;
    void checkIndex(const QModelIndex& index);
    void uncheckIndex(const QModelIndex& index);

    int moveTop(const QModelIndex& index);
    int moveUp(const QModelIndex& index);
    int moveDown(const QModelIndex& index);
    int moveBottom(const QModelIndex& index);

    QModelIndex previousPlayItem(const QModelIndex& index) const;
    QModelIndex nextPlayItem(const QModelIndex& index) const;

    void itemDataChanged(FfVideoModelItem* pItem, int column);
    void itemChanged(FfVideoModelItem* pItem);
    bool notifyModelIndexChanged(const QModelIndex& index);
    bool notifyIndexEditDataChanged(const QModelIndex& index);

    QImage imgThumbVideoImage() const { return defaultThumbnail(FfDefaultThumbnails::Video, false); }
    QImage imgThumbAudioImage() const { return defaultThumbnail(FfDefaultThumbnails::Audio, false); }
    QImage imgThumbMergeImage() const { return defaultThumbnail(FfDefaultThumbnails::Merge, false); }
    QImage imgThumbDVDImage() const { return defaultThumbnail(FfDefaultThumbnails::DVD, false); }
    QImage imgThumbBDImage() const { return defaultThumbnail(FfDefaultThumbnails::BD, false); }
    QImage imgThumbCueImage() const { return defaultThumbnail(FfDefaultThumbnails::Cue, false); }
    QImage imgThumbChapterImage() const { return defaultThumbnail(FfDefaultThumbnails::Chapter, false); }
    QImage imgThumbVideoImageSmall() const { return defaultThumbnail(FfDefaultThumbnails::Video, true); }
    QImage imgThumbAudioImageSmall() const { return defaultThumbnail(FfDefaultThumbnails::Audio, true); }
    QImage imgThumbMergeImageSmall() const { return defaultThumbnail(FfDefaultThumbnails::Merge, true); }
    QImage imgThumbDVDImageSmall() const { return defaultThumbnail(FfDefaultThumbnails::DVD, true); }
    QImage imgThumbBDImageSmall() const { return defaultThumbnail(FfDefaultThumbnails::BD, true); }
    QImage imgThumbCueImageSmall() const { return defaultThumbnail(FfDefaultThumbnails::Cue, true); }
    QImage imgThumbChapterImageSmall() const { return defaultThumbnail(FfDefaultThumbnails::Chapter, true); }
    // One of the fourteen default pictures (QImage equality).
    bool isDefaultThumbnail(const QImage& image) const;

    void applyEffect2All(const QModelIndex& index);
    // One more output, without a profile, for a convertible row.
    bool addItemOutput(QModelIndex index);

    bool useGlobalOutputConflictMethod(bool& replace) const;
    void setGlobalOutputConflictMethod(bool use, bool replace);

    // Removing rows.
    bool isRemoveCanPerformed(const QList<QModelIndex>& indexes);
    bool removeIndexes(const QList<QModelIndex>& indexes, FfVideoModelItem*& focusItem);
    bool removeIndex(const QModelIndex& index, FfVideoModelItem*& focusItem);
    bool removeAll();

    // Joining rows into one output: a merged item with copies of their
    // inputs, added as the last first-level row.
    bool isMergeCanPerformed(const QList<QModelIndex>& indexes);
    bool appendMergedItem(const QList<QModelIndex>& indexes);
    // "Merge", else "Merge-1", "Merge-2" ...: the first no first-level merged item carries.
    QString buildUsableMergeItemName() const;

    // The conversion job list and the profile checks.
    bool canPerformConvert();
    bool isAllItemsConvertable(QWidget* parent);
    bool createConvertItemList(QList<QModelIndex>& jobs, double& totalLength, QWidget* parent,
                               const QString& outputFolder, bool unused = false);
    void applyProfile2All(const QModelIndex& profileIndex, QWidget* parent);
    QString buildUsableOutputBaseName(FfVideoModelItem* output, const QString& baseName, const QString& extension);
    bool isDisableAudioCanPerformed(const QModelIndex& profileIndex);

    // The Blu-ray trees the disc loader keeps: `mode` tells which one is shown.
    void setBDTrees(FfVideoModelItem* mode1Tree, FfVideoModelItem* mode0Tree, int mode, const QString& path);
    int bdMode() const { return m_bdMode; }
    QString bdPath() const { return m_bdPath; }

    // Adding files, folders and CUE sheets. Each request returns at once; the
    // add runs from the event loop, one at a time: a request made while
    // another add runs waits for it.
    bool appendFiles(const QStringList& paths, bool bNeedAudio, const QModelIndex& profileIndex, QWidget* parent);
    bool appendFile(const QString& path, bool bNeedAudio, const QModelIndex& profileIndex, QWidget* parent);
    bool loadFolder(const QString& path, bool bNeedAudio, const QModelIndex& profileIndex, QWidget* parent);
    bool appendFilesWithProfiles(const QStringList& paths, bool bNeedAudio, const QList<QModelIndex>& profileIndexes,
                                 bool appendProfileName, QWidget* parent);
    bool isAddingFiles() const { return m_adding; }

    // Also used by the item kinds and the add flow.
    void checkModelItemForTransferMode(FfVideoModelItem* item);

    // DVDs. `dvdPath` is a folder (or drive) ending in "/" that holds
    // VIDEO_TS. Each load runs behind a modal progress dialog and replaces
    // the DVD in the list, after a question; true when the worker reported
    // success (a canceled load included), false when the user declined or
    // the load failed, which was then told.
    bool appendDVD(const QString& dvdPath, bool flag, const QModelIndex& profileIndex, QWidget* parent,
                   bool showModeSel, int loadingMode);
    bool appendDVDFolder(const QString& dvdPath, bool flag, const QModelIndex& profileIndex, QWidget* parent,
                         bool showModeSel, int loadingMode);
    bool appendDVDIfos(const QStringList& ifoPaths, bool flag, const QModelIndex& profileIndex, QWidget* parent,
                       bool showModeSel, int loadingMode);
    bool hasDVDItem() const;
    bool removeDVDItem(FfVideoModelItem*& nextFocus);
    // The reader of the DVD in the list; null when there is none.
    QFFDVDInfoWrapper* dvdReader() const { return m_dvdReader; }
    int dvdLoadingMode() const { return m_dvdLoadingMode; }
    // Where loads get their DVD reader: a test drives the loader with a
    // reader of its own. Null restores the engine's.
    static void setDVDReaderFactory(QFFDVDInfoWrapper* (*factory)());

    // Blu-ray discs: load mode 1 reads the playlists, 0 the stream files.
    bool appendBD(const QString& bdPath, bool flag, const QModelIndex& profileIndex, QWidget* parent, int loadMode,
                  bool newDisc);
    // Shows the tree of the other mode, analysing the disc for it the first time.
    bool changeLoadBDMode(int loadMode);
    void clearBDModel(FfVideoModelItem*& nextFocus);
    bool removeBDItem(FfVideoModelItem*& nextFocus);
    bool hasBDItem() const;

    // The progress dialog of the disc analysis that runs, shared by all
    // models: one analysis runs at a time. Null while none runs.
    static FfAddDVDProcessingDlg* uniqueProcessingDlg;

public slots:
    void itemDataChanged(FfVideoModelItem* pItem, const char* szKey);
    void playPrevious();
    void playNext();
    void itemProfileDelete(QModelIndex idxItemProfile);
    void appendFilesImpl();
    void onLoadSingleFileStarted(QString strFilePath);
    void onGotSingleFileInfo(QString strFilePath, bool bLoadResult, QString strError, AVFileMediaInfo* pmi,
                             QImage* pImgThumbnail, bool bGotThumbnail);
    void onLoadedCUEFile(FfCUEItem* pCUEItem, QString strFilePath);
    void onLoadFileThreadFinished();
    void onUserCancelAddFileProcess();
    void onLoadDVDFinished(FfDVDItem* pFfDVDItem, QString strDVDPath);
    void onLoadBDFinished(int loadMode, FfBDItem* pFfBDItem, QString strBDPath);

signals:
    void filesAppended();
    void loadFileFailed();
    void editDataChanged(QModelIndex index);
    void selectPrevious2Play();
    void selectNext2Play();

protected:
    bool scanSubDirFolder(FfAddFileProcessingDlg* dlg, const QString& folder, bool bNeedAudio, int& count);
    // A loader on the GUI thread, file by file into the list; the add above
    // does the same off the GUI thread.
    bool loadSubDirFiles(FfAddFileProcessingDlg* dlg, const QString& folder, bool bNeedAudio, int& succeeded,
                         int& failed, QStringList& failedPaths, QStringList& failedReasons);
    bool loadSingleVideoFile(FfAddFileProcessingDlg* dlg, const QString& path, QString& reason, bool bNeedAudio);
    bool isAncestorItem(const FfVideoModelItem* a, const FfVideoModelItem* b) const;
    bool isDescendantItem(const FfVideoModelItem* a, const FfVideoModelItem* b) const;
    int getItemOrder(FfVideoModelItem* item);
    static int compareOrder(int a, int b);
    void applyEffect2Child(FfVideoModelItem* item, CIInput* source);

    bool appendAncestorItem(QList<FfVideoModelItem*>& list, FfVideoModelItem* item) const;
    bool isAllSubItemInList(const QList<FfVideoModelItem*>& list, FfVideoModelItem* parent);
    bool removeChildren(QList<FfVideoModelItem*>& list, FfVideoModelItem* parent);
    bool combineRemoveItemIfWhole(QList<FfVideoModelItem*>& list);
    FfVideoModelItem* getLastItemInRemoveLst(const QList<FfVideoModelItem*>& list);
    bool getNextFocusItem(const QList<FfVideoModelItem*>& list, const FfVideoModelItem* last,
                          FfVideoModelItem*& focusItem) const;
    bool filterVirtualNode(const QList<QModelIndex>& indexes, QList<FfVideoModelItem*>& items);

    bool isSubItemsNeedConvert(const QModelIndex& parent);
    bool createConvertSubItemList(const QModelIndex& parentIndex, QList<QModelIndex>& jobs, double& totalLength,
                                  QWidget* parent, const QString& outputFolder);
    bool checkSubItemConvertable(const QModelIndex& parentIndex, QStringList& names, QStringList& reasons);
    void applyProfile2Child(FfVideoModelItem* item, const QModelIndex& profileIndex, QStringList& names,
                            QStringList& reasons);
    bool getSubItemWithOutput(FfVideoModelItem* item, QList<FfVideoModelItem*>& items);

private:
    friend class FfVideoModelItem;
    struct AddRequest
    {
        QStringList paths;
        bool needAudio = false;
        QList<QModelIndex> profileIndexes;
        QWidget* parent = nullptr;
        bool appendProfileName = false;
    };
    void queueAdd(const AddRequest& request);
    int countFiles(const QStringList& paths, bool needAudio);
    void showAddFailures(QWidget* parent);
    void makeOutputNamesUnique(FfVideoModelItem* item);
    void beginItemRowsInsert(FfVideoModelItem* parent, int first, int last);
    void endItemRowsInsert();
    void beginItemRowsRemove(FfVideoModelItem* parent, int first, int last);
    void endItemRowsRemove();
    QImage defaultThumbnail(FfDefaultThumbnails::Kind kind, bool small) const;
    QModelIndex parentIndexOf(FfVideoModelItem* parent) const;
    bool isAttached(const FfVideoModelItem* item) const;
    QString displayName(FfVideoModelItem* item) const;
    // The column-0 indexes of the rows below `parent`, in order.
    QList<QModelIndex> rowsBelow(const QModelIndex& parent) const;
    int moveInParent(const QModelIndex& index, int (FfVideoModelItemContainer::*move)(FfVideoModelItem*));
    void showFailures(QWidget* parent, const QStringList& names, const QStringList& reasons, const QString& title,
                      const QString& message);
    static bool isPlayable(FfVideoModelItem* item);

    FfVideoModelItemContainer* m_root;
    QMap<int, const char*> m_columns;
    PresetryModel* m_profileModel = nullptr;
    FfFileInputFilter* m_inputFilter = nullptr;
    FfVideoView* m_view = nullptr;
    const FfDefaultThumbnails* m_thumbnails = nullptr;
    bool m_useGlobalConflictMethod = false;
    bool m_globalConflictReplace = false;
    FfVideoModelItem* m_bdTreeMode1 = nullptr;
    FfVideoModelItem* m_bdTreeMode0 = nullptr;
    QString m_bdPath;
    int m_bdMode = -1;
    bool m_transferMode = false;
    bool m_keepVideoProfile = false;
    bool m_fullLengthHeader = true;
    QList<bool> m_pendingRowNotices;

    // The add in work and the requests that wait for it.
    QList<AddRequest> m_addQueue;
    AddRequest m_add;
    bool m_adding = false;
    int m_addSucceeded = 0;
    int m_addFailed = 0;
    QStringList m_addFailedPaths;
    QStringList m_addFailedReasons;
    FfAddFileProcessingDlg* m_processingDlg = nullptr;
    FfLoadFilesThread* m_loaderThread = nullptr;
    QList<FfVideoModelItem*> m_loadedItems;
    QEventLoop* m_addLoop = nullptr;

    // Discs.
    void releaseDVDReader();
    // Runs the worker behind the progress dialog until it has finished,
    // canceling it when the dialog ended before.
    void runDiscAnalysis(QDialog* frame, QThread* worker, const std::function<void()>& cancel);
    QFFDVDInfoWrapper* m_dvdReader = nullptr;
    int m_dvdLoadingMode = 3;
    bool m_dvdTreeTaken = false;
    QModelIndex m_bdProfileIndex;
    QWidget* m_discParent = nullptr;
    // The optical drives the disc analyses read from; empty for folders. Kept
    // from the start: once the disc has left, its path lies on no drive.
    QString m_dvdDrive;
    QString m_bdDrive;
    FfAddDVDProcessingDlg* m_discProcessingDlg = nullptr;
};
