#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "id3info.h"
#include "mediagen.h"
#include "tracks/id3savejob.h"
#include "tracks/id3summaryformat.h"

namespace {

QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

ID3FieldValues edits(const QString& picture)
{
    ID3FieldValues values;
    values.texts[int(ID3Text::Name)] = QStringLiteral("Nachtzug");
    values.texts[int(ID3Text::Artist)] = QStringLiteral("Björk");
    values.texts[int(ID3Text::Album)] = QStringLiteral("Dawn");
    values.texts[int(ID3Text::Genre)] = QStringLiteral("Jazz");
    values.texts[int(ID3Text::Lyrics)] = QStringLiteral("la la la");
    values.numbers[int(ID3Number::Year)] = 1999;
    values.numbers[int(ID3Number::TrackNumber)] = 7;
    values.newArtworkPath = picture;
    return values;
}

}  // namespace

// The save of the tag editor on PC files, read back through a new tag
// handle; the Summary page's duration and date texts.
class TestID3SaveJob : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_picture = m_dir.filePath(QStringLiteral("cover.png"));
        QString error;
        QVERIFY2(mediagen::writePicture(m_picture, QSize(40, 30), Qt::blue, QString(), &error), qPrintable(error));
    }

    void fileEditsAreReadBack_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("MP3") << QStringLiteral("mp3");
        QTest::newRow("M4A") << QStringLiteral("m4a");
        QTest::newRow("FLAC") << QStringLiteral("flac");
    }

    void fileEditsAreReadBack()
    {
        QFETCH(QString, suffix);
        if (suffix == QLatin1String("mp3") && !mediagen::hasMp3Encoder())
            QSKIP("no MP3 encoder in this build");
        const QString file = m_dir.filePath(QStringLiteral("song.") + suffix);
        QString error;
        mediagen::Tags tags;
        tags.title = QStringLiteral("Old");
        tags.genre = QStringLiteral("Rock");
        tags.year = 1980;
        QVERIFY2(mediagen::writeTone(file, 1000, 440, tags, &error), qPrintable(error));

        ID3Handle handle = loadID3Info(file.toUtf8().constData());
        QVERIFY(handle);
        ID3SaveJob job(ID3TagAccess(nullptr, handle), nullptr, edits(m_picture));
        QVERIFY2(job.run(), qPrintable(job.error()));
        freeID3Info(handle);

        handle = loadID3Info(file.toUtf8().constData());
        QVERIFY(handle);
        const ID3TagAccess read(nullptr, handle);
        QCOMPARE(read.text(ID3Text::Name), QStringLiteral("Nachtzug"));
        QCOMPARE(read.text(ID3Text::Artist), QStringLiteral("Björk"));
        QCOMPARE(read.text(ID3Text::Album), QStringLiteral("Dawn"));
        QCOMPARE(read.text(ID3Text::Genre), QStringLiteral("Jazz"));
        QCOMPARE(read.text(ID3Text::Lyrics), QStringLiteral("la la la"));
        QCOMPARE(read.number(ID3Number::Year), 1999);
        QCOMPARE(read.number(ID3Number::TrackNumber), 7);
        QCOMPARE(getartworkwidth(handle), 40);
        QCOMPARE(getartworkheight(handle), 30);
        freeID3Info(handle);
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
        freeID3Info(handle);
        QVERIFY(facts.known);
        QVERIFY(!facts.onDevice);
        QCOMPARE(facts.title, QStringLiteral("Facts"));
        QCOMPARE(facts.mediaClass, 0);
        QCOMPARE(facts.sampleRate, 44100);
        QVERIFY(qAbs(facts.duration - 1500) < 100);
        QCOMPARE(facts.size, QFileInfo(file).size());
        QVERIFY(!facts.kind.isEmpty());

        // Neither a media item nor a handle: nothing is known.
        QVERIFY(!ID3TagAccess().summary().known);
        QCOMPARE(ID3TagAccess().text(ID3Text::Name), QString());
    }

    void readOnlyFileIsReportedAndLeftAlone()
    {
        const QString file = m_dir.filePath(QStringLiteral("locked.m4a"));
        QString error;
        QVERIFY2(mediagen::writeTone(file, 1000, 440, mediagen::Tags(), &error), qPrintable(error));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        const QByteArray before = digest(file);
        ID3Handle handle = loadID3Info(file.toUtf8().constData());
        QVERIFY(handle);
        ID3SaveJob job(ID3TagAccess(nullptr, handle), nullptr, edits(QString()));
        QVERIFY(!job.run());
        QVERIFY(job.error().contains(QStringLiteral("read-only")));
        QCOMPARE(freeID3Info(handle), 0);
        QCOMPARE(digest(file), before);
    }

    void durationTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("rounds half a second up") << qint64(184600) << QStringLiteral("3:05");
        QTest::newRow("keeps below half") << qint64(184499) << QStringLiteral("3:04");
        QTest::newRow("hours") << qint64(3723000) << QStringLiteral("1:02:03");
        QTest::newRow("more than a day") << qint64(25) * 3600 * 1000 << QStringLiteral("25:00:00");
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
        QCOMPARE(formatDateTime(0), QStringLiteral("Unavailable"));
        QCOMPARE(formatDateTime(-5), QStringLiteral("Unavailable"));
        // After 2038: dates are 64-bit.
        const qint64 later = QDateTime(QDate(2040, 6, 1), QTime(12, 0)).toSecsSinceEpoch();
        QCOMPARE(formatDateTime(later),
                 QLocale().toString(QDateTime(QDate(2040, 6, 1), QTime(12, 0)), QLocale::ShortFormat));
    }

private:
    QTemporaryDir m_dir;
    QString m_picture;
};

QTEST_MAIN(TestID3SaveJob)
#include "test_id3savejob.moc"
