/*
 * Fills a menu with help actions and answers them: pages, mail and the log folder go to the
 * desktop's handlers, the version details to a message box. The constructor creates the actions
 * without text, connects them and lets retranslate() write the labels, so a language change needs
 * only that call again. Addresses are read from ZuProductInfo when an action is triggered, whereas
 * the visibility of the entries is settled once, in the constructor.
 */
#include "shell/helpmenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QUrl>

#include "zumessagebox.h"
#include "zuproductinfo.h"
#include "zusettings.h"

#include "core/settings/preferencevalues.h"

namespace {

// The context is part of the lookup key: a string that is not translated under MainWindow comes
// back as its English source.
QString text(const char* source)
{
    return QCoreApplication::translate("MainWindow", source);
}

void openWhenSet(const QString& address)
{
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}

}  // namespace

HelpMenu::HelpMenu(QMenu* menu, QWidget* owner)
    : QObject(owner)
    , m_menu(menu)
    , m_owner(owner)
{
    const ZuProductInfo* product = ZuProductInfo::instance();
    actionHomePage = addAction("actionHome_Page");
    actionSupport = addAction("actionSupport");
    actionSupportMail = addAction("actionSupport_E_mail");
    // A product without such a page offers no entry for it.
    actionHomePage->setVisible(!product->productUrl().isEmpty());
    actionSupport->setVisible(!product->supportUrl().isEmpty());
    actionSupportMail->setVisible(!product->supportEMail().isEmpty());
    m_menu->addSeparator();
    actionLogFolder = addAction("actionOpen_Log_Folder");
    m_menu->addSeparator();
    actionAbout = addAction("actionAbout");
    // On macOS this role moves the entry into the application menu; without it Qt would guess a
    // role from the entry's text.
    actionAbout->setMenuRole(QAction::AboutRole);

    // With this as the context object the connection ends when the HelpMenu is destroyed, although
    // the action belongs to the owner.
    connect(actionHomePage, &QAction::triggered, this, [] { openWhenSet(ZuProductInfo::instance()->productUrl()); });
    connect(actionSupport, &QAction::triggered, this, [] { openWhenSet(ZuProductInfo::instance()->supportUrl()); });
    connect(actionSupportMail, &QAction::triggered, this, [] {
        const QString mail = ZuProductInfo::instance()->supportEMail();
        if (!mail.isEmpty())
            QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + mail));
    });
    connect(actionLogFolder, &QAction::triggered, this, &HelpMenu::openLogFolder);
    connect(actionAbout, &QAction::triggered, this, &HelpMenu::showAbout);
    retranslate();
}

// QMenu does not take ownership of an action handed to it, so the owner widget is made the parent
// and deletes it.
QAction* HelpMenu::addAction(const char* name)
{
    auto* action = new QAction(m_owner);
    action->setObjectName(QLatin1String(name));
    m_menu->addAction(action);
    return action;
}

void HelpMenu::retranslate()
{
    const QString name = ZuProductInfo::instance()->productName();
    actionHomePage->setText(text("%1 &Home Page").arg(name));
    actionSupport->setText(text("&Support"));
    actionSupportMail->setText(text("E-&mail Support"));
    actionLogFolder->setText(text("Open &Log Folder"));
    actionAbout->setText(text("&About %1").arg(name));
}

QString HelpMenu::aboutText()
{
    const ZuProductInfo* product = ZuProductInfo::instance();
    const QString settings = QDir::toNativeSeparators(ZuSettings::instance()->fileName());
    const QString logs = QDir::toNativeSeparators(currentPreferences.logDirectory);
    // The values are escaped because the text is HTML: a name such as a<b would otherwise start a
    // tag. Both go into one arg() call, so a %2 inside the name is not replaced by the version.
    QString about = text("<p><b>%1</b> %2</p>"
                         "<p>Manages the music, videos, photos, books, messages and contacts of iPod, iPhone and "
                         "iPad devices: copy them to the computer or to another device, import files, converting "
                         "them when needed, edit tags and playlists, and repair a damaged music database.</p>")
                        .arg(product->productName().toHtmlEscaped(), product->productVersion().toHtmlEscaped());
    about += text("<p>Settings: %1<br>Logs: %2</p>").arg(settings.toHtmlEscaped(), logs.toHtmlEscaped());
    // QT_VERSION_STR is fixed when this is compiled, while qVersion() asks the library loaded now,
    // so the two can differ.
    about += text("<p>Built with Qt %1, running on Qt %2.</p>").arg(QLatin1String(QT_VERSION_STR), qVersion());
    if (!product->companyFullName().isEmpty())
        about += QStringLiteral("<p>&copy; %1 %2</p>")
                     .arg(product->foundToYear().toHtmlEscaped(), product->companyFullName().toHtmlEscaped());
    return about;
}

void HelpMenu::showAbout()
{
    ZuMessageBox::information(m_owner, text("About %1").arg(ZuProductInfo::instance()->productName()), aboutText(),
                              QDialogButtonBox::Ok);
}

void HelpMenu::openLogFolder()
{
    const QString folder = currentPreferences.logDirectory;
    // With no directory configured there is nothing to create or open, so the request is dropped
    // silently.
    if (folder.isEmpty())
        return;
    // The device layer makes it with its first log; before that it is opened empty.
    QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
