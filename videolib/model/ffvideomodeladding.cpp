// Adding files, folders and CUE sheets to the video list.
#include "ffvideomodel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include "codeclinerecords.h"
#include "fffileinputfilter.h"
#include "presetrymodel.h"
#include "zucontainers.h"

#include "ffaddfileprocessingdlg.h"
#include "ffaddfileresultdlg.h"
#include "ffcueitem.h"
#include "ffdvdchapteritemcontainer.h"
#include "ffdvdtitleitem.h"
#include "ffloadfilesthread.h"
#include "ffmediaoutputitem.h"
#include "ffmediaoutputitemcontainer.h"
#include "ffvideoitem.h"
#include "ffvideomodelitemcontainer.h"

// Only queues the request, so true means accepted, not loaded. The outcome comes later as
// filesAppended or loadFileFailed, emitted once the loader thread has finished; an add canceled
// while its files are still being counted emits neither.
bool FfVideoModel::appendFiles(const QStringList& paths, bool bNeedAudio, const QModelIndex& profileIndex,
                               QWidget* parent)
{
    queueAdd(AddRequest {paths, bNeedAudio, {profileIndex}, parent, false});
    return true;
}

bool FfVideoModel::appendFile(const QString& path, bool bNeedAudio, const QModelIndex& profileIndex, QWidget* parent)
{
    return appendFiles(QStringList {path}, bNeedAudio, profileIndex, parent);
}

// A folder travels as an ordinary path; countFiles() tells folders from files later.
bool FfVideoModel::loadFolder(const QString& path, bool bNeedAudio, const QModelIndex& profileIndex, QWidget* parent)
{
    return appendFile(path, bNeedAudio, profileIndex, parent);
}

// An ordinary file yields one list item per entry of profileIndexes, so 3 files with 2 profiles
// give 6 items when all of them load.
bool FfVideoModel::appendFilesWithProfiles(const QStringList& paths, bool bNeedAudio,
                                           const QList<QModelIndex>& profileIndexes, bool appendProfileName,
                                           QWidget* parent)
{
    queueAdd(AddRequest {paths, bNeedAudio, profileIndexes, parent, appendProfileName});
    return true;
}

void FfVideoModel::queueAdd(const AddRequest& request)
{
    // Starts after the caller's event handler has returned.
    m_addQueue.append(request);
    // Each request starts its own timer. One that fires during a running add finds m_adding set
    // and does nothing; the end of appendFilesImpl() starts another for whatever is still queued.
    QTimer::singleShot(1, this, &FfVideoModel::appendFilesImpl);
}

