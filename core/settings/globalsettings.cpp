/*
 * Fills the global product switches and both preference records at start-up. The order in
 * initGlobalSettings() matters: the product parameters come first because ProductType decides
 * about the cache folder and the second camera roll, then the built-in defaults and folders, and
 * last the stored settings, which fall back on those defaults. The globals carry no lock, so this
 * has to finish before other threads read them.
 */
#include "core/settings/globalsettings.h"

#include <algorithm>
#include <iterator>

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QVariant>

#include "zufileutils.h"
#include "zuproductinfo.h"
#include "zusettings.h"

#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"

// Keeps the built-in values after start-up. Stored settings go into currentPreferences only.
PreferenceValues defaultPreferences;
PreferenceValues currentPreferences;

bool isContainCategories = false;
bool isContainAllmedia = false;
bool isContainPodcats = false;
bool isContainMusic = false;
bool isContainiTunesU = false;
bool isContainMovies = false;
bool isContainBooks = false;
bool isContainTVShows = false;
bool isContainRingtones = false;
bool isContainPlaylist = false;
bool isContainSmartPlaylist = false;
bool isContainCustomPlaylist = false;
bool isContainPhotos = false;
bool isContainCameraRoll = false;
bool isContainPictures = false;
bool isContainRecordings = false;
bool isContainCameraShot = false;
bool isContainVoiceMenos = false;
bool isContainIPhones = false;
bool isContainSMS = false;
bool isContainContacts = false;
bool isContainCalllist = false;
// Zero before the parameters are read and also when the parameter is no number, so ProductTransfer
// is the fallback. Other integers are kept as they are, even those outside ProductVariant.
int ProductType = ProductTransfer;
bool isContainDVDRip = false;
bool isContainVideoConvter = false;
bool isContainRintoneMaker = false;
bool ExpandInputBtn = false;
bool enableEditVideo = false;
bool isContainPlayer = false;
bool isContainMycache = false;
bool isSupportPlay = false;
bool isSupportImport = false;
bool isSupportExport = false;
bool isSupportID3Edit = false;
bool isSupportIdoctor = false;
bool isSupportDelete = false;
bool isSupportOperatePlaylist = false;
bool isContainCameraRoll2 = false;
bool toITunesChecked = false;

