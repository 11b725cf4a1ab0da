/*
 * Single place for the current language and skin and for the paths derived from them. Skin
 * pictures are found under m_root, which setCurrentSkin() rebuilds before it applies the skin's
 * style sheet to the application. setCurrentLanguage() swaps the one translator this object owns.
 * Both take full effect only once the application object exists. User data paths come from Qt's
 * application data location and do not depend on the skin.
 */
#include "zuresourcemgr.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QStandardPaths>
#include <QTranslator>

namespace {

ZuResourceMgr* s_instance = nullptr;

const QString kSkinRoot = QStringLiteral(":/skin/");
const QString kDefaultSkin = QStringLiteral("default");

}  // namespace

ZuResourceMgr* ZuResourceMgr::instance()
{
    if (!s_instance)
        s_instance = new ZuResourceMgr;
    return s_instance;
}

// Pointers obtained from instance() are invalid afterwards. The next instance() call builds a new
// object without the language and skin chosen before.
void ZuResourceMgr::release()
{
    delete s_instance;
    s_instance = nullptr;
}

// Members are initialised in declaration order, so m_skin has to be declared before m_root. No
// style sheet is applied here; that happens in setCurrentSkin().
ZuResourceMgr::ZuResourceMgr()
    : m_root(kSkinRoot + m_skin + QLatin1Char('/'))
{
}

ZuResourceMgr::~ZuResourceMgr()
{
    if (m_translator) {
        // The manager may outlive the application object, in which case there is nothing to remove
        // the translator from; it is still deleted here, as it has no parent.
        if (QCoreApplication::instance())
            QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }
}

QString ZuResourceMgr::applicationIconPath() const
{
    return productResourceRoot() + QStringLiteral("appicon32.png");
}

QString ZuResourceMgr::applicationLargeIconPath() const
{
    return productResourceRoot() + QStringLiteral("appicon256.png");
}

// For "de" and the skin "default" this tries :/skin/default/splash_de.png first. The common
// picture's path is returned without checking that it exists.
QString ZuResourceMgr::splashScreenImagePath(const QString& language) const
{
    // A language may bring its own picture (text drawn into it); the common
    // one serves the rest.
    const QString localised = productResourceRoot() + QStringLiteral("splash_%1.png").arg(language);
    if (!language.isEmpty() && QFile::exists(localised))
        return localised;
    return productResourceRoot() + QStringLiteral("splash.png");
}

void ZuResourceMgr::setCurrentLanguage(const QString& language)
{
    const QString code = language.isEmpty() ? QStringLiteral("en") : language;
    // The old translator goes first in every case, so a language without a translation file shows
    // the source texts and not the previous language.
    if (m_translator) {
        if (QCoreApplication::instance())
            QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
        m_translator = nullptr;
    }
    // Stored even if no translation is found or loaded, so currentLanguage() reports what was
    // asked for, with "en" standing in for an empty code.
    m_language = code;
    const QString file = QStringLiteral(":/i18n/harborline_%1.qm").arg(code);
    // The comparison and the file name use the code as given, without lower-casing it. Before the
    // application object exists nothing is installed, and the call has to be repeated later.
    if (code != QLatin1String("en") && QFile::exists(file) && QCoreApplication::instance()) {
        auto* translator = new QTranslator;
        if (translator->load(file)) {
            QCoreApplication::installTranslator(translator);
            m_translator = translator;
        } else {
            delete translator;
        }
    }
}

QString ZuResourceMgr::currentLanguage() const
{
    return m_language;
}

