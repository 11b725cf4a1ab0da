#include <QtTest>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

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
};

QTEST_GUILESS_MAIN(TestHeapPad)
#include "test_heappad.moc"
