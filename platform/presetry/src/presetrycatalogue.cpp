/*
 * Reads the XML profile database and writes single profiles back in the same attribute form. A
 * caller gets the bytes from readDatabase and hands them to readProfileSet or readInputSet, which
 * find the wanted set and walk its children once with a stream reader. Each profile element must
 * yield a valid id and name, and its muxer and encoders must be available, before it enters the
 * set. The reader only moves forward, so every element is either walked through or skipped to its
 * end before the next is asked for.
 */
#include "presetrycatalogue.h"

#include <QFile>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "codecline.h"
#include "presetryitem.h"

namespace {

// The fallback covers a missing attribute and one that is not wholly a number: with fallback -1,
// both an absent "fps" and "25fps" give -1.
int number(const QXmlStreamAttributes& attributes, const char* name, int fallback = 0)
{
    bool ok = false;
    const int value = attributes.value(QLatin1String(name)).toInt(&ok);
    return ok ? value : fallback;
}

QString text(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(QLatin1String(name)).toString();
}

// Lower case matches the form in which extensions are looked up: "AVI, Mp4," gives "avi" and
// "mp4".
QStringList list(const QXmlStreamAttributes& attributes, const char* name)
{
    QStringList items;
    for (const QString& item : text(attributes, name).split(QLatin1Char(','), Qt::SkipEmptyParts))
        items.append(item.trimmed().toLower());
    return items;
}

// The model packs group id and profile id into 16 bits each and uses profile id 0 for a group's
// own row, so neither may be 0 or exceed 65535.
bool isInRange(int id)
{
    return id >= 1 && id <= 0xFFFF;
}

// Moves the reader to the start of the set element with the id asked for
// (or the first such element for id 0).
bool findSet(QXmlStreamReader& reader, const char* element, int setId)
{
    // On success the reader stands on the set's start tag: callers can still read its attributes,
    // and the next step leads to its first child.
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("presetry"))
        return false;
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String(element) && (setId == 0 || number(reader.attributes(), "id") == setId))
            return true;
        // Skips the children as well, which keeps the loop at the level of the sets.
        reader.skipCurrentElement();
    }
    return false;
}

}  // namespace

QString PresetryCatalogue::builtInPath()
{
    return QStringLiteral(":/presetry/profiles.xml");
}

