// harborline-mkdevice: makes a virtual device folder for a chosen model and
// fills it, through the transfer layer, with given files or a generated demo.

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

#include "democontent.h"
#include "devicefiller.h"
#include "libraryextras.h"
#include "phonedatabases.h"
#include "transfer.h"
#include "virtualdevice.h"

namespace {

constexpr int kReadyTimeoutMs = 60000;

// These values go to importFile as the media type. None of them is 0, which leaves 0 free for
// mediaTypeForFile to mean that a suffix has no type.
enum MediaType {
    Music = 1,
    Movie = 2,
    Ringtone = 3,
    Podcast = 5,
    TvShow = 6,
    AudioBook = 10
};

// The default covers plain music. Photos, camera pictures and voice memos would land there too,
// but fillDemo handles those kinds in cases of their own and never asks for their type.
int mediaTypeOf(DemoContent::Kind kind)
{
    switch (kind) {
    case DemoContent::Kind::Movie:
        return Movie;
    case DemoContent::Kind::Podcast:
        return Podcast;
    case DemoContent::Kind::TvShow:
        return TvShow;
    case DemoContent::Kind::Book:
        return AudioBook;
    case DemoContent::Kind::Ringtone:
        return Ringtone;
    default:
        return Music;
    }
}

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

// Gives an empty string for a null item and for a failed lookup, so a caller can't tell the two
// apart. The buffer starts zeroed and its size is passed in wide characters, not bytes.
QString devicePathOf(IPodMediaItem* item)
{
    wchar_t buffer[1024] = {};
    return item && item->deviceFilePath(buffer, 1024) ? QString::fromWCharArray(buffer) : QString();
}

// A chain the caller owns (freed with free(), as the layer expects of request chains).
objlist_st* chainOf(const QList<void*>& objects)
{
    // Nodes are put in front of the head, so the list is walked backwards to keep its order: for
    // A, B, C the chain grows as C, then B-C, then A-B-C. An empty list gives a null chain.
    objlist_st* head = nullptr;
    for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
        auto* node = static_cast<objlist_st*>(malloc(sizeof(objlist_st)));
        node->object = *it;
        node->next = head;
        head = node;
    }
    return head;
}

// Frees the nodes but not the objects they point to. The next pointer has to be read before its
// node is freed.
void freeChain(objlist_st* chain)
{
    while (chain) {
        objlist_st* next = chain->next;
        free(chain);
        chain = next;
    }
}

// The demo holds what the model can show; the rest is left out, as a sync would.
QString unsupportedReason(IIPod* device, DemoContent::Kind kind)
{
    // An empty string means the kind is supported, which is what fillDemo tests for.
    switch (kind) {
    case DemoContent::Kind::Movie:
    case DemoContent::Kind::TvShow:
        return device->supportsVideo() ? QString() : QStringLiteral("the model plays no video");
    case DemoContent::Kind::Ringtone:
        return device->supportsRingtones() ? QString() : QStringLiteral("the model takes no ringtones");
    case DemoContent::Kind::Photo:
        return device->supportsPhotos() ? QString() : QStringLiteral("the model shows no photos");
    // Music, podcasts, books, camera pictures and voice memos pass without asking the device
    // anything.
    default:
        return {};
    }
}

