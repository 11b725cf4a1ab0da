/*
 * Takes a batch from files to a finished transfer: it converts what needs converting, builds the
 * task list, hands it to the engine and turns the engine's reports into signals. convertNextItem
 * starts the conversion queue, each stopped job leads to the next, and endConversion passes the
 * outputs on to buildImportTaskList and startTaskList. Engine reports enter through
 * taskProgressCallback on another thread and are queued to this object's thread, where setProgress
 * keeps the counts. Files left out along the way are added to those counts, so the totals cover
 * the whole request and not just the engine's list.
 */
#include "tasks/model/tasksession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cmath>
#include <utility>

#include "core/library/importconverter.h"
#include "core/library/importtasklistbuilder.h"
#include "tasks/model/importconversionlist.h"
#include "tasks/model/tasklistrecords.h"
#include "transfertask.h"

namespace {

// The records' walk truncates with a plain conversion, so a percentage that
// is not a number counts as 0 and one out of range is held at the nearest end.
double inRange(double percent)
{
    // An infinite value goes this way too: positive becomes 100, negative 0.
    if (!std::isfinite(percent))
        return percent > 0 ? 100.0 : 0.0;
    return qBound(-2147483648.0, percent, 2147483647.0);
}

QString wideText(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

}  // namespace

TaskSession::TaskSession(QObject* parent)
    : QObject(parent)
    , m_task(std::make_unique<TransferTask>())
{
    qRegisterMetaType<percent_st*>();
    qRegisterMetaType<tasklist_st*>();
}

TaskSession::~TaskSession()
{
    // The engine stops and waits for its thread, so no report comes after
    // this; records it handed over meanwhile are still freed, and nothing else.
    m_destroying = true;
    m_task.reset();
    // Delivers the calls already queued for this object; with m_destroying set, setProgress frees
    // its record and the other two return at once. Without this the queued records would leak.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The jobs borrow the conversion list's items: they go before it.
    delete m_converter;
    m_converter = nullptr;
    delete m_itemConverter;
    m_itemConverter = nullptr;
}

bool TaskSession::isTaskRunning() const
{
    return m_task && m_task->isRunning();
}

void TaskSession::setTaskKind(int type)
{
    // A list bound for iTunes keeps that kind whatever type is asked for, so m_toItunes has to be
    // set before this is called.
    m_taskKind = m_toItunes ? int(TaskCacheToITunes) : type;
}

void TaskSession::startTaskList(tasklist_st* list, bool toItunes)
{
    m_toItunes = toItunes;
    m_taskStarted = true;
    m_taskEnded = false;
    m_listedFailures.clear();
    m_unknown = 0;
    m_startedList = nullptr;
    setTaskKind(list && list->item ? list->type : 0);
    int count = 0;
    // Counting stops at the first node without an item, so a list that starts with one counts as
    // empty and ends below without the engine.
    for (tasklist_st* node = list; node && node->item; node = node->next) {
        node->item->to_itunes = toItunes ? 1 : 0;
        ++count;
    }
    // The list is remembered only once the engine has taken it (0); reportUnknownItems walks it
    // later, so it must stay alive until then.
    if (count > 0 && m_task->StartTask(list, &TaskSession::taskProgressCallback, this) == 0)
        m_startedList = list;
    emit taskListStarted(count);
    // An import names its left-out files in convertNextItem; for other lists this is the place.
    if (!m_isImport) {
        for (const QString& name : std::as_const(m_leftOutItems)) {
            m_failedItems.append(name);
            emit itemFailed(name);
        }
    }
    // The engine has nothing to report on an empty list; it ends here.
    if (count == 0) {
        m_total = leftOutCount();
        m_succeeded = 0;
        m_failed = m_total;
        finishTask();
    }
}

void TaskSession::startPendingList(tasklist_st* list, bool toItunes)
{
    m_pendingList = list;
    startTaskList(list, toItunes);
}

int TaskSession::taskProgressCallback(callback_st* info)
{
    if (!info)
        return 0;
    auto* session = static_cast<TaskSession*>(info->user);
    if (!session)
        return -1;
    callback_st report = *info;
    report.total_percent = inRange(info->total_percent);
    percent_st* progress = buildPercentRecord(&report);
    if (!progress)
        return -1;
    const int firstType = info->list ? info->list->type : 0;
    // Watchers on this thread see the record before it is handed over: once
    // it is, the session's thread may free it at any time.
    emit session->receiveProgress(progress);
    // Queued to the session's thread, which from here on owns the record. The end-of-task calls
    // below are queued after it, so the final counts are in place before finishTask runs.
    QMetaObject::invokeMethod(session, [session, progress] { session->setProgress(progress); });
    if (info->event == TaskEventFinished || info->event == TaskEventStopped) {
        emit session->receiveProgressSucess(firstType);
        QMetaObject::invokeMethod(session, [session, firstType] { session->setProgressSucess(firstType); });
    } else if (info->event == TaskEventFailed) {
        emit session->receiveProgressFailed();
        QMetaObject::invokeMethod(session, [session] { session->setProgressFaled(); });
    }
    return 0;
}

void TaskSession::setProgress(percent_st* progress)
{
    if (!progress)
        return;
    if (m_destroying) {
        freePercentRecord(progress);
        return;
    }
    // Left-out files count in both the total and the failures: 10 engine items with 1 failed and 2
    // left out give 12 and 3.
    const int leftOut = leftOutCount();
    m_total = progress->count + leftOut;
    m_succeeded = progress->succeeded;
    m_failed = progress->failed + leftOut;
    m_unknown = progress->unknown;
    const int percent = progress->percent;
    const QString current = wideText(progress->current);
    QStringList newFailures;
    for (const failedfile_st* node = progress->failed_files; node && node->name; node = node->next) {
        // Each report carries the whole chain of failures so far, so ones already announced are
        // skipped. The set compares name addresses, not text: two items with their own copies of
        // one name are both listed.
        if (m_listedFailures.contains(node->name))
            continue;
        m_listedFailures.insert(node->name);
        newFailures.append(wideText(node->name));
    }
    m_failedItems += newFailures;
    // Everything needed has been copied out by now; the slots called below do not depend on the
    // record.
    freePercentRecord(progress);
    emit progressUpdated(percent, m_total, m_succeeded, m_failed, current);
    for (const QString& name : std::as_const(newFailures))
        emit itemFailed(name);
}

void TaskSession::setProgressSucess(int)
{
    if (m_destroying)
        return;
    finishTask();
}

void TaskSession::setProgressFaled()
{
    if (m_destroying)
        return;
    m_taskEnded = true;
    waitForEngineToSettle();
    emit taskFailed();
}

void TaskSession::finishTask()
{
    // The order counts: the report of the end can arrive while the engine's thread is still
    // winding down, and reportUnknownItems gives up while it runs. Slots of taskFinished then see
    // the final m_unknown.
    m_taskEnded = true;
    waitForEngineToSettle();
    reportUnknownItems();
    emit taskFinished();
}

void TaskSession::reportUnknownItems()
{
    // Only the last write of a batch leaves an outcome unknown, so the list is walked once it has ended;
    // the engine keeps its reasons until the next start.
    if (isTaskRunning() || !m_startedList)
        return;
    int unknown = 0;
    for (const tasklist_st* node = m_startedList; node; node = node->next) {
        if (!node->item || node->item->status != TaskItemUnknown)
            continue;
        ++unknown;
        emit itemUnknown(wideText(node->item->name), m_task->failureReason(node->item));
    }
    m_unknown = unknown;
}

void TaskSession::waitForEngineToSettle()
{
    // Blocks this thread for about five seconds at most, polling each millisecond; the task may
    // still be running on return, so callers that depend on its end check again.
    QElapsedTimer waited;
    waited.start();
    while (isTaskRunning() && waited.elapsed() < 5000)
        QThread::msleep(1);
}

bool TaskSession::isDeleteList() const
{
    const tasklist_st* head = m_task ? m_task->tasks() : nullptr;
    return head && (head->type == TaskDeleteTrack || head->type == TaskDeletePhoto);
}

bool TaskSession::listUsesDevice(const IIPod* device) const
{
    for (const tasklist_st* node = m_task ? m_task->tasks() : nullptr; node; node = node->next) {
        if (node->item && node->item->device == device)
            return true;
    }
    return false;
}

void TaskSession::pause()
{
    m_task->PauseTask();
}

void TaskSession::restart()
{
    m_task->RestartTask();
}

void TaskSession::stopAndWait()
{
    m_stopping = true;
    m_stopWaitInProgress = true;
    emit stopOrdered();
    m_task->StopTask();
    // Reports queued meanwhile and the end of the task are handled inside
    // the wait, so whoever shows the session stays responsive.
    while (isTaskRunning()) {
        QThread::msleep(100);
        // This can re-enter setProgress and finishTask before stopAndWait returns, so the task may
        // already be reported as ended when the caller goes on.
        QCoreApplication::processEvents();
    }
    m_stopWaitInProgress = false;
}

tasklist_st* TaskSession::takePendingList()
{
    tasklist_st* list = m_pendingList;
    m_pendingList = nullptr;
    return list;
}

tasklist_st* TaskSession::releasePendingList()
{
    if (!m_pendingList)
        return nullptr;
    waitForEngineToSettle();
    // Null here means the engine is still running; the list stays pending, and a later call can
    // try again.
    if (isTaskRunning())
        return nullptr;
    return takePendingList();
}

void TaskSession::setImportTargets(QList<IIPod*>* targets, const QString& album, qint64 playlistId)
{
    // The list is borrowed, not copied, and read again up to the building of the task list, so it
    // has to outlive the import.
    m_importTargets = targets;
    m_photoAlbum = album;
    m_targetPlaylistId = playlistId;
    // Switches leftOutCount to the import's own file lists and endConversion to building a task
    // list.
    m_isImport = true;
}

void TaskSession::setTransferFiles(const QStringList& files)
{
    m_transferFiles = files;
}

void TaskSession::setConvertFiles(const QStringList& files, QWidget* promptParent)
{
    if (files.isEmpty())
        return;
    // With a factory the files only wait here, and convertNextItem makes the converter. Otherwise
    // a conversion list loads them and answers through loaded or loadFailed.
    if (ImportConverter::hasFactory()) {
        m_convertFiles = files;
        return;
    }
    dropConversionList();
    m_conversionList = std::make_unique<ImportConversionList>();
    connect(m_conversionList.get(), &ImportConversionList::loaded, this, &TaskSession::onConversionListLoaded);
    connect(m_conversionList.get(), &ImportConversionList::loadFailed, this, [this] {
        // Only the files to transfer are left, or nothing at all.
        setRefusedConversions(m_conversionList->refused());
        dropConversionList();
        // Clears the flag as it reads it, so a start that was asked for during loading happens
        // once.
        if (std::exchange(m_convertRequested, false))
            convertNextItem();
    });
    m_conversionList->load(files, m_importTargets ? m_importTargets->value(0) : nullptr, promptParent);
}

void TaskSession::onConversionListLoaded()
{
    const QString folder = ImportConversionList::cacheFolder();
    // What the list did not take is part of the import's result.
    setRefusedConversions(m_conversionList->refused());
    m_conversionList->queueInto(folder, m_fileNameMap);
    // The names are spent once applied.
    if (m_fileNameMap) {
        m_fileNameMap->clear();
        m_fileNameMap = nullptr;
    }
    emit conversionListReady(m_conversionList->model(), m_conversionList->jobs(), folder,
                             m_conversionList->totalLength());
    if (std::exchange(m_convertRequested, false))
        convertNextItem();
}

void TaskSession::dropConversionList()
{
    if (!m_conversionList)
        return;
    // It may be in the middle of its own signal.
    disconnect(m_conversionList.get(), nullptr, this, nullptr);
    m_conversionList.release()->deleteLater();
}

void TaskSession::setItemConverter(ImportConverter* converter)
{
    delete m_itemConverter;
    m_itemConverter = converter;
    if (converter)
        converter->setParent(this);
}

void TaskSession::setSkippedFiles(const QStringList& unreadable, const QStringList& unsupported)
{
    m_unreadableFiles = unreadable;
    m_unsupportedFiles = unsupported;
}

int TaskSession::leftOutCount() const
{
    if (!m_isImport)
        return int(m_leftOutItems.size());
    int count =
        int(m_unreadableFiles.size() + m_unsupportedFiles.size() + m_refusedConversions.size() + m_notConverted.size());
    // Once converting is over, jobs without a finished output count as left out: 5 jobs with 3
    // done add 2.
    if (m_converter && !m_converting)
        count += m_converter->jobCount() - m_convertDone;
    // The engine counts a file once for each device it goes to.
    int targets = 0;
    for (const IIPod* target : m_importTargets ? *m_importTargets : QList<IIPod*>()) {
        if (target)
            ++targets;
    }
    // 3 left-out files bound for 2 devices count as 6; with no device the factor stays 1.
    return count * qMax(1, targets);
}

int TaskSession::conversionJobCount() const
{
    return m_converter ? m_converter->jobCount() : 0;
}

void TaskSession::convertNextItem()
{
    // While the conversion list still loads, the queue starts once it is in.
    if (m_conversionList && m_conversionList->isLoading()) {
        m_convertRequested = true;
        return;
    }
    // A new run starts from empty results, and the sources are tried in order: a prepared item
    // converter, then files for the factory's converter, then plain transfer.
    m_convertedFiles.clear();
    m_failedConversions.clear();
    m_notConverted.clear();
    m_convertDone = 0;
    m_conversionCancelled = false;
    delete m_converter;
    m_converter = nullptr;
    for (const QString& file : std::as_const(m_unreadableFiles))
        emit fileUnreadable(QFileInfo(file).fileName());
    for (const QString& file : std::as_const(m_unsupportedFiles))
        emit fileUnsupported(QFileInfo(file).fileName());
    for (const QString& file : std::as_const(m_refusedConversions))
        emit conversionFailed(QFileInfo(file).fileName());
    if (m_itemConverter && m_itemConverter->jobCount() > 0) {
        m_converter = std::exchange(m_itemConverter, nullptr);
        startConversion();
        return;
    }
    delete m_itemConverter;
    m_itemConverter = nullptr;
    if (m_convertFiles.isEmpty()) {
        if (!m_transferFiles.isEmpty() || leftOutCount() > 0)
            buildImportTaskList(m_transferFiles, m_importTargets, m_targetPlaylistId);
        else
            emit nothingToImport();
        return;
    }
    m_converter = ImportConverter::create(m_convertFiles, m_importTargets ? m_importTargets->value(0) : nullptr, this);
    if (!m_converter || m_converter->jobCount() == 0) {
        // Nothing here can convert them: they are reported, the rest goes on.
        delete m_converter;
        m_converter = nullptr;
        // Kept in the member as well as announced, since leftOutCount adds it to the result.
        m_notConverted = m_convertFiles;
        for (const QString& file : std::as_const(m_notConverted))
            emit fileNotConverted(QFileInfo(file).fileName());
        buildImportTaskList(m_transferFiles, m_importTargets, m_targetPlaylistId);
        return;
    }
    startConversion();
}

void TaskSession::startConversion()
{
    connect(m_converter, &ImportConverter::convertStarted, this, &TaskSession::conversionJobRunning);
    connect(m_converter, &ImportConverter::convertStopped, this, &TaskSession::onItemConvertStopped);
    connect(m_converter, &ImportConverter::progressChanged, this, &TaskSession::onProgressChanged);
    // Set before the first job starts, because onProgressChanged and onItemConvertStopped ignore
    // signals while it is false.
    m_converting = true;
    m_taskKind = ConvertingKind;
    m_currentJob = 0;
    emit conversionStarted();
    convertCurrentOutput();
}

void TaskSession::convertCurrentOutput()
{
    const QString path = m_converter->outputPath(m_currentJob);
    // Has to be noted before the job starts and writes to the path; discardFailedOutput decides by
    // it whether to delete the file.
    m_outputExisted = QFileInfo::exists(path);
    m_convertedFiles.append(path);
    emit convertingFile(path);
    m_converter->startJob(m_currentJob);
}

void TaskSession::onProgressChanged(int position)
{
    if (!m_converter || !m_converting)
        return;
    const int total = m_converter->jobCount();
    // Finished jobs count 100 each: the third of 4 jobs at 50 gives (200 + 50) / 4 = 62.
    const int overall = total > 0 ? (m_currentJob * 100 + qBound(0, position, 100)) / total : 0;
    emit progressChanged(position);
    emit totalProgressChanged(overall);
}

void TaskSession::discardFailedOutput()
{
    if (m_convertedFiles.isEmpty())
        return;
    // The running job's path is the last one, as convertCurrentOutput appends it on starting.
    const QString path = m_convertedFiles.takeLast();
    // A file that was there before the job is the user's, not the job's.
    if (!m_outputExisted)
        QFile::remove(path);
}

void TaskSession::pauseConversion()
{
    if (m_converting)
        m_converter->pauseJob();
}

void TaskSession::continueConversion()
{
    if (m_converting)
        m_converter->continueJob();
}

void TaskSession::cancelConversion()
{
    if (!m_converting)
        return;
    // The stopped job ends through onItemConvertStopped.
    m_conversionCancelled = true;
    m_converter->stopJob();
}

void TaskSession::abandonConversion()
{
    if (!m_converting)
        return;
    // Cleared before stopping, so onItemConvertStopped ignores the stop signal; the output is
    // dropped here instead, and no task list is built.
    m_converting = false;
    m_converter->stopJob();
    discardFailedOutput();
}

void TaskSession::onItemConvertStopped(bool error, bool canceled)
{
    if (!m_converting)
        return;
    // A cancel that was asked for wins even if the job got to its end without an error: its output
    // is then discarded and not counted as done.
    canceled = canceled || m_conversionCancelled;
    if (error || canceled) {
        if (error) {
            QString name = QFileInfo(m_converter->outputPath(m_currentJob)).fileName();
            if (name.isEmpty())
                name = m_converter->sourceName(m_currentJob);
            m_failedConversions.append(name);
            emit conversionFailed(name);
        }
        discardFailedOutput();
    } else {
        ++m_convertDone;
    }
    if (canceled) {
        m_conversionCancelled = true;
        endConversion();
        return;
    }
    ++m_currentJob;
    if (m_currentJob < m_converter->jobCount())
        convertCurrentOutput();
    else
        endConversion();
}

void TaskSession::endConversion()
{
    // Cleared first, since leftOutCount adds the unfinished jobs only when no conversion runs.
    m_converting = false;
    m_taskStarted = true;
    const int total = m_converter->jobCount();
    const bool partial = !m_failedConversions.isEmpty() || m_conversionCancelled;
    // 5 jobs with 1 failed report 4 and 1; 5 jobs cancelled after 3 were done report 3 and 2.
    emit conversionEnded(partial ? m_convertDone : total,
                         m_conversionCancelled ? total - m_convertDone : int(m_failedConversions.size()), partial);

    // Outputs finished before a cancel are still passed on, ahead of the files that needed no
    // conversion.
    const QStringList files = m_convertedFiles + m_transferFiles;
    if (m_isImport)
        buildImportTaskList(files, m_importTargets, m_targetPlaylistId);
    else if (!m_iTunesAfterConversion)
        emit conversionOnlyFinished(m_failedConversions.isEmpty());
    emit Add2CacheSignal(m_convertedFiles);
}

void TaskSession::buildImportTaskList(const QStringList& files, QList<IIPod*>* targets, qint64 playlistId)
{
    tasklist_st* list =
        targets ? ImportTaskListBuilder::build(files, *targets, playlistId, m_photoAlbum, m_cacheMode) : nullptr;
    m_pendingList = list;
    // A list whose head has no item counts as empty; it stays in m_pendingList, where
    // takePendingList can still collect it.
    if (list && list->item) {
        emit importListBuilt();
        startTaskList(list, false);
        return;
    }
    // Nothing could be transferred: the result says what was left out.
    m_taskStarted = true;
    m_total = leftOutCount();
    m_succeeded = 0;
    m_failed = m_total;
    emit nothingTransferred(m_total);
    finishTask();
}
