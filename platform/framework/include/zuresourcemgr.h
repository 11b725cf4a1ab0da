#pragma once

#include <QString>

#include "frameworkexport.h"

class QTranslator;

// Pictures, translations and the fixed file places of the application.
// Skin pictures live in the resources under ":/skin/<name>/"; a skin that
// does not exist falls back to "default".
class FRAMEWORK_EXPORT ZuResourceMgr
{
public:
    static ZuResourceMgr* instance();
    static void release();

    QString applicationIconPath() const;
    QString applicationLargeIconPath() const;
    QString splashScreenImagePath(const QString& language) const;

    // Installs ":/i18n/harborline_<lang>.qm" when the resources hold it;
    // English is built in. The code is kept either way.
    void setCurrentLanguage(const QString& language);
    QString currentLanguage() const;
    // "en" -> "English"; empty for an unknown code.
    QString longLanguage(const QString& code) const;

    void setCurrentSkin(const QString& skin);
    QString currentSkin() const;
    QString productResourceRoot() const;

    // <AppDataLocation>/diagnostic; it exists only when the user made it.
    QString testOutputDir() const;

    // Logical dots per inch of the primary screen over 96; 1.0 without one.
    static double getZoomDPI();

    QString profileFilePath() const;
    QString profileIconsPath() const;
    QString profileUserGroupFilePath() const;
    QString profileRecentUsedGroupFilePath() const;

    QString previewInitPictruePath() const;
    QString previewAudioPicturePath() const;

    ZuResourceMgr(const ZuResourceMgr&) = delete;
    ZuResourceMgr& operator=(const ZuResourceMgr&) = delete;

private:
    void applySkinStyleSheet() const;
    ZuResourceMgr();
    ~ZuResourceMgr();

    static QString appDataPath();

    QString m_language = QStringLiteral("en");
    QString m_skin = QStringLiteral("default");
    // The folder of m_skin, kept made: track lists ask for it once a row.
    QString m_root;
    QTranslator* m_translator = nullptr;
};
