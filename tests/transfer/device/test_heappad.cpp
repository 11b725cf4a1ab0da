#include <QtTest>

#include <cstdlib>
#include <malloc.h>
#include <thread>
#include <vector>

#include "residentsize.h"

#include "device/heappad.h"

namespace {

constexpr qint64 room = qint64(16) << 20;

// Small blocks written and freed again, as a parse's scratch memory is: what stays resident of them once
// they are freed. They go in the order they came, so that they end at the top of the heap, beside what
// was free there before (the last ones freed wait in the thread's cache, and would keep the rest from it).
qint64 residentAfterScratch()
{
    std::vector<void*> blocks;
    blocks.reserve(size_t(room / 480 + 1));
    malloc_trim(0);
    const qint64 before = residentBytes();
    for (qint64 taken = 0; taken < room; taken += 480) {
        blocks.push_back(std::malloc(480));
        static_cast<char*>(blocks.back())[0] = 1;
        static_cast<char*>(blocks.back())[479] = 1;
    }
    for (void* block : blocks)
        std::free(block);
    return residentBytes() - before;
}

}  // namespace

class TestHeapPad : public QObject
{
    Q_OBJECT

private slots:
    // While a pad lives, what the thread frees stays in its heap for what it allocates next; once the last pad
    // goes, it is given back, also when another pad held meanwhile goes last. Without a pad glibc gives the
    // memory back as it is freed, which is what made an open slower than libgpod's parse.
    void padKeepsTheHeapUntilTheLastGoes_data()
    {
        QTest::addColumn<bool>("padded");
        QTest::addColumn<bool>("ownThread");  // the scratch on a thread of its own, else on the main thread
        QTest::addColumn<bool>("otherHeld");  // a pad made on another thread is held past this one
        QTest::newRow("thread of its own") << true << true << false;
        QTest::newRow("main thread") << true << false << false;
        QTest::newRow("another pad goes last") << true << false << true;
        QTest::newRow("no pad") << false << true << false;
    }

    void padKeepsTheHeapUntilTheLastGoes()
    {
#ifdef HARBORLINE_SANITIZE
        QSKIP("AddressSanitizer's allocator takes the place of glibc's heap, which the pad keeps");
#endif
        QFETCH(bool, padded);
        QFETCH(bool, ownThread);
        QFETCH(bool, otherHeld);
        HeapPad* other = nullptr;
        if (otherHeld)
            std::thread([&other] { other = new HeapPad; }).join();
        qint64 kept = 0;
        qint64 keptAfterPad = 0;
        auto scratch = [&] {
            const qint64 start = residentBytes();
            {
                std::unique_ptr<HeapPad> pad(padded ? new HeapPad : nullptr);
                kept = residentAfterScratch();
            }
            keptAfterPad = residentBytes() - start;
        };
        if (ownThread)
            std::thread(scratch).join();
        else
            scratch();
        if (!padded) {
            QVERIFY2(kept < room / 4, qPrintable(QStringLiteral("%1 bytes kept").arg(kept)));
            return;
        }
        QVERIFY2(kept > room * 3 / 4, qPrintable(QStringLiteral("%1 bytes kept").arg(kept)));
        if (otherHeld) {
            QVERIFY2(keptAfterPad > room * 3 / 4, "the heap was given back while another pad was held");
            const qint64 beforeOther = residentBytes();
            std::thread([other] { delete other; }).join();
            keptAfterPad -= beforeOther - residentBytes();
        }
        QVERIFY2(keptAfterPad < room / 4, qPrintable(QStringLiteral("%1 bytes kept after the pad").arg(keptAfterPad)));
    }
};

QTEST_GUILESS_MAIN(TestHeapPad)
#include "test_heappad.moc"