// Carries one request from the count to the finished results, staying in nested event loops while
// the worker loads. m_add and the counters belong to that request and are read by the slots of the
// worker's signals, so they must not be reset before onLoadFileThreadFinished() has run.
void FfVideoModel::appendFilesImpl()
{
    // The add in work takes up the next request when it ends.
    if (m_adding || m_addQueue.isEmpty())
        return;
    // processEvents() and exec() below can deliver the timer of a further request. Without the
    // flag, that call would overwrite m_add and the counters in the middle of this add.
    m_adding = true;
    m_add = m_addQueue.takeFirst();
    m_addSucceeded = 0;
    m_addFailed = 0;
    m_addFailedPaths.clear();
    m_addFailedReasons.clear();
    m_loadedItems.clear();

    {
        ZuDialogContainer<FfAddFileProcessingDlg> container(m_add.parent, false);
        m_processingDlg = container.contentWidget();
        container.setModal(true);
        m_processingDlg->showScanPage(true);
        container.show();
        QCoreApplication::processEvents();

        // A canceled count gives -1 and skips the loader, which drops the request. A count of 0,
        // as for an empty folder, still starts the worker.
        const int count = countFiles(m_add.paths, m_add.needAudio);
        if (count >= 0) {
            m_processingDlg->showScanPage(false);
            m_processingDlg->setProgressMaximum(count);
            connect(m_processingDlg, &FfAddFileProcessingDlg::userCancelProcess, this,
                    &FfVideoModel::onUserCancelAddFileProcess);
            m_loaderThread = new FfLoadFilesThread;
            m_loaderThread->setLoadParams(m_add.paths, m_add.needAudio, QSize(160, 120), m_inputFilter, this,
                                          m_add.profileIndexes);
            // Signals emitted in the worker's thread are queued to this one, so the slots that
            // touch the tree and the dialog run here, inside the event loops below.
            connect(m_loaderThread, &QThread::finished, this, &FfVideoModel::onLoadFileThreadFinished);
            connect(m_loaderThread, &FfLoadFilesThread::startLoadSingleFile, this,
                    &FfVideoModel::onLoadSingleFileStarted);
            connect(m_loaderThread, &FfLoadFilesThread::loadFileResult, this, &FfVideoModel::onGotSingleFileInfo);
            connect(m_loaderThread, &FfLoadFilesThread::loadedCUEFile, this, &FfVideoModel::onLoadedCUEFile);
            m_loaderThread->start(QThread::InheritPriority);
            container.exec();
            // The dialog may end before the worker does (a test seam answers
            // it at once); the add is not over until its results are in.
            if (m_loaderThread) {
                // onLoadFileThreadFinished() ends this loop through m_addLoop. The pointer is
                // cleared right after exec() because the loop lives on the stack.
                QEventLoop wait;
                m_addLoop = &wait;
                wait.exec();
                m_addLoop = nullptr;
            }
        }
        // The dialog dies with its container at the end of this block; the slots test
        // m_processingDlg before they use it.
        m_processingDlg = nullptr;
    }
    m_add = AddRequest();
    m_adding = false;
    if (!m_addQueue.isEmpty())
        QTimer::singleShot(1, this, &FfVideoModel::appendFilesImpl);
}

// -1 when the user canceled during the count.
int FfVideoModel::countFiles(const QStringList& paths, bool needAudio)
{
    int count = 0;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            if (!scanSubDirFolder(m_processingDlg, path, needAudio, count))
                return -1;
        } else {
            // A path that is no folder counts as one, without a look at whether it exists. Two
            // files and a folder holding five give 7, the maximum of the progress bar.
            ++count;
        }
    }
    return count;
}

// Adds to count instead of setting it, so one running total serves all nested folders. dlg may be
// null, and then the scan cannot be canceled. False means canceled or not a folder.
bool FfVideoModel::scanSubDirFolder(FfAddFileProcessingDlg* dlg, const QString& folder, bool bNeedAudio, int& count)
{
    if (!QFileInfo(folder).isDir())
        return false;
    for (const QFileInfo& entry : FfLoadFilesThread::folderEntries(folder)) {
        if (entry.isDir()) {
            // A canceled subfolder ends the scan below through the dialog.
            scanSubDirFolder(dlg, entry.filePath(), bNeedAudio, count);
        } else {
            ++count;
        }
        // The scan keeps this thread busy, so a click on cancel reaches the dialog through this
        // call.
        QCoreApplication::processEvents();
        if (dlg && dlg->isUserCanceled())
            return false;
    }
    return true;
}

// Loads a folder tree in the calling thread, with the totals growing across the recursion. A
// failed file adds one entry to both failedPaths and failedReasons, so equal positions belong
// together. A false from a subfolder is passed straight up and ends the whole walk; files loaded
// before that stay in the list, since loadSingleVideoFile() inserts them one by one.
bool FfVideoModel::loadSubDirFiles(FfAddFileProcessingDlg* dlg, const QString& folder, bool bNeedAudio, int& succeeded,
                                   int& failed, QStringList& failedPaths, QStringList& failedReasons)
{
    if (!QFileInfo(folder).isDir())
        return false;
    for (const QFileInfo& entry : FfLoadFilesThread::folderEntries(folder)) {
        if (entry.isDir()) {
            if (!loadSubDirFiles(dlg, entry.filePath(), bNeedAudio, succeeded, failed, failedPaths, failedReasons))
                return false;
        } else {
            QString reason;
            if (loadSingleVideoFile(dlg, entry.filePath(), reason, bNeedAudio)) {
                ++succeeded;
            } else {
                ++failed;
                failedPaths.append(entry.filePath());
                failedReasons.append(reason);
            }
        }
        if (dlg)
            dlg->setProgressValue(succeeded + failed);
        QCoreApplication::processEvents();
        if (dlg && dlg->isUserCanceled())
            return false;
    }
    return true;
}

