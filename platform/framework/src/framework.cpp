#include "framework.h"

#include <QApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QStandardPaths>

#include <memory>
#include <mutex>

#include <fontconfig/fontconfig.h>

#include "warmupthread.h"
#include "zuproductinfo.h"
#include "zuresourcemgr.h"
#include "zusettings.h"

namespace {

// QApplication keeps a reference to argc for its whole life.
int s_argc = 0;
QApplication* s_app = nullptr;
QPointer<QNetworkAccessManager> s_network;
std::mutex s_networkLock;
bool s_aboutIconShow = true;
bool s_servicesStarted = false;
// Joined at uninit(), or at exit when a start ends without it.
std::unique_ptr<WarmupThread> s_fontConfigWarmup;

}  // namespace

bool Framework::init(int& argc, char** argv)
{
    if (QCoreApplication::instance())
        return false;
    // fontconfig's configuration is parsed while the application object is
    // made, rather than at the first text drawn. fontconfig publishes it
    // atomically: Qt's own call finds it ready, or loads it as before.
    if (!s_fontConfigWarmup)
        s_fontConfigWarmup = std::make_unique<WarmupThread>([] { FcInit(); });
    s_argc = argc;
    s_app = new QApplication(s_argc, argv);
    argc = s_argc;
    const ZuProductInfo* product = ZuProductInfo::instance();
    QCoreApplication::setOrganizationName(product->companyTitle());
    QCoreApplication::setApplicationName(product->productName());
    QCoreApplication::setApplicationVersion(product->productVersion());
    return true;
}

void Framework::uninit()
{
    {
        const std::lock_guard<std::mutex> lock(s_networkLock);
        delete s_network.data();
    }
    s_servicesStarted = false;
    ZuResourceMgr::release();
    // Long done by now.
    s_fontConfigWarmup.reset();
    delete s_app;
    s_app = nullptr;
}

bool Framework::forceUpdatedCheck()
{
    return true;
}

void Framework::setAboutIcnShow(bool show)
{
    s_aboutIconShow = show;
}

bool Framework::aboutIcnShow()
{
    return s_aboutIconShow;
}

void Framework::startService(bool start)
{
    if (!start || s_servicesStarted)
        return;
    s_servicesStarted = true;
    // The folders every later part writes into; a failure surfaces where a
    // file is written, with that file's name.
    const QStandardPaths::StandardLocation places[] = {
        QStandardPaths::AppDataLocation, QStandardPaths::AppConfigLocation, QStandardPaths::CacheLocation};
    for (QStandardPaths::StandardLocation place : places) {
        const QString folder = QStandardPaths::writableLocation(place);
        if (!folder.isEmpty())
            QDir().mkpath(folder);
    }
    QDir().mkpath(ZuSettings::instance()->outputTempDir());
}

bool Framework::servicesStarted()
{
    return s_servicesStarted;
}

QNetworkAccessManager* Framework::networkAccessManager()
{
    // Worker threads ask too, whether there is one before they make their own requests.
    const std::lock_guard<std::mutex> lock(s_networkLock);
    if (!s_app)
        return nullptr;
    if (!s_network) {
        // It serves the GUI thread whichever thread asks first: made by a
        // worker, it would belong to a thread that ends.
        auto* manager = new QNetworkAccessManager;
        if (manager->thread() == s_app->thread())
            manager->setParent(s_app);
        else
            manager->moveToThread(s_app->thread());
        s_network = manager;
    }
    return s_network.data();
}
