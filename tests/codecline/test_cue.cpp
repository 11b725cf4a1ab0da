/*
 * Runs Qt Test checks on how QFFCUEInfoWrapper turns CUE sheet text into track files, start times,
 * lengths and titles. The setup first writes short tones into a temporary tree, and each test then
 * writes its own sheet beside them in the "album" folder and opens it with a fresh wrapper.
 * Expected lengths of tracks that run to the end of their audio come from probing the same files,
 * so setup has to succeed before the tests mean anything. Data functions feed rows to the name and
 * error tests, and a last test parses one sheet on several threads at once.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QtConcurrent/QtConcurrent>

#include "codeclinerecords.h"
#include "mediagen.h"
#include "qffcueinfowrapper.h"
#include "qffpreviewwrapper.h"

// Qt Test calls the private slots in declaration order, with initTestCase ahead of the tests. A
// slot ending in _data fills the table for the slot of the same name, which then runs once per
// row.
class TestCue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readsTracksOfOneAudioFile();
    void tracksOfSeparateFilesRunToTheEndOfEach();
    void fileNamesStayInsideTheSheetsFolder_data();
    void fileNamesStayInsideTheSheetsFolder();
    void nameOutsideIsNeverProbed();
    void malformedSheetsFailClearly_data();
    void malformedSheetsFailClearly();
    void sheetsParseSideBySideOnWorkerThreads();

private:
    // Returns the path of the written sheet, or an empty string if it could not be opened or fully
    // written.
    QString sheet(const QString& name, const QByteArray& text) const;
    QString folder() const { return m_dir.filePath("album"); }
    static double duration(const QString& path);

    // Holds all generated files and removes them when the test object is destroyed.
    QTemporaryDir m_dir;
    // Probed length of album.wav in seconds, set in initTestCase.
    double m_albumSeconds = 0;
};

QString TestCue::sheet(const QString& name, const QByteArray& text) const
{
    const QString path = folder() + QLatin1Char('/') + name;
    QFile file(path);
    // Rows of a data-driven test reuse one sheet name, so Truncate keeps the tail of a longer
    // earlier text out of the next row.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return {};
    // The local QFile closes on return, which flushes its buffer before the caller hands the path
    // to a wrapper.
    return path;
}

// Gives the probed length in seconds, or -1 if the probe fails, a value no real file can have.
double TestCue::duration(const QString& path)
{
    AVFileMediaInfo info;
    return QFFPreviewWrapper::GetFileInfo(path, &info) ? info.duration : -1;
}

void TestCue::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // mkpath creates "album" along with "disc2", and both must exist before the tones are written
    // into them.
    QVERIFY(QDir(m_dir.path()).mkpath("album/disc2"));
    QString error;
    QVERIFY2(mediagen::writeTone(folder() + "/album.wav", 10000, 440, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(folder() + "/disc2/one.wav", 2000, 330, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(folder() + "/disc2/two.wav", 3500, 550, {}, &error), qPrintable(error));
    // Lies one level above the sheets' folder, so "../outside.wav" in a sheet leads to a real,
    // readable file.
    QVERIFY2(mediagen::writeTone(m_dir.filePath("outside.wav"), 4000, 220, {}, &error), qPrintable(error));
    m_albumSeconds = duration(folder() + "/album.wav");
    // The tone is asked for as 10000 and probes as about 10 s. A failed probe gives -1 and stops
    // here, not in a later comparison.
    QVERIFY(m_albumSeconds > 9.9);
}

void TestCue::readsTracksOfOneAudioFile()
{
    // Frames are 1/75 s: 02:30 is 2.4 s, 06:15 is 6.2 s. The pregap (INDEX 00)
    // of track 2 ends track 1.
    const QString path = sheet("album.cue",
                               "\xEF\xBB\xBF"
                               "PERFORMER \"Disc Artist\"\n"
                               "TITLE \"Disc Title\"\n"
                               "FILE \"album.wav\" WAVE\n"
                               "  TRACK 01 AUDIO\n"
                               "    TITLE \"Overture\"\n"
                               "    PERFORMER \"Ensemble Réunion\"\n"
                               "    INDEX 01 00:00:00\n"
                               "  TRACK 02 AUDIO\n"
                               "    TITLE \"Interlude\"\n"
                               "    INDEX 00 00:02:00\n"
                               "    INDEX 01 00:02:30\n"
                               "  TRACK 03 AUDIO\n"
                               "    INDEX 01 00:06:15\n");
    QFFCUEInfoWrapper cue(path);
    QVERIFY2(cue.isValid(), qPrintable(cue.errorString()));
    QCOMPARE(cue.getTrackNumber(), 3);
    const QString audio = folder() + "/album.wav";
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(cue.getTrackFileName(i), audio);
        QVERIFY(!cue.isTrackRefused(i));
    }
    QCOMPARE(cue.getTrackStart(0), 0.0);
    // Track 1 ends at the pregap, 2.0 s, although track 2 starts at 2.4 s, so the 0.4 s between
    // belongs to neither length.
    QCOMPARE(cue.getTrackLength(0), 2.0);
    QCOMPARE(cue.getTrackStart(1), 2.4);
    // With no pregap before track 3, track 2 runs up to its start: 6.2 - 2.4 = 3.8.
    QCOMPARE(cue.getTrackLength(1), 3.8);
    QCOMPARE(cue.getTrackStart(2), 6.2);
    // No track follows, so the end has to come from the audio file, roughly 10 - 6.2 = 3.8 s.
    QCOMPARE(cue.getTrackLength(2), m_albumSeconds - 6.2);
    QCOMPARE(cue.getTrackLastLength(2), 6.2);

    QCOMPARE(cue.getTitlePerformer(0, QFFCUEInfoWrapper::Title), QStringLiteral("Overture"));
    QCOMPARE(cue.getTitlePerformer(0, QFFCUEInfoWrapper::Performer), QStringLiteral("Ensemble Réunion"));
    QCOMPARE(cue.getTitlePerformer(1, QFFCUEInfoWrapper::Title), QStringLiteral("Interlude"));
    // A track without a TITLE yields an empty string and does not fall back to the disc title.
    QCOMPARE(cue.getTitlePerformer(2, QFFCUEInfoWrapper::Title), QString());
    // Index -1 selects the values given before the first TRACK.
    QCOMPARE(cue.getTitlePerformer(-1, QFFCUEInfoWrapper::Title), QStringLiteral("Disc Title"));
    QCOMPARE(cue.getTitlePerformer(-1, QFFCUEInfoWrapper::Performer), QStringLiteral("Disc Artist"));

    // Out of range answers neutrally.
    QCOMPARE(cue.getTrackFileName(3), QString());
    QVERIFY(cue.isTrackRefused(3));
    QCOMPARE(cue.getTrackLength(-2), 0.0);
    QCOMPARE(cue.getTitlePerformer(7, QFFCUEInfoWrapper::Title), QString());
}

void TestCue::tracksOfSeparateFilesRunToTheEndOfEach()
{
    // A Windows code page title and backslashes from a sheet written there.
    const QString path = sheet("disc2.cue",
                               "TITLE \"Caf\xE9\"\r\n"
                               "FILE \"disc2\\one.wav\" WAVE\r\n"
                               "  TRACK 01 AUDIO\r\n"
                               "    INDEX 01 00:00:00\r\n"
                               "FILE \"disc2\\two.wav\" WAVE\r\n"
                               "  TRACK 02 AUDIO\r\n"
                               "    INDEX 01 00:01:00\r\n");
    QFFCUEInfoWrapper cue(path);
    QVERIFY2(cue.isValid(), qPrintable(cue.errorString()));
    QCOMPARE(cue.getTrackNumber(), 2);
    QCOMPARE(cue.getTrackFileName(0), folder() + "/disc2/one.wav");
    QCOMPARE(cue.getTrackFileName(1), folder() + "/disc2/two.wav");
    // The next track is in another file, so its start must not end this one: the length is the
    // whole of one.wav, about 2 s, not the 1 s that subtracting the starts would give.
    QCOMPARE(cue.getTrackLength(0), duration(folder() + "/disc2/one.wav"));
    QCOMPARE(cue.getTrackStart(1), 1.0);
    QCOMPARE(cue.getTrackLength(1), duration(folder() + "/disc2/two.wav") - 1.0);
    // A lone E9 byte is not valid UTF-8, so the text has to be read in another encoding to give
    // "é".
    QCOMPARE(cue.getTitlePerformer(-1, QFFCUEInfoWrapper::Title), QStringLiteral("Café"));
}

// A name that resolves inside the folder keeps its relative path, any other is cut to its last
// component, and one with no usable component is refused. The file need not exist: nothing creates
// "passwd" in the folder, yet that row is not refused.
void TestCue::fileNamesStayInsideTheSheetsFolder_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("expected");  // inside the sheet's folder; empty: refused

    QTest::newRow("plain") << QByteArray("album.wav") << "album.wav";
    QTest::newRow("subfolder") << QByteArray("disc2/one.wav") << "disc2/one.wav";
    QTest::newRow("climbs and returns") << QByteArray("disc2/../album.wav") << "album.wav";
    QTest::newRow("climbs out") << QByteArray("../../etc/passwd") << "passwd";
    QTest::newRow("climbs out through a subfolder") << QByteArray("disc2/../../outside.wav") << "outside.wav";
    QTest::newRow("absolute") << QByteArray("/etc/passwd") << "passwd";
    QTest::newRow("Windows drive") << QByteArray("C:\\Rips\\album.wav") << "album.wav";
    QTest::newRow("empty") << QByteArray("") << "";
    QTest::newRow("root") << QByteArray("/") << "";
    QTest::newRow("parent only") << QByteArray("..") << "";
    QTest::newRow("current only") << QByteArray(".") << "";
}

void TestCue::fileNamesStayInsideTheSheetsFolder()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, expected);
    const QString path = sheet("names.cue", "FILE \"" + name + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    QFFCUEInfoWrapper cue(path);
    // A refused name does not make the sheet invalid; the refusal is reported per track.
    QVERIFY2(cue.isValid(), qPrintable(cue.errorString()));
    QCOMPARE(cue.getTrackNumber(), 1);
    QCOMPARE(cue.isTrackRefused(0), expected.isEmpty());
    QCOMPARE(cue.getTrackFileName(0), expected.isEmpty() ? QString() : folder() + "/" + expected);
}

void TestCue::nameOutsideIsNeverProbed()
{
    // A readable file lies where the name leads; its length must not leak in.
    const QString path = sheet("outside.cue",
                               "FILE \"../outside.wav\" WAVE\n"
                               "  TRACK 01 AUDIO\n"
                               "    INDEX 01 00:00:00\n"
                               "TRACK 02 AUDIO\n"
                               "    INDEX 01 00:01:00\n");
    QFFCUEInfoWrapper cue(path);
    QVERIFY2(cue.isValid(), qPrintable(cue.errorString()));
    QCOMPARE(cue.getTrackFileName(1), folder() + "/outside.wav");
    // The sheet alone settles this length, 1.0 - 0.0, without audio.
    QCOMPARE(cue.getTrackLength(0), 1.0);
    // The name was cut to album/outside.wav, which does not exist, so the length stays 0. Probing
    // the file outside would give about 4 - 1 = 3 s.
    QCOMPARE(cue.getTrackLength(1), 0.0);

    // A track without a file name is refused, and the sheet gives no path of its own.
    const QString bare = sheet("bare.cue", "TRACK 01 AUDIO\n  INDEX 01 00:00:00\n");
    QFFCUEInfoWrapper noFile(bare);
    QVERIFY2(noFile.isValid(), qPrintable(noFile.errorString()));
    QCOMPARE(noFile.getTrackNumber(), 1);
    QVERIFY(noFile.isTrackRefused(0));
    QCOMPARE(noFile.getTrackFileName(0), QString());
    QCOMPARE(noFile.getTrackLength(0), 0.0);
}

void TestCue::malformedSheetsFailClearly_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");

    QTest::newRow("not a sheet") << QByteArray("{{ this is no sheet }}\n") << "is not a readable CUE sheet";
    QTest::newRow("empty") << QByteArray() << "is not a readable CUE sheet";
    // The explicit size, 18 bytes of text plus 3 zero bytes, keeps the zeros; without it the array
    // would end at the first one.
    QTest::newRow("binary") << QByteArray("FILE \"a.wav\" WAVE\n\0\0\0", 21) << "is not a readable CUE sheet";
    QTest::newRow("header without tracks")
        << QByteArray("TITLE \"Nothing\"\nFILE \"album.wav\" WAVE\n") << "is not a readable CUE sheet";
    // Track 1 would run from 5 s to 2 s, a negative length.
    QTest::newRow("times out of order") << QByteArray("FILE \"album.wav\" WAVE\n"
                                                      "  TRACK 01 AUDIO\n    INDEX 01 00:05:00\n"
                                                      "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n")
                                        << "Track 1 of the CUE sheet \"bad.cue\" starts after";
    // One byte over 1 MiB, and reported with its own reason although blanks alone hold no tracks
    // either.
    QTest::newRow("too large") << QByteArray((1 << 20) + 1, ' ') << "is too large";
}

void TestCue::malformedSheetsFailClearly()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    // The name "bad.cue" is part of the message expected by the "times out of order" row.
    QFFCUEInfoWrapper cue(sheet("bad.cue", text));
    QVERIFY(!cue.isValid());
    QVERIFY2(cue.errorString().contains(reason), qPrintable(cue.errorString()));
    // A failed sheet exposes no tracks, even where some had well-formed entries.
    QCOMPARE(cue.getTrackNumber(), 0);
    QCOMPARE(cue.getTrackFileName(0), QString());
}

void TestCue::sheetsParseSideBySideOnWorkerThreads()
{
    const QString path = sheet("threads.cue",
                               "FILE \"album.wav\" WAVE\n"
                               "  TRACK 01 AUDIO\n    TITLE \"A\"\n    INDEX 01 00:00:00\n"
                               "  TRACK 02 AUDIO\n    TITLE \"B\"\n    INDEX 01 00:04:00\n");
    QFFCUEInfoWrapper missing(m_dir.filePath("no such.cue"));
    QVERIFY(missing.errorString().contains("cannot be opened"));

    // The sixteen values are unused; they just set how many parses are run.
    QList<int> runs(16);
    // Each call builds its own wrapper and returns a string, since QCOMPARE returns from the
    // enclosing function without a value and so belongs in the test itself. The call blocks until
    // all results are in.
    const QList<QString> results = QtConcurrent::blockingMapped(runs, [path](int) {
        QFFCUEInfoWrapper cue(path);
        return QStringLiteral("%1 %2 %3 %4")
            .arg(cue.getTrackNumber())
            .arg(cue.getTitlePerformer(1, QFFCUEInfoWrapper::Title))
            .arg(cue.getTrackStart(1))
            .arg(cue.getTrackLength(0));
    });
    // Two tracks, title "B", start 4 s, and track 1 lasting 4 - 0 = 4 s.
    for (const QString& result : results)
        QCOMPARE(result, QStringLiteral("2 B 4 4"));
}

// Starts the tests with a core application, so no display is needed.
QTEST_GUILESS_MAIN(TestCue)
#include "test_cue.moc"
