#include <QtTest>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <mutex>

#include "virtualdevice.h"

#include "device/parseprobe.h"

namespace {

// Held by this process while a probe forks: its child finds it taken, with no thread left to release it.
std::mutex heldAtFork;

void lockHeldAtFork()
{
    heldAtFork.lock();
}

void spin()
{
    for (;;)
        asm volatile("");
}

}  // namespace

// The child parse of a database: its verdict is the data's, not that of a lock
// the child inherited from a thread of this process.
class TestParseProbe : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_database;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(vdevice::createSkeleton(m_dir.filePath(QStringLiteral("dev")), vdevice::Options(), &error),
                 qPrintable(error));
        m_database = QFile::encodeName(m_dir.filePath(QStringLiteral("dev/iPod_Control/iTunes/iTunesDB")));
        QVERIFY(QFile::exists(QFile::decodeName(m_database)));
    }

    void cleanup() { ParseProbe::setChildStart(nullptr); }

    void verdictIsTheDatabases_data()
    {
        QTest::addColumn<int>("start");  // 0: none, 1: a lock held at the fork, 2: a child that never ends
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("safe");
        QTest::newRow("sound") << 0 << false << true;
        QTest::newRow("damaged") << 0 << true << false;
        QTest::newRow("lock held at the fork") << 1 << false << true;
        QTest::newRow("child overruns") << 2 << false << false;
    }

    void verdictIsTheDatabases()
    {
        QFETCH(int, start);
        QFETCH(bool, damaged);
        QFETCH(bool, safe);
        QByteArray target = m_database;
        if (damaged) {
            target = QFile::encodeName(m_dir.filePath(QStringLiteral("damaged")));
            QFile file(QFile::decodeName(target));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("mhbd") + QByteArray(400, '\xff'));
        }
        ParseProbe::setChildStart(start == 1 ? lockHeldAtFork : start == 2 ? spin : nullptr);
        const int timeoutMs = start == 2 ? 1500 : 20000;
        QElapsedTimer waited;
        waited.start();
        bool verdict = false;
        {
            std::unique_lock<std::mutex> held(heldAtFork, std::defer_lock);
            if (start == 1)
                held.lock();
            ParseProbe probe(target, ParseProbe::ITunesDBFile);
            if (held)
                held.unlock();
            verdict = probe.parsedSafely(timeoutMs);
        }
        QCOMPARE(verdict, safe);
        // A stuck child is replaced at once, not after the whole wait.
        if (start == 1)
            QVERIFY2(waited.elapsed() < timeoutMs / 2, qPrintable(QString::number(waited.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestParseProbe)
#include "test_parseprobe.moc"
