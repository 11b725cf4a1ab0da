/*
 * Runs the same UTF-8 bytes and capacity through fillWideUtf8 and fillWideUtf8ThroughQString and
 * requires equal results. Named rows, runs of one character, null or sizeless arguments and seeded
 * random text go through COMPARE_FILLS to sameFill, which fills two equal buffers and reports the
 * first mismatch with describe. The QString route is the reference, so the rows carry input but no
 * expected output. A few direct checks cover a missing buffer and a null text.
 */
#include <QtTest>

#include <QRandomGenerator>

#include <array>

#include "device/widetext.h"

// The direct UTF-8 fill must hand over exactly what the conversion through QString does,
// to the last element it writes, for well-formed and malformed text alike.
class TestWideText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with matchesQStringPath by the _data suffix and runs that test once
    // per row, so the two must be renamed together.
    void matchesQStringPath_data();
    void matchesQStringPath();
    void matchesAroundTheCut();
    void refusesMissingBufferOrNull();
    void matchesRandomBytes();
    void matchesRandomValidText();
};

namespace {

// Keep these below kBufferSize, because sameFill hands them on as the capacity of a buffer of that
// size. The largest, 256, leaves 44 elements behind it where a stray write can show.
constexpr int kCapacities[] = {1, 2, 3, 4, 5, 64, 256};
constexpr int kBufferSize = 300;
// Not zero, so a terminator written by one fill and missed by the other shows up. With a 32-bit
// wchar_t it also lies above U+10FFFF, where no decoded character can match it.
constexpr wchar_t kUntouched = 0x5A5A5A;

// Prints hex because malformed bytes would not survive as readable text: "a\xC3\xA9" gives "61 c3
// a9". Null is tested first, as it is a real input here.
QString describe(const char* utf8, int capacity)
{
    return QStringLiteral("capacity %1, bytes %2")
        .arg(capacity)
        .arg(utf8 ? QString::fromLatin1(QByteArray(utf8).toHex(' ')) : QStringLiteral("(null)"));
}

// Both fills into buffers that start alike; every element must agree, so a stray write past
// the terminator counts as a difference too.
bool sameFill(const char* utf8, int capacity, QString* why)
{
    std::array<wchar_t, kBufferSize> direct;
    std::array<wchar_t, kBufferSize> general;
    // The arrays start with indeterminate values; without this fill the elements neither function
    // writes would differ at random.
    direct.fill(kUntouched);
    general.fill(kUntouched);
    const bool directOk = fillWideUtf8(direct.data(), capacity, utf8);
    const bool generalOk = fillWideUtf8ThroughQString(general.data(), capacity, utf8);
    if (directOk != generalOk) {
        *why =
            QStringLiteral("return differs (%1 vs %2), %3").arg(directOk).arg(generalOk).arg(describe(utf8, capacity));
        return false;
    }
    // Goes through the whole buffer, not just the capacity: at capacity 5, elements 5 to 299 are
    // compared too.
    for (int i = 0; i < kBufferSize; ++i) {
        if (direct[i] != general[i]) {
            *why = QStringLiteral("element %1 differs (U+%2 vs U+%3), %4")
                       .arg(i)
                       .arg(uint(direct[i]), 4, 16, QLatin1Char('0'))
                       .arg(uint(general[i]), 4, 16, QLatin1Char('0'))
                       .arg(describe(utf8, capacity));
            return false;
        }
    }
    return true;
}

// A macro because QFAIL returns from the function it stands in, which has to be the test slot.
// Temporaries such as repeated(...).constData() stay alive until sameFill returns, and the
// arguments are evaluated once, so a random capacity is drawn once.
#define COMPARE_FILLS(utf8, capacity)                                                                                  \
    do {                                                                                                               \
        QString why;                                                                                                   \
        if (!sameFill((utf8), (capacity), &why))                                                                       \
            QFAIL(qPrintable(why));                                                                                    \
    } while (false)

// A count of 0 gives an empty array whose constData() is still a valid empty string, so it tests
// empty text and not null.
QByteArray repeated(const char* unit, int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

}  // namespace

void TestWideText::matchesQStringPath_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("ascii") << QByteArray("Harbour Lights (live)");
    // The literal is split because a hex escape swallows all hex digits that follow it: \xBCc
    // would be read as one number too large for a char. Other rows are split for the same reason.
    QTest::newRow("latin-1 range") << QByteArray("Caf\xC3\xA9 Br\xC3\xBC"
                                                 "cke \xC2\xA0\xC3\xBF");
    QTest::newRow("cjk") << QByteArray("\xE6\xB8\xAF\xE3\x81\xAE\xE6\x98\x8E\xE3\x81\x8B\xE3\x82\x8A");
    // Three four-byte characters and a space make seven UTF-16 units, so capacities 1 to 5 are all
    // too small for it.
    QTest::newRow("emoji") << QByteArray("\xF0\x9F\x8E\xB5 \xF0\x9F\x8C\x8A\xF0\x9F\x9A\xA2");
    QTest::newRow("highest code point") << QByteArray("a\xF4\x8F\xBF\xBD");
    QTest::newRow("mixed") << QByteArray("A\xC3\xA9\xE6\xB8\xAF\xF0\x9F\x8E\xB5z");
    QTest::newRow("lone continuation") << QByteArray("ab\x80"
                                                     "cd");
    QTest::newRow("truncated two-byte at end") << QByteArray("ab\xC3");
    QTest::newRow("truncated three-byte inside") << QByteArray("a\xE6\xB8"
                                                               "b");
    QTest::newRow("truncated four-byte at end") << QByteArray("a\xF0\x9F\x8E");
    // C0 80 carries the value 0. A decoder that accepted it would put a terminator in the middle
    // of the text.
    QTest::newRow("overlong two-byte") << QByteArray("a\xC0\x80"
                                                     "b");
    // C1 BF carries 0x7F, which fits in one byte, so the two-byte form is malformed.
    QTest::newRow("overlong slash") << QByteArray("a\xC1\xBF");
    QTest::newRow("overlong three-byte") << QByteArray("a\xE0\x80\xAF");
    QTest::newRow("overlong four-byte") << QByteArray("a\xF0\x80\x80\xAF");
    QTest::newRow("encoded surrogate") << QByteArray("a\xED\xA0\x80"
                                                     "b");
    // The halves D83D and DCA9, each encoded by itself. Copying them through would join them into
    // one valid character.
    QTest::newRow("encoded surrogate pair") << QByteArray("\xED\xA0\xBD\xED\xB2\xA9");
    // Carries 0x110000, the first value past the Unicode range.
    QTest::newRow("beyond last code point") << QByteArray("a\xF4\x90\x80\x80");
    QTest::newRow("five-byte form") << QByteArray("a\xF8\x88\x80\x80\x80");
    QTest::newRow("bytes never in UTF-8") << QByteArray("\xFE\xFF"
                                                        "a\xF5");
    QTest::newRow("byte order mark first") << QByteArray("\xEF\xBB\xBF"
                                                         "abc");
    QTest::newRow("byte order mark inside") << QByteArray("ab\xEF\xBB\xBF"
                                                          "c");
    // U+FFFE, U+FDD0 and U+1FFFF are reserved as noncharacters, yet their encoding is well-formed.
    QTest::newRow("noncharacters") << QByteArray("a\xEF\xBF\xBE\xEF\xB7\x90\xF0\x9F\xBF\xBF");
    QTest::newRow("malformed after valid text") << QByteArray("\xE6\xB8\xAF\xE6\xB8\xAF\xE6\xB8\xAF\xFF");
}

