#include "iconthemeindexes.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include <memory>
#include <vector>

#include "besidecaller.h"

IconThemeIndexes::IconThemeIndexes(const QStringList& themes, const QStringList& folders)
    : m_thread(startBesideCaller([this, themes, folders] { readAndHold(themes, folders); }))
{
}

IconThemeIndexes::~IconThemeIndexes()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

QStringList IconThemeIndexes::files()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_read; });
    return m_files;
}

void IconThemeIndexes::readAndHold(QStringList themes, const QStringList& folders)
{
    std::vector<std::unique_ptr<QSettings>> held;
    QStringList files;
    QSet<QString> seen;
    for (int next = 0; next < themes.size(); ++next) {
        const QString theme = themes.at(next);
        if (theme.isEmpty() || seen.contains(theme))
            continue;
        seen.insert(theme);
        for (const QString& folder : folders) {
            // Spelt as the loader spells it, so that both open the one file;
            // like the loader, the first folder holding the theme's index wins.
            const QString index = QDir(folder).path() + QLatin1Char('/') + theme + QStringLiteral("/index.theme");
            if (!QFileInfo::exists(index))
                continue;
            auto settings = std::make_unique<QSettings>(index, QSettings::IniFormat);
            // QSettings parses the sections of an INI file as they are
            // asked for; the loader asks for all of them.
            settings->allKeys();
            themes += settings->value(QStringLiteral("Icon Theme/Inherits")).toStringList();
            files.append(index);
            held.push_back(std::move(settings));
            break;
        }
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_files = files;
    m_read = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_released; });
    lock.unlock();
    held.clear();
}
