/*
 * Keeps the application's settings in one INI file behind a process-wide object that instance()
 * creates on first use. The named getters and setters go through applicationParam() and
 * setApplicationParam(), which take the object's mutex; a second, shared mutex guards the creation
 * and replacement of the object itself. Each write is synced to disk at once. A file that cannot
 * be parsed is renamed aside, or left alone while the run uses a scratch file, and the first
 * problem met is kept for loadProblem(). Getters check or replace stored values when reading,
 * since the file can hold anything.
 */
#include "zusettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

#include "zuproductinfo.h"

namespace {

// The part before the slash becomes the INI section. These strings are the file format: changing
// one makes values already saved under it unreachable.
const QString kLanguage = QStringLiteral("Application/Language");
const QString kSkin = QStringLiteral("Application/Skin");
const QString kOutputRoot = QStringLiteral("Application/OutputRootDir");
const QString kOutputVideo = QStringLiteral("Application/OutputVideoDir");
const QString kSnapshotDir = QStringLiteral("Application/SnapshotDir");
const QString kSnapshotFormat = QStringLiteral("Application/SnapshotFormat");
const QString kAutoUpdate = QStringLiteral("Application/AutoUpdate");
const QString kUpdateInterval = QStringLiteral("Application/UpdateCheckInterval");
const QString kProfileGroup = QStringLiteral("RegisterProfile");

// Used both when no interval is stored and when the stored one is unusable.
constexpr int kDefaultUpdateIntervalDays = 7;

// A local static is built on first use, so it does not depend on the initialisation order of other
// files. The unique_ptr destroys the settings at program exit, which also removes a scratch file.
std::unique_ptr<ZuSettings>& sharedSettings()
{
    static std::unique_ptr<ZuSettings> settings;
    return settings;
}

QMutex& sharedMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& testFile()
{
    static QString file;
    return file;
}

QString nativeName()
{
    return ZuProductInfo::instance()->productNativeName();
}

void report(const QString& text)
{
    std::fprintf(stderr, "Harborline: %s\n", qPrintable(text));
}

// A free name beside the file for the copy of a damaged settings file.
QString backupName(const QString& file)
{
    // With "settings.ini.bad" and "settings.ini.bad.1" already present, the result is
    // "settings.ini.bad.2", so earlier copies are not overwritten.
    QString candidate = file + QStringLiteral(".bad");
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = file + QStringLiteral(".bad.%1").arg(n);
    return candidate;
}

}  // namespace

// The shared mutex is held through construction, so two threads asking first still get one object.
// The test path is read only here, at creation; an empty one selects the default file.
ZuSettings* ZuSettings::instance()
{
    QMutexLocker lock(&sharedMutex());
    std::unique_ptr<ZuSettings>& settings = sharedSettings();
    if (!settings)
        settings.reset(new ZuSettings(testFile().isEmpty() ? defaultSettingsFile() : testFile()));
    return settings.get();
}

// Destroys the current object, so the next instance() opens the given file, or the default one for
// an empty path. Pointers obtained from instance() before this call must not be used afterwards.
void ZuSettings::setSettingsFileForTesting(const QString& filePath)
{
    QMutexLocker lock(&sharedMutex());
    testFile() = filePath;
    sharedSettings().reset();
}

// Qt builds this folder from the application and organisation names, so those must be set before
// the first instance() call.
QString ZuSettings::defaultSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/settings.ini");
}

ZuSettings::ZuSettings(const QString& filePath)
    : m_file(filePath)
{
    open();
}

ZuSettings::~ZuSettings()
{
    // Deleted before the scratch file is removed: the QSettings destructor writes pending changes
    // and could otherwise create the file again.
    delete m_settings;
    if (!m_scratch.isEmpty())
        QFile::remove(m_scratch);
}

namespace {

// QSettings posts itself a deferred sync to the thread it lives in; that sync
// would run outside the mutex. Every write syncs at once, so the object is
// left without a thread and the deferred request is dropped.
QSettings* detached(QSettings* settings)
{
    // Works only from the thread the object lives in, which holds here because the callers pass an
    // object they have just created.
    settings->moveToThread(nullptr);
    return settings;
}

}  // namespace