void TestWideText::matchesQStringPath()
{
    QFETCH(QByteArray, utf8);
    for (int capacity : kCapacities)
        COMPARE_FILLS(utf8.constData(), capacity);
}

// Runs of one-, two-, three- and four-byte characters ending just before, at and just after
// the cut; a character outside the basic plane takes two units of the limit.
void TestWideText::matchesAroundTheCut()
{
    const char* units[] = {"x", "\xC3\xA9", "\xE6\xB8\xAF", "\xF0\x9F\x8E\xB5"};
    for (int capacity : kCapacities) {
        for (const char* unit : units) {
            // The count is in characters, not units: at capacity 5 it runs from 2 to 7, which for
            // the four-byte character means 4 to 14 units. qMax keeps it from going negative at
            // capacities 1 and 2.
            for (int count = qMax(0, capacity - 3); count <= capacity + 2; ++count) {
                COMPARE_FILLS(repeated(unit, count).constData(), capacity);
                // Shifting by one unit moves a four-byte character across the cut.
                COMPARE_FILLS(("a" + repeated(unit, count)).constData(), capacity);
                // A pair behind a run of another length: at capacity 5, three "x" put it at units
                // 3 and 4, four "x" at 4 and 5.
                COMPARE_FILLS((repeated(unit, count) + "\xF0\x9F\x8E\xB5").constData(), capacity);
            }
        }
    }
}

