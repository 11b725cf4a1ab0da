#pragma once

#include <QObject>
#include <QString>

// The conversion, DVD, last-folder and list-view settings the video pages
// share with the rest of the application. Nothing is kept here but the
// processor count: every read goes to the settings store with its default,
// every write straight to it. Only the two acceleration switches announce
// their changes, and only when a write changes them. GUI thread only.
class ConverterOptionHolder : public QObject
{
    Q_OBJECT

public:
    static ConverterOptionHolder* instance();

    // The machine's processors, or the product parameter "ProcessorsCount"
    // when it is above 0; worked out once per run.
    int processorCount();
    // Processors the affinity mask can name: bit i is processor i, 32 at most.
    int affinityProcessorCount();
    // Every processor the mask can name.
    int defaultCPUAffinity();
    // "Conversion/CPUAffinity"; a value that is no number reads as 0.
    int cpuAffinity();
    void setCPUAffinity(int mask);

    // "Conversion/CUDAEnabled" and "Conversion/ATIEnabled", on when missing.
    // The setters write and signal only when the value changes.
    bool isCUDAEnabled() const;
    void setCUDAEnabled(bool on);
    bool isATIEnabled() const;
    void setATIEnabled(bool on);

    // "Conversion/ATISupportShowAtStartUp", true when missing.
    bool isATISupportShowAtStartUp() const;
    void setATISupportShowAtStartUp(bool show);

    // "DVD/ShowModeSel", true when missing.
    bool dvdShowModeSelection() const;
    // "DVD/DVDLoadingMode": 3 navigator (also for a missing key and for the
    // retired 1), 2 parser.
    int dvdLoadingMode() const;

    QString lastVideoFilePath() const;
    void setLastVideoFilePath(const QString& path);
    QString lastVideoFolder() const;
    void setLastVideoFolder(const QString& folder);
    QString lastDVDFolder() const;
    void setLastDVDFolder(const QString& folder);
    QString lastDVDIfoPath() const;
    void setLastDVDIfoPath(const QString& path);
    QString lastBDFolder() const;
    void setLastBDFolder(const QString& folder);
    void setLastBDPlaylist(const QString& playlist);

    // "VideoView/showMode": 1 list, 2 report, -1 nothing saved.
    int videoViewShowMode() const;
    void setVideoViewShowMode(int mode);

signals:
    void CUDAAccelerationChanged(bool on);
    void ATIAccelerationChanged(bool on);

private:
    ConverterOptionHolder();

    int m_processorCount = 0;
};
