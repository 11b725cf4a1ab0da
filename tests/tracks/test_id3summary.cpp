/*
 * Checks the summary in three stages: ID3SummaryLayout turns hand-built facts into a name line and
 * two columns of rows, the formatting functions are called directly for edge values, and
 * ID3TagAccess gathers facts from a generated file. The layout cases are derived from one another
 * by copying facts and changing a few fields, so an edit to deviceTrack() or to the first audio
 * case shifts the expected texts of several others.
 */
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "id3info.h"
#include "mediagen.h"
#include "tracks/id3summaryformat.h"
#include "tracks/id3summarylayout.h"
#include "tracks/id3tagaccess.h"

// Lets the facts be used as a test data column and fetched by type; the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(ID3SummaryFacts)

namespace {

// Base facts for a track on a device. The size is 3,670,016 bytes, which is 3.5 times 1,048,576
// and so appears as "3.50 MB". Both dates stay unset, hence "Unavailable" in the expected rows,
// and the kind text is the same for every class.
ID3SummaryFacts deviceTrack(int mediaClass)
{
    ID3SummaryFacts facts;
    facts.known = facts.onDevice = true;
    facts.title = QStringLiteral("Song");
    facts.kind = QStringLiteral("AAC audio file");
    facts.size = 3 * 1024 * 1024 + 512 * 1024;
    facts.mediaClass = mediaClass;
    facts.playCount = 4;
    return facts;
}

// Keeps the row order, so a comparison also fails when the right rows appear in the wrong
// sequence.
QStringList captions(const QList<ID3SummaryLayout::Row>& rows)
{
    QStringList out;
    for (const ID3SummaryLayout::Row& row : rows)
        out << row.caption;
    return out;
}

QStringList values(const QList<ID3SummaryLayout::Row>& rows)
{
    QStringList out;
    for (const ID3SummaryLayout::Row& row : rows)
        out << row.value;
    return out;
}

}  // namespace

