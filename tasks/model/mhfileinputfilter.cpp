/*
 * Decides which file suffixes a device takes and puts them into file dialog filters or uses them
 * to sift paths. One suffix table, divided into groups, feeds everything: the constructor builds a
 * list and a pattern text per group, fileCategory() maps a model code to a category, and
 * groupsOf() maps that to groups. Filter texts and suffix lists are then joined from those groups
 * in the same order. Files with a suffix outside the table can still pass filterFiles() if the
 * converter's reader accepts them.
 */
#include "tasks/model/mhfileinputfilter.h"

#include "fffileinputfilter.h"

#include "core/devices/deviceitemkind.h"
#include "core/settings/productswitches.h"

// Each null ends a group, and groupExtensions() finds a group by counting nulls. The sections must
// therefore stand in the order of the Group values, and a null removed or added in between shifts
// every later group.
const char* const supportedFileExtensions[SupportedFileExtensionCount] = {
    // video
    ".ts",
    ".mts",
    ".m2ts",
    ".trp",
    ".tp",
    ".mpg",
    ".mpeg",
    ".mpeg2",
    ".vob",
    ".dat",
    ".mpg",
    ".mpeg",
    ".mp4",
    ".m4v",
    ".mp4",
    ".ts",
    ".trp",
    ".tp",
    ".rm",
    ".rmvb",
    ".wmv",
    ".asf",
    ".wmv",
    ".mkv",
    ".avi",
    ".3gp",
    ".3g2",
    ".flv",
    ".swf",
    ".f4v",
    ".mpv",
    ".mod",
    ".tod",
    ".qt",
    ".mov",
    ".mov",
    ".dv",
    ".dif",
    ".mjpg",
    ".mjpeg",
    ".webm",
    nullptr,
    // audio
    ".mp3",
    ".mp2",
    ".aac",
    ".ac3",
    ".wav",
    ".wma",
    ".m4a",
    ".ra",
    ".ram",
    ".ogg",
    ".au",
    ".aif",
    ".aiff",
    ".ape",
    ".flac",
    ".cue",
    nullptr,
    // image
    ".jpg",
    ".png",
    ".bmp",
    ".gif",
    ".jpeg",
    ".tiff",
    ".pcx",
    ".ras",
    ".tga",
    ".wbmp",
    ".xbm",
    ".xpm",
    nullptr,
    // books
    ".pdf",
    ".epub",
    nullptr,
    // ringtone
    ".m4r",
    nullptr,
    // contacts
    ".csv",
    ".vcf",
    nullptr,
};

MhFileInputFilter::MhFileInputFilter(QObject* parent)
    : QObject(parent)
{
    // The lists and pattern texts are complete once the object exists; the const methods only read
    // them.
    buildExtensionLists();
}

MhFileInputFilter::~MhFileInputFilter() = default;

QStringList MhFileInputFilter::groupExtensions(Group group)
{
    // Walk to the group's first entry over the null ends of those before it.
    int index = 0;
    // For a group value of 1 the loop counts the null after .webm, steps past it and stops at
    // .mp3. It has no bound on the index, so every Group value needs its section in the table.
    for (int skipped = 0; skipped < int(group); ++index) {
        if (!supportedFileExtensions[index])
            ++skipped;
    }
    QStringList suffixes;
    // The count guards the end of the table in case the last section has no closing null.
    for (; index < SupportedFileExtensionCount && supportedFileExtensions[index]; ++index)
        suffixes.append(QString::fromLatin1(supportedFileExtensions[index]));
    return suffixes;
}

void MhFileInputFilter::buildExtensionLists()
{
    // Ties each group to the two members it fills. Contacts have no members; their suffixes are
    // read straight from the table where they are needed.
    const struct
    {
        Group group;
        QString* filter;
        QStringList* list;
    } targets[] = {
        {VideoGroup, &videoFilter, &videoExtensions},          {AudioGroup, &audioFilter, &audioExtensions},
        {ImageGroup, &imageFilter, &imageExtensions},          {BooksGroup, &booksFilter, &booksExtensions},
        {RingtoneGroup, &ringtoneFilter, &ringtoneExtensions},
    };
    for (const auto& target : targets) {
        *target.list = groupExtensions(target.group);
        // For books this gives *.pdf;*.epub; and the closing semicolon lets
        // filterStringForCategory() append one group's text to another's. The text is appended,
        // not assigned, so this must run only once per object.
        for (const QString& suffix : std::as_const(*target.list))
            *target.filter += QLatin1Char('*') + suffix + QLatin1Char(';');
    }
}

