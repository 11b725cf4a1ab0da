#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "tasklist.h"

class IIPod;
class ImportConverter;
class QFrame;
class QCheckBox;
class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QToolButton;
class TransferTask;

Q_DECLARE_METATYPE(percent_st*)
Q_DECLARE_METATYPE(tasklist_st*)

// The modal "Task Process" dialog in which every task list runs: it owns the
// task engine, shows the kind of task as an animation, the counters, the file
// being worked on and the failures, lets the user cancel (pause, ask, then
// stop or resume) and ends with a result picture. It is shown inside a
// ZuDialogContainer; the opener frees export and delete lists once exec()
// has returned, never earlier.
class TransferProgressForm : public QDialog
{
    Q_OBJECT

public:
    // First argument of updateDetails: which line the details pane gets.
    enum DetailCode : qint32 {
        DetailConversionFailed = 0,
        DetailConversionCompleted = 1,
        DetailItemFailed = 2,
        DetailSummary = 3,
        DetailServerUnreachable = 4,
        DetailUnknownError = 5,
        DetailNotConverted = 6
    };
    // Task kind while files are converted before an import.
    static constexpr int ConvertingKind = -418;

    explicit TransferProgressForm(QWidget* parent = nullptr);
    ~TransferProgressForm() override;

    // Runs the list on the engine; the list stays the caller's and must
    // outlive the task.
    void startTaskList(tasklist_st* list, bool toItunes);

    // Handed to the engine: runs on the engine's thread, reads the list and
    // posts a progress record to the dialog named by `user`.
    static int taskProgressCallback(callback_st* info);

    // Takes the kind of task from a TaskType (the to-iTunes flag makes it 9)
    // and starts its animation.
    void setTaskKind(int type);
    int taskKind() const { return m_taskKind; }
    bool isTaskStarted() const { return m_taskStarted; }
    bool isStopping() const { return m_stopping; }
    bool isTaskRunning() const;

    // Import set-up, called by the opener before exec(); convertNextItem() last.
    // The targets stay the opener's and alive until the dialog has closed.
    void setImportTargets(QList<IIPod*>* targets, const QString& album, qint64 playlistId);
    void setTransferFiles(const QStringList& files);
    void setConvertFiles(const QStringList& files);
    void setCacheMode();
    void setFileNameMap(QMap<QString, QString>* map);
    void connectCacheTrackLoad();
    void convertNextItem();
    void buildImportTaskList(const QStringList& files, QList<IIPod*>* targets, qint64 playlistId);
    // Files of the import that were not transferred because they need a
    // conversion that could not run, and the converted outputs so far.
    QStringList notConvertedFiles() const { return m_notConverted; }
    QStringList convertedFiles() const { return m_convertedFiles; }
    QStringList failedConversions() const { return m_failedConversions; }
    bool isConverting() const { return m_converting; }
    // Hands a list still held back to the opener (after exec() returned).
    void releasePendingList();

signals:
    void receiveProgress(percent_st* progress);
    void receiveProgressSucess(int taskType);
    void receiveProgressFailed();
    void sendTransferedData(tasklist_st* list);
    void Add2CacheSignal(QStringList files);
    void progressChanged(int position);
    void totalProgressChanged(int position);
    void updateDetails(qint32 code, const QString& text);

public slots:
    // Shows a progress record and frees it with its failed chain.
    void setProgress(percent_st* progress);
    void setProgressSucess(int taskType);
    void setProgressFaled();
    void onBtnCancelClicked();
    void onBtnOkClicked();
    void WillDeleteDeviceTree(IIPod* device);
    void onBtnInFo();
    void onUpdateDetails(qint32 code, const QString& text);
    // Closes the window the dialog is shown in (its container).
    void reject() override;
    void onItemConvertStarted();
    void onItemConvertStopped(bool error, bool canceled);
    void onProgressChanged(int position);
    void CacheNewTrackList2iTunes();

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildUi();
    void retranslateUi();
    void showCounts(int total, int succeeded, int failed, const QString& name);
    void finishTask();
    void showResult(int code);
    void updateButtons();
    void enterStopping();
    void showTransferPage();
    bool isDeleteKind() const;
    bool isDeleteList() const;
    // Orders the stop and waits in 100 ms steps, handling events meanwhile.
    void stopAndWait();
    // The engine is still returning from its last callback when the end of
    // the task is handled; the list may not be released before it has.
    void waitForEngineToSettle();
    void stopAnimation();
    QString resourcePath(const QString& file) const;
    void startConversion();
    void convertCurrentOutput();
    void endConversion();
    void showConversionCounts();
    void discardFailedOutput();

    QList<IIPod*>* m_importTargets = nullptr;
    QString m_photoAlbum;
    qint64 m_targetPlaylistId = 0;
    bool m_isImport = false;
    bool m_cacheMode = false;
    bool m_iTunesAfterConversion = false;
    QMap<QString, QString>* m_fileNameMap = nullptr;
    QStringList m_transferFiles;
    QStringList m_convertFiles;
    QStringList m_notConverted;
    QStringList m_convertedFiles;
    QStringList m_failedConversions;
    ImportConverter* m_converter = nullptr;
    int m_currentJob = -1;
    // Whether the running job's output was there before it started: only a
    // file the job made is deleted when the job fails or is cancelled.
    bool m_outputExisted = false;
    bool m_converting = false;
    bool m_conversionCancelled = false;
    int m_convertDone = 0;
    int m_convertTimer = 0;

    TransferTask* m_task = nullptr;
    QMovie* m_movie = nullptr;
    bool m_toItunes = false;
    int m_taskKind = 0;
    int m_total = 0;
    int m_succeeded = 0;
    // The items already listed as failed, by their name text (one per item). Not by their position
    // among the failed: an item that fails only when the device is written moves the later ones on.
    QSet<const wchar_t*> m_listedFailures;
    tasklist_st* m_pendingList = nullptr;
    bool m_taskStarted = false;
    bool m_stopping = false;
    bool m_stopWaitInProgress = false;
    bool m_taskEnded = false;
    bool m_destroying = false;

    QStackedWidget* m_stackedWidget = nullptr;
    QWidget* m_pgTransfer = nullptr;
    QWidget* m_pgConvert = nullptr;
    QFrame* m_frmtranfer = nullptr;
    QLabel* m_lbl4GIF = nullptr;
    QLabel* m_lblCreatingFile = nullptr;
    QCheckBox* m_chkPreview = nullptr;
    QLabel* m_totalFileLabel = nullptr;
    QLabel* m_sucessFileLabel = nullptr;
    QLabel* m_failedFileLabel = nullptr;
    QLabel* m_lblScanInfo = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QFrame* m_frmTextBrowser = nullptr;
    QTextBrowser* m_textBrowser = nullptr;
    QToolButton* m_infoButton = nullptr;
    QToolButton* m_infoButton1 = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnOk = nullptr;
};