namespace {

// Ties a product parameter's name to the global it sets, so a further switch takes one table row
// instead of another assignment.
struct SwitchEntry
{
    const char* key;
    bool* value;
};

// Read in this order; the first 22 are also the Show Contents categories.
const SwitchEntry kCategorySwitches[] = {
    {"isContainCategories", &isContainCategories},
    {"isContainAllmedia", &isContainAllmedia},
    {"isContainPodcats", &isContainPodcats},
    {"isContainMusic", &isContainMusic},
    {"isContainiTunesU", &isContainiTunesU},
    {"isContainMovies", &isContainMovies},
    {"isContainBooks", &isContainBooks},
    {"isContainTVShows", &isContainTVShows},
    {"isContainRingtones", &isContainRingtones},
    {"isContainPlaylist", &isContainPlaylist},
    {"isContainSmartPlaylist", &isContainSmartPlaylist},
    {"isContainCustomPlaylist", &isContainCustomPlaylist},
    {"isContainPhotos", &isContainPhotos},
    {"isContainCameraRoll", &isContainCameraRoll},
    {"isContainPictures", &isContainPictures},
    {"isContainRecordings", &isContainRecordings},
    {"isContainCameraShot", &isContainCameraShot},
    {"isContainVoiceMenos", &isContainVoiceMenos},
    {"isContainIPhones", &isContainIPhones},
    {"isContainSMS", &isContainSMS},
    {"isContainContacts", &isContainContacts},
    {"isContainCalllist", &isContainCalllist},
};

// These are read after ProductType. isContainCameraRoll2 and toITunesChecked are absent because no
// product parameter sets them.
const SwitchEntry kFeatureSwitches[] = {
    {"isContainDVDRip", &isContainDVDRip},
    {"isContainVideoConvter", &isContainVideoConvter},
    {"isContainRintoneMaker", &isContainRintoneMaker},
    {"ExpandInputBtn", &ExpandInputBtn},
    {"enableEditVideo", &enableEditVideo},
    {"isContainPlayer", &isContainPlayer},
    {"isContainMycache", &isContainMycache},
    {"isSupportPlay", &isSupportPlay},
    {"isSupportImport", &isSupportImport},
    {"isSupportExport", &isSupportExport},
    {"isSupportID3Edit", &isSupportID3Edit},
    {"isSupportIdoctor", &isSupportIdoctor},
    {"isSupportDelete", &isSupportDelete},
    {"isSupportOperatePlaylist", &isSupportOperatePlaylist},
};

// Base 10 is explicit: " 3 " gives 3 and "010" gives 10, while "0x3", an empty text or a number
// too large for int gives 0.
int decimalValue(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

void readProductParameters(const ZuProductInfo& product)
{
    // Each entry is assigned even when its text is empty, so a second run leaves no old true
    // behind.
    for (const SwitchEntry& entry : kCategorySwitches)
        *entry.value = productSwitchValue(product.extendParam(QLatin1String(entry.key)));
    ProductType = decimalValue(product.extendParam(QStringLiteral("ProductType")));
    for (const SwitchEntry& entry : kFeatureSwitches)
        *entry.value = productSwitchValue(product.extendParam(QLatin1String(entry.key)));
}

// The flags are the numbers 0 and 1, not the characters. Folders are not touched here; they come
// from computeDefaultFolders() and the stored settings.
void fillDefaultRecord(PreferenceValues& prefs)
{
    std::fill(std::begin(prefs.inputContent), std::end(prefs.inputContent), 1);
    prefs.outputRule = 0;
    std::fill(std::begin(prefs.subFolderRule), std::end(prefs.subFolderRule), 1);
    prefs.copyRule = 0;
    prefs.covertReplaceRule = 0;
    prefs.promptInfo[0] = 0;
    prefs.promptInfo[1] = 1;
}

void computeDefaultFolders(PreferenceValues& prefs, const ZuProductInfo& product, const ZuSettings& settings)
{
    // The four folders share this root. With an output root of /home/u/Out and the product name
    // Demo, the destination is /home/u/Out/Demo and the backup folder /home/u/Out/Demo/Backup,
    // before makeOSLikePath() has adapted them.
    const QString root = settings.defaultOutputRootDir() + QLatin1Char('/') + product.productNativeName();
    prefs.destinationDirectory = ZuFileUtils::makeOSLikePath(root);
    prefs.backupDirectory = ZuFileUtils::makeOSLikePath(root + QStringLiteral("/Backup"));
    prefs.iTunesDirectory = ZuFileUtils::makeOSLikePath(root + QStringLiteral("/iTunes"));
    prefs.cacheDirectory = ZuFileUtils::makeOSLikePath(root + QStringLiteral("/MyCache"));
}

// Lists the variants that get no cache folder on disk, so a ProductType outside the enumeration
// does get one. The cacheDirectory setting is filled in either way.
bool variantsCreateMyCache()
{
    switch (ProductType) {
    case ProductTransfer:
    case ProductTransferLite:
    case ProductPhoneTransfer:
    case ProductBooks:
    case ProductRingtoneMaker:
    case ProductContactsTransfer:
        return false;
    default:
        return true;
    }
}

// A stored non-empty array is copied as far as it goes; bytes it lacks keep
// their defaults. An empty or missing one takes the defaults and is written back.
void loadBytes(ZuSettings& settings, const QString& key, char* field, const char* defaults, int size)
{
    const QByteArray stored = settings.applicationParam(key, QVariant()).toByteArray();
    // The defaults go in first, so the field is complete whether the stored array is missing,
    // short or full.
    std::copy(defaults, defaults + size, field);
    if (stored.isEmpty()) {
        // The size has to be passed: the promptInfo defaults are the bytes 0 and 1, and without a
        // size the leading zero would end the array at once.
        settings.setApplicationParam(key, QByteArray(defaults, size));
        return;
    }
    // With 5 bytes stored for the 22 of inputContent, bytes 0 to 4 come from the store and 5 to 21
    // keep their default 1. Of 30 stored bytes only the first 22 are copied, which keeps the write
    // inside the field.
    std::copy(stored.constData(), stored.constData() + std::min<int>(size, stored.size()), field);
}

void loadFolder(ZuSettings& settings, const QString& key, QString& field, const QString& defaultFolder)
{
    const QVariant stored = settings.applicationParam(key, QVariant());
    // Only a null value brings in the default. A folder stored as an empty, non-null string counts
    // as set and is kept.
    if (!stored.isNull()) {
        field = stored.toString();
        return;
    }
    field = defaultFolder;
    settings.setApplicationParam(key, defaultFolder);
}

// Missing values are handled by the callers; this turns a stored value that does not convert, such
// as a word, into 0.
int storedInt(const QVariant& stored)
{
    bool ok = false;
    const int value = stored.toInt(&ok);
    return ok ? value : 0;
}

void loadOutputRule(ZuSettings& settings)
{
    const QVariant stored = settings.applicationParam(QStringLiteral("Preferences/Output Rule"), QVariant());
    if (stored.isNull()) {
        currentPreferences.outputRule = 0;
        settings.setApplicationParam(QStringLiteral("Preferences/Output Rule"), 0);
        return;
    }
    // Any other number than 0 reads as 1, so a stored 5 selects sub folders. The store keeps the
    // 5.
    currentPreferences.outputRule = storedInt(stored) != 0 ? 1 : 0;
}

// Out-of-range rules read as "ask" but stay in the store untouched.
void loadRule(ZuSettings& settings, const QString& key, int& field)
{
    const QVariant stored = settings.applicationParam(key, QVariant());
    if (stored.isNull()) {
        field = 0;
        settings.setApplicationParam(key, 0);
        return;
    }
    const int value = storedInt(stored);
    // A stored 3 is kept, while 4 and -1 both give 0.
    field = (value >= 0 && value <= 3) ? value : 0;
}

// defaultPreferences must be complete by now, folders included, because its values are written to
// the store for missing keys. logDirectory has no key and is set by the caller.
void loadPreferences(ZuSettings& settings)
{
    const PreferenceValues& d = defaultPreferences;
    PreferenceValues& c = currentPreferences;
    loadBytes(settings, QStringLiteral("Preferences/Input Content"), c.inputContent, d.inputContent,
              PreferenceValues::InputContentSize);
    loadFolder(settings, QStringLiteral("Preferences/Backup Directory"), c.backupDirectory, d.backupDirectory);
    loadFolder(settings, QStringLiteral("Preferences/Destination Directory"), c.destinationDirectory,
               d.destinationDirectory);
    loadFolder(settings, QStringLiteral("Preferences/Cache Directory"), c.cacheDirectory, d.cacheDirectory);
    loadFolder(settings, QStringLiteral("Preferences/iTunes Directory"), c.iTunesDirectory, d.iTunesDirectory);
    loadOutputRule(settings);
    loadBytes(settings, QStringLiteral("Preferences/Sub Folder Rule"), c.subFolderRule, d.subFolderRule,
              PreferenceValues::SubFolderRuleSize);
    loadBytes(settings, QStringLiteral("Preferences/PromptInfo"), c.promptInfo, d.promptInfo,
              PreferenceValues::PromptInfoSize);
    loadRule(settings, QStringLiteral("Preferences/Copy Rule"), c.copyRule);
    loadRule(settings, QStringLiteral("Preferences/CovertReplaceRule"), c.covertReplaceRule);
}

}  // namespace

bool productSwitchValue(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    // "1", " 1 " and "01" switch on; "2", "1.0" and "true" do not.
    return ok && value == 1;
}

// Only names the folder. It may not exist yet, so whoever writes there has to create it.
QString appDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString logFolder(const QString& productFolderName)
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // The base directory specification ignores a relative path.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    // With XDG_STATE_HOME set to /var/state and the name Demo this is /var/state/Demo/log. With
    // the variable unset, or set to the relative path "state", it is .local/state/Demo/log in the
    // home folder.
    return state + QLatin1Char('/') + productFolderName + QStringLiteral("/log");
}

