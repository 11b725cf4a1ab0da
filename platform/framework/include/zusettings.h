#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>

#include "frameworkexport.h"

class QSettings;

// The user's persistent settings: an INI file "settings.ini" in the
// application's configuration folder (QStandardPaths::AppConfigLocation, so
// XDG_CONFIG_HOME moves it). Safe to use from any thread; every write is
// synced to disk at once.
//
// INI keeps numbers and true/false as text; they are read back as int and
// bool (text that only looks like a number, such as "007", stays text).
// Byte arrays come back as QByteArray.
//
// A settings file that cannot be parsed is copied to "settings.ini.bad" and
// the settings start empty; an unreadable one is left alone and the settings
// run from defaults. Both are reported once on stderr.
class FRAMEWORK_EXPORT ZuSettings
{
public:
    static ZuSettings* instance();
    // Points instance() at another file; the current instance is dropped.
    static void setSettingsFileForTesting(const QString& filePath);
    static QString defaultSettingsFile();

    explicit ZuSettings(const QString& filePath);
    ~ZuSettings();

    QString fileName() const;
    // Recovery note of the last load: empty when the file was fine.
    QString loadProblem() const;

    QVariant applicationParam(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void setApplicationParam(const QString& key, const QVariant& value);
    void removeApplicationParam(const QString& key);
    bool containsApplicationParam(const QString& key) const;

    QString currentLanguage(const QString& defaultLanguage) const;
    void setCurrentLanguage(const QString& language);
    QString currentSkin(const QString& defaultSkin) const;
    void setCurrentSkin(const QString& skin);

    // Documents folder; the application appends its native name.
    QString defaultOutputRootDir() const;
    QString outputRootDir() const;
    void setOutputRootDir(const QString& folder);
    QString outputVideoDir() const;
    void setOutputVideoDir(const QString& folder);
    QString defaultSnapshotDir() const;
    QString snapshotDir() const;
    void setSnapshotDir(const QString& folder);
    // "BMP", "PNG" or "JPEG"; anything else stored reads as "PNG".
    QString snapshotFormat() const;
    void setSnapshotFormat(const QString& format);
    QString outputTempDir() const;
    QString ffpresetDir() const;

    bool appAutoUpdateEnabled() const;
    void setAppAutoUpdateEnabled(bool enabled);
    // Days between update checks; at least 1.
    int appUpdateCheckInterval() const;
    void setAppUpdateCheckInterval(int days);

    // The last remembered output profile; zeros and empty texts when none.
    void registerProfile(int& groupId, int& profileId, QString& text1, int& value1, int& value2, int& value3,
                         int& value4, int& value5, int& value6, QString& text2, int& extra1, int& extra2,
                         int& extra3) const;
    void setRegisterProfile(int groupId, int profileId, const QString& text1, int value1, int value2, int value3,
                            int value4, int value5, int value6, const QString& text2, int extra1, int extra2,
                            int extra3);

    ZuSettings(const ZuSettings&) = delete;
    ZuSettings& operator=(const ZuSettings&) = delete;

private:
    void open();
    static QVariant typed(const QVariant& stored);

    QString m_file;
    QString m_problem;
    QString m_scratch;
    QSettings* m_settings = nullptr;
    mutable QMutex m_mutex;
};
