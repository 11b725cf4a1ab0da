/*
 * Writes the files of a demo device into a staging folder and keeps a list saying what each one
 * is, with its tags and playlists. A run of generate() empties the list, then works through songs,
 * podcasts, a book, a ringtone, a memo, two videos and pictures, writing each file before its
 * entry joins the list. Sound goes through addTone(), which relies on the folder and error pointer
 * that generate() stores first; videos and pictures call mediagen directly. The first failed write
 * ends the run and leaves the earlier files and entries in place. userPlaylists() and
 * smartPlaylist() return fixed answers and need no run.
 */
#include "democontent.h"

#include <QDir>
#include <QPainter>

namespace {

// generate() and userPlaylists() share these constants, so the names on the items match the
// playlists offered.
const QString kEvening = QStringLiteral("Evening Mix");
const QString kRoadTrip = QStringLiteral("Road Trip");

// One row of the album table in generate(). Track numbers come from the order of the titles, so
// reordering them renumbers the album and changes which file name, length, pitch and playlists a
// title gets.
struct AlbumPlan
{
    const char* album;
    const char* artist;
    const char* genre;
    int year;
    QColor color;
    QStringList titles;
};

// Paints rings in a lighter shade of the album colour, with the album name in white across the
// lower part. The text needs a QGuiApplication, so one has to exist before generate() runs.
QImage coverArt(const QColor& color, const QString& album)
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color.lighter(160), 12));
    // Radii run 40, 90, 140, 190, 240, 290 around the centre. The first three fit inside the
    // image, 190 shows only towards the corners, which lie about 212 pixels out, and the larger
    // ones fall outside.
    for (int r = 40; r < 300; r += 50)
        painter.drawEllipse(QPoint(150, 150), r, r);
    QFont font = painter.font();
    font.setPixelSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(10, 200, 280, 90), Qt::AlignCenter | Qt::TextWordWrap, album);
    return image;
}

}  // namespace

QStringList DemoContent::userPlaylists() const
{
    return {kEvening, kRoadTrip};
}

// The genre has to equal the genre text of an album in generate() for the list to have members;
// "Jazz" picks the four songs of "Harbour Lights".
DemoContent::SmartRule DemoContent::smartPlaylist() const
{
    return {QStringLiteral("Jazz Favourites"), QStringLiteral("Jazz")};
}

// Appends the item only after its file is written, so a caller may fill further fields through
// m_items.last() right after a true return. On failure the list is unchanged and the reason is in
// the string given to generate().
bool DemoContent::addTone(Kind kind, const QString& name, int seconds, int frequency, const mediagen::Tags& tags,
                          QStringList playlists)
{
    // The initialisers follow the field order of Item: after the playlists come photo album, show,
    // season and episode, left empty or zero here.
    Item item {kind, QDir(m_staging).filePath(name), tags, std::move(playlists), {}, {}, 0, 0};
    if (!mediagen::writeTone(item.file, seconds * 1000, frequency, tags, m_error))
        return false;
    m_items << item;
    return true;
}