void initGlobalSettings()
{
    initGlobalSettings(*ZuProductInfo::instance(), *ZuSettings::instance());
}

// A repeated call starts over: the switches are assigned again and both records get their defaults
// before the store is read. The default profile index and the profile model are left alone.
void initGlobalSettings(const ZuProductInfo& product, ZuSettings& settings)
{
    readProductParameters(product);
    toITunesChecked = false;

    fillDefaultRecord(defaultPreferences);
    fillDefaultRecord(currentPreferences);
    // Only the default record gets computed folders; loadPreferences() later gives the current
    // record either the stored folder or this one.
    computeDefaultFolders(defaultPreferences, product, settings);

    // Needs both ProductType and the computed folder. The stored setting has not been read yet, so
    // it is the default cache folder that is created, even if the user has chosen another.
    if (variantsCreateMyCache())
        QDir().mkpath(defaultPreferences.cacheDirectory);

    isContainCameraRoll2 = (ProductType == ProductFull);

    // The device layer reads its log folder from the environment; the folder
    // itself is created by whoever first writes into it.
    const QString logs = logFolder(product.productNativeName());
    // This changes the environment of the running process, so it has to happen before the device
    // layer looks the variable up.
    qputenv("LOG_PATH_TRANSFER", logs.toUtf8());
    defaultPreferences.logDirectory = logs;
    currentPreferences.logDirectory = logs;

    loadPreferences(settings);
}
