/*
 * Checks that TagLib and the module around it are mapped at the first use of a TagFile and not at
 * start-up, and that without a usable module a file simply appears to have no tags and is left
 * unchanged. Run plainly, the program performs the tests; run with --probe and a path, it is a
 * child that exercises one TagFile after another and prints the results. The loading test needs a
 * process in which no tag has been read yet, so the broken modules are tried in children started
 * from copied trees.
 */
#include <QtTest>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "mediagen.h"
#include "moduletree.h"
#include "pcfiles/tagfile.h"
#include "pcfiles/tagmodule.h"
#include "transfer.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

bool mapped(const char* library)
{
    // The map shows what is loaded at the moment of the call, so the same question can be asked
    // before and after the first use.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// Letters outside ASCII show whether the text survives the way through the module as UTF-8.
const char* const kTitle = "Kōan für Oboe";
const char* const kArtist = "Ensemble Nord";

bool writeTaggedTone(const QString& path, QString* error)
{
    mediagen::Tags tags;
    tags.title = QString::fromUtf8(kTitle);
    tags.artist = QString::fromUtf8(kArtist);
    tags.year = 1987;
    tags.track = 3;
    return mediagen::writeTone(path, 500, 440, tags, error);
}

QByteArray digest(const QString& path)
{
    // An unreadable file gives an empty array instead of a hash.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// Run in a copy of the build tree's bin/ and lib/ folders that lacks a usable
// module: every TagFile use must fail as for a file TagLib does not know.
int probe(const char* path)
{
    for (int i = 0; i < 2; ++i) {
        TagFile file(path);
        TagValues values;
        // Filled in beforehand to show that a failed read clears the values: the parent expects
        // "title=" with nothing after it.
        values.text[TagTitle] = "left over";
        file.read(&values);
        // Marks the title as the one field to write, so that apply has a real change to refuse.
        TagChanges changes;
        changes.text[TagTitle] = true;
        const bool applied = file.apply(values, changes);
        std::printf("valid=%d title=%s picture=%d id3=%s apply=%d save=%d\n", file.isValid(),
                    values.text[TagTitle].c_str(), int(file.picture().size()), file.id3Version().c_str(), applied,
                    file.save());
    }
    return 0;
}

}  // namespace

class TestOnDemandTags : public QObject
{
    Q_OBJECT

private slots:
    void loadsWithTheFirstTagFile();
    void withoutTheModuleNoFileHasTags_data();
    void withoutTheModuleNoFileHasTags();
};

// No TagFile may be made in this process before this test, or the libraries would be mapped
// already and the checks ahead of the threads would fail.
void TestOnDemandTags::loadsWithTheFirstTagFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tone.flac"));
    QString error;
    // The tone is written before those checks, so making it must not map TagLib either.
    QVERIFY2(writeTaggedTone(path, &error), qPrintable(error));

    qputenv("TRANSFER_DEVICE_PATHS", dir.filePath(QStringLiteral("none")).toUtf8());
    Initialize_IPodBase(nullptr);
    QVERIFY(!mapped("libtag.so"));
    QVERIFY(!mapped("libtransfertags"));

    // The first uses race: each thread must get the one table and a working file.
    struct Seen
    {
        const TransferTagOps* ops = nullptr;
        TagValues values;
        bool valid = false;
    };
    // Keeps its size while the threads run, because each of them writes through a reference into
    // it.
    std::vector<Seen> seen(8);
    std::atomic<bool> go {false};
    std::vector<std::thread> threads;
    for (Seen& s : seen) {
        threads.emplace_back([&go, &s, path] {
            while (!go.load())
                std::this_thread::yield();
            // Making the file object comes first in each thread, so the race is over the
            // constructor's own first use, before ops is asked for the table.
            const TagFile file(path.toStdString());
            s.ops = TagModule::ops();
            s.valid = file.isValid();
            file.read(&s.values);
        });
    }
    go = true;
    for (std::thread& t : threads)
        t.join();

    QVERIFY(seen.front().ops);
    for (const Seen& s : seen) {
        // The same address in all eight results means that the race produced a single table.
        QCOMPARE(s.ops, seen.front().ops);
        QVERIFY(s.valid);
        QCOMPARE(QString::fromStdString(s.values.text[TagTitle]), QString::fromUtf8(kTitle));
        QCOMPARE(QString::fromStdString(s.values.text[TagArtist]), QString::fromUtf8(kArtist));
        QCOMPARE(s.values.number[TagYear], 1987);
        QCOMPARE(s.values.number[TagTrackNumber], 3);
    }
    QVERIFY(mapped("libtag.so"));
    Uninitialize_IPodBase();
}

void TestOnDemandTags::withoutTheModuleNoFileHasTags_data()
{
    // The rows pair a replacement module with the reason expected in the child's error output.
    moduletree::addBrokenModuleRows(QStringLiteral(STRANGER_LIBRARY), QStringLiteral(STALE_TAG_MODULE),
                                    QStringLiteral("harborline_transfer_tag_ops"), QStringLiteral("libtransfer"));
}

void TestOnDemandTags::withoutTheModuleNoFileHasTags()
{
    QFETCH(QString, module);
    QFETCH(QString, reason);

    QTemporaryDir top;
    const QString program = moduletree::makeTreeWith(top, QStringLiteral(TRANSFER_TAGS_MODULE), module);
    QVERIFY(!program.isEmpty());

    const QString path = top.filePath(QStringLiteral("tone.flac"));
    QString error;
    QVERIFY2(writeTaggedTone(path, &error), qPrintable(error));
    // Taken before the child runs and compared at the end, to show that the refused apply and save
    // did not touch the file.
    const QByteArray before = digest(path);

    QProcess run;
    run.start(program, {QStringLiteral("--probe"), path});
    QVERIFY(run.waitForFinished(30000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString err = QString::fromUtf8(run.readAllStandardError());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
    // The whole output is compared, so each of the two passes must print exactly this line; one
    // stray character or a third line fails the test.
    QCOMPARE(out, QStringLiteral("valid=0 title= picture=0 id3= apply=0 save=0\n").repeated(2));
    // Both passes fail, but the warning appears once.
    QCOMPARE(err.count(QStringLiteral("Tags cannot be read or written")), 1);
    QVERIFY2(err.contains(reason), qPrintable(err));
    QCOMPARE(digest(path), before);
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--probe") == 0)
        return probe(argv[2]);
    QCoreApplication app(argc, argv);
    TestOnDemandTags test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_ondemandtags.moc"