// Leaves m_settings pointing at a usable object on every path: the real file, a fresh file after
// the damaged one was renamed, or the scratch file. Called from the constructor only, so it needs
// no lock.
void ZuSettings::open()
{
    // QSettings reads the file when constructed, so the status on the next lines already tells
    // whether parsing worked.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    m_settings = detached(new QSettings(m_file, QSettings::IniFormat));
    const QSettings::Status status = m_settings->status();
    if (status == QSettings::FormatError) {
        // Dropped before the rename, so no QSettings object is still tied to the damaged file when
        // its name is freed for a new one.
        delete m_settings;
        m_settings = nullptr;
        const QString copy = backupName(m_file);
        if (QFile::rename(m_file, copy)) {
            m_problem = QStringLiteral("settings file \"%1\" could not be parsed; it was kept as \"%2\" and "
                                       "the settings start from their defaults.")
                            .arg(m_file, copy);
        } else {
            // Without a safe copy the file stays untouched; this run keeps its
            // settings in a scratch file that goes when the program ends.
            m_scratch = QDir::temp().filePath(
                QStringLiteral("harborline-settings-%1.ini").arg(QCoreApplication::applicationPid()));
            // A leftover from an earlier process with the same number would bring its old values
            // into a run that must start from defaults.
            QFile::remove(m_scratch);
            m_problem = QStringLiteral("settings file \"%1\" could not be parsed and could not be set aside; "
                                       "the settings run from defaults and are not saved.")
                            .arg(m_file);
            // Only the storage moves to the scratch file; m_file still names the damaged one.
            m_settings = detached(new QSettings(m_scratch, QSettings::IniFormat));
            report(m_problem);
            return;
        }
        m_settings = detached(new QSettings(m_file, QSettings::IniFormat));
        report(m_problem);
    } else if (status == QSettings::AccessError) {
        // m_settings stays on the unreadable file, so lookups find nothing and callers get their
        // defaults.
        m_problem = QStringLiteral("settings file \"%1\" cannot be read; the settings run from defaults.").arg(m_file);
        report(m_problem);
    }
}

// Returns the intended settings file, even while the values live in the scratch file. No lock is
// taken, as m_file is set only in the constructor.
QString ZuSettings::fileName() const
{
    return m_file;
}

QString ZuSettings::loadProblem() const
{
    QMutexLocker lock(&m_mutex);
    return m_problem;
}

// INI files store plain text, so a value saved as bool or int comes back as a string after a
// restart. This restores the type: "true" becomes true, "42" becomes int 42, and "3000000000"
// becomes a qlonglong because it exceeds int. "007" stays text, as converting it would lose the
// zeros. Values that are not strings pass through unchanged.
QVariant ZuSettings::typed(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QString)
        return stored;
    const QString text = stored.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    // Only the form QVariant(int).toString() writes, so the text reads back
    // unchanged through toString().
    static const QRegularExpression integer(QStringLiteral("^(0|-?[1-9][0-9]{0,18})$"));
    if (integer.match(text).hasMatch()) {
        bool ok = false;
        const qlonglong value = text.toLongLong(&ok);
        // Nineteen digits can still overflow: "9999999999999999999" matches the pattern but fails
        // to convert, and so stays a string.
        if (ok) {
            if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
                return int(value);
            return value;
        }
    }
    return stored;
}

// A missing key returns defaultValue exactly as passed, without the conversion in typed(). A key
// stored with an empty value counts as present and does not yield the default.
QVariant ZuSettings::applicationParam(const QString& key, const QVariant& defaultValue) const
{
    QMutexLocker lock(&m_mutex);
    if (!m_settings->contains(key))
        return defaultValue;
    return typed(m_settings->value(key));
}

void ZuSettings::setApplicationParam(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, value);
    // The detached object gets no deferred sync, so without this call the value would stay in
    // memory until a later sync or the destructor.
    m_settings->sync();
    // Reported only if no problem is recorded yet, so a read-only file does not print a message on
    // every write and the first cause is kept.
    if (m_settings->status() == QSettings::AccessError && m_problem.isEmpty()) {
        m_problem =
            QStringLiteral("settings file \"%1\" cannot be written; changes last until the program ends.").arg(m_file);
        report(m_problem);
    }
}

// QSettings also removes the keys below the given one, so passing "RegisterProfile" drops the
// whole profile group. An empty key clears everything.
void ZuSettings::removeApplicationParam(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    m_settings->remove(key);
    m_settings->sync();
}

bool ZuSettings::containsApplicationParam(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(key);
}

// An empty stored language counts as none, so storing an empty string brings the caller's default
// back.
QString ZuSettings::currentLanguage(const QString& defaultLanguage) const
{
    const QString language = applicationParam(kLanguage).toString();
    return language.isEmpty() ? defaultLanguage : language;
}

void ZuSettings::setCurrentLanguage(const QString& language)
{
    setApplicationParam(kLanguage, language);
}

QString ZuSettings::currentSkin(const QString& defaultSkin) const
{
    const QString skin = applicationParam(kSkin).toString();
    return skin.isEmpty() ? defaultSkin : skin;
}

void ZuSettings::setCurrentSkin(const QString& skin)
{
    setApplicationParam(kSkin, skin);
}

QString ZuSettings::defaultOutputRootDir() const
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty path when the platform has no documents folder.
    if (documents.isEmpty())
        documents = QDir::homePath();
    return documents;
}

QString ZuSettings::outputRootDir() const
{
    const QString folder = applicationParam(kOutputRoot).toString();
    return folder.isEmpty() ? defaultOutputRootDir() : folder;
}

void ZuSettings::setOutputRootDir(const QString& folder)
{
    setApplicationParam(kOutputRoot, folder);
}

// Without a folder of its own, the video folder follows the configured root: root "/data" and
// product name "N" give "/data/N/Video". Setting a new root therefore moves it, until a video
// folder is stored explicitly.
QString ZuSettings::outputVideoDir() const
{
    const QString folder = applicationParam(kOutputVideo).toString();
    if (!folder.isEmpty())
        return folder;
    return QDir::toNativeSeparators(outputRootDir() + QLatin1Char('/') + nativeName() + QStringLiteral("/Video"));
}

