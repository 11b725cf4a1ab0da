#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <thread>
#include <vector>

#include "residentsize.h"

#include "device/arrivalmapping.h"
#include "device/heappad.h"

namespace {

struct Block
{
    unsigned char* data = nullptr;
    size_t size = 0;
    unsigned char fill = 0;
};

Block makeBlock(size_t size, unsigned char fill)
{
    Block block {static_cast<unsigned char*>(std::malloc(size)), size, fill};
    if (block.data)
        std::memset(block.data, fill, size);
    return block;
}

bool intact(const Block& block)
{
    for (size_t i = 0; i < block.size; ++i) {
        if (block.data[i] != block.fill)
            return false;
    }
    return true;
}

long threadFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

constexpr qint64 room = qint64(16) << 20;

// Small blocks written at once, as the tracks and rows after an open are: the page faults they took.
long faultsOfFilling(std::vector<Block>* blocks, size_t bytes)
{
    const long before = threadFaults();
    for (size_t filled = 0; filled < bytes; filled += 480)
        blocks->push_back(makeBlock(480, 0x3c));
    return threadFaults() - before;
}

void freeBlocks(std::vector<Block>* blocks)
{
    for (const Block& block : *blocks)
        std::free(block.data);
    blocks->clear();
}

}  // namespace

class TestHeapPad : public QObject
{
    Q_OBJECT

private slots:
    void mappingAheadKeepsWhatTheHeapHolds_data()
    {
        QTest::addColumn<bool>("mainThread");
        QTest::newRow("thread of its own") << false;
        QTest::newRow("main thread") << true;
    }

    void mappingAheadKeepsWhatTheHeapHolds()
    {
        // Memory written before the pad, while its pages are mapped and after must read back as written:
        // the mapping runs beside allocations that take the very pages it maps.
        QFETCH(bool, mainThread);
        int broken = -1;
        auto run = [&broken] {
            std::vector<Block> blocks;
            for (int i = 0; i < 64; ++i)
                blocks.push_back(makeBlock(size_t(1000 + 37 * i), static_cast<unsigned char>(i + 1)));
            {
                HeapPad pad;
                pad.faultIn(qint64(64) << 20);
                for (int i = 0; i < 40000; ++i)
                    blocks.push_back(makeBlock(size_t(24 + (i * 13) % 900), static_cast<unsigned char>(i * 7 + 3)));
                // Some go back while the pages are still being mapped, as the parse's scratch memory does.
                for (size_t i = 70; i < blocks.size(); i += 3) {
                    std::free(blocks[i].data);
                    blocks[i] = makeBlock(blocks[i].size, static_cast<unsigned char>(blocks[i].fill ^ 0xff));
                }
            }
            blocks.push_back(makeBlock(4096, 0x5a));
            broken = 0;
            for (const Block& block : blocks) {
                if (!block.data || !intact(block))
                    ++broken;
                std::free(block.data);
            }
        };
        if (mainThread)
            run();
        else
            std::thread(run).join();
        QCOMPARE(broken, 0);
    }

    void padsHeldTogetherKeepTheHeap()
    {
        // Opens running together share the pad; the first one's mapping ends with it, before the last
        // one gives the room back.
        auto* first = new HeapPad;
        first->faultIn(qint64(64) << 20);
        auto* second = new HeapPad;
        second->faultIn(qint64(64) << 20);
        std::vector<Block> blocks;
        for (int i = 0; i < 10000; ++i)
            blocks.push_back(makeBlock(200, static_cast<unsigned char>(i)));
        delete first;
        delete second;
        int broken = 0;
        for (const Block& block : blocks) {
            if (!intact(block))
                ++broken;
            std::free(block.data);
        }
        QCOMPARE(broken, 0);
    }

    void aPadMadeWhileAnotherIsHeldReadiesItsOwnHeap()
    {
        // The layer's open holds its pad on its thread; the application's, made on the main thread
        // meanwhile, must grow and map that thread's heap, keep it when the open's pad goes and give it back
        // when it goes last.
        malloc_trim(0);
        const qint64 before = residentBytes();
        HeapPad* open = nullptr;
        std::thread([&open] { open = new HeapPad; }).join();
        auto* own = new HeapPad(size_t(room));
        own->faultIn(room);
        QTRY_VERIFY_WITH_TIMEOUT(residentBytes() - before > room * 3 / 4, 10000);
        std::thread([open] { delete open; }).join();
        std::vector<Block> blocks;
        const long faults = faultsOfFilling(&blocks, size_t(room / 2));
        const long pages = long(room / 2 / sysconf(_SC_PAGESIZE));
        QVERIFY2(faults < pages / 4, qPrintable(QStringLiteral("%1 faults for %2 pages").arg(faults).arg(pages)));
        freeBlocks(&blocks);
        delete own;
        QVERIFY2(residentBytes() - before < room / 4, "the room stayed after the last pad");
    }

    void arrivalMappingWaitsForTheOpen_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("mapped");
        const QString ended = QStringLiteral("ended /dev/a");
        QTest::newRow("the open ends later") << QStringList() << QStringList {ended} << true;
        QTest::newRow("another device's open ends")
            << QStringList() << QStringList {QStringLiteral("ended /dev/b")} << false;
        QTest::newRow("the open has ended") << QStringList {ended} << QStringList() << true;
        QTest::newRow("the device is opened again")
            << QStringList {ended, QStringLiteral("begins /dev/a")} << QStringList() << false;
        QTest::newRow("the open has not ended")
            << QStringList {QStringLiteral("begins /dev/a")} << QStringList() << false;
    }

    void arrivalMappingWaitsForTheOpen()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, mapped);
        auto play = [](const QStringList& events) {
            for (const QString& event : events) {
                const QString root = event.section(QLatin1Char(' '), 1);
                if (event.startsWith(QLatin1String("ended")))
                    ArrivalMapping::openEnded(root);
                else
                    ArrivalMapping::openBegins(root);
            }
        };
        malloc_trim(0);
        const qint64 resident = residentBytes();
        play(before);
        auto* pad = new HeapPad(size_t(room));
        ArrivalMapping::await(QStringLiteral("/dev/a"), pad, room);
        play(after);
        if (mapped) {
            QTRY_VERIFY_WITH_TIMEOUT(residentBytes() - resident > room * 3 / 4, 10000);
        } else {
            QTest::qWait(200);
            QVERIFY(residentBytes() - resident < room / 4);
        }
        ArrivalMapping::withdraw(pad);
        // Withdrawn, it maps nothing however the open ends.
        ArrivalMapping::openEnded(QStringLiteral("/dev/a"));
        delete pad;
        ArrivalMapping::openBegins(QStringLiteral("/dev/a"));
    }
};

QTEST_GUILESS_MAIN(TestHeapPad)
#include "test_heappad.moc"
