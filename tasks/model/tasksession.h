#pragma once

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

#include "tasklist.h"

class FfVideoModel;
class IIPod;
class ImportConversionList;
class ImportConverter;
class QWidget;
class TransferTask;

Q_DECLARE_METATYPE(percent_st*)
Q_DECLARE_METATYPE(tasklist_st*)

// One run of task lists on the device layer's engine, shown by whoever
// follows its signals: it owns the engine, turns the engine's reports into
// counts and failed items on its own thread, pauses, resumes and stops the
// run, and before an import converts the files that need it and builds the
// import list. It owns no widget and asks nobody anything.
class TaskSession : public QObject
{
    Q_OBJECT

public:
    // Task kind while files are converted before an import.
    static constexpr int ConvertingKind = -418;

    explicit TaskSession(QObject* parent = nullptr);
    // Stops a running task and waits until the engine has let go of the
    // list; no report reaches the session afterwards.
    ~TaskSession() override;

    // Runs the list on the engine; the list stays the caller's and must
    // outlive the task.
    void startTaskList(tasklist_st* list, bool toItunes);
    // Before a list that is no import starts: what the user asked for that
    // is not in it. Each counts as failed and is reported as such.
    void setLeftOutItems(const QStringList& names) { m_leftOutItems = names; }
    // As startTaskList, and the list is handed back as the pending list.
    void startPendingList(tasklist_st* list, bool toItunes);

    // Handed to the engine: runs on the engine's thread, reads the list and
    // hands a progress record to the session named by `user`. A call
    // without a session reaches nobody and returns -1.
    static int taskProgressCallback(callback_st* info);

    // The kind of task: a TaskType, TaskCacheToITunes for a list that also
    // goes to iTunes, ConvertingKind while converting, 0 before any.
    void setTaskKind(int type);
    int taskKind() const { return m_taskKind; }
    bool isTaskStarted() const { return m_taskStarted; }
    void markTaskStarted() { m_taskStarted = true; }
    bool isTaskEnded() const { return m_taskEnded; }
    bool isStopping() const { return m_stopping; }
    bool isStopWaitInProgress() const { return m_stopWaitInProgress; }
    bool isTaskRunning() const;
    bool isDeleteList() const;
    // Whether an item of the list the engine was given goes to or comes from the device.
    bool listUsesDevice(const IIPod* device) const;

    void pause();
    void restart();
    // Orders the stop and waits in 100 ms steps, handling events meanwhile,
    // until the engine has let go of the list.
    void stopAndWait();
    // The engine is still returning from its last report when the end of
    // the task is handled; the list may not be released before it has.
    void waitForEngineToSettle();
    // Ends the task as far as the session is concerned and says so.
    void finishTask();

    // From the last progress record.
    int total() const { return m_total; }
    int succeeded() const { return m_succeeded; }
    int failed() const { return m_failed; }
    // Items the engine ended without knowing whether the device took them:
    // neither succeeded nor failed.
    int unknown() const { return m_unknown; }
    // Names of the failed items, in the order they failed.
    QStringList failedItems() const { return m_failedItems; }

    // The import or My Cache list the opener frees; taking it forgets it.
    bool hasPendingList() const { return m_pendingList != nullptr; }
    tasklist_st* takePendingList();
    // The pending list once the engine has let go of it, else null.
    tasklist_st* releasePendingList();

    // Import set-up; convertNextItem() last. The targets stay the caller's
    // and alive until the session is done.
    void setImportTargets(QList<IIPod*>* targets, const QString& album, qint64 playlistId);
    QList<IIPod*>* importTargets() const { return m_importTargets; }
    void setTransferFiles(const QStringList& files);
    // The files that need a conversion first. A registered converter factory
    // takes them as they are; otherwise they load into the session's own
    // conversion list, whose prompts go over promptParent, and
    // conversionListReady() follows once they are queued. convertNextItem()
    // waits for the list.
    void setConvertFiles(const QStringList& files, QWidget* promptParent = nullptr);
    // Jobs made elsewhere (checked items of a video list); the session takes
    // the converter and runs it in place of converting files.
    void setItemConverter(ImportConverter* converter);
    // Files of the import left out before it began; they count as not imported.
    void setSkippedFiles(const QStringList& unreadable, const QStringList& unsupported);
    // Files to convert that the converter could not take in; they count as
    // conversions that failed and are reported once the queue starts.
    void setRefusedConversions(const QStringList& files) { m_refusedConversions = files; }
    bool isImport() const { return m_isImport; }
    // What the user asked for that the engine never gets: of an import the
    // files skipped, not convertible, or whose conversion failed or was
    // cancelled; of other lists the items left out before the start. They
    // are part of the total and of the failed count.
    int leftOutCount() const;
    void setCacheMode() { m_cacheMode = true; }
    void setFileNameMap(QMap<QString, QString>* map) { m_fileNameMap = map; }
    QMap<QString, QString>* fileNameMap() const { return m_fileNameMap; }
    // The converted files go on to iTunes once My Cache has loaded them.
    void setITunesAfterConversion() { m_iTunesAfterConversion = true; }
    void convertNextItem();
    void buildImportTaskList(const QStringList& files, QList<IIPod*>* targets, qint64 playlistId);