// Works in two passes: the loop imports the items and remembers which playlist or album each
// belongs to, then the playlists and albums are made from the remembered pointers. What the layer
// can't write is put into extras, for main to write once the device is closed. The first failed
// check ends the whole fill.
bool fillDemo(DeviceFiller& filler, const DemoContent& demo, LibraryExtras* extras, QString* error)
{
    IIPod* device = filler.device();
    // Both maps go from a title to the imported objects, in the order the demo lists them.
    QHash<QString, QList<void*>> playlistMembers;
    QHash<QString, QList<void*>> albumPhotos;
    for (const DemoContent::Item& item : demo.items()) {
        const QString unsupported = unsupportedReason(device, item.kind);
        if (!unsupported.isEmpty()) {
            std::fprintf(stderr, "harborline-mkdevice: %s left out: %s\n", qPrintable(QFileInfo(item.file).fileName()),
                         qPrintable(unsupported));
            // A left-out item is not a failure. It is skipped before the import, so it reaches no
            // playlist, album or episode entry.
            continue;
        }
        const QByteArray path = QFile::encodeName(item.file);
        switch (item.kind) {
        case DemoContent::Kind::Photo: {
            IPodPhotoItem* photo = nullptr;
            if (!filler.check(device->addPhotoToAlbum(path.constData(), nullptr, &photo), item.file, error))
                return false;
            // Album membership is just noted here. The import itself names no album, and the
            // albums are created after the loop.
            albumPhotos[item.photoAlbum] << photo;
            break;
        }
        case DemoContent::Kind::CameraPicture:
            if (!filler.check(device->addCameraFile(path.constData(), nullptr), item.file, error))
                return false;
            break;
        case DemoContent::Kind::VoiceMemo:
            if (!filler.check(device->addRecordingFile(path.constData()), item.file, error))
                return false;
            break;
        default: {
            IPodMediaItem* track = nullptr;
            if (!filler.check(device->importFile(path.constData(), mediaTypeOf(item.kind), nullptr, &track), item.file,
                              error))
                return false;
            // One track may be in several playlists, so its pointer is added under each name.
            for (const QString& playlist : item.playlists)
                playlistMembers[playlist] << track;
            // Show, season and episode are written after the device has been closed, so the
            // track's device path is kept as text instead of its pointer.
            if (item.kind == DemoContent::Kind::TvShow)
                extras->addEpisode({devicePathOf(track), item.show, item.season, item.episode});
            break;
        }
        }
    }
    // The imports are committed before the first playlist or album is created from them.
    if (!filler.check(device->commitChanges(), QStringLiteral("writing the device"), error))
        return false;

    for (const QString& name : demo.userPlaylists()) {
        // value() gives an empty list for a name no imported track was added to, for example when
        // its members were all left out. The chain is then null and the playlist is still
        // requested.
        objlist_st* chain = chainOf(playlistMembers.value(name));
        IPodPlaylist* playlist = nullptr;
        // The wide string needs a name of its own, because c_str() has to stay valid through the
        // call.
        const std::wstring title = wide(name);
        const int rc = device->createPlaylistWithTracks(title.c_str(), chain, &playlist, 16);
        // Freed before the result is checked, so the early return below doesn't leak the chain.
        freeChain(chain);
        if (!filler.check(rc, QStringLiteral("creating the playlist %1").arg(name), error))
            return false;
    }
    // An album is in this map because a photo was added to it, so its chain has at least one node.
    // The map is a hash, so the albums are created in no fixed order, unlike the playlists above.
    for (auto it = albumPhotos.cbegin(); it != albumPhotos.cend(); ++it) {
        objlist_st* chain = chainOf(it.value());
        IPodPlaylist* album = nullptr;
        const std::wstring title = wide(it.key());
        const int rc = device->createAlbumWithPhotos(title.c_str(), chain, &album, 3);
        freeChain(chain);
        if (!filler.check(rc, QStringLiteral("creating the photo album %1").arg(it.key()), error))
            return false;
    }
    // Nothing is created on the device here: the rule is queued for LibraryExtras::write. Every
    // successful demo fill therefore leaves extras non-empty.
    const DemoContent::SmartRule smart = demo.smartPlaylist();
    extras->addSmartPlaylist(smart.playlist, smart.genre);
    return true;
}

// Takes the suffix in lower case and without the dot, since the lookup is exact. Returns 0 for a
// suffix that isn't in the table, which includes pictures: fillFiles picks those out first.
int mediaTypeForFile(const QString& suffix)
{
    static const QHash<QString, int> types = {
        {"mp3", Music},     {"m4a", Music},    {"aac", Music}, {"wav", Music}, {"aif", Music}, {"aiff", Music},
        {"m4b", AudioBook}, {"m4r", Ringtone}, {"mp4", Movie}, {"m4v", Movie}, {"mov", Movie},
    };
    return types.value(suffix, 0);
}

