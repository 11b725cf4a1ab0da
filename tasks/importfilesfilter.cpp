/*
 * Checks files or video list items against a target on a worker thread while a modal dialog shows
 * the progress. runScan() blocks its caller; meanwhile the worker's signals arrive in this thread,
 * where the slots sort each result into a list and the finish slot closes the dialog. The getters
 * are meant to be read after the scan call returns. The result lists are not cleared at the start,
 * so a further scan on the same object adds to them.
 */
#include "tasks/importfilesfilter.h"

#include <QCoreApplication>
#include <QMetaType>

#include "zucontainers.h"

#include "core/controller/devicemodel.h"
#include "tasks/addfileprocessingdlg.h"
#include "tasks/model/scanfilesthread.h"
#include "tasks/model/videolistprofilesource.h"

ImportFilesFilter::ImportFilesFilter(QObject* parent)
    : QObject(parent)
    , thread(nullptr)
    , processedCount(0)
    , m_profileSource(nullptr)
    , m_threadDone(true)
    , m_targetLeft(false)
{
}

ImportFilesFilter::~ImportFilesFilter()
{
    if (!thread)
        return;
    // Destroyed while a scan runs: the worker may be waiting for an answer from
    // this thread, so it is left to finish and release itself.
    thread->disconnect(this);
    thread->requestCancel();
    // Deleting a QThread that is still running aborts the program, so an unfinished worker is
    // deleted by its own finished signal instead.
    if (thread->isFinished()) {
        delete thread;
    } else {
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    }
}

void ImportFilesFilter::startScan(QWidget* parent, const QStringList& files, AbstractDevice* target)
{
    runScan(parent, ScanFilesThread::FileMode, files, {}, target);
}

void ImportFilesFilter::startProfileScan(QWidget* parent, const QList<QModelIndex>& indexes, AbstractDevice* target)
{
    runScan(parent, ScanFilesThread::ProfileMode, {}, indexes, target);
}

// The source is not owned. It must stay valid until the worker has ended, which can be later than
// the end of this filter.
void ImportFilesFilter::setProfileSource(const ScanProfileSource* source)
{
    m_profileSource = source;
}

ScanFilesThread* ImportFilesFilter::createScanThread()
{
    // Created without a parent, so that destroying the filter does not destroy a worker that is
    // still running.
    return new ScanFilesThread(nullptr);
}

void ImportFilesFilter::runScan(QWidget* parent, int mode, const QStringList& files, const QList<QModelIndex>& indexes,
                                AbstractDevice* target)
{
    // One scan at a time.
    if (thread)
        return;
    // Lets a QModelIndex argument travel in a queued signal from the worker to this thread.
    qRegisterMetaType<QModelIndex>("QModelIndex");

    // Events handled while the dialog runs may delete this filter; the guard on the stack shows
    // that afterwards.
    QPointer<ImportFilesFilter> self(this);
    ZuDialogContainer<AddFileProcessingDlg> container(parent, false);
    dialog = container.contentWidget();
    dialog->setWindowTitle(tr("Scanning File(s)"));
    container.setModal(true);
    container.show();
    QCoreApplication::processEvents();

    // The maximum equals the number of entries, since each result moves the bar by one step.
    dialog->setProgressMaximum(mode == ScanFilesThread::ProfileMode ? int(indexes.size()) : int(files.size()));
    connect(dialog.data(), &AddFileProcessingDlg::userCancelProcess, this,
            &ImportFilesFilter::onUserCancelScanFileProcess);

    m_targetLeft = false;
    thread = createScanThread();
    thread->setFiles(files);
    thread->setIndexes(indexes);
    thread->setTarget(target);
    thread->setMode(mode);
    const ScanProfileSource* profileSource = m_profileSource;
    if (mode == ScanFilesThread::ProfileMode && !profileSource) {
        // The items come from the video list of the page now shown; without one nothing is checked.
        DeviceModel* controller = DeviceModel::existingInstance();
        if (FfVideoModel* list = controller ? controller->currentVideoModel() : nullptr) {
            // A source set by the caller takes precedence; this one is made only for want of it.
            // The connection below names no context object, so it outlasts the filter.
            auto* listSource = new VideoListProfileSource(list);
            // The worker may outlive this filter; the source goes with it, once it has ended.
            connect(thread, &QObject::destroyed, [listSource] { delete listSource; });
            profileSource = listSource;
        }
    }
    thread->setProfileSource(profileSource);
    // The filter lives in this thread, so signals sent from the worker are queued here in order,
    // and the finish slot runs after the last result.
    connect(thread, &QThread::finished, this, &ImportFilesFilter::onScanFileThreadFinished);
    connect(thread, &ScanFilesThread::startScanSingleFile, this, &ImportFilesFilter::onScanSingleFileStarted);
    if (mode == ScanFilesThread::ProfileMode)
        connect(thread, &ScanFilesThread::ScanFileProfileResult, this, &ImportFilesFilter::onGetSingleFileProfileInfo);
    else
        connect(thread, &ScanFilesThread::ScanFileResult, this, &ImportFilesFilter::onGetSingleFileInfo);

    // Tracks what this thread has handled, not whether the worker runs: the thread may have ended
    // while its results still wait in the queue.
    m_threadDone = false;
    thread->start(QThread::InheritPriority);
    container.exec();
    // From here no member may be touched if the filter is gone; its destructor has already dealt
    // with the worker.
    if (!self)
        return;

    // The run can end before the worker (a dialog answered without waiting,
    // the program quitting on a signal): stop it after its current file and
    // take the results that are on the way. Not a nested event loop: one
    // returns at once while the program quits, and the worker, waiting for an
    // answer from this thread, would never end.
    if (!m_threadDone) {
        thread->requestCancel();
        // Each pass may delete the filter, so self is tested before the member is read.
        while (self && !m_threadDone)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!self)
            return;
    }
    // The finished signal is sent slightly before the thread has really ended, so this wait must
    // come before the delete.
    thread->wait();
    // Copied now because the worker that holds it is deleted next. That delete also releases a
    // list source made above, through the destroyed signal.
    m_targetLeft = thread->targetLeft();
    delete thread;
    thread = nullptr;
    dialog = nullptr;
}

