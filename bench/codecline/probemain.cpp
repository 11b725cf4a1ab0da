// Probes many generated files with the engine (record and thumbnail) against
// FFmpeg's libraries doing the same in this process (open, find the streams,
// decode the first picture and scale it), one file after the other.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "libavreference.h"
#include "mediagen.h"
#include "qffpreviewwrapper.h"

namespace {

// Every fourth file a short video, the rest tones of the usual kinds.
bool makeFiles(const QString& folder, int count, QStringList* files)
{
    const QStringList tones = {"mp3", "m4a", "wav", "flac"};
    QString error;
    for (int i = 0; i < count; ++i) {
        const bool video = i % 4 == 0;
        // The index is padded to four digits and also picks the type: 4 gives file-0004.mp4 and 5
        // gives file-0005.m4a.
        const QString path = QDir(folder).filePath(
            QStringLiteral("file-%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(video ? "mp4" : tones.at(i % 4)));
        // Adding i gives each tone file a different value, so the tones are not copies of one
        // another.
        const bool ok = video ? mediagen::writeVideo(path, 1000, QSize(320, 240), 25, {}, &error)
                              : mediagen::writeTone(path, 1500, 220 + i, {}, &error);
        if (!ok) {
            std::printf("cannot make %s: %s\n", qPrintable(path), qPrintable(error));
            return false;
        }
        *files << path;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"files", "Number of files.", "N", "200"});
    parser.addOption({"folder", "Where the files are made (default: a temporary folder).", "DIR"});
    parser.process(app);
    // At least one file, because the count divides the totals in the report.
    const int count = std::max(1, parser.value("files").toInt());
    // Removed with its contents when main returns. Files made in a folder given by --folder stay.
    QTemporaryDir temp;
    const QString folder = parser.isSet("folder") ? parser.value("folder") : temp.path();
    QDir().mkpath(folder);

    QStringList files;
    std::printf("making %d files...\n", count);
    if (!makeFiles(folder, count, &files))
        return 1;

    // Started only after all files exist, so making them is not timed.
    QElapsedTimer timer;
    timer.start();
    int thumbnails = 0;
    for (const QString& file : files) {
        AVFileMediaInfo info;
        QImage picture;
        bool valid = false;
        // The return value and valid are separate: a failed probe ends the benchmark, while a file
        // without a valid thumbnail is merely left out of the thumbnail count.
        if (!QFFPreviewWrapper::GetFileInfoAndThumbnail(file, &info, QSize(160, 120), picture, valid)) {
            std::printf("the engine could not probe %s\n", qPrintable(file));
            return 1;
        }
        thumbnails += valid ? 1 : 0;
    }
    const double engine = double(timer.nsecsElapsed()) / 1e6;
    // A second pass over the same files without thumbnails. Its difference from the first hints at
    // what the pictures cost, though the files have already been read once by then.
    timer.restart();
    for (const QString& file : files) {
        AVFileMediaInfo info;
        QFFPreviewWrapper::GetFileInfo(file, &info);
    }
    const double recordOnly = double(timer.nsecsElapsed()) / 1e6;
    std::printf("engine:  %d files in %.0f ms with %d thumbnails (%.2f ms a file), %.0f ms for the records alone\n",
                count, engine, thumbnails, engine / count, recordOnly);

    // Same files and same box as the engine's first pass, turned from seconds into milliseconds.
    // The failure value -1 becomes -1000 and is still caught by the test below.
    const double reference = libavreference::probeSeconds(files, QSize(160, 120)) * 1000;
    if (reference < 0)
        return 1;
    std::printf("libav:   %d files in %.0f ms (%.2f ms a file, open, streams, first picture scaled)\n", count,
                reference, reference / count);
    // Compares the pass with thumbnails, not the records alone: 300 ms against 200 ms prints 1.50,
    // and a value above 1 means the engine took longer.
    std::printf("engine over libav: %.2f\n", engine / reference);
    return 0;
}
