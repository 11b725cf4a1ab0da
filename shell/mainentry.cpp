/*
 * Runs the application from framework start-up to shutdown and returns the exit code. Two checks,
 * the single-instance guard and the update check, can end it early through a shared clean-up.
 * After that an inner block holds the objects of the session: the launchers are installed, the
 * splash covers the building of the main window, the device model is initialised and the event
 * loop runs. The block takes these down again before the framework itself is shut down, so the
 * order of the steps matters at both ends.
 */
#include "shell/mainentry.h"

#include <memory>

#include <QApplication>

#include "framework.h"
#include "picturedecoder.h"
#include "zucontainers.h"
#include "zuproductinfo.h"
#include "zuresourcemgr.h"
#include "zusettings.h"
#include "zusingleinstance.h"
#include "zusplashscreen.h"

#include "core/controller/devicemodel.h"
#include "core/library/importconverter.h"
#include "core/settings/globalsettings.h"
#include "core/settings/productswitches.h"
#include "phonedata/dialogcontacttransferlauncher.h"
#include "repair/dialogrepairlauncher.h"
#include "shell/dialogprompter.h"
#include "shell/filtermenutoolbar.h"
#include "shell/firstpaintreport.h"
#include "shell/loadmobilefaileddlg.h"
#include "shell/mainwindow.h"
#include "shell/modalwindowreport.h"
#include "shell/quitonsignal.h"
#include "shell/screenshotrunner.h"
#include "shell/windowplacement.h"
#include "tasks/dialogtasksessionlauncher.h"
#include "tracks/dialogphotoviewerlauncher.h"

namespace {

// A text not found under this context is shown as its English source.
QString splashText(const char* text)
{
    return QCoreApplication::translate("VideoConverter_Main", text);
}

void showSplashMessage(ZuSplashScreen& splash, const char* text)
{
    splash.showMessage(QStringLiteral("<font color = %1>%2</font>")
                           .arg(splash.MessageColor(), 0, QLatin1Char(' '))
                           .arg(splashText(text), 0, QLatin1Char(' ')));
}

}  // namespace

