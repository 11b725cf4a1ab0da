#pragma once

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QStringList>

class AbstractDevice;
class AddFileProcessingDlg;
class QWidget;
class ScanFilesThread;
class ScanProfileSource;

// Runs one import scan under the modal "Scanning File(s)" progress and keeps
// its results: files to copy as they are, files to convert first, and, for a
// convert-then-import, which converted items the device accepts.
class ImportFilesFilter : public QObject
{
    Q_OBJECT

public:
    explicit ImportFilesFilter(QObject* parent = nullptr);
    ~ImportFilesFilter() override;

    // Both return when the scan has ended.
    void startScan(QWidget* parent, const QStringList& files, AbstractDevice* target);
    void startProfileScan(QWidget* parent, const QList<QModelIndex>& indexes, AbstractDevice* target);
    // The items of the profile check; borrowed, kept alive by the caller during the scan.
    void setProfileSource(const ScanProfileSource* source);

    QStringList needConvertFiles() const;
    // Why each of needConvertFiles() is to be converted, as the user reads it.
    QHash<QString, QString> convertReasons() const;
    QStringList transferFiles() const;
    // Files left out of the import: missing or damaged, and of a kind the
    // device does not take.
    QStringList unreadableFiles() const;
    QStringList unsupportedFiles() const;
    QStringList unsupportedProfileFiles() const;
    QList<QModelIndex> supportedProfileIndexes() const;
    // True when the last scan stopped early because the device was gone.
    bool targetLeft() const;

    // The text shown for a file result, and for a profile result.
    static QString resultText(int code);
    static QString profileResultText(int code);

public slots:
    void onScanSingleFileStarted(QString path);
    void onGetSingleFileInfo(QString path, int code);
    void onGetSingleFileProfileInfo(QModelIndex index, QString name, int code);
    void onScanFileThreadFinished();
    void onUserCancelScanFileProcess();

protected:
    // The worker of one scan; the filter owns it.
    virtual ScanFilesThread* createScanThread();

private:
    void runScan(QWidget* parent, int mode, const QStringList& files, const QList<QModelIndex>& indexes,
                 AbstractDevice* target);
    void advanceProgress();

    QPointer<AddFileProcessingDlg> dialog;
    ScanFilesThread* thread;
    int processedCount;
    QStringList needConvertList;
    QHash<QString, QString> m_convertReasons;
    QStringList transferList;
    QStringList unreadableList;
    QStringList unsupportedList;
    QStringList profileFailedNames;
    QList<QModelIndex> profilePassedIndexes;
    const ScanProfileSource* m_profileSource;
    bool m_threadDone;
    bool m_targetLeft;
};