// The model code picks a category first, and the product then narrows or replaces it. A new device
// code needs a case here only if the default of video, audio and images does not suit it.
MhFileInputFilter::FileCategory MhFileInputFilter::fileCategory(int modelCode) const
{
    FileCategory category;
    switch (modelCode) {
    case 9:
    case 10:
    case 11:
    case 22:
        category = AudioFiles;
        break;
    case 12:
    case 13:
    case 33:
        category = AudioImageFiles;
        break;
    case 20:
    case 23:
    case 30:
    case 31:
        category = VideoAudioBooksImageFiles;
        break;
    case 21:
        category = VideoAudioRingtoneImageFiles;
        break;
    case 24:
    case 25:
    case 26:
    case 27:
    case 32:
    case 34:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
        category = VideoAudioRingtoneBooksImageFiles;
        break;
    default:
        category = VideoAudioImageFiles;
        break;
    }

    // This product leaves out books: code 24 ends as video, audio, ringtones and images, code 20
    // as video, audio and images. Categories without books stay as they are.
    if (ProductType == ProductManager) {
        if (category == VideoAudioRingtoneBooksImageFiles)
            category = VideoAudioRingtoneImageFiles;
        else if (category == VideoAudioBooksImageFiles)
            category = VideoAudioImageFiles;
    } else if (ProductType == ProductBooks) {
        // The model code no longer counts here: even 9, an audio device above, ends with books
        // alone.
        category = BooksFiles;
    }
    return category;
}

// The order of the groups is the order of the entries in the dialog's filter, after the combined
// one.
QList<MhFileInputFilter::Group> MhFileInputFilter::groupsOf(FileCategory category)
{
    switch (category) {
    case AudioFiles:
        return {AudioGroup};
    case AudioImageFiles:
        return {AudioGroup, ImageGroup};
    case VideoAudioImageFiles:
        return {VideoGroup, AudioGroup, ImageGroup};
    case VideoAudioBooksImageFiles:
        return {VideoGroup, AudioGroup, BooksGroup, ImageGroup};
    case VideoAudioRingtoneImageFiles:
        return {VideoGroup, AudioGroup, RingtoneGroup, ImageGroup};
    case VideoAudioRingtoneBooksImageFiles:
        return {VideoGroup, AudioGroup, RingtoneGroup, BooksGroup, ImageGroup};
    case BooksFiles:
        return {BooksGroup};
    }
    // Reached only for a value outside the enumeration; filterStringForCategory() answers the
    // empty list with an empty string.
    return {};
}

// Returns a reference to a member, valid as long as this object. Contacts would get the ringtone
// text, but groupsOf() does not yield them and groupEntry() returns before asking.
const QString& MhFileInputFilter::groupFilter(Group group) const
{
    switch (group) {
    case VideoGroup:
        return videoFilter;
    case AudioGroup:
        return audioFilter;
    case ImageGroup:
        return imageFilter;
    case BooksGroup:
        return booksFilter;
    case RingtoneGroup:
    case ContactsGroup:
        break;
    }
    return ringtoneFilter;
}

const QStringList& MhFileInputFilter::groupList(Group group) const
{
    switch (group) {
    case VideoGroup:
        return videoExtensions;
    case AudioGroup:
        return audioExtensions;
    case ImageGroup:
        return imageExtensions;
    case BooksGroup:
        return booksExtensions;
    case RingtoneGroup:
    case ContactsGroup:
        break;
    }
    return ringtoneExtensions;
}

QString MhFileInputFilter::groupEntry(Group group) const
{
    QString label;
    switch (group) {
    case VideoGroup:
        label = tr("All Support Video Files");
        break;
    case AudioGroup:
        label = tr("All Support Audio Files");
        break;
    case ImageGroup:
        label = tr("All Support Image Files");
        break;
    case BooksGroup:
        label = tr("All Support Books Files");
        break;
    case RingtoneGroup:
        label = tr("All Support Ringtone Files");
        break;
    case ContactsGroup:
        return QString();
    }
    // For books the untranslated result is All Support Books Files(*.pdf;*.epub;).
    return label + QLatin1Char('(') + groupFilter(group) + QLatin1Char(')');
}