void TestWideText::refusesMissingBufferOrNull()
{
    for (int capacity : kCapacities)
        COMPARE_FILLS(nullptr, capacity);
    COMPARE_FILLS("abc", 0);
    COMPARE_FILLS("abc", -1);
    // Called directly because sameFill passes real arrays and cannot test a missing buffer.
    QVERIFY(!fillWideUtf8(nullptr, 8, "abc"));

    // Starts at 1 so that the zero checked below must have been written by the call: a refused
    // null text still leaves an empty string.
    wchar_t buffer[4] = {1, 1, 1, 1};
    QVERIFY(!fillWideUtf8(buffer, 4, nullptr));
    QCOMPARE(buffer[0], wchar_t(0));
}

void TestWideText::matchesRandomBytes()
{
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    QRandomGenerator random(0x48);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        const int length = random.bounded(40);
        for (int i = 0; i < length; ++i) {
            // Mostly bytes that start or continue sequences, so some runs decode.
            const int pick = random.bounded(4);
            // The upper bound is exclusive, giving 1 to 0x7F or 0x80 to 0xFF. Zero is left out
            // because it would end the text early.
            const int byte = pick == 0 ? random.bounded(1, 0x80) : random.bounded(0x80, 0x100);
            bytes += char(byte);
        }
        COMPARE_FILLS(bytes.constData(), random.bounded(1, 48));
    }
}

void TestWideText::matchesRandomValidText()
{
    QRandomGenerator random(0x4848);
    // Half-open ranges that follow the encoded lengths of one to four bytes. The three-byte range
    // is split to leave out the surrogates D800 to DFFF, which are not valid characters.
    const std::pair<char32_t, char32_t> ranges[] = {
        {0x20, 0x7F}, {0x80, 0x800}, {0x800, 0xD800}, {0xE000, 0x10000}, {0x10000, 0x110000}};
    for (int round = 0; round < 20000; ++round) {
        std::u32string text;
        const int length = random.bounded(30);
        for (int i = 0; i < length; ++i) {
            // Choosing the range first keeps short encodings frequent; a draw over all code points
            // would give four-byte characters nearly every time.
            const auto& range = ranges[random.bounded(int(std::size(ranges)))];
            text += char32_t(random.bounded(quint32(range.first), quint32(range.second)));
        }
        const QByteArray utf8 = QString::fromUcs4(text.data(), qsizetype(text.size())).toUtf8();
        COMPARE_FILLS(utf8.constData(), random.bounded(1, 64));
    }
}

QTEST_GUILESS_MAIN(TestWideText)
#include "test_widetext.moc"
