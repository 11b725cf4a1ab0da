#pragma once

#include <QModelIndex>
#include <QString>
#include <QThread>

#include <atomic>

class FfBDItem;
class FfVideoModel;
class QFFBDInfoWrapper;

// Reads one Blu-ray disc or folder off the GUI thread and builds its tree:
// one item per playlist (load mode 1) or per stream file of BDMV/STREAM
// (mode 0) that plays at least a second of pictures or sound. The tree is
// in no model while it is built and is handed over whole, moved to the
// model's thread; the reader is the worker's own.
class FfLoadBDThread : public QThread
{
    Q_OBJECT
public:
    FfLoadBDThread();
    ~FfLoadBDThread() override;

    void setLoadParams(const QString& volumeLabel, const QString& bdPath, int loadMode, FfVideoModel* model, bool flag,
                       const QModelIndex& profileIndex);

    // After the thread has finished.
    bool isLoadSucceeded() const { return m_succeeded; }
    QString resultText() const;
    bool isNewVersionSuspected() const { return m_newVersionSuspected; }
    QString path() const { return m_path; }

public slots:
    void userCanceled();

signals:
    void BDParserInfo(QString strInfo);
    // Ownership of the tree passes to the receiver; null on a failure.
    void LoadBDFinish(int nLoadMode, FfBDItem* pBDItem, QString strBDPath);

protected:
    void run() override;

private:
    void loadPlaylists();
    // -1: the engine could not open or probe it; 0: nothing usable; 1: item appended.
    int loadPlaylist(const QString& id, bool thumbnails);
    void loadStreamFiles();
    int loadStreamFile(const QString& name, bool thumbnails);
    // With nothing in the tree the result says why: the user's cancel, or
    // `failure` where no earlier step has given a reason.
    void reportEmptyTree(const QString& failure);
    int appendItem(const QString& source, bool playlist, const QString& key, bool thumbnails);
    bool hasReadableStreamFile() const;

    QFFBDInfoWrapper* m_reader;
    std::atomic<bool> m_canceled {false};
    bool m_succeeded = true;
    QString m_resultText;
    bool m_newVersionSuspected = false;
    QString m_volumeLabel;
    QString m_path;
    FfVideoModel* m_model = nullptr;
    FfBDItem* m_tree = nullptr;
    int m_loadMode = 1;
    bool m_flag = false;
    QModelIndex m_profileIndex;
};