// Loads in the calling thread with the default profile and inserts the item by itself, where the
// threaded path collects items and inserts them together.
bool FfVideoModel::loadSingleVideoFile(FfAddFileProcessingDlg* dlg, const QString& path, QString& reason,
                                       bool bNeedAudio)
{
    if (dlg) {
        dlg->setProcessingFilePath(path);
        dlg->setProcessingResult(tr("Processing"));
    }
    QCoreApplication::processEvents();
    const bool device = path.startsWith(QLatin1String("apple:"), Qt::CaseInsensitive);
    // "apple:a/b.mov" gives "mov". Without a dot lastIndexOf() returns -1, so mid(0) yields the
    // whole path.
    const QString deviceExtension = device ? path.mid(path.lastIndexOf(QLatin1Char('.')) + 1) : QString();
    if (m_inputFilter
        && (!m_inputFilter->isInputFileExtSupported(QFileInfo(path).suffix())
            || !m_inputFilter->isInputFileExtSupported(deviceExtension))) {
        if (dlg)
            dlg->setProcessingResult(tr("Failed"));
        reason = tr("Not supported file formats.");
        return false;
    }
    auto* item = new FfVideoItem(this, nullptr);
    item->setParentItem(m_root);
    const QModelIndex profile = m_profileModel ? m_profileModel->defaultIndex() : QModelIndex();
    const bool loaded = item->loadFile(path, reason, bNeedAudio, profile);
    if (!loaded)
        delete item;
    if (dlg)
        dlg->setProcessingResult(loaded ? tr("Succeeded") : tr("Failed"));
    QCoreApplication::processEvents();
    // After a failed load the item is already deleted; the && keeps it from being inserted.
    return loaded && m_root->modelInsertItems({item}, -1);
}

void FfVideoModel::onLoadSingleFileStarted(QString strFilePath)
{
    if (!m_processingDlg)
        return;
    m_processingDlg->setProcessingFilePath(strFilePath);
    m_processingDlg->setProcessingResult(tr("Processing"));
}

// Turns one result of the worker into items, one per requested profile, and parks them in
// m_loadedItems. The file counts once, however many profiles there are, which keeps the progress
// value in step with the number of files.
void FfVideoModel::onGotSingleFileInfo(QString strFilePath, bool bLoadResult, QString strError, AVFileMediaInfo* pmi,
                                       QImage* pImgThumbnail, bool bGotThumbnail)
{
    // The slot owns both pointers from here on and frees them on every way out. The record must
    // outlive the loop because the item of each profile is loaded from it.
    const std::unique_ptr<AVFileMediaInfo> record(pmi);
    const std::unique_ptr<QImage> picture(pImgThumbnail);
    bool loaded = bLoadResult && pmi;
    if (loaded) {
        for (const QModelIndex& profile : std::as_const(m_add.profileIndexes)) {
            auto* item = new FfVideoItem(this, nullptr);
            item->setParentItem(m_root);
            item->setAppendProfileName(m_add.appendProfileName);
            if (!item->loadFromInfo(strFilePath, profile, pmi, picture ? *picture : QImage(), bGotThumbnail)) {
                delete item;
                loaded = false;
                // Looks the text up in the translation context of FfLoadFilesThread, not of the
                // model.
                strError = FfLoadFilesThread::tr("Failed to load file.");
                break;
            }
            m_loadedItems.append(item);
        }
    }
    if (loaded) {
        ++m_addSucceeded;
    } else {
        ++m_addFailed;
        m_addFailedPaths.append(strFilePath);
        m_addFailedReasons.append(strError);
    }
    if (m_processingDlg) {
        m_processingDlg->setProcessingResult(loaded ? tr("Succeeded") : tr("Failed"));
        m_processingDlg->setProgressValue(m_addSucceeded + m_addFailed);
    }
}

