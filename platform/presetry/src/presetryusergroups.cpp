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

bool openRoot(QFile& file, QXmlStreamReader& reader, QLatin1String root)
{
    if (!file.open(QIODevice::ReadOnly))
        return false;
    reader.setDevice(&file);
    return reader.readNextStartElement() && reader.name() == root;
}

template <typename Write>
bool writeFile(const QString& path, QLatin1String root, Write write)
{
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
    return !writer.hasError() && file.commit();
}

} // namespace

QString PresetryUserGroups::defaultPath(const QString& fileName)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/profiles/")
        + fileName;
}

std::vector<std::unique_ptr<PresetryItem>> PresetryUserGroups::readUserProfiles(const QString& path)
{
    std::vector<std::unique_ptr<PresetryItem>> profiles;
    QFile file(path);
    QXmlStreamReader reader;
    if (!openRoot(file, reader, kUserRoot))
        return profiles;
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("profile")) {
            if (std::unique_ptr<PresetryItem> profile = PresetryCatalogue::readProfile(reader.attributes())) {
                profile->setUserDefined(true);
                profiles.push_back(std::move(profile));
            }
        }
        reader.skipCurrentElement();
    }
    return profiles;
}

bool PresetryUserGroups::writeUserProfiles(const QString& path, const QList<PresetryItem*>& profiles)
{
    return writeFile(path, kUserRoot, [&profiles](QXmlStreamWriter& writer) {
        for (const PresetryItem* profile : profiles)
            PresetryCatalogue::writeProfile(writer, *profile);
    });
}

QList<int> PresetryUserGroups::readRecentIds(const QString& path)
{
    QList<int> ids;
    QFile file(path);
    QXmlStreamReader reader;
    if (!openRoot(file, reader, kRecentRoot))
        return ids;
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("profile")) {
            const int id = reader.attributes().value(QLatin1String("id")).toInt();
            if (id > 0 && !ids.contains(id))
                ids.append(id);
        }
        reader.skipCurrentElement();
    }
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