// Imports the files in the order given and stops at the first that is missing, has an unsupported
// suffix or is refused. The commit comes once, after the last file, and main clears the folder if
// this returns false.
bool fillFiles(DeviceFiller& filler, const QStringList& files, QString* error)
{
    IIPod* device = filler.device();
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isFile()) {
            *error = QStringLiteral("%1 is not a file").arg(file);
            return false;
        }
        const QString suffix = info.suffix().toLower();
        // The layer takes a byte path, so the name is made absolute and encoded the way the file
        // system expects.
        const QByteArray path = QFile::encodeName(info.absoluteFilePath());
        int rc = 0;
        // Pictures are tested first because they need another call than media. The next branch
        // declares the type in its condition, so a type of 0 falls through to the error.
        if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("png"))
            rc = device->addPhotoToAlbum(path.constData(), nullptr, nullptr);
        else if (const int type = mediaTypeForFile(suffix))
            rc = device->importFile(path.constData(), type, nullptr, nullptr);
        else {
            *error = QStringLiteral("%1: no kind of device item takes .%2 files").arg(file, suffix);
            return false;
        }
        if (!filler.check(rc, file, error))
            return false;
    }
    return filler.check(device->commitChanges(), QStringLiteral("writing the device"), error);
}

// The demo's pictures and movie go into the conversations; the first picture is a contact photo.
bool fillPhoneData(const QString& folder, const DemoContent& demo, QString* error)
{
    // Collects file paths, not the media itself, so the generated files must still exist when the
    // databases are written. Photos and camera pictures share one list in the demo's order, and
    // the first movie wins if there are several.
    vdevice::PhoneContent content;
    content.mailHandles = true;
    for (const DemoContent::Item& item : demo.items()) {
        if (item.kind == DemoContent::Kind::Photo || item.kind == DemoContent::Kind::CameraPicture)
            content.pictures << item.file;
        else if (item.kind == DemoContent::Kind::Movie && content.video.isEmpty())
            content.video = item.file;
    }
    if (!content.pictures.isEmpty()) {
        // A picture that can't be opened is no error here: the contact photo is then just not set.
        QFile picture(content.pictures.first());
        if (picture.open(QIODevice::ReadOnly))
            content.photo = picture.readAll();
    }
    return vdevice::writePhoneDatabases(folder, content, nullptr, error);
}

// Returns the exit code 1, so main can report and leave in one statement.
int failWith(const QString& text)
{
    std::fprintf(stderr, "harborline-mkdevice: %s\n", qPrintable(text));
    return 1;
}

}  // namespace

