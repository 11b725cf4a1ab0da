/*
 * Loads and stores two profile lists as small XML files, one of whole profiles and one of bare
 * ids. Both readers go through readProfileElements and both writers through writeFile, each
 * passing a lambda that handles its own entries. No state is kept between calls. Readers report no
 * errors: a file that cannot be opened gives an empty list, while writers return false on failure.
 */
#include "presetryusergroups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "presetrycatalogue.h"
#include "presetryitem.h"

namespace {

const QLatin1String kUserRoot("presetry-user");
const QLatin1String kRecentRoot("presetry-recent");

// Calls read with the attributes of every profile element under the root.
template <typename Read> void readProfileElements(const QString& path, QLatin1String root, Read read)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader reader(&file);
    // The root name tells the two kinds of file apart, so a recent list read as user profiles
    // yields nothing.
    if (!reader.readNextStartElement() || reader.name() != root)
        return;
    // Malformed XML also ends the loop; entries read before the error are kept.
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("profile"))
            read(reader.attributes());
        // Moves past the element's end tag. Without it the next readNextStartElement would stop at
        // that tag and return false, ending the loop after one childless profile.
        reader.skipCurrentElement();
    }
}

template <typename Write> bool writeFile(const QString& path, QLatin1String root, Write write)
{
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(root);
    write(writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    // After a writer error commit is skipped, so the old file stays in place.
    return !writer.hasError() && file.commit();
}

}  // namespace

QString PresetryUserGroups::defaultPath(const QString& fileName)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/profiles/") + fileName;
}

std::vector<std::unique_ptr<PresetryItem>> PresetryUserGroups::readUserProfiles(const QString& path)
{
    std::vector<std::unique_ptr<PresetryItem>> profiles;
    readProfileElements(path, kUserRoot, [&profiles](const QXmlStreamAttributes& attributes) {
        if (std::unique_ptr<PresetryItem> profile = PresetryCatalogue::readProfile(attributes)) {
            profile->setUserDefined(true);
            profiles.push_back(std::move(profile));
        }
    });
    return profiles;
}

bool PresetryUserGroups::writeUserProfiles(const QString& path, const QList<PresetryItem*>& profiles)
{
    return writeFile(path, kUserRoot, [&profiles](QXmlStreamWriter& writer) {
        // Entries must not be null, as each is dereferenced.
        for (const PresetryItem* profile : profiles)
            PresetryCatalogue::writeProfile(writer, *profile);
    });
}

QList<int> PresetryUserGroups::readRecentIds(const QString& path)
{
    QList<int> ids;
    readProfileElements(path, kRecentRoot, [&ids](const QXmlStreamAttributes& attributes) {
        const int id = attributes.value(QLatin1String("id")).toInt();
        // toInt gives 0 for a missing or non-numeric id, which is dropped here. Ids 7, abc, 7, 3
        // give 7, 3.
        if (id > 0 && !ids.contains(id))
            ids.append(id);
    });
    return ids;
}

bool PresetryUserGroups::writeRecentIds(const QString& path, const QList<int>& ids)
{
    return writeFile(path, kRecentRoot, [&ids](QXmlStreamWriter& writer) {
        for (int id : ids) {
            writer.writeEmptyElement(QStringLiteral("profile"));
            writer.writeAttribute(QStringLiteral("id"), QString::number(id));
        }
    });
}
