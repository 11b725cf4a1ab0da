/*
 * Checks that the media engine and its libraries are loaded by the first probe of a source, not by
 * creating the objects that use it, and that without a usable engine the features fail with a
 * clear reason. The first test compares the libraries mapped into this process before and after
 * eight concurrent probes. The second builds a private tree with a broken engine, adds a valid
 * sound file and cue sheet, and runs the copied program there with --probe. The child prints one
 * line per group of features, and the parent compares the whole output.
 */
#include <QtConcurrent>
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include "codecline.h"
#include "codeclinememorysource.h"
#include "fffileinputfilter.h"
#include "mediafacts.h"
#include "moduletree.h"
#include "qffbdinfowrapper.h"
#include "qffconverterwrapper.h"
#include "qffcueinfowrapper.h"
#include "qffdvdinfowrapper.h"
#include "qffpreviewwrapper.h"

namespace {

// The engine and what it brings: FFmpeg, Qt's sound output, libcue and the disc libraries.
const char* const kEngineLibraries[] = {"libcodeclineengine", "libavformat", "libQt6Multimedia", "libcue",
                                        "libdvdread",         "libdvdnav",   "libbluray"};

// Keeps the order of names, so a caller can compare the result with the full list directly.
QStringList mappedOf(const char* const* names, size_t count)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    const QByteArray mapped = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    QStringList found;
    for (size_t i = 0; i < count; ++i)
        if (mapped.contains(names[i]))
            found << QString::fromLatin1(names[i]);
    return found;
}

QStringList engineMapped()
{
    return mappedOf(kEngineLibraries, std::size(kEngineLibraries));
}

// A second of 16-bit stereo PCM at 22,050 Hz in a plain RIFF header.
QByteArray wave()
{
    const quint32 rate = 22050;
    const quint16 channels = 2;
    const quint16 bits = 16;
    // 22,050 frames of 2 channels at 2 bytes each make 88,200 bytes, which is one second.
    const quint32 bytes = rate * channels * bits / 8;
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header make 36, so the field holds 88,236 here.
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    // The stream writes each value at the width of its type, so the casts and the declared types
    // fix the layout: 4, 2, 2, 4, 4, 2 and 2 bytes. The last three are 88,200 bytes per second, 4
    // bytes per frame and 16 bits per sample.
    out << quint32(16) << quint16(1) << channels << rate << quint32(rate * channels * bits / 8)
        << quint16(channels * bits / 8) << bits;
    out.writeRawData("data", 4);
    out << bytes;
    // Zero samples are silence. They are appended past the stream, which writes nothing after
    // this.
    file.append(QByteArray(int(bytes), '\0'));
    return file;
}

// A short write counts as failure. The file is closed on return, so its content is there for a
// probe or a child process started afterwards.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

CIInput inputFor(const QString& source)
{
    CIInput input;
    const QByteArray name = source.toUtf8();
    // The limit of 511 counts UTF-8 bytes, not characters, so a longer name is cut.
    std::memcpy(input.sourceName, name.constData(), size_t(qMin<qsizetype>(name.size(), 511)));
    input.inputOptions = kCodeclineInputOptions;
    input.volume = 256;
    input.selectedVideoId = -1;
    input.selectedAudioId = -1;
    return input;
}

