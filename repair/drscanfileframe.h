#pragma once

#include <QFrame>
#include <QString>

#include "restoreitem.h"

class DRScanFileThread;
class IIPod;
class QLabel;
class QMovie;

// The repair wizard's scan page: runs the device scan on its thread, shows
// two animations and the scan's progress, and holds the found-file list until
// the page flow takes it. Destroying the page stops a running scan between two
// files, waits for it and frees its list.
class DRScanFileFrame : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString scanImage READ scanImage WRITE setScanImage)
    Q_PROPERTY(QString progressImage READ progressImage WRITE setProgressImage)

public:
    explicit DRScanFileFrame(QWidget* parent = nullptr);
    ~DRScanFileFrame() override;

    void start(IIPod* device);
    RestoreItemList* takeList();
    // Stops a running scan and returns once it has ended; no scanFileFinished() follows.
    void stop() { endThread(); }
    // Called by the scan thread before it ends.
    void setList(RestoreItemList* list) { m_list = list; }

    QString scanImage() const { return m_scanImage; }
    void setScanImage(const QString& path);
    QString progressImage() const { return m_progressImage; }
    void setProgressImage(const QString& path);

signals:
    void scanFileFinished();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onGotScanProgressMessage(const QString& text);

private:
    void setupUi();
    void retranslateUi();
    void endThread();

    DRScanFileThread* m_thread = nullptr;
    RestoreItemList* m_list = nullptr;
    QString m_scanImage;
    QString m_progressImage;
    QMovie* m_scanMovie = nullptr;
    QMovie* m_progressMovie = nullptr;
    QLabel* m_labelPicture = nullptr;
    QLabel* m_labelProgress = nullptr;
    QLabel* m_labelProgressBar = nullptr;
};
