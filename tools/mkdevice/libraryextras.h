#pragma once

#include <QList>
#include <QString>

// Database entries the transfer layer has no operation for, written with
// libgpod after the layer has closed the device: smart playlists and the
// TV-show fields (show, season, episode) of imported episodes.
class LibraryExtras
{
public:
    struct Episode
    {
        QString devicePath;  // ":iPod_Control:Music:F00:ABCD.m4v" as the layer reported it
        QString show;
        int season = 0;
        int episode = 0;
    };

    void addSmartPlaylist(const QString& name, const QString& genre);
    void addEpisode(const Episode& episode);
    bool isEmpty() const { return m_smart.isEmpty() && m_episodes.isEmpty(); }

    // One database write for all of it.
    bool write(const QString& folder, QString* error) const;

private:
    QList<QPair<QString, QString>> m_smart;
    QList<Episode> m_episodes;
};