// Run in a copy of the build tree's bin/ and lib/ folders that lacks a usable
// engine: every feature must fail, and say so, as for a file it cannot read.
int probe(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString tone = folder + QStringLiteral("/tone.wav");
    const QString sheet = folder + QStringLiteral("/album.cue");

    AVFileMediaInfo info;
    QString reason;
    const bool probed = QFFPreviewWrapper::GetFileInfoInternal(tone, &info, &reason);
    QImage thumbnail;
    // Starts as true, so that a printed 0 shows the failed call cleared it.
    bool thumbnailValid = true;
    const bool thumbed =
        QFFPreviewWrapper::GetFileInfoAndThumbnail(tone, &info, QSize(160, 120), thumbnail, thumbnailValid);
    std::printf("probe=%d reason=%s thumbnail=%d,%d\n", probed, qPrintable(reason), thumbed, thumbnailValid);

    QFFPreviewWrapper player;
    const CIInput input = inputFor(tone);
    const bool initialized = player.Init(false, QSize(), QSize(), QSize(), true, &input);
    std::printf("player init=%d play=%d state=%d error=%s\n", initialized, player.Play(), player.ffPreviewState(),
                qPrintable(player.lastError()));

    QFFConverterWrapper converter;
    const bool ready = converter.Init(QString(), false, QSize(), 1);
    // Copied before Start(), so that it holds the error of Init() even if starting sets another.
    const QString why = converter.lastError();
    QList<QString> stopped;
    QObject::connect(
        &converter, &QFFConverterWrapper::convertStopped, &converter,
        [&stopped](bool error, bool canceled) { stopped << QStringLiteral("%1,%2").arg(error).arg(canceled); });
    const bool started = converter.Start();
    // Runs the event loop for a moment, so that a stop signal delivered late is still recorded.
    QTest::qWait(100);
    std::printf("converter init=%d error=%s start=%d stopped=%s\n", ready, qPrintable(why), started,
                qPrintable(stopped.join(QLatin1Char(' '))));

    QFFCUEInfoWrapper cue(sheet);
    std::printf("cue valid=%d tracks=%d error=%s\n", cue.isValid(), cue.getTrackNumber(),
                qPrintable(cue.errorString()));

    QFFDVDInfoWrapper dvd;
    QFFBDInfoWrapper bd;
    const bool dvdLoaded = dvd.loadDVD(folder + QLatin1Char('/'));
    const bool bdOpened = bd.openBDDisc(folder);
    std::printf("dvd load=%d error=%s bd open=%d error=%s\n", dvdLoaded, qPrintable(dvd.errorString()), bdOpened,
                qPrintable(bd.errorString()));

    // The remaining queries return plain values and no error text, so each must give its empty
    // answer: false, zero, an empty name or a null image.
    CodeclineFileFacts facts;
    MediaFacts transferFacts;
    FfFileInputFilter filter;
    std::printf("engine=%d cuda=%d ati=%d formats=%d muxer=%d encoder=%d codec=%d name=%s facts=%d,%d frame=%d "
                "filter=%d\n",
                Codecline::isEngineAvailable(), Codecline::isCUDASystemSupported(), Codecline::isATISystemSupported(),
                int(Codecline::readableFormats().size()), Codecline::hasMuxer("wav"),
                Codecline::hasEncoder("pcm_s16le"), Codecline::codecIdOfName("pcm_s16le"),
                qPrintable(Codecline::codecLongName(65536)), Codecline::readFileFacts(QFile::encodeName(tone), &facts),
                readMediaFacts(QFile::encodeName(tone).constData(), &transferFacts),
                !Codecline::videoFrame(QFile::encodeName(tone), QSize(320, 240)).isNull(),
                filter.isInputFileExtSupported(QStringLiteral("mkv")));
    return 0;
}

}  // namespace

class TestOnDemandFfmpeg : public QObject
{
    Q_OBJECT

private slots:
    void loadsWithTheFirstProbe();
    void withoutTheEngineEveryFeatureFails_data();
    void withoutTheEngineEveryFeatureFails();
};

void TestOnDemandFfmpeg::loadsWithTheFirstProbe()
{
    // Holds only if nothing earlier in this process has loaded the engine.
    QCOMPARE(engineMapped(), QStringList());
    // What the main window and the pages make at start-up: still no engine.
    FfFileInputFilter filter;
    QVERIFY(filter.loadFileInputFilterFromDB(QString(), 1));
    QFFPreviewWrapper player;
    QFFConverterWrapper converter;
    QFFDVDInfoWrapper dvd;
    QFFBDInfoWrapper bd;
    // Playing without Init() must be refused without loading the engine, which the next check of
    // the mapped libraries confirms.
    QVERIFY(!player.Play());
    const quint64 handle = CodeclineMemorySource::registerBuffer(wave());
    const QString memory = CodeclineMemorySource::sourceName(handle, QStringLiteral("wav"));
    QCOMPARE(engineMapped(), QStringList());

    // The first probes race, of a file and of registered memory: one engine, the same answers.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tone.wav"));
    QVERIFY(writeFile(path, wave()));
    QList<QFuture<AVFileMediaInfo>> probes;
    for (int i = 0; i < 8; ++i) {
        // Even turns probe the file and odd turns the registered buffer, four of each, with the
        // same bytes behind both.
        const QString source = i % 2 ? memory : path;
        probes << QtConcurrent::run([source] {
            AVFileMediaInfo info;
            // The check macros return from the function they stand in, so a failure is carried out
            // of the worker as -1, which the comparison with 1 below rejects.
            if (!QFFPreviewWrapper::GetFileInfo(source, &info))
                info.audioCount = -1;
            return info;
        });
    }
    for (QFuture<AVFileMediaInfo>& probe : probes) {
        // Waits for the probe to finish, so once the loop is through no worker is still reading
        // the registered buffer.
        const AVFileMediaInfo info = probe.result();
        QCOMPARE(info.audioCount, 1);
        QCOMPARE(info.videoCount, 0);
        QCOMPARE(info.audio[0].sampleRate, 22050);
        QCOMPARE(info.audio[0].channels, 2);
        QVERIFY(qAbs(info.duration - 1.0) < 0.01);
    }
    // An exact match: all seven libraries must be mapped, not just some of them.
    QCOMPARE(engineMapped(), QStringList(std::begin(kEngineLibraries), std::end(kEngineLibraries)));
    // The upper-case name also shows that the extension is matched without regard to case.
    QVERIFY(filter.isInputFileExtSupported(QStringLiteral("MKV")));
    QVERIFY(!filter.isInputFileExtSupported(QStringLiteral("txt")));
    QVERIFY(CodeclineMemorySource::releaseBuffer(handle));
}

