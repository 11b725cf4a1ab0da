#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "frameworkexport.h"

class QLocalServer;
class QWidget;

// Keeps a second start of the application from running: a lock file in the
// runtime folder decides who is first, and a local socket lets the second
// start ask the first to bring its window forward. The key comes from the
// product name and the user; HARBORLINE_INSTANCE_KEY replaces it.
class FRAMEWORK_EXPORT ZuSingleInstance : public QObject
{
    Q_OBJECT

public:
    static ZuSingleInstance* instance();
    static void release();

    // False when another instance runs; that instance has then been asked to
    // raise its window. The answer is decided on the first call and kept.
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

    bool claim();
    bool runUnguarded() const;
    void listenForKnocks();
    void notifyRunningInstance() const;
    void onNewConnection();
    void raiseTopLevelWidget();

    static ZuSingleInstance* s_instance;

    QString m_key;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
    QPointer<QWidget> m_topLevel;
    bool m_decided = false;
    bool m_runnable = false;
};
