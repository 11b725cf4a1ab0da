#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "frameworkexport.h"

class QLocalServer;
class QWidget;

// Keeps a second start of the application from running: a lock file decides
// who is first, and a local socket lets the second start ask the first to
// bring its window forward. Both lie in a folder of the user's own that only
// the user may enter ("harborline-<uid>" in the runtime folder, or in the
// temporary folder without one); where that folder or the lock file cannot be
// trusted, the start runs without the guard and says why. The key comes from
// the product name and the user; HARBORLINE_INSTANCE_KEY replaces it.
class FRAMEWORK_EXPORT ZuSingleInstance : public QObject
{
    Q_OBJECT

public:
    static ZuSingleInstance* instance();
    static void release();

    // False when another instance runs; that instance has then been asked to
    // raise its window, and a message says so. The answer is decided on the
    // first call and kept.
    bool isAppRunnabled();

    // The window raised and activated when a second start knocks.
    void setTopLevelWidget(QWidget* widget);
    QWidget* topLevelWidget() const;

    QString key() const;
    QString lockFilePath() const;
    QString serverName() const;

signals:
    // A second start asked this instance to come forward.
    void activationRequested();

private:
    explicit ZuSingleInstance(QObject* parent = nullptr);
    ~ZuSingleInstance() override;

    bool claim(QByteArray* holder);
    bool runUnguarded(const QString& why) const;
    void listenForKnocks();
    bool notifyRunningInstance() const;
    void onNewConnection();
    void raiseTopLevelWidget();

    static ZuSingleInstance* s_instance;

    QString m_key;
    QString m_folder;
    QString m_folderProblem;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
    QPointer<QWidget> m_topLevel;
    bool m_decided = false;
    bool m_runnable = false;
};
