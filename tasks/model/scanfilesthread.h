#pragma once

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>

class AbstractDevice;
class ScanProfileSource;

// Classifies the files of an import one by one (mode 0), or checks the output
// settings of converted items against the device (mode 1), and reports each
// result by a queued signal. The device and the item list belong to the GUI
// thread, where either may go away at any moment; every question to them is
// therefore asked there, between two files, and a device that has left ends
// the run, as does the destruction of this object.
class ScanFilesThread : public QThread
{
    Q_OBJECT

public:
    enum Mode {
        FileMode = 0,
        ProfileMode = 1
    };
    // The file result of a sound or video file whose streams cannot be read.
    static constexpr int Unreadable = 4;

    explicit ScanFilesThread(QObject* parent = nullptr);
    // Owner thread: ends the run at its next question and joins it.
    ~ScanFilesThread() override;

    // Set before start().
    void setFiles(const QStringList& paths);
    void setIndexes(const QList<QModelIndex>& items);
    void setTarget(AbstractDevice* device);
    void setMode(int value);
    void setProfileSource(const ScanProfileSource* source);

    // Any thread: the run stops after the result of the current file.
    void requestCancel();
    bool isCancelRequested() const;
    // True once the run stopped because the target device was gone.
    bool targetLeft() const;

    // The worker's own suffix list of the file mode.
    static const QStringList& scanSuffixes();

signals:
    void startScanSingleFile(QString path);
    void ScanFileResult(QString path, int result);
    void ScanFileProfileResult(QModelIndex index, QString name, int result);

protected:
    void run() override;

private:
    void scanFiles();
    void scanProfiles();
    // Runs the call on the thread that owns this object and waits for it;
    // false, the call not made, once this object is being destroyed.
    bool onOwnerThread(const std::function<void()>& call);
    // GUI thread: the target's answer for a file; false when the device is gone.
    bool askFileResult(const QString& path, int* result);

    QStringList files;
    QList<QModelIndex> indexes;
    QPointer<AbstractDevice> target;
    int mode;
    std::atomic<bool> cancelRequested;
    std::atomic<bool> m_targetLeft;
    bool m_hadTarget;
    const ScanProfileSource* m_profileSource;
    // Owner thread only.
    bool m_destroying;
};
