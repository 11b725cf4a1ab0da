/*
 * Turns a CUE sheet into an EngineCueSheet: the text is checked, parsed by libcue under a lock,
 * and copied out track by track. Tracks whose end the sheet leaves open are remembered in a
 * parallel list and get their length afterwards from a probe of the audio file. A failure leaves
 * its reason in the sheet's error, and read() then removes the tracks gathered so far.
 */
#include "cuesheetreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>

#include <libcue.h>

#include <algorithm>
#include <memory>

#include "codeclinerecords.h"
#include "enginecuesheet.h"
#include "enginefacts.h"

namespace {

// CUE times count 75 frames to the second, so a start of 150 frames is 2 seconds.
constexpr double kFramesPerSecond = 75.0;
// Far beyond any real sheet; keeps a stray large file from being parsed.
constexpr qint64 kMaxSheetBytes = 1 << 20;

// The texts are QFFCUEInfoWrapper's, translated under its name.
QString tr(const char* text)
{
    return QCoreApplication::translate("QFFCUEInfoWrapper", text);
}

// libcue's parser keeps its state in globals.
QMutex& parserMutex()
{
    // Created on first use, which C++ makes happen once even with several threads.
    static QMutex mutex;
    return mutex;
}

struct CdDeleter
{
    void operator()(Cd* cd) const { cd_delete(cd); }
};

// Sheets come in UTF-8 or in a Windows code page; Latin-1 keeps the latter readable.
QString decodeText(const char* text)
{
    if (!text)
        return {};
    const QByteArray bytes(text);
    // Stateless makes a sequence cut off at the end of the text count as an error too, instead of
    // being held back for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : decoded;
}

// The file the sheet names, kept inside the sheet's folder. Sheets written on
// another machine often carry its absolute paths, so those and names that
// climb out keep only their file name. Empty when nothing names a file.
QString pathInsideFolder(const QString& folder, QString name)
{
    // "C:\Music\a.wav" loses its drive, is still absolute and ends as "a.wav"; "../x/a.wav" climbs
    // out and also ends as "a.wav"; "disc1/a.wav" stays as it is.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool hasDrive = name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter();
    if (hasDrive)
        name = name.mid(2);
    QString relative;
    if (!hasDrive && !name.startsWith(QLatin1Char('/')))
        relative = QDir::cleanPath(name);
    if (relative.isEmpty() || relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")))
        relative = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    // What is left can still be a folder and not a file: "x/.." cleans to ".", and a bare ".."
    // survives the step above.
    if (relative.isEmpty() || relative == QLatin1String(".") || relative == QLatin1String(".."))
        return {};
    return folder + QLatin1Char('/') + relative;
}

double probedDuration(const QString& path)
{
    auto info = std::make_unique<AVFileMediaInfo>();
    // A file that cannot be probed counts as 0 seconds long, which does not fail the sheet.
    return enginefacts::probe(path, info.get(), nullptr) ? info->duration : 0;
}

bool readSheet(const QString& cuePath, EngineCueSheet* sheet)
{
    const QString name = QFileInfo(cuePath).fileName();
    QFile file(cuePath);
    if (!file.open(QIODevice::ReadOnly)) {
        sheet->error = tr("The CUE sheet \"%1\" cannot be opened.").arg(name);
        return false;
    }
    if (file.size() > kMaxSheetBytes) {
        sheet->error = tr("The CUE sheet \"%1\" is too large.").arg(name);
        return false;
    }
    QByteArray text = file.readAll();
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // The parser takes a C string and would stop at the first zero byte, silently dropping the
    // tracks behind it. Text in UTF-16 normally ends here as well.
    if (text.contains('\0')) {
        sheet->error = tr("\"%1\" is not a readable CUE sheet.").arg(name);
        return false;
    }

    const QString folder = QFileInfo(cuePath).absolutePath();
    // One entry for each entry of sheet->tracks, at the same index; the two must be appended to
    // together.
    QList<bool> openEnded;
    {
        // Held to the end of the block. The Cd is declared after it and so is freed while the lock
        // is still held.
        QMutexLocker lock(&parserMutex());
        std::unique_ptr<Cd, CdDeleter> cd(cue_parse_string(text.constData()));
        if (!cd) {
            sheet->error = tr("\"%1\" is not a readable CUE sheet.").arg(name);
            return false;
        }
        sheet->title = decodeText(cdtext_get(PTI_TITLE, cd_get_cdtext(cd.get())));
        sheet->performer = decodeText(cdtext_get(PTI_PERFORMER, cd_get_cdtext(cd.get())));
        const int count = cd_get_ntrack(cd.get());
        for (int number = 1; number <= count; ++number) {
            const ::Track* raw = cd_get_track(cd.get(), number);
            if (!raw)
                continue;
            EngineCueSheet::Track track;
            const char* fileName = track_get_filename(raw);
            track.path = pathInsideFolder(folder, decodeText(fileName));
            const long start = track_get_start(raw);
            // A track without a usable file or start stays in the list, marked, so the tracks
            // after it keep their places.
            track.refused = track.path.isEmpty() || start < 0;
            track.start = std::max(0L, start) / kFramesPerSecond;
            const long length = track_get_length(raw);
            const ::Track* next = number < count ? cd_get_track(cd.get(), number + 1) : nullptr;
            const char* nextName = next ? track_get_filename(next) : nullptr;
            const bool nextInSameFile = fileName && nextName && qstrcmp(fileName, nextName) == 0;
            // A negative length is normal for the last track of a file, whose end the sheet does
            // not give. With the next track in the same file it means the starts run backwards, as
            // with 3000 followed by 1500.
            if (length < 0 && nextInSameFile) {
                sheet->error = tr("Track %1 of the CUE sheet \"%2\" starts after the track that follows it.")
                                   .arg(number)
                                   .arg(name);
                return false;
            }
            // An open end is stored as 0 until the probe below fills it in.
            track.length = std::max(0L, length) / kFramesPerSecond;
            Cdtext* cdtext = track_get_cdtext(raw);
            track.title = decodeText(cdtext_get(PTI_TITLE, cdtext));
            track.performer = decodeText(cdtext_get(PTI_PERFORMER, cdtext));
            sheet->tracks.append(track);
            openEnded.append(length < 0);
        }
    }
    if (sheet->tracks.isEmpty()) {
        sheet->error = tr("The CUE sheet \"%1\" holds no track.").arg(name);
        return false;
    }

    // The last track of each file runs to the end of its audio; probed outside
    // the parser's lock because probes are slow.
    QHash<QString, double> durations;
    for (int i = 0; i < sheet->tracks.size(); ++i) {
        EngineCueSheet::Track& track = sheet->tracks[i];
        if (!openEnded.at(i) || track.refused)
            continue;
        // Each file is probed once, even if several tracks need it; a failed probe is remembered
        // as 0.
        if (!durations.contains(track.path))
            durations.insert(track.path, probedDuration(track.path));
        // A start of 180 in a file of 240 seconds leaves 60; a start beyond the end leaves 0.
        track.length = std::max(0.0, durations.value(track.path) - track.start);
    }
    return true;
}

}  // namespace

void CueSheetReader::read(const QString& cuePath, EngineCueSheet* sheet)
{
    *sheet = EngineCueSheet();
    // The error stays, and so do a title and performer already read.
    if (!readSheet(cuePath, sheet))
        sheet->tracks.clear();
}
