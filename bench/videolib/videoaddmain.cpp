// Adds a folder of short generated clips to the video list as the converter
// page does (progress dialog, probing worker, one insertion) and compares
// the files per second with FFmpeg's libraries probing the same files one
// after another in this process: open, find the streams, decode the first
// picture and scale it to the list's 160 x 120 thumbnail.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ffvideomodel.h"
#include "libavreference.h"
#include "mediagen.h"
#include "presetrymodel.h"

namespace {

// Copies of a few generated clips under names of their own.
bool makeClips(const QString& folder, int originals, int files)
{
    QString error;
    QStringList made;
    for (int i = 0; i < originals; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("src-%1.mp4").arg(i));
        if (!mediagen::writeVideo(path, 1000 + 40 * i, QSize(160, 120), 25, {}, &error)) {
            std::printf("cannot make %s: %s\n", qPrintable(path), qPrintable(error));
            return false;
        }
        made << path;
    }
    QDir(folder).mkdir(QStringLiteral("clips"));
    for (int i = 0; i < files; ++i) {
        const QString to = QDir(folder).filePath(QStringLiteral("clips/clip-%1.mp4").arg(i, 4, 10, QLatin1Char('0')));
        if (!QFile::copy(made.at(i % made.size()), to))
            return false;
    }
    return true;
}

double addFolderSeconds(const QString& folder, PresetryModel& profiles, int expected)
{
    FfVideoModel model;
    model.setProfileModel(&profiles);
    QSignalSpy appended(&model, &FfVideoModel::filesAppended);
    QElapsedTimer clock;
    clock.start();
    model.loadFolder(folder, false, profiles.defaultVideoIndex(), nullptr);
    if (!appended.wait(600000) || model.rowCount() != expected) {
        std::printf("the add gave %d rows, expected %d\n", model.rowCount(), expected);
        return -1;
    }
    return clock.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption filesOption("files", "clips in the folder", "N", "500");
    const QCommandLineOption runsOption("runs", "runs of each side", "N", "3");
    parser.addOptions({filesOption, runsOption});
    parser.process(app);
    const int count = std::max(1, parser.value(filesOption).toInt());
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QTemporaryDir dir;
    PresetryModel profiles;
    if (!dir.isValid() || !makeClips(dir.path(), 25, count)
        || !profiles.loadProfileFromDB(QString(), 1, QString(), dir.filePath("u.xml"), dir.filePath("r.xml")))
        return 1;
    const QString folder = dir.filePath("clips");
    std::vector<double> add;
    std::vector<double> probe;
    // Taking turns, so that both sides see the same load.
    for (int run = 0; run < runs; ++run) {
        const double a = addFolderSeconds(folder, profiles, count);
        QStringList files;
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
            files << QDir(folder).filePath(name);
        const double p = libavreference::probeSeconds(files, QSize(160, 120));
        if (a < 0 || p < 0)
            return 1;
        add.push_back(a);
        probe.push_back(p);
        std::printf("run %d: add %.2f s (%.0f files/s), libav %.2f s (%.0f files/s)\n", run + 1, a, count / a, p,
                    count / p);
    }
    std::sort(add.begin(), add.end());
    std::sort(probe.begin(), probe.end());
    const double a = add[add.size() / 2];
    const double p = probe[probe.size() / 2];
    std::printf("median: add %.0f files/s, libav one after another %.0f files/s, ratio %.2f\n", count / a, count / p,
                p / a);
    return 0;
}