QString MhFileInputFilter::filterStringForCategory(FileCategory category) const
{
    const QList<Group> groups = groupsOf(category);
    if (groups.isEmpty())
        return QString();
    // With one group a combined entry would only repeat the group's own.
    if (groups.size() == 1)
        return groupEntry(groups.first());

    QString combined;
    QStringList entries;
    for (Group group : groups) {
        combined += groupFilter(group);
        entries.append(groupEntry(group));
    }
    // The combined entry goes in front. A category of audio and images thus gives three entries:
    // both together, audio, images.
    entries.prepend(tr("All Support Files") + QLatin1Char('(') + combined + QLatin1Char(')'));
    return entries.join(QStringLiteral(";;"));
}

QString MhFileInputFilter::filterStringForDevice(int modelCode, bool customPlaylist) const
{
    Q_UNUSED(customPlaylist)
    return filterStringForCategory(fileCategory(modelCode));
}

// Uses groupEntry() like the full filter, so the text equals one of its entries whenever the
// device's category has that group.
QString MhFileInputFilter::singleFilterString(int kind) const
{
    switch (kind) {
    case KindMusic:
        return groupEntry(AudioGroup);
    case KindMovies:
        return groupEntry(VideoGroup);
    case KindBooks:
        return groupEntry(BooksGroup);
    case KindRingtones:
        return groupEntry(RingtoneGroup);
    case KindCameraRoll:
    case KindPhotoAlbum:
    case KindCameraRoll2:
        return groupEntry(ImageGroup);
    default:
        return QString();
    }
}

QStringList MhFileInputFilter::extensionsForCategory(FileCategory category) const
{
    QStringList suffixes;
    for (Group group : groupsOf(category))
        suffixes += groupList(group);
    return suffixes;
}

bool MhFileInputFilter::matchesAnySuffix(const QStringList& suffixes, const QString& path) const
{
    for (const QString& suffix : suffixes) {
        // The suffixes carry their dot, so Song.MP3 matches .mp3 but a file named just mp3 does
        // not.
        if (path.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList MhFileInputFilter::filterFiles(const QStringList& files, int modelCode, bool customPlaylist) const
{
    Q_UNUSED(customPlaylist)
    const FileCategory category = fileCategory(modelCode);
    const QStringList suffixes = extensionsForCategory(category);
    const QList<Group> groups = groupsOf(category);
    // Unknown suffixes get a chance only where audio or video is taken; a device category of books
    // alone keeps to the table.
    const bool takesMedia = groups.contains(AudioGroup) || groups.contains(VideoGroup);
    // Suffixes of all groups, whether the device takes them or not. With audio alone taken, a.mp4
    // is known but not accepted, so it is dropped without asking the reader, while a.opus is not
    // in the table and goes to the reader.
    QStringList known;
    for (Group group : {VideoGroup, AudioGroup, ImageGroup, BooksGroup, RingtoneGroup, ContactsGroup})
        known += groupExtensions(group);
    QStringList kept;
    for (const QString& path : files) {
        // The table decides for the suffixes it names; the converter's reader for the others.
        if (matchesAnySuffix(suffixes, path) || (takesMedia && !matchesAnySuffix(known, path) && isReadableMedia(path)))
            kept.append(path);
    }
    return kept;
}

// The reader is created on the first call and shared by all objects until the program ends.
bool MhFileInputFilter::isReadableMedia(const QString& path)
{
    // What the converter reads is converted on import.
    static const FfFileInputFilter converterInput;
    return converterInput.isInputFileReadable(path);
}

QStringList MhFileInputFilter::filterContactFiles(const QStringList& files) const
{
    // Contacts are judged by suffix alone, .csv or .vcf in any case; the converter's reader has no
    // say, and the model code plays no part.
    const QStringList suffixes = groupExtensions(ContactsGroup);
    QStringList kept;
    for (const QString& path : files) {
        if (matchesAnySuffix(suffixes, path))
            kept.append(path);
    }
    return kept;
}