    QStringList notConvertedFiles() const { return m_notConverted; }
    QStringList convertedFiles() const { return m_convertedFiles; }
    QStringList failedConversions() const { return m_failedConversions; }
    bool isConverting() const { return m_converting; }
    int conversionJobCount() const;
    int conversionsDone() const { return m_convertDone; }
    // The running job holds while the user is asked, and goes on.
    void pauseConversion();
    void continueConversion();
    // The running job stops; what was converted so far is still imported.
    void cancelConversion();
    // The running job stops and nothing more is imported.
    void abandonConversion();

public slots:
    // Takes in a progress record and frees it with its failed chain.
    void setProgress(percent_st* progress);
    void setProgressSucess(int taskType);
    void setProgressFaled();
    void onItemConvertStopped(bool error, bool canceled);
    void onProgressChanged(int position);

signals:
    // On the thread that reports (the engine's), before the session takes
    // the record in: the record is lent for the call only, so connect these
    // directly.
    void receiveProgress(percent_st* progress);
    void receiveProgressSucess(int taskType);
    void receiveProgressFailed();

    // On the session's thread.
    // The engine has the list (none when count is 0); count is its items.
    void taskListStarted(int count);
    void progressUpdated(int percent, int total, int succeeded, int failed, const QString& current);
    void itemFailed(const QString& name);
    // At the end of the task, once for each item whose outcome is unknown, with the engine's reason.
    void itemUnknown(const QString& name, const QString& reason);
    void taskFinished();
    void taskFailed();
    void stopOrdered();
    void importListBuilt();
    // Nothing of the import could be transferred; the files left out count as failed.
    void nothingTransferred(int leftOut);
    // The import set up had nothing to convert and nothing to transfer.
    void nothingToImport();
    void fileNotConverted(const QString& name);
    void fileUnreadable(const QString& name);
    void fileUnsupported(const QString& name);
    void conversionStarted();
    // The next job is about to write this file.
    void convertingFile(const QString& output);
    // The converter has begun the job.
    void conversionJobRunning();
    void conversionFailed(const QString& name);
    // The running job's percentage, and that of all jobs.
    void progressChanged(int position);
    void totalProgressChanged(int position);
    // The counts of the conversion's summary; partial when a job failed or
    // the conversion was cancelled.
    void conversionEnded(int succeeded, int failed, bool partial);
    // A conversion that was not an import is over.
    void conversionOnlyFinished(bool allConverted);
    // The conversion list is loaded and its outputs are queued into folder:
    // whoever runs the jobs hands them over with setItemConverter() now.
    void conversionListReady(FfVideoModel* model, const QList<QModelIndex>& jobs, const QString& folder,
                             double totalLength);
    void Add2CacheSignal(QStringList files);

private:
    void onConversionListLoaded();
    void dropConversionList();
    void startConversion();
    void convertCurrentOutput();
    void endConversion();
    void discardFailedOutput();
    void reportUnknownItems();

    std::unique_ptr<TransferTask> m_task;
    bool m_toItunes = false;
    int m_taskKind = 0;
    int m_total = 0;
    int m_succeeded = 0;
    int m_failed = 0;
    int m_unknown = 0;
    // The items already listed as failed, by their name text (one per item). Not by their position
    // among the failed: an item that fails only when the device is written moves the later ones on.
    QSet<const wchar_t*> m_listedFailures;
    QStringList m_failedItems;
    QStringList m_leftOutItems;
    tasklist_st* m_pendingList = nullptr;
    // The list of this run the engine took, read again once it has ended.
    const tasklist_st* m_startedList = nullptr;
    bool m_taskStarted = false;
    bool m_taskEnded = false;
    bool m_stopping = false;
    bool m_stopWaitInProgress = false;
    bool m_destroying = false;

    QList<IIPod*>* m_importTargets = nullptr;
    QString m_photoAlbum;
    qint64 m_targetPlaylistId = 0;
    bool m_isImport = false;
    bool m_cacheMode = false;
    bool m_iTunesAfterConversion = false;
    QMap<QString, QString>* m_fileNameMap = nullptr;
    QStringList m_transferFiles;
    QStringList m_convertFiles;
    QStringList m_unreadableFiles;
    QStringList m_unsupportedFiles;
    QStringList m_refusedConversions;
    QStringList m_notConverted;
    QStringList m_convertedFiles;
    QStringList m_failedConversions;
    std::unique_ptr<ImportConversionList> m_conversionList;
    // convertNextItem() came while the conversion list was still loading.
    bool m_convertRequested = false;
    ImportConverter* m_converter = nullptr;
    ImportConverter* m_itemConverter = nullptr;
    int m_currentJob = -1;
    // Whether the running job's output was there before it started: only a
    // file the job made is deleted when the job fails or is cancelled.
    bool m_outputExisted = false;
    bool m_converting = false;
    bool m_conversionCancelled = false;
    int m_convertDone = 0;
};
