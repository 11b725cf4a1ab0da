/*
 * Generates short tagged audio files in a temporary directory, runs ID3SaveJob on them through a
 * direct call to run(), and judges the result by loading the file from disk again. Both save tests
 * apply the same edits(), one expecting every value to arrive and the other expecting none of it
 * to. The cover picture is written once before the tests and shared through m_picture.
 */
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "id3info.h"
#include "mediagen.h"
#include "tracks/id3savejob.h"

namespace {

// An unreadable file gives an empty array, which differs from a real digest: SHA-256 yields 32
// bytes even for an empty file.
QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The literals here are repeated as expected values in fileEditsAreReadBack(), so the two must
// change together.
ID3FieldValues edits(const QString& picture)
{
    ID3FieldValues values;
    values.texts[int(ID3Text::Name)] = QStringLiteral("Nachtzug");
    // The "ö" takes two bytes in UTF-8, so a save that mixed up encodings would fail the
    // comparison.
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

// The save of the tag editor on PC files, read back through a new tag handle.
class TestID3SaveJob : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_picture = m_dir.filePath(QStringLiteral("cover.png"));
        QString error;
        // Unequal sides let the read-back tell width from height: 40 and 30 swapped would not
        // pass.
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
        // Only the MP3 row depends on the encoder; the M4A and FLAC rows still run without it.
        if (suffix == QLatin1String("mp3") && !mediagen::hasMp3Encoder())
            QSKIP("no MP3 encoder in this build");
        const QString file = m_dir.filePath(QStringLiteral("song.") + suffix);
        QString error;
        mediagen::Tags tags;
        // Title, genre and year start with old values while artist, album, lyrics and track number
        // start unset, so the save has to replace some fields and add others.
        tags.title = QStringLiteral("Old");
        tags.genre = QStringLiteral("Rock");
        tags.year = 1980;
        QVERIFY2(mediagen::writeTone(file, 1000, 440, tags, &error), qPrintable(error));

        ID3Handle handle = loadID3Info(file.toUtf8().constData());
        QVERIFY(handle);
        ID3SaveJob job(ID3TagAccess(nullptr, handle), nullptr, edits(m_picture));
        QVERIFY2(job.run(), qPrintable(job.error()));
        // The test still owns the handle after the job ran. Freeing it before loading again makes
        // the checks below read what reached the disk, not values held in memory.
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

    void readOnlyFileIsReportedAndLeftAlone()
    {
        const QString file = m_dir.filePath(QStringLiteral("locked.m4a"));
        QString error;
        mediagen::Tags tags;
        tags.title = QStringLiteral("Kept");
        QVERIFY2(mediagen::writeTone(file, 1000, 440, tags, &error), qPrintable(error));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        // Taken after the permission change and before the load, so the later comparison covers
        // both loading and the failed save.
        const QByteArray before = digest(file);
        ID3Handle handle = loadID3Info(file.toUtf8().constData());
        QVERIFY(handle);
        ID3SaveJob job(ID3TagAccess(nullptr, handle), nullptr, edits(m_picture));
        QVERIFY(!job.run());
        QVERIFY(job.error().contains(QStringLiteral("read-only")));
        QCOMPARE(digest(file), before);

        // Released once the file can be written: the failed edits do not
        // reach it after all.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        freeID3Info(handle);
        handle = loadID3Info(file.toUtf8().constData());
        QVERIFY(handle);
        QCOMPARE(QString::fromUtf8(gettitle(handle)), QStringLiteral("Kept"));
        // The file was generated without a picture, so a width of 0 shows that the new artwork did
        // not arrive either.
        QCOMPARE(getartworkwidth(handle), 0);
        freeID3Info(handle);
    }

private:
    // Shared by all tests and deleted with the object, so each test needs its own file names in
    // it.
    QTemporaryDir m_dir;
    QString m_picture;
};

QTEST_MAIN(TestID3SaveJob)
#include "test_id3savejob.moc"