void TestOnDemandFfmpeg::withoutTheEngineEveryFeatureFails_data()
{
    // The paths are macros set by the build and must expand to string literals. The symbol and the
    // owner go into the loader messages expected for the last two rows.
    moduletree::addBrokenModuleRows(QStringLiteral(STRANGER_LIBRARY), QStringLiteral(STALE_ENGINE_MODULE),
                                    QStringLiteral("harborline_codecline_engine_ops"), QStringLiteral("libCodecline"));
}

void TestOnDemandFfmpeg::withoutTheEngineEveryFeatureFails()
{
    QFETCH(QString, module);
    QFETCH(QString, reason);

    QTemporaryDir top;
    const QString program = moduletree::makeTreeWith(top, QStringLiteral(CODECLINE_ENGINE_MODULE), module);
    QVERIFY(!program.isEmpty());

    // Both files are well formed and lie beside bin/ and lib/, so the failures below come from the
    // engine and not from the input.
    QVERIFY(writeFile(top.filePath(QStringLiteral("tone.wav")), wave()));
    QVERIFY(writeFile(top.filePath(QStringLiteral("album.cue")),
                      "FILE \"tone.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"));

    QProcess run;
    run.start(program, {QStringLiteral("--probe"), top.path()});
    QVERIFY(run.waitForFinished(30000));
    // The two channels are read apart: results go to standard output and must match exactly, while
    // the warning is looked for in standard error.
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString err = QString::fromUtf8(run.readAllStandardError());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
    const QString unavailable = QStringLiteral("the media engine is not available");
    // Splitting at the line breaks lets a mismatch be reported by line. The output ends with a
    // break, so the six lines are followed by an empty last entry. In the converter's line,
    // stopped=1,0 means a single stop signal with the error flag set and the canceled flag clear.
    QCOMPARE(out.split(QLatin1Char('\n')),
             QStringList({QStringLiteral("probe=0 reason=%1 thumbnail=0,0").arg(unavailable),
                          QStringLiteral("player init=0 play=0 state=0 error=%1").arg(unavailable),
                          QStringLiteral("converter init=0 error=%1 start=0 stopped=1,0").arg(unavailable),
                          QStringLiteral("cue valid=0 tracks=0 error=The CUE sheet \"album.cue\" cannot be read: %1.")
                              .arg(unavailable),
                          QStringLiteral("dvd load=0 error=%1 bd open=0 error=%1").arg(unavailable),
                          QStringLiteral("engine=0 cuda=0 ati=0 formats=0 muxer=0 encoder=0 codec=0 name= facts=0,0 "
                                         "frame=0 filter=0"),
                          QString()}));
    // Many features ask for the engine in the child, but the warning must be given once, not once
    // per request.
    QCOMPARE(err.count(QStringLiteral("Media features are unavailable")), 1);
    QVERIFY2(err.contains(reason), qPrintable(err));
}

int main(int argc, char** argv)
{
    // Comes before the application object, as probe() makes its own and a process may hold only
    // one. With other arguments the test library parses the command line.
    if (argc == 3 && qstrcmp(argv[1], "--probe") == 0)
        return probe(argc, argv);
    QCoreApplication app(argc, argv);
    TestOnDemandFfmpeg test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_ondemandffmpeg.moc"
