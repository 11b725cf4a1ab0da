#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "tasklist.h"
#include "tasks/model/tasksession.h"

class FfVideoConverter;
class FfVideoModel;
class IIPod;
class QFrame;
class QCheckBox;
class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QToolButton;

// The modal "Task Process" dialog in which every task list runs: it shows a
// TaskSession of its own (the engine, the counts, the conversion before an
// import), the kind of task as an animation, the counters, the file being
// worked on and the failures, lets the user cancel (pause, ask, then stop or
// resume) and ends with a result picture. It is shown inside a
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
        DetailNotConverted = 6,
        DetailUnreadable = 7,
        DetailUnsupported = 8,
        // An item the engine ended without knowing whether the device took it; the text is its name,
        // a newline and the engine's reason.
        DetailItemUnknown = 9,
        // Once, after those items: why their outcome is unknown and when it will be known.
        DetailOutcomeUnknown = 10
    };
    // Task kind while files are converted before an import.
    static constexpr int ConvertingKind = TaskSession::ConvertingKind;

    explicit TransferProgressForm(QWidget* parent = nullptr);
    ~TransferProgressForm() override;

    TaskSession* session() const { return m_session; }

    // Runs the list on the engine; the list stays the caller's and must
    // outlive the task.
    void startTaskList(tasklist_st* list, bool toItunes);

    // A report as the engine makes it, for the dialog named by `user`: it
    // goes on to that dialog's session. Without a dialog, the dialog made
    // last hears that the task ended and -1 is returned.
    static int taskProgressCallback(callback_st* info);

    // Takes the kind of task from a TaskType (the to-iTunes flag makes it
    // TaskCacheToITunes) and starts its animation.
    void setTaskKind(int type);
    int taskKind() const { return m_session->taskKind(); }
    bool isTaskStarted() const { return m_session->isTaskStarted(); }
    bool isStopping() const { return m_session->isStopping(); }
    bool isTaskRunning() const { return m_session->isTaskRunning(); }

    // Import set-up, called by the opener before exec(); convertNextItem() last.
    // The targets stay the opener's and alive until the dialog has closed.
    void setImportTargets(QList<IIPod*>* targets, const QString& album, qint64 playlistId);
    void setTransferFiles(const QStringList& files);
    // The files become items of the session's conversion list, converted on
    // the dialog's panel once they are loaded.
    void setConvertFiles(const QStringList& files);
    // Converts the queued items of a video list (borrowed, with their output
    // names set) into `folder`, one checked output at a time; answers the
    // queue length.
    int setConvertItems(FfVideoModel* model, const QList<QModelIndex>& queue, const QString& folder,
                        double totalLength);
    FfVideoConverter* videoConverter() const { return m_videoConverter; }
    void setSkippedFiles(const QStringList& unreadable, const QStringList& unsupported);
    void setCacheMode();
    void setFileNameMap(QMap<QString, QString>* map);
    void connectCacheTrackLoad();
    void convertNextItem();
    void buildImportTaskList(const QStringList& files, QList<IIPod*>* targets, qint64 playlistId);
    // Files of the import that were not transferred because they need a
    // conversion that could not run, and the converted outputs so far.
    QStringList notConvertedFiles() const { return m_session->notConvertedFiles(); }
    QStringList convertedFiles() const { return m_session->convertedFiles(); }
    QStringList failedConversions() const { return m_session->failedConversions(); }
    bool isConverting() const { return m_session->isConverting(); }
    // Hands a list still held back to the opener (after exec() returned).
    void releasePendingList();

signals:
    // Repeat the session's reports on the engine's thread; the record is
    // the session's and lent for the call only.
    void receiveProgress(percent_st* progress);
    void receiveProgressSucess(int taskType);
    void receiveProgressFailed();
    void sendTransferedData(tasklist_st* list);
    void Add2CacheSignal(QStringList files);
    void progressChanged(int position);
    void totalProgressChanged(int position);
    void updateDetails(qint32 code, const QString& text);

public slots:
    // Hands a progress record to the session, which shows and frees it.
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
    void showPreview(int state);
    void CacheNewTrackList2iTunes();

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum ResultPicture {
        ResultWrong,
        ResultWarning,
        ResultCompleted
    };

    void buildUi();
    void retranslateUi();
    void connectSession();
    void showTaskListStarted(int count);
    void showProgress(int percent, int total, int succeeded, int failed, const QString& name);
    void showCounts(int total, int succeeded, int failed, const QString& name);
    void showTaskFinished();
    void showTaskFailed();
    void showNothingTransferred(int leftOut);
    void showResult(ResultPicture picture);
    void showAnimation();
    void updateButtons();
    void enterStopping();
    void showTransferPage();
    bool isDeleteKind() const;
    void stopAnimation();
    QString resourcePath(const QString& file) const;
    void showConvertingFile(const QString& output);
    void showConversionProgress(int overall);
    void showConversionCounts();
    void showConversionEnd(int succeeded, int failed, bool partial);
    void showConversionResult(bool allConverted);

    TaskSession* m_session = nullptr;
    QMovie* m_movie = nullptr;
    int m_convertTimer = 0;

    QStackedWidget* m_stackedWidget = nullptr;
    QWidget* m_pgTransfer = nullptr;
    QWidget* m_pgConvert = nullptr;
    QFrame* m_frmtranfer = nullptr;
    QLabel* m_lbl4GIF = nullptr;
    QLabel* m_lblCreatingFile = nullptr;
    QCheckBox* m_chkPreview = nullptr;
    FfVideoConverter* m_videoConverter = nullptr;
    QString m_convertFolder;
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