void ZuSettings::setOutputVideoDir(const QString& folder)
{
    setApplicationParam(kOutputVideo, folder);
}

// Built on the default root, not the configured one, so setOutputRootDir() does not change it.
QString ZuSettings::defaultSnapshotDir() const
{
    return QDir::toNativeSeparators(defaultOutputRootDir() + QLatin1Char('/') + nativeName()
                                    + QStringLiteral("/Snapshot"));
}

QString ZuSettings::snapshotDir() const
{
    const QString folder = applicationParam(kSnapshotDir).toString();
    return folder.isEmpty() ? defaultSnapshotDir() : folder;
}

void ZuSettings::setSnapshotDir(const QString& folder)
{
    setApplicationParam(kSnapshotDir, folder);
}

// Case is ignored, so "png" reads as "PNG". Any other text, "JPG" included, falls back to PNG.
QString ZuSettings::snapshotFormat() const
{
    const QString format = applicationParam(kSnapshotFormat).toString().toUpper();
    if (format == QLatin1String("BMP") || format == QLatin1String("PNG") || format == QLatin1String("JPEG"))
        return format;
    return QStringLiteral("PNG");
}

// Stored without a check; snapshotFormat() filters unknown formats when reading.
void ZuSettings::setSnapshotFormat(const QString& format)
{
    setApplicationParam(kSnapshotFormat, format.toUpper());
}

// Only builds the path; the folder is not created here.
QString ZuSettings::outputTempDir() const
{
    return QDir::toNativeSeparators(QDir::tempPath() + QLatin1Char('/') + nativeName());
}

QString ZuSettings::ffpresetDir() const
{
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                    + QStringLiteral("/ffpresets"));
}

bool ZuSettings::appAutoUpdateEnabled() const
{
    // Until the user's choice is stored, the answer follows whether the product supports automatic
    // updates.
    return applicationParam(kAutoUpdate, ZuProductInfo::instance()->isSupportAutoUpdate()).toBool();
}

void ZuSettings::setAppAutoUpdateEnabled(bool enabled)
{
    setApplicationParam(kAutoUpdate, enabled);
}

int ZuSettings::appUpdateCheckInterval() const
{
    bool ok = false;
    const int days = applicationParam(kUpdateInterval, kDefaultUpdateIntervalDays).toInt(&ok);
    // Text that is not a number, zero and negative values all read as the default of 7 days.
    return (ok && days >= 1) ? days : kDefaultUpdateIntervalDays;
}

void ZuSettings::setAppUpdateCheckInterval(int days)
{
    // Raised to at least 1, since the getter would turn a smaller number into 7: passing 0 stores
    // 1.
    setApplicationParam(kUpdateInterval, qMax(1, days));
}

// Missing numbers come back as 0 and missing texts as empty, so every output is assigned even if
// no profile was saved. The names must match those in setRegisterProfile().
void ZuSettings::registerProfile(int& groupId, int& profileId, QString& text1, int& value1, int& value2, int& value3,
                                 int& value4, int& value5, int& value6, QString& text2, int& extra1, int& extra2,
                                 int& extra3) const
{
    const auto number = [this](const char* name) {
        return applicationParam(kProfileGroup + QLatin1Char('/') + QLatin1String(name), 0).toInt();
    };
    const auto words = [this](const char* name) {
        return applicationParam(kProfileGroup + QLatin1Char('/') + QLatin1String(name)).toString();
    };
    groupId = number("GroupId");
    profileId = number("ProfileId");
    text1 = words("Text1");
    value1 = number("Value1");
    value2 = number("Value2");
    value3 = number("Value3");
    value4 = number("Value4");
    value5 = number("Value5");
    value6 = number("Value6");
    text2 = words("Text2");
    extra1 = number("Extra1");
    extra2 = number("Extra2");
    extra3 = number("Extra3");
}

void ZuSettings::setRegisterProfile(int groupId, int profileId, const QString& text1, int value1, int value2,
                                    int value3, int value4, int value5, int value6, const QString& text2, int extra1,
                                    int extra2, int extra3)
{
    const QList<QPair<const char*, QVariant>> values = {
        {"GroupId", groupId}, {"ProfileId", profileId}, {"Text1", text1},   {"Value1", value1}, {"Value2", value2},
        {"Value3", value3},   {"Value4", value4},       {"Value5", value5}, {"Value6", value6}, {"Text2", text2},
        {"Extra1", extra1},   {"Extra2", extra2},       {"Extra3", extra3},
    };
    // Writes to m_settings directly instead of through setApplicationParam(), so all thirteen
    // values share one lock and one sync rather than thirteen file writes.
    QMutexLocker lock(&m_mutex);
    for (const auto& entry : values)
        m_settings->setValue(kProfileGroup + QLatin1Char('/') + QLatin1String(entry.first), entry.second);
    m_settings->sync();
}
