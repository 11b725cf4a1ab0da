// harborline-mkdisc: makes DVD-Video and Blu-ray folders for tests and demos.
//   harborline-mkdisc dvd FOLDER      FOLDER/VIDEO_TS, authored by dvdauthor
//   harborline-mkdisc bluray FOLDER   FOLDER/BDMV, read by libbluray

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

#include "blurayfolder.h"
#include "dvdfolder.h"

// Exits with 0 on success, 1 when the folder cannot be made and 2 on wrong arguments.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("harborline-mkdisc"));
    // Keeps FFmpeg's informational messages off stderr, leaving room for real errors.
    av_log_set_level(AV_LOG_ERROR);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes a small DVD-Video (VIDEO_TS) or Blu-ray (BDMV) folder."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("kind"), QStringLiteral("dvd or bluray"));
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("the folder to make it in (made when missing)"));
    // Handles --help and unknown options itself and ends the program for them.
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    // showHelp exits the process, so the code below can count on two arguments and a known kind.
    if (arguments.size() != 2
        || (arguments.at(0) != QLatin1String("dvd") && arguments.at(0) != QLatin1String("bluray")))
        parser.showHelp(2);
    const QString folder = QDir(arguments.at(1)).absolutePath();
    // mkpath also succeeds when the folder exists. DvdFolder::make refuses a missing root, so this
    // comes first.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "harborline-mkdisc: cannot make %s\n", qPrintable(folder));
        return 1;
    }
    QString error;
    const bool made = arguments.at(0) == QLatin1String("dvd")
        ? DvdFolder::make(folder, DvdFolder::standard(), &error)
        : BluRayFolder::make(folder, BluRayFolder::standard(), &error);
    if (!made) {
        std::fprintf(stderr, "harborline-mkdisc: %s\n", qPrintable(error));
        return 1;
    }
    // Standard output carries just the absolute path, so a script can capture it; errors go to
    // stderr.
    std::printf("%s\n", qPrintable(folder));
    return 0;
}