// The Summary page of the tag editor: its rows by the track's class, the
// duration and date texts, and the facts read from a PC file.
class TestID3Summary : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowTheClass_data()
    {
        QTest::addColumn<ID3SummaryFacts>("facts");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("leftValues");
        QTest::addColumn<QStringList>("right");
        QTest::addColumn<QStringList>("rightValues");

        ID3SummaryFacts audio = deviceTrack(0);
        // 184,600 ms is 184.6 s, rounded to 185 s, which gives the "3:05" in the name line.
        audio.duration = 184600;
        audio.bitRate = 256;
        audio.sampleRate = 44100;
        audio.format = QStringLiteral("AAC");
        audio.encoder = QStringLiteral("Lavf");
        QTest::newRow("device audio")
            << audio << "Song (3:05)"
            << QStringList {"Kind:", "Size:", "Bit Rate:", "Sample Rate:", "Date Modified:", "Plays:", "Last Played:"}
            << QStringList {"AAC audio file", "3.50 MB", "256 kbps", "44.100 kHz", "Unavailable", "4", "Unavailable"}
            << QStringList {"Format:", "Encoded with:"} << QStringList {"AAC", "Lavf"};

        // With a bit rate of 0 the row is left out entirely, and the rows below move up. The
        // duration of 3,723 s is 1 h, 2 min and 3 s.
        ID3SummaryFacts noBitRate = audio;
        noBitRate.bitRate = 0;
        noBitRate.duration = 3723000;
        QTest::newRow("no bit rate leaves no gap")
            << noBitRate << "Song (1:02:03)"
            << QStringList {"Kind:", "Size:", "Sample Rate:", "Date Modified:", "Plays:", "Last Played:"}
            << QStringList {"AAC audio file", "3.50 MB", "44.100 kHz", "Unavailable", "4", "Unavailable"}
            << QStringList {"Format:", "Encoded with:"} << QStringList {"AAC", "Lavf"};

        ID3SummaryFacts file = audio;
        // The play count is still 4 from the copied facts; clearing onDevice alone must remove the
        // date and play rows.
        file.onDevice = false;
        file.duration = qint64(25) * 3600 * 1000;
        QTest::newRow("file audio has no device rows")
            << file << "Song (25:00:00)" << QStringList {"Kind:", "Size:", "Bit Rate:", "Sample Rate:"}
            << QStringList {"AAC audio file", "3.50 MB", "256 kbps", "44.100 kHz"}
            << QStringList {"Format:", "Encoded with:"} << QStringList {"AAC", "Lavf"};

        // Duration, sound bit rate, sample rate and encoder are left unset, so the name line has
        // no parentheses and those rows are missing. The format text appears under "Video codec:"
        // here, not under "Format:".
        ID3SummaryFacts video = deviceTrack(1);
        video.videoBitRate = 1500;
        video.frameWidth = 640;
        video.frameHeight = 360;
        video.format = QStringLiteral("H.264");
        QTest::newRow("video without sound texts")
            << video << "Song" << QStringList {"Kind:", "Size:", "Date Modified:", "Plays:", "Last Played:"}
            << QStringList {"AAC audio file", "3.50 MB", "Unavailable", "4", "Unavailable"}
            << QStringList {"Total Bit Rates:", "Video Dimensions:", "Video codec:"}
            << QStringList {"1500 kbps", "640x360", "H.264"};

        // Class 2 shows no play rows although the facts hold a play count, and its right column is
        // empty.
        QTest::newRow("other on a device")
            << deviceTrack(2) << "Song" << QStringList {"Kind:", "Size:", "Date Modified:"}
            << QStringList {"AAC audio file", "3.50 MB", "Unavailable"} << QStringList() << QStringList();

        // Default facts still produce the kind and size rows, with an empty text and a zero size.
        QTest::newRow("nothing to read") << ID3SummaryFacts() << "" << QStringList {"Kind:", "Size:"}
                                         << QStringList {"", "0.00 MB"} << QStringList() << QStringList();
    }

    void rowsFollowTheClass()
    {
        QFETCH(ID3SummaryFacts, facts);
        QFETCH(QString, name);
        QFETCH(QStringList, left);
        QFETCH(QStringList, leftValues);
        QFETCH(QStringList, right);
        QFETCH(QStringList, rightValues);
        const ID3SummaryLayout layout(facts);
        QCOMPARE(layout.nameLine, name);
        QCOMPARE(captions(layout.left), left);
        QCOMPARE(values(layout.left), leftValues);
        QCOMPARE(captions(layout.right), right);
        QCOMPARE(values(layout.right), rightValues);
    }

    void durationTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("rounds half a second up") << qint64(184600) << QStringLiteral("3:05");
        // 184,499 ms lies just under the half second and stays at 184 s, while 184,600 ms above
        // goes up to 185 s.
        QTest::newRow("keeps below half") << qint64(184499) << QStringLiteral("3:04");
        QTest::newRow("hours") << qint64(3723000) << QStringLiteral("1:02:03");
        QTest::newRow("more than a day") << qint64(25) * 3600 * 1000 << QStringLiteral("25:00:00");
        // 600 hours are 2,160,000,000 ms, more than the 2,147,483,647 a 32-bit int can hold. The
        // cast on the first factor makes the whole product 64-bit.
        QTest::newRow("beyond 32 bits") << qint64(600) * 3600 * 1000 << QStringLiteral("600:00:00");
    }

    void durationTexts()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(formatDuration(ms), text);
    }

    void dateTexts()
    {
        // Zero and negative seconds both count as no date, not as a moment in or before 1970.
        QCOMPARE(formatDateTime(0), QStringLiteral("Unavailable"));
        QCOMPARE(formatDateTime(-5), QStringLiteral("Unavailable"));
        // After 2038: dates are 64-bit.
        const qint64 later = QDateTime(QDate(2040, 6, 1), QTime(12, 0)).toSecsSinceEpoch();
        // The expected text is built with the default locale and local time, so the test does not
        // depend on the settings of the machine.
        QCOMPARE(formatDateTime(later),
                 QLocale().toString(QDateTime(QDate(2040, 6, 1), QTime(12, 0)), QLocale::ShortFormat));
    }

    void fileSummaryFacts()
    {
        const QString file = m_dir.filePath(QStringLiteral("facts.m4a"));
        QString error;
        mediagen::Tags tags;
        tags.title = QStringLiteral("Facts");
        QVERIFY2(mediagen::writeTone(file, 1500, 440, tags, &error), qPrintable(error));
        ID3Handle handle = loadID3Info(file.toUtf8().constData());
        QVERIFY(handle);
        const ID3SummaryFacts facts = ID3TagAccess(nullptr, handle).summary();
        // The facts are held by value and checked only after the handle is gone, so they must not
        // rely on it.
        freeID3Info(handle);
        QVERIFY(facts.known);
        QVERIFY(!facts.onDevice);
        QCOMPARE(facts.title, QStringLiteral("Facts"));
        // Class 0 is the one the layout cases above use for audio.
        QCOMPARE(facts.mediaClass, 0);
        QCOMPARE(facts.sampleRate, 44100);
        // The duration need not be exact, since encoders work in whole frames: anything from 1,401
        // to 1,599 ms passes.
        QVERIFY(qAbs(facts.duration - 1500) < 100);
        QCOMPARE(facts.size, QFileInfo(file).size());
        QVERIFY(!facts.kind.isEmpty());

        // Neither a media item nor a handle: nothing is known.
        QVERIFY(!ID3TagAccess().summary().known);
        // Null and empty strings compare equal in Qt, so either is accepted here.
        QCOMPARE(ID3TagAccess().text(ID3Text::Name), QString());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestID3Summary)
#include "test_id3summary.moc"