void ImportFilesFilter::onScanSingleFileStarted(QString path)
{
    // The dialog can be gone while signals still arrive. The result slots test it too, but record
    // their result either way.
    if (!dialog)
        return;
    dialog->setProcessingFilePath(path);
    dialog->setResultText(tr("Processing"));
}

// Codes 3 and -1 share one text here, yet onGetSingleFileInfo() puts them in different lists.
QString ImportFilesFilter::resultText(int code)
{
    switch (code) {
    case 0:
        return tr("Just Transfer");
    case 1:
        return tr("Need Convert");
    case 2:
        return tr("File Not Exist");
    case 3:
    case -1:
        return tr("Not Supported");
    case ScanFilesThread::Unreadable:
        return tr("Unreadable");
    default:
        return QString();
    }
}

// Zero means failure here, whereas in a file scan it means the file can be transferred as it is.
QString ImportFilesFilter::profileResultText(int code)
{
    switch (code) {
    case 0:
        return tr("Failed");
    case 1:
        return tr("Succeeded");
    default:
        return QString();
    }
}

// Sorts one file by its code. Both 1 and -1 go to the conversion list, each with its own reason; 2
// and Unreadable count as unreadable, and 3 as unsupported. An unknown code enters no list but
// still moves the progress on.
void ImportFilesFilter::onGetSingleFileInfo(QString path, int code)
{
    if (code == 0)
        transferList.append(path);
    else if (code == 1 || code == -1)
        needConvertList.append(path);
    if (code == 1)
        m_convertReasons.insert(path, tr("Its format does not play on the device"));
    else if (code == -1)
        m_convertReasons.insert(path, tr("The device does not take this kind of file"));
    else if (code == 2 || code == ScanFilesThread::Unreadable)
        unreadableList.append(path);
    else if (code == 3)
        unsupportedList.append(path);
    if (dialog)
        dialog->setResultText(resultText(code));
    advanceProgress();
}

// Failures are kept as names and passes as indexes, so the two result lists hold different types.
void ImportFilesFilter::onGetSingleFileProfileInfo(QModelIndex index, QString name, int code)
{
    if (code == 0)
        profileFailedNames.append(name);
    else if (code == 1)
        profilePassedIndexes.append(index);
    if (dialog)
        dialog->setResultText(profileResultText(code));
    advanceProgress();
}

void ImportFilesFilter::advanceProgress()
{
    ++processedCount;
    if (dialog)
        dialog->setProgressValue(processedCount);
}

// accept() ends the exec() in runScan(). Setting the flag first lets runScan() skip its cancel
// loop when it resumes.
void ImportFilesFilter::onScanFileThreadFinished()
{
    m_threadDone = true;
    if (dialog)
        dialog->accept();
    dialog = nullptr;
}

// Only asks the worker to stop; results already on their way are still recorded.
void ImportFilesFilter::onUserCancelScanFileProcess()
{
    if (thread)
        thread->requestCancel();
}

QStringList ImportFilesFilter::needConvertFiles() const
{
    return needConvertList;
}

// Keyed by path, so a file listed twice for conversion has a single reason, the one stored last.
QHash<QString, QString> ImportFilesFilter::convertReasons() const
{
    return m_convertReasons;
}

QStringList ImportFilesFilter::transferFiles() const
{
    return transferList;
}

QStringList ImportFilesFilter::unreadableFiles() const
{
    return unreadableList;
}

QStringList ImportFilesFilter::unsupportedFiles() const
{
    return unsupportedList;
}

QStringList ImportFilesFilter::unsupportedProfileFiles() const
{
    return profileFailedNames;
}

// A QModelIndex is not persistent: use these before the model they came from changes.
QList<QModelIndex> ImportFilesFilter::supportedProfileIndexes() const
{
    return profilePassedIndexes;
}

// Reset when a scan starts and taken from the worker at its end, so read it after the scan call
// has returned.
bool ImportFilesFilter::targetLeft() const
{
    return m_targetLeft;
}
