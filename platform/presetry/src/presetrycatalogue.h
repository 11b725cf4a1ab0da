#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class PresetryItem;
class QXmlStreamAttributes;
class QXmlStreamWriter;

// The profile database: the file at the given path when there is one, else
// the catalogue built into the library. Reads one profile set or one input
// set out of it.
class PresetryCatalogue
{
public:
    struct Group
    {
        int id = 0;
        QString name;
        QString badge;
        bool all = false;
        QList<int> profileIds;
    };
    struct ProfileSet
    {
        int id = 0;
        int defaultVideo = 0;
        int defaultAudio = 0;
        QList<Group> groups;
        std::vector<std::unique_ptr<PresetryItem>> profiles;
        // Profile id -> badge of the group that lists it.
        QHash<int, QString> badges;
    };
    struct InputSet
    {
        QStringList excludedDemuxers;
        QStringList excludedExtensions;
        QStringList includedExtensions;
    };

    static QString builtInPath();
    static QByteArray readDatabase(const QString& path);

    // Set id 0 names the first set of the database.
    static bool readProfileSet(const QByteArray& xml, int setId, ProfileSet& set);
    static bool readInputSet(const QByteArray& xml, int setId, InputSet& set);

    // A profile element's values; false when the element lacks an id or name.
    static std::unique_ptr<PresetryItem> readProfile(const QXmlStreamAttributes& attributes);
    static void writeProfile(QXmlStreamWriter& writer, const PresetryItem& profile);
    // Whether the installed FFmpeg has the profile's muxer and encoders.
    static bool isEncodable(const PresetryItem& profile);
};
