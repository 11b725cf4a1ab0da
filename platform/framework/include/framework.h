#pragma once

#include "frameworkexport.h"

class QNetworkAccessManager;

// Process-wide start and end of the application framework. init() creates the
// QApplication; everything else in this library expects it to exist.
class FRAMEWORK_EXPORT Framework
{
public:
    // Creates the QApplication and names organisation and application after
    // the product. argc is copied into storage that outlives the application,
    // so the caller's variable may go out of scope. False when an application
    // object already exists. fontconfig's configuration, which the first text
    // drawn needs, is loaded meanwhile on a thread of its own.
    static bool init(int& argc, char** argv);
    // Waits for that thread, then deletes the shared network manager and the
    // application object. A process that called init() calls this before it
    // ends.
    static void uninit();

    // There is no update service: the check always lets the program run.
    static bool forceUpdatedCheck();

    static void setAboutIcnShow(bool show);
    static bool aboutIcnShow();

    // Called once the main window shows. Makes sure the application's data,
    // configuration and temporary folders exist; nothing is contacted over
    // the network.
    static void startService(bool start);
    static bool servicesStarted();

    // One manager for the GUI thread, created on first use after init();
    // null before init() and after uninit().
    static QNetworkAccessManager* networkAccessManager();

private:
    Framework() = delete;
};