// Language name in its own script. "DE" is lowered and gives "Deutsch"; a code with a region such
// as "de_DE" is not in the table and gives an empty string.
QString ZuResourceMgr::longLanguage(const QString& code) const
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("en"), QStringLiteral("English")},    {QStringLiteral("de"), QStringLiteral("Deutsch")},
        {QStringLiteral("fr"), QStringLiteral("Français")},   {QStringLiteral("es"), QStringLiteral("Español")},
        {QStringLiteral("it"), QStringLiteral("Italiano")},   {QStringLiteral("pt"), QStringLiteral("Português")},
        {QStringLiteral("nl"), QStringLiteral("Nederlands")}, {QStringLiteral("ja"), QStringLiteral("日本語")},
        {QStringLiteral("zh"), QStringLiteral("中文")},       {QStringLiteral("ko"), QStringLiteral("한국어")},
        {QStringLiteral("ru"), QStringLiteral("Русский")},
    };
    return names.value(code.toLower());
}

// An empty or unknown skin falls back to the default one without an error, so compare
// currentSkin() to see which was taken.
void ZuResourceMgr::setCurrentSkin(const QString& skin)
{
    if (!skin.isEmpty() && QFileInfo::exists(kSkinRoot + skin))
        m_skin = skin;
    else
        m_skin = kDefaultSkin;
    // Must be updated before the style sheet is applied, which reads its folder from m_root. The
    // trailing slash is part of the value, and callers append bare file names.
    m_root = kSkinRoot + m_skin + QLatin1Char('/');
    applySkinStyleSheet();
}

// A skin may carry "skin.qss"; "%SKIN%" in it stands for the skin's folder,
// so rules can name the skin's pictures (for example animated pictures
// handed to widgets through qproperty- rules).
void ZuResourceMgr::applySkinStyleSheet() const
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Style sheets need a QApplication; without one the skin is still stored but its sheet is
    // skipped.
    if (!app)
        return;
    QFile file(productResourceRoot() + QStringLiteral("skin.qss"));
    if (!file.open(QIODevice::ReadOnly)) {
        // Clears the previous skin's rules, which would otherwise stay in force under a skin that
        // has no sheet.
        app->setStyleSheet(QString());
        return;
    }
    QString sheet = QString::fromUtf8(file.readAll());
    // The trailing slash is cut because the sheet writes its own: for a skin "dark", %SKIN%/a.png
    // becomes :/skin/dark/a.png.
    sheet.replace(QStringLiteral("%SKIN%"), productResourceRoot().chopped(1));
    app->setStyleSheet(sheet);
}

QString ZuResourceMgr::currentSkin() const
{
    return m_skin;
}

QString ZuResourceMgr::productResourceRoot() const
{
    return m_root;
}

// Qt derives this from the organisation and application names, so set those before asking. The
// folder is not created here, nor are the profile and diagnostic folders below it.
QString ZuResourceMgr::appDataPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString ZuResourceMgr::testOutputDir() const
{
    return appDataPath() + QStringLiteral("/diagnostic");
}

// Scale factor relative to 96 DPI: a primary screen at 120 logical DPI gives 1.25. Without a GUI
// application, a screen or a positive DPI value it is 1.0, so callers can multiply by it directly.
double ZuResourceMgr::getZoomDPI()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 1.0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->logicalDotsPerInch() <= 0)
        return 1.0;
    return screen->logicalDotsPerInch() / 96.0;
}

QString ZuResourceMgr::profileFilePath() const
{
    return appDataPath() + QStringLiteral("/profiles/profiles.xml");
}

QString ZuResourceMgr::profileIconsPath() const
{
    return appDataPath() + QStringLiteral("/profiles/icons");
}

QString ZuResourceMgr::profileUserGroupFilePath() const
{
    return appDataPath() + QStringLiteral("/profiles/usergroup.xml");
}

QString ZuResourceMgr::profileRecentUsedGroupFilePath() const
{
    return appDataPath() + QStringLiteral("/profiles/recentused.xml");
}

// Like the icon paths, this follows the current skin, so a path kept by a caller still points to
// the old skin after a change.
QString ZuResourceMgr::previewInitPictruePath() const
{
    return productResourceRoot() + QStringLiteral("preview_init.png");
}

QString ZuResourceMgr::previewAudioPicturePath() const
{
    return productResourceRoot() + QStringLiteral("preview_audio.png");
}