// The item arrives ready made and just needs its parent and the CUE pictures. It waits in
// m_loadedItems with the others and counts as one success.
void FfVideoModel::onLoadedCUEFile(FfCUEItem* pCUEItem, QString)
{
    if (!pCUEItem)
        return;
    pCUEItem->setParentItem(m_root);
    pCUEItem->setThumbnail(imgThumbCueImage());
    pCUEItem->setDecorationThumbnail(imgThumbCueImageSmall());
    m_loadedItems.append(pCUEItem);
    ++m_addSucceeded;
    if (m_processingDlg) {
        m_processingDlg->setProcessingResult(tr("Succeeded"));
        m_processingDlg->setProgressValue(m_addSucceeded + m_addFailed);
    }
}

// Also runs after a cancel, so what was loaded until then still enters the list. Transfer mode is
// applied before the insertion, so the view gets the rows with their final profiles; names are
// made unique after it, when the items can be compared within the list.
void FfVideoModel::onLoadFileThreadFinished()
{
    if (!m_loaderThread)
        return;
    if (m_transferMode) {
        for (FfVideoModelItem* item : std::as_const(m_loadedItems))
            checkModelItemForTransferMode(item);
    }
    // One insertion per add: the view hears of the new rows once.
    const QList<FfVideoModelItem*> loaded = m_loadedItems;
    m_loadedItems.clear();
    m_root->modelInsertItems(loaded, -1);
    // The items of one add were named before any of them was in the list:
    // two files of the same name would write one output file. The later
    // ones give way.
    for (auto it = loaded.crbegin(); it != loaded.crend(); ++it)
        makeOutputNamesUnique(*it);
    if (m_processingDlg)
        m_processingDlg->accept();
    if (m_addFailed > 0)
        showAddFailures(m_add.parent);
    // Deletion is deferred because the thread's own signal led here. The null tells
    // appendFilesImpl() that the results are in, so it is set after the insertion and after the
    // failure dialog has closed.
    m_loaderThread->deleteLater();
    m_loaderThread = nullptr;
    if (m_addLoop)
        m_addLoop->quit();
    // One success is enough: with 2 files loaded and 1 failed, the failure dialog is shown and
    // filesAppended follows. loadFileFailed means that nothing was loaded.
    if (m_addSucceeded > 0)
        emit filesAppended();
    else
        emit loadFileFailed();
}

// Recurses until it reaches outputs, the items that carry a file name. A media item is entered
// through its output container, and a DVD title through its chapter container too; anything else
// is walked child by child.
void FfVideoModel::makeOutputNamesUnique(FfVideoModelItem* item)
{
    if (auto* output = qobject_cast<FfMediaOutputItem*>(item)) {
        output->makeNameUnique();
        return;
    }
    if (auto* media = qobject_cast<FfMediaItem*>(item)) {
        makeOutputNamesUnique(media->outputContainer());
        if (auto* title = qobject_cast<FfDVDTitleItem*>(item); title && title->hasChapterContainer())
            makeOutputNamesUnique(title->chapterContainer());
        return;
    }
    // Goes from last to first: of two children with the same name, the later one is asked to
    // change while the earlier still holds the name, which is free of rivals when the earlier
    // one's turn comes.
    for (int i = item->itemCount() - 1; i >= 0; --i)
        makeOutputNamesUnique(item->item(i));
}

void FfVideoModel::showAddFailures(QWidget* parent)
{
    ZuDialogContainer<FfAddFileResultDlg> container(parent, false);
    container.setModal(true);
    container.contentWidget()->setInfoText(tr("Succeeded: %1 , Failed: %2").arg(m_addSucceeded).arg(m_addFailed));
    container.contentWidget()->setFailedFiles(m_addFailedPaths, m_addFailedReasons);
    container.show();
    container.exec();
}

// Passes the wish on to the worker. Closing the dialog and inserting what was loaded are left to
// onLoadFileThreadFinished().
void FfVideoModel::onUserCancelAddFileProcess()
{
    if (m_loaderThread)
        m_loaderThread->setCanceled();
}