bool DemoContent::generate(const QString& stagingFolder, QString* error)
{
    // addTone() reads these two members, so they are set before the first tone.
    m_staging = stagingFolder;
    m_error = error;
    m_items.clear();
    // Without an MP3 encoder every song becomes an .m4a file.
    const QString songSuffix = mediagen::hasMp3Encoder() ? QStringLiteral("mp3") : QStringLiteral("m4a");

    const QList<AlbumPlan> albums = {
        {"Harbour Lights",
         "The Tidewater Trio",
         "Jazz",
         2019,
         QColor(30, 70, 140),
         {"Slack Water", "Lantern Row", "Night Ferry", "Breakwater Blues"}},
        {"Northern Ferry",
         "Mara Kestrel",
         "Folk",
         2021,
         QColor(40, 120, 70),
         {"Gulls at Dawn", "The Long Crossing", "Salt in the Rigging"}},
        {"Signal Flags",
         "Pier Nine",
         "Electronic",
         2023,
         QColor(200, 110, 30),
         {"Semaphore", "Tide Tables", "Harbour Master"}},
    };
    // Counts songs across the albums, from 0 to 9, and sets name, length, pitch and playlists.
    // Number 4, for example, becomes song05 with 16 seconds at 380 Hz, in Evening Mix only.
    int songNumber = 0;
    for (int a = 0; a < albums.size(); ++a) {
        const AlbumPlan& plan = albums.at(a);
        const QImage cover = coverArt(plan.color, QString::fromUtf8(plan.album));
        for (int t = 0; t < plan.titles.size(); ++t) {
            mediagen::Tags tags;
            tags.title = plan.titles.at(t);
            tags.artist = QString::fromUtf8(plan.artist);
            tags.album = QString::fromUtf8(plan.album);
            tags.genre = QString::fromUtf8(plan.genre);
            tags.year = plan.year;
            tags.track = t + 1;
            tags.cover = cover;
            QStringList playlists;
            // Even numbers go into Evening Mix and multiples of three into Road Trip, so 0 and 6
            // are in both while 1, 5 and 7 are in neither.
            if (songNumber % 2 == 0)
                playlists << kEvening;
            if (songNumber % 3 == 0)
                playlists << kRoadTrip;
            // albums alternate MP3 and AAC so both kinds of file are on the device
            const QString suffix = a % 2 == 0 ? songSuffix : QStringLiteral("m4a");
            const QString name = QStringLiteral("song%1.%2").arg(songNumber + 1, 2, 10, QLatin1Char('0')).arg(suffix);
            if (!addTone(Kind::Song, name, 12 + songNumber, 220 + 40 * songNumber, tags, playlists))
                return false;
            ++songNumber;
        }
    }

    for (int e = 1; e <= 2; ++e) {
        mediagen::Tags tags;
        tags.title = QStringLiteral("Episode %1: %2").arg(e).arg(e == 1 ? "Knots" : "Tides");
        tags.artist = QStringLiteral("Harbour Radio");
        tags.album = QStringLiteral("Dockside Weekly");
        tags.genre = QStringLiteral("Podcast");
        tags.year = 2024;
        tags.comment = QStringLiteral("A weekly walk along the docks.");
        if (!addTone(Kind::Podcast, QStringLiteral("podcast%1.m4a").arg(e), 15, 330 + 50 * e, tags,
                     e == 1 ? QStringList {kRoadTrip} : QStringList {}))
            return false;
        // addTone() takes no show or episode number, so they are added to the item it has just
        // appended; the season stays 0.
        m_items.last().show = tags.album;
        m_items.last().episode = e;
    }

    {
        mediagen::Tags tags;
        tags.title = QStringLiteral("The Lighthouse Keeper");
        tags.artist = QStringLiteral("Edda Marsh");
        tags.album = QStringLiteral("The Lighthouse Keeper");
        tags.genre = QStringLiteral("Audiobook");
        tags.year = 2018;
        tags.cover = coverArt(QColor(90, 40, 110), tags.title);
        if (!addTone(Kind::Book, QStringLiteral("book.m4b"), 20, 262, tags))
            return false;
    }
    {
        mediagen::Tags tags;
        tags.title = QStringLiteral("Foghorn");
        tags.artist = QStringLiteral("Harborline");
        if (!addTone(Kind::Ringtone, QStringLiteral("foghorn.m4r"), 5, 110, tags))
            return false;
    }
    {
        mediagen::Tags tags;
        tags.title = QStringLiteral("Voice Memo");
        if (!addTone(Kind::VoiceMemo, QStringLiteral("20240312 093000.wav"), 4, 300, tags))
            return false;
    }

    {
        mediagen::Tags tags;
        tags.title = QStringLiteral("Harbour at Dusk");
        tags.artist = QStringLiteral("Harborline Films");
        tags.genre = QStringLiteral("Documentary");
        tags.year = 2022;
        Item movie {Kind::Movie, QDir(m_staging).filePath(QStringLiteral("movie.m4v")), tags, {}, {}, {}, 0, 0};
        if (!mediagen::writeVideo(movie.file, 8000, QSize(320, 240), 15, tags, error))
            return false;
        m_items << movie;
    }
    {
        mediagen::Tags tags;
        tags.title = QStringLiteral("The Storm Bell");
        tags.artist = QStringLiteral("Coastguard Stories");
        tags.album = QStringLiteral("Coastguard Stories, Season 1");
        tags.genre = QStringLiteral("Drama");
        tags.year = 2020;
        Item show {Kind::TvShow,
                   QDir(m_staging).filePath(QStringLiteral("episode.m4v")),
                   tags,
                   {},
                   {},
                   QStringLiteral("Coastguard Stories"),
                   1,
                   1};
        if (!mediagen::writeVideo(show.file, 6000, QSize(320, 240), 15, tags, error))
            return false;
        m_items << show;
    }

    const QList<QPair<QString, QColor>> pictures = {
        {QStringLiteral("North Pier"), QColor(60, 110, 170)}, {QStringLiteral("Fish Market"), QColor(180, 80, 60)},
        {QStringLiteral("Old Crane"), QColor(90, 90, 90)},    {QStringLiteral("Lighthouse"), QColor(220, 200, 80)},
        {QStringLiteral("Low Tide"), QColor(70, 150, 130)},
    };
    for (int i = 0; i < pictures.size(); ++i) {
        Item photo {Kind::Photo,
                    QDir(m_staging).filePath(QStringLiteral("photo%1.jpg").arg(i + 1)),
                    {},
                    {},
                    QStringLiteral("Harbour Walk"),
                    {},
                    0,
                    0};
        // The same name serves as the photo's title and as the text drawn into the picture.
        photo.tags.title = pictures.at(i).first;
        if (!mediagen::writePicture(photo.file, QSize(640, 480), pictures.at(i).second, pictures.at(i).first, error))
            return false;
        m_items << photo;
    }
    for (int i = 0; i < 3; ++i) {
        Item shot {Kind::CameraPicture,
                   QDir(m_staging).filePath(QStringLiteral("IMG_%1.JPG").arg(i + 1, 4, 10, QLatin1Char('0'))),
                   {},
                   {},
                   {},
                   {},
                   0,
                   0};
        // Hues of 40, 140 and 240 degrees make the three shots easy to tell apart.
        if (!mediagen::writePicture(shot.file, QSize(640, 480), QColor::fromHsv(40 + 100 * i, 140, 200),
                                    QStringLiteral("Camera %1").arg(i + 1), error))
            return false;
        m_items << shot;
    }
    return true;
}