int main_entry(int argc, char** argv)
{
    Framework::init(argc, argv);
    // Installed first so that a termination request at any point of the
    // start-up still ends in the orderly shutdown below.
    auto quitOnSignal = std::make_unique<QuitOnSignal>();
    const std::unique_ptr<ModalWindowReport> modalReport = ModalWindowReport::fromEnvironment();
    // Its pictures decode while the single instance is settled.
    QIcon icon = productIcon();
    // An early end is as orderly as the last: neither the framework's start-up
    // jobs nor the icon's decoding may outlive the libraries they run in.
    auto endEarly = [&] {
        QApplication::setWindowIcon(QIcon());
        icon = QIcon();
        ZuSingleInstance::release();
        quitOnSignal.reset();
        Framework::uninit();
        return 0;
    };

    ZuSingleInstance* guard = ZuSingleInstance::instance();
    // Ending here still returns 0, so a start refused by the guard does not look like a failure to
    // the caller.
    if (!guard->isAppRunnabled())
        return endEarly();

    // The product can only switch the about icon off; otherwise the framework's own setting is
    // left alone.
    if (aboutIconHiddenByProduct(ZuProductInfo::instance()->extendParam(QStringLiteral("isAboutIconShow"))))
        Framework::setAboutIcnShow(false);

    QApplication::setWindowIcon(icon);

    const QString language = ZuSettings::instance()->currentLanguage(ZuProductInfo::instance()->defaultLanguage());
    ZuResourceMgr::instance()->setCurrentLanguage(language);

    if (!Framework::forceUpdatedCheck())
        return endEarly();

    // Stays 0 when the event loop is never entered.
    int result = 0;
    {
        // Decoded while the launchers and the splash's window are made.
        PictureDecoder splashPicture(ZuResourceMgr::instance()->splashScreenImagePath(language));

        // The controller and the domain objects ask the user through these.
        DialogPrompter prompter;
        DialogTaskSessionLauncher launcher;
        DialogPhotoViewerLauncher viewer;
        DialogRepairLauncher repair;
        DialogContactTransferLauncher contacts;
        // The launchers are locals registered by address, so each must be replaced by null before
        // this block ends. They are installed ahead of the window and the device model so that
        // these find them in place.
        UserPrompter::install(&prompter);
        TaskSessionLauncher::install(&launcher);
        PhotoViewerLauncher::install(&viewer);
        RepairLauncher::install(&repair);
        ContactTransferLauncher::install(&contacts);

        ZuSplashScreen splash(nullptr);
        splash.createWinId();
        splash.setBackgroundImage(splashPicture.picture());
        splash.show();

        showSplashMessage(splash, "Loading language...");
        // The event loop is not running yet, so pending events are handled by hand to let the
        // splash repaint between the steps.
        QCoreApplication::processEvents();
        splash.showVersion(QStringLiteral("<b><font color = %1>%2 %3</font>")
                               .arg(splash.VersionColor(), 0, QLatin1Char(' '))
                               .arg(splashText("Version:"), 0, QLatin1Char(' '))
                               .arg(ZuProductInfo::instance()->productVersion(), 0, QLatin1Char(' ')));
        showSplashMessage(splash, "Framework initializing...");
        QCoreApplication::processEvents();
        showSplashMessage(splash, "Loading skin...");
        ZuResourceMgr::instance()->setCurrentSkin(
            ZuSettings::instance()->currentSkin(ZuProductInfo::instance()->defaultSkin()));
        QCoreApplication::processEvents();
        showSplashMessage(splash, "Preparing main window...");

        initGlobalSettings();
        // Called for its effect alone, ahead of the window; init() follows only after the pages
        // have been built.
        DeviceModel::instance();

        // The window is painted before the pages it hides are built.
        MainWindow::setBuildHiddenPagesLate(true);
        // Without a parent nothing else is named as owner here; the window is deleted explicitly
        // after the event loop.
        auto* frame = new ZuMainWndContainer<MainWindow>(nullptr, true);
        frame->setLargeIcon(ZuResourceMgr::instance()->applicationLargeIconPath());
        frame->setUserMenuWidget(new FilterMenuToolBar(frame));
        QObject::connect(frame, &ZuMainWindow::DVDMoveComplete, frame->contentWidget(),
                         &MainWindow::onDiscMoveComplete);

        showProductIdentity(*frame, icon);

        placeMainWindow(*frame, defaultMainWindowWidth(ProductType), kDefaultMainWindowHeight);
        const std::unique_ptr<FirstPaintReport> firstPaint = FirstPaintReport::fromEnvironment(frame);
        frame->show();

        guard->setTopLevelWidget(frame);
        splash.finish(frame);

        Framework::startService(true);
        QCoreApplication::processEvents();

        // Every page is there before the controller reports a device.
        frame->contentWidget()->ensurePages();

        // Scripted screenshots watch the start-up from here on.
        std::unique_ptr<ScreenshotRunner> screenshots = ScreenshotRunner::fromEnvironment(frame);

        // A failure does not end the program: the result only decides about the notice, and the
        // event loop is entered either way.
        const bool ok = DeviceModel::instance()->init();
        // The default of true shows the notice to a user who has never made a choice. With init()
        // failed and the stored value false, the start goes on silently.
        const bool offerNotice =
            ZuSettings::instance()->applicationParam(loadmobilefaileddlg::settingsKey(), QVariant(true)).toBool();
        if (!ok && offerNotice) {
            ZuDialogContainer<loadmobilefaileddlg> notice(frame, true);
            if (notice.contentWidget())
                notice.contentWidget()->setWindowTitle(
                    QCoreApplication::translate("VideoConverter_Main", "Information"));
            notice.setModal(true);
            notice.show();
            notice.exec();
        }

        // A quit issued before exec() would not stop a loop that starts later, so a request that
        // came during start-up skips the loop and goes straight to the shutdown.
        if (!quitOnSignal->requested())
            result = QApplication::exec();

        // The runner was made for this window, so it goes before the window does.
        screenshots.reset();
        // The position has to be read while the window still exists, and the guard must let go of
        // its pointer before the delete.
        frame->saveWindowPos();
        guard->setTopLevelWidget(nullptr);
        delete frame;
        // The model is released after the window and while the launchers are still installed, so
        // the teardown of both can still reach them.
        DeviceModel::release();
        PhotoViewerLauncher::install(nullptr);
        RepairLauncher::install(nullptr);
        ContactTransferLauncher::install(nullptr);
        TaskSessionLauncher::install(nullptr);
        UserPrompter::install(nullptr);
    }

    // The same order as in an early end: guard, signal handler, then the framework they run in.
    ZuSingleInstance::release();
    quitOnSignal.reset();
    Framework::uninit();
    return result;
}
