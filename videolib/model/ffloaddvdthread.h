#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

#include "codeclinerecords.h"

class FfDVDItem;
class FfDVDTitleItem;
class FfVideoModel;
class QFFDVDInfoWrapper;

// Reads the titles of one DVD off the GUI thread and builds the disc's tree:
// a title of at least a second per title, its chapters of at least a second
// under a chapter row when there are two or more of them. The tree is in no
// model while it is built; it is moved to the model's thread and handed
// over whole, and every stream a title keeps is one the probe of its source
// reports.
class FfLoadDVDThread : public QThread
{
    Q_OBJECT
public:
    explicit FfLoadDVDThread(FfVideoModel* model);
    ~FfLoadDVDThread() override;

    // Before start(); the reader is borrowed and must outlive the thread's run.
    void setLoadParams(const QString& root, int loadingMode, const QStringList& ifoPaths, QFFDVDInfoWrapper* reader,
                       FfVideoModel* model, bool flag, const QModelIndex& profileIndex);

    // After the thread has finished.
    bool isLoadSucceeded() const { return m_succeeded; }
    QString resultText() const;
    bool isTreeHandedOver() const { return m_treeHandedOver; }
    bool isCanceled() const { return m_canceled.load(); }

    static const char* audioFormatName(int code);

public slots:
    // From the GUI thread while run() reads: the worker stops at its next
    // step, and a long reader call is asked to end early.
    void userCanceled();
    void dvdParserMenu(int nCur, int nTotal);

signals:
    // Ownership of the tree passes to the receiver.
    void loadDVDItem(FfDVDItem* pFfDVDItem, QString strDVDPath);
    void dvdParserInfo(QString strInfo);

protected:
    void run() override;

private:
    struct LogEntry
    {
        int seconds;
        QString text;
    };

    void loadTitle(FfDVDItem* disc, int title, const QString& ifoName, int ifoIndex, int titleCount,
                   const QString& label, bool titleThumbnails, bool chapterThumbnails);
    void loadChapters(FfDVDItem* disc, FfDVDTitleItem* titleItem, int title, int id, AVFileMediaInfo* record,
                      const QImage& titlePicture, const QList<AVAudioInfo>& audio,
                      const QList<AVSubtitleInfo>& subtitles, const QString& label, bool chapterThumbnails);
    void writeLog();

    QString m_root;
    QStringList m_ifoPaths;
    QFFDVDInfoWrapper* m_reader = nullptr;
    FfVideoModel* m_model = nullptr;
    std::atomic<bool> m_canceled {false};
    int m_loadingMode = 1;
    bool m_flag = false;
    QModelIndex m_profileIndex;
    bool m_succeeded = true;
    QString m_resultText;
    QString m_diagnosticFolder;
    bool m_diagnosticFolderExists = false;
    QElapsedTimer* m_timer = nullptr;
    bool m_treeHandedOver = false;
    int m_logTitleCount = 0;
    QList<LogEntry> m_log;
};
