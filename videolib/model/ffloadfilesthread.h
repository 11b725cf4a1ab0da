#pragma once

#include <QFileInfoList>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QSize>
#include <QStringList>
#include <QThread>

#include <atomic>

class FfCUEItem;
class FfFileInputFilter;
class FfVideoModel;
struct AVFileMediaInfo;

// Probes the files of one add off the GUI thread and reports each result.
// It touches no model state: file items are made by the model from the
// results, CUE trees are built here and handed over once complete.
class FfLoadFilesThread : public QThread
{
    Q_OBJECT
public:
    FfLoadFilesThread();
    ~FfLoadFilesThread() override;

    void setLoadParams(QStringList files, bool bNeedAudio, const QSize& thumbnailSize, FfFileInputFilter* filter,
                       FfVideoModel* model, const QList<QModelIndex>& profileIndexes);
    // From the GUI thread; the worker stops after the file in work.
    void setCanceled() { m_canceled = true; }

    // The entries of a folder in the order an add takes them: by name, the
    // subfolders after the files; none when it is not a folder.
    static QFileInfoList folderEntries(const QString& folder);
    static bool isCueFile(const QString& path);
    bool probeFile(const QString& path, QString& reason, bool bNeedAudio, AVFileMediaInfo* record, QImage& picture,
                   bool& thumbnailValid) const;
    bool loadCUEFile(const QString& cuePath, QString& reason, bool bNeedAudio, const QModelIndex& profileIndex,
                     FfCUEItem*& item) const;

signals:
    void startLoadSingleFile(QString strFilePath);
    void loadFileResult(QString strFilePath, bool bLoadResult, QString strError, AVFileMediaInfo* pmi,
                        QImage* pImgThumbnail, bool bGotThumbnail);
    void loadedCUEFile(FfCUEItem* pCUEItem, QString strFilePath);

protected:
    void run() override;

private:
    void loadFiles(const QStringList& files);
    bool loadDirFiles(const QString& folder);
    void loadSingleFile(const QString& path);
    // The existing audio a track plays from, inside the sheet's folder; empty
    // when there is none.
    QString trackAudioPath(const QString& cuePath, const QString& trackPath) const;

    QStringList m_files;
    bool m_needAudio = false;
    std::atomic<bool> m_canceled {false};
    FfFileInputFilter* m_filter = nullptr;
    FfVideoModel* m_model = nullptr;
    QSize m_thumbnailSize {-1, -1};
    QList<QModelIndex> m_profileIndexes;
};