// Checks the whole command line first, then generates the demo media, creates the device folder,
// fills it and adds what has to be written after closing. The folder's path is printed to stdout
// on success and messages go to stderr, so a script can read the path from the output.
int main(int argc, char** argv)
{
    // The tool never shows a window; text on generated pictures still needs fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is constructed, so the variable has to be
    // set before it.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("harborline-mkdevice"));
    av_log_set_level(AV_LOG_ERROR);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes a virtual device folder and fills it."));
    parser.addHelpOption();
    const QCommandLineOption modelOption(
        QStringLiteral("model"),
        QStringLiteral("video, nano2g, classic, touch, iphone, shuffle1g, shuffle2g or unknown."),
        QStringLiteral("MODEL"), QStringLiteral("classic"));
    const QCommandLineOption nameOption(
        QStringLiteral("name"), QStringLiteral("Device name (default: the folder's name)."), QStringLiteral("N"));
    const QCommandLineOption serialOption(QStringLiteral("serial"), QStringLiteral("Serial number."),
                                          QStringLiteral("S"));
    const QCommandLineOption noGuidOption(QStringLiteral("no-guid"),
                                          QStringLiteral("Leave the FirewireGuid out of SysInfo."));
    const QCommandLineOption capacityOption(
        QStringLiteral("capacity"),
        QStringLiteral("Capacity the device reports, e.g. 8G or 512M (default: its model's)."), QStringLiteral("SIZE"));
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Fill with generated demo media."));
    const QCommandLineOption filesOption(QStringLiteral("files"),
                                         QStringLiteral("Fill with the files given after FOLDER."));
    parser.addOptions({modelOption, nameOption, serialOption, noGuidOption, capacityOption, demoOption, filesOption});
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("The device folder (new or empty)."));
    parser.addPositionalArgument(QStringLiteral("FILES"), QStringLiteral("With --files: media to put on it."),
                                 QStringLiteral("[F...]"));
    // Ends the program itself on --help and on an unknown option, so the code below sees
    // well-formed options.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return failWith(QStringLiteral("no device folder given (see --help)"));
    // The absolute path also drops a trailing slash, so that the last part can serve as the device
    // name: "out/mine/" gives "mine".
    const QString folder = QDir(args.first()).absolutePath();
    const QStringList files = args.mid(1);
    // These three checks come before anything is written, so a wrong combination of options leaves
    // the disk untouched.
    if (!files.isEmpty() && !parser.isSet(filesOption))
        return failWith(QStringLiteral("files after the folder need --files"));
    if (parser.isSet(filesOption) && files.isEmpty())
        return failWith(QStringLiteral("--files needs at least one file"));
    if (parser.isSet(filesOption) && parser.isSet(demoOption))
        return failWith(QStringLiteral("--demo and --files exclude each other"));

    vdevice::Options options;
    if (!vdevice::modelFromName(parser.value(modelOption), &options.model))
        return failWith(QStringLiteral("unknown model \"%1\"").arg(parser.value(modelOption)));
    // Two devices made without a name must still be told apart in the tree.
    if (parser.isSet(nameOption))
        options.name = parser.value(nameOption);
    else if (!QFileInfo(folder).fileName().isEmpty())
        options.name = QFileInfo(folder).fileName();
    options.serial = parser.value(serialOption);
    options.firewireGuid = !parser.isSet(noGuidOption);
    // Without the option, capacityBytes keeps the value that Options gives it. A parsed result of
    // zero or less counts as invalid input.
    if (parser.isSet(capacityOption)) {
        options.capacityBytes = vdevice::parseCapacity(parser.value(capacityOption));
        if (options.capacityBytes <= 0)
            return failWith(QStringLiteral("\"%1\" is no capacity: give a size of at least 1M, such as 8G or 512M")
                                .arg(parser.value(capacityOption)));
    }

    // Media is made before the device, so a generation failure leaves no folder behind.
    QTemporaryDir staging;
    // The demo's items point at files in the staging folder, which is deleted when main returns.
    // It has to stay in this outer scope because fillPhoneData reads the files after the filler is
    // gone.
    DemoContent demo;
    QString error;
    if (parser.isSet(demoOption)) {
        if (!staging.isValid())
            return failWith(QStringLiteral("cannot create a staging folder"));
        if (!demo.generate(staging.path(), &error))
            return failWith(QStringLiteral("cannot generate the demo media: %1").arg(error));
    }

    // Has to be noted before createSkeleton, since the folder exists afterwards in either case and
    // the clearing below needs to know the difference.
    const bool folderExisted = QFileInfo::exists(folder);
    // A failure here returns directly and skips the clearing at the end, which relies on the
    // folder having been new or empty.
    if (!vdevice::createSkeleton(folder, options, &error))
        return failWith(error);
    if (!parser.isSet(demoOption) && !parser.isSet(filesOption)) {
        std::printf("%s\n", qPrintable(folder));
        return 0;
    }

    LibraryExtras extras;
    bool filled = false;
    {
        // The inner scope ends the filler's life before extras.write opens the same device folder.
        // Keep that order: the extras are meant for a closed device.
        DeviceFiller filler(folder);
        if (filler.open(kReadyTimeoutMs, &error))
            filled =
                parser.isSet(demoOption) ? fillDemo(filler, demo, &extras, &error) : fillFiles(filler, files, &error);
        // Reached whether or not opening or filling worked, as the failures above only leave
        // filled false.
        filler.close();
    }
    // With --files nothing is queued, so the second database write is skipped.
    if (filled && !extras.isEmpty())
        filled = extras.write(folder, &error);
    // Only an iPhone keeps SMS, contacts and calls.
    if (filled && options.model == vdevice::Model::IPhone && parser.isSet(demoOption))
        filled = fillPhoneData(folder, demo, &error);
    if (!filled) {
        // A half-filled device would pass for a finished one. The folder was new or empty.
        QDir dir(folder);
        // A folder that was there before is emptied but kept, including hidden entries. A link to
        // a directory is removed as a link, because removeRecursively would delete the contents of
        // its target.
        if (folderExisted) {
            for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                entry.isDir() && !entry.isSymLink() ? void(QDir(entry.filePath()).removeRecursively())
                                                    : void(QFile::remove(entry.filePath()));
        } else {
            // The folder was created by this run, so it goes as a whole.
            dir.removeRecursively();
        }
        return failWith(error);
    }
    std::printf("%s\n", qPrintable(folder));
    return 0;
}
