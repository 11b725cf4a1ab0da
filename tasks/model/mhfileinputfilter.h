#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The file suffixes the import accepts, in six groups one after the other,
// each ended by a null entry: video, audio, image, books, ringtone, contacts.
// Lower case, leading dot. Repeated entries are part of the table and show up
// in every list and dialog filter built from it.
constexpr int SupportedFileExtensionCount = 80;
extern const char* const supportedFileExtensions[SupportedFileExtensionCount];

// Which PC files a device can take at all, by file-name suffix: the filter
// text of the import's open-file dialog and the subset of a file list that a
// device accepts. Filled once on construction; callers make one for a call or
// two and delete it.
class MhFileInputFilter : public QObject
{
    Q_OBJECT

public:
    // The groups a device takes, in the order used everywhere.
    enum FileCategory {
        AudioFiles = 0,                         // audio
        AudioImageFiles = 1,                    // audio, image
        VideoAudioImageFiles = 2,               // video, audio, image
        VideoAudioBooksImageFiles = 3,          // video, audio, books, image
        VideoAudioRingtoneImageFiles = 4,       // video, audio, ringtone, image
        VideoAudioRingtoneBooksImageFiles = 5,  // video, audio, ringtone, books, image
        BooksFiles = 6                          // books
    };

    explicit MhFileInputFilter(QObject* parent = nullptr);
    ~MhFileInputFilter() override;

    // By model code, then narrowed by the product variant.
    FileCategory fileCategory(int modelCode) const;

    // ";;"-joined open-dialog filter text; empty for an unknown category.
    QString filterStringForCategory(FileCategory category) const;
    // The dialog filter for a device. The suffix groups depend on the model
    // and the product only; a custom-playlist target takes the same files.
    QString filterStringForDevice(int modelCode, bool customPlaylist = false) const;
    // The one dialog entry that fits a tree node kind; empty for other kinds.
    QString singleFilterString(int kind) const;

    QStringList extensionsForCategory(FileCategory category) const;
    // True when the path ends with one of the suffixes, ignoring case.
    bool matchesAnySuffix(const QStringList& suffixes, const QString& path) const;

    // The paths, in input order, that a device of the model code accepts: by
    // the suffixes of the table, and for a device that takes sound or video
    // also a file of another suffix in which the installed FFmpeg finds sound
    // or moving pictures (".oga", ".opus", ".ogv"). A custom playlist as
    // target takes what its device takes.
    QStringList filterFiles(const QStringList& files, int modelCode, bool customPlaylist = false) const;
    // The paths that name contact files (".csv", ".vcf").
    QStringList filterContactFiles(const QStringList& files) const;

private:
    enum Group {
        VideoGroup,
        AudioGroup,
        ImageGroup,
        BooksGroup,
        RingtoneGroup,
        ContactsGroup
    };

    void buildExtensionLists();
    static bool isReadableMedia(const QString& path);
    static QList<Group> groupsOf(FileCategory category);
    static QStringList groupExtensions(Group group);
    QString groupEntry(Group group) const;
    const QString& groupFilter(Group group) const;
    const QStringList& groupList(Group group) const;

    QString videoFilter;
    QString audioFilter;
    QString imageFilter;
    QString booksFilter;
    QString ringtoneFilter;
    QStringList videoExtensions;
    QStringList audioExtensions;
    QStringList imageExtensions;
    QStringList booksExtensions;
    QStringList ringtoneExtensions;
};