QByteArray PresetryCatalogue::readDatabase(const QString& path)
{
    // Only a missing file leads to the built-in database. One that exists but cannot be opened
    // gives an empty array, in which no set is found.
    QFile file(!path.isEmpty() && QFile::exists(path) ? path : builtInPath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Null when the id is out of range or the name is empty; other attributes that are absent get
// default values.
std::unique_ptr<PresetryItem> PresetryCatalogue::readProfile(const QXmlStreamAttributes& attributes)
{
    const int id = number(attributes, "id");
    const QString name = text(attributes, "name");
    if (!isInRange(id) || name.isEmpty())
        return nullptr;
    auto profile = std::make_unique<PresetryItem>(id, name);
    profile->extension = text(attributes, "ext");
    profile->formatName = text(attributes, "format");
    profile->audioOnly = number(attributes, "audioonly") ? 1 : 0;
    // An audio-only profile keeps the defaults for its video values even if the element states
    // some.
    if (!profile->audioOnly) {
        profile->videoCodec = text(attributes, "vcodec");
        profile->width = number(attributes, "width");
        profile->height = number(attributes, "height");
        profile->videoBitrate = number(attributes, "vbitrate");
        // Falls back to -1, which keeps the source's rate, where the other numbers fall back to 0.
        profile->frameRate = number(attributes, "fps", -1);
        profile->keyFrameInterval = number(attributes, "gop");
        const QStringList aspect = text(attributes, "aspect").split(QLatin1Char(':'));
        // "16:9" gives 16 and 9. A missing attribute splits into a single empty part and leaves
        // both numbers 0.
        if (aspect.size() == 2) {
            profile->aspectNumerator = aspect.at(0).toInt();
            profile->aspectDenominator = aspect.at(1).toInt();
        }
    }
    profile->audioCodec = text(attributes, "acodec");
    profile->audioSampleRate = number(attributes, "samplerate");
    profile->audioBitrate = number(attributes, "abitrate");
    profile->audioChannels = number(attributes, "channels");
    profile->options = text(attributes, "options");
    for (const QString& code : list(attributes, "models"))
        profile->modelCodes.append(code.toInt());
    return profile;
}

// The attribute names must stay those readProfile looks for. Model codes and the user flag are not
// written, so a profile read back lacks them.
void PresetryCatalogue::writeProfile(QXmlStreamWriter& writer, const PresetryItem& profile)
{
    writer.writeStartElement(QStringLiteral("profile"));
    writer.writeAttribute(QStringLiteral("id"), QString::number(profile.profileID()));
    writer.writeAttribute(QStringLiteral("name"), profile.name());
    writer.writeAttribute(QStringLiteral("ext"), profile.extension);
    writer.writeAttribute(QStringLiteral("format"), profile.formatName);
    writer.writeAttribute(QStringLiteral("audioonly"), QString::number(profile.audioOnly));
    if (!profile.audioOnly) {
        writer.writeAttribute(QStringLiteral("vcodec"), profile.videoCodec);
        writer.writeAttribute(QStringLiteral("width"), QString::number(profile.width));
        writer.writeAttribute(QStringLiteral("height"), QString::number(profile.height));
        writer.writeAttribute(QStringLiteral("vbitrate"), QString::number(profile.videoBitrate));
        writer.writeAttribute(QStringLiteral("fps"), QString::number(profile.frameRate));
        writer.writeAttribute(QStringLiteral("gop"), QString::number(profile.keyFrameInterval));
        writer.writeAttribute(QStringLiteral("aspect"),
                              QStringLiteral("%1:%2").arg(profile.aspectNumerator).arg(profile.aspectDenominator));
    }
    writer.writeAttribute(QStringLiteral("acodec"), profile.audioCodec);
    writer.writeAttribute(QStringLiteral("samplerate"), QString::number(profile.audioSampleRate));
    writer.writeAttribute(QStringLiteral("abitrate"), QString::number(profile.audioBitrate));
    writer.writeAttribute(QStringLiteral("channels"), QString::number(profile.audioChannels));
    writer.writeAttribute(QStringLiteral("options"), profile.options);
    writer.writeEndElement();
}

// The audio encoder is required of every profile, the video encoder only of those with video
// output.
bool PresetryCatalogue::isEncodable(const PresetryItem& profile)
{
    if (!Codecline::hasMuxer(profile.formatName.toLatin1()))
        return false;
    const auto hasEncoder = [](const QString& name) { return Codecline::hasEncoder(name.toLatin1()); };
    if (!profile.audioOnly && !hasEncoder(profile.videoCodec))
        return false;
    return hasEncoder(profile.audioCodec);
}

// Adds to the set passed in, so that should start empty; when the result is false it may already
// be partly filled.
bool PresetryCatalogue::readProfileSet(const QByteArray& xml, int setId, ProfileSet& set)
{
    QXmlStreamReader reader(xml);
    if (!findSet(reader, "profileset", setId))
        return false;
    set.id = number(reader.attributes(), "id");
    set.defaultVideo = number(reader.attributes(), "defaultvideo");
    set.defaultAudio = number(reader.attributes(), "defaultaudio");
    // Ids in order of first appearance, across all groups; this also becomes the content of a
    // group marked "all".
    QList<int> seen;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("group")) {
            reader.skipCurrentElement();
            continue;
        }
        Group group;
        group.id = number(reader.attributes(), "id");
        group.name = text(reader.attributes(), "name");
        group.badge = text(reader.attributes(), "badge");
        group.all = number(reader.attributes(), "all") != 0;
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("profile")) {
                std::unique_ptr<PresetryItem> profile = readProfile(reader.attributes());
                // Ids name a profile across the whole set; a repeated id is dropped.
                if (profile && !seen.contains(profile->profileID()) && isEncodable(*profile)) {
                    // Only a profile that is kept claims its id. One dropped for want of an
                    // encoder leaves the id free for a later element.
                    seen.append(profile->profileID());
                    group.profileIds.append(profile->profileID());
                    // The badge is that of the group in which the profile is defined, also when an
                    // "all" group shows it.
                    set.badges.insert(profile->profileID(), group.badge);
                    set.profiles.push_back(std::move(profile));
                }
            }
            // Reading the attributes does not move the reader, so profile elements need this step
            // as much as unknown ones.
            reader.skipCurrentElement();
        }
        // A group with an unusable id is left out, but its profiles stay in the set and appear in
        // an "all" group.
        if (isInRange(group.id))
            set.groups.append(group);
    }
    // Done after the last group is read, so an "all" group that stands first still gets the
    // profiles of later ones: with ids 1 and 2 in one group and 3 in another, it lists 1, 2, 3.
    for (Group& group : set.groups) {
        if (group.all)
            group.profileIds = seen;
    }
    // The loops end in the same way at a closing tag and at malformed XML; only the error state
    // tells a cut-off set from a complete one.
    return !reader.hasError() && !set.groups.isEmpty();
}

// Several exclude and include elements add up. Unlike a profile set, an input set without children
// is valid and changes nothing in the demuxers' list.
bool PresetryCatalogue::readInputSet(const QByteArray& xml, int setId, InputSet& set)
{
    QXmlStreamReader reader(xml);
    if (!findSet(reader, "inputset", setId))
        return false;
    while (reader.readNextStartElement()) {
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QLatin1String("exclude")) {
            set.excludedDemuxers += list(attributes, "demuxers");
            set.excludedExtensions += list(attributes, "extensions");
        } else if (reader.name() == QLatin1String("include")) {
            set.includedExtensions += list(attributes, "extensions");
        }
        reader.skipCurrentElement();
    }
    return !reader.hasError();
}
