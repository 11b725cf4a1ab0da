// The names the program makes from outside text (tags, the phone's databases,
// contact and device names): one set of rules, checked case by case.

#include <QTest>

#include "filenames.h"
#include "phonedata.h"

// Each test feeds a name made by outside text into the naming functions and compares the result
// exactly. Two table-driven pairs cover cleanFileName() and cleanPhoneDataName(): the _data slot
// fills the rows and Qt Test runs the matching slot once per row. The last test covers fitName(),
// which joins a base and a suffix. The limit behind the long rows is 255 bytes of UTF-8, not
// characters, which is why several rows use letters that take more than one byte.
class TestFileNames : public QObject
{
    Q_OBJECT

private slots:
    void cleanFileName_data();
    void cleanFileName();
    void namesOfPhoneData_data();
    void namesOfPhoneData();
    void numberedNamesStayWithinTheLimit();
};

void TestFileNames::cleanFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Ann Lee.vcf"
                           << "Ann Lee.vcf";
    QTest::newRow("line breaks") << "Line\nBreak\r\u2028\u2029\u0085.vcf"
                                 << "LineBreak.vcf";
    QTest::newRow("ESC, BEL, DEL and C1") << "Esc\x1b Bel\x07 Del\x7f\u009b.txt"
                                          << "Esc Bel Del.txt";
    QTest::newRow("direction marks") << "\u202egnp.exe\u2066\u200f"
                                     << "gnp.exe";
    QTest::newRow("separators") << "a/b\\c:d*e?f\"g<h>i|j.txt"
                                << "a_b_c_d_e_f_g_h_i_j.txt";
    QTest::newRow("hidden") << ".hidden"
                            << "hidden";
    QTest::newRow("hidden with extension") << "..profile.txt"
                                           << "profile.txt";
    // Once dots and spaces are stripped nothing is left, so the fixed fallback name is expected in
    // place of an empty one.
    QTest::newRow("dots only") << " . . "
                               << "Unknown";
    QTest::newRow("nothing left") << "\x07\u202e"
                                  << "Unknown";
    QTest::newRow("extension alone") << "IMG.jpg"
                                     << "IMG.jpg";
    // The cut comes out of the stem: 250 bytes of x plus the 5 of ".jpeg" make 255.
    QTest::newRow("300 bytes keep their extension") << QString(300, 'x') + ".jpeg" << QString(250, 'x') + ".jpeg";
    // Each letter takes 2 bytes, so 125 of them fill the 250 bytes left beside ".jpeg".
    QTest::newRow("wide characters are not split")
        << QString(150, QChar(0x00e9)) + ".jpeg" << QString(125, QChar(0x00e9)) + ".jpeg";
    // One such character is 4 bytes in UTF-8 and two QChars. With ".png", 62 give 252 bytes and a
    // 63rd would give 256, so the result stops short of the limit.
    const QString face = QStringLiteral("\U0001F600");
    QTest::newRow("surrogate pairs are not split") << face.repeated(100) + ".png" << face.repeated(62) + ".png";
    // The part after the dot is longer than the limit by itself, so it can't be kept whole. The
    // name is cut at its end instead: 2 + 253 = 255.
    QTest::newRow("a long extension is no extension") << "a." + QString(300, 'y') << "a." + QString(253, 'y');
}

void TestFileNames::cleanFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString clean = FileNames::cleanFileName(name);
    QCOMPARE(clean, expected);
    QVERIFY(clean.toUtf8().size() <= FileNames::kNameLimit);
    // Cleaning a clean name changes nothing.
    QCOMPARE(FileNames::cleanFileName(clean), clean);
}

void TestFileNames::namesOfPhoneData_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("lastComponent");
    QTest::addColumn<QString>("expected");
    QTest::newRow("attachment path") << "~/Library/SMS/Attachments/0a/10/IMG_0001.HEIC" << true << "IMG_0001.HEIC";
    QTest::newRow("climbing attachment") << "../../evil" << true << "evil";
    QTest::newRow("hidden attachment") << "x/.bashrc" << true << "bashrc";
    // An attachment with no last component gets a fallback name, whereas the device name of dots
    // below comes back empty and still counts as success.
    QTest::newRow("empty attachment") << "x/" << true << "attachment";
    QTest::newRow("long attachment keeps its extension")
        << "x/" + QString(150, 'n') + ".jpeg" << true << QString(150, 'n') + ".jpeg";
    QTest::newRow("attachment of 300 bytes") << QString(300, 'n') + ".mov" << true << QString(251, 'n') + ".mov";
    QTest::newRow("device name") << "Ann's\niPhone\u202e" << false << "Ann'siPhone";
    QTest::newRow("device name of dots") << ".." << false << "";
}

void TestFileNames::namesOfPhoneData()
{
    QFETCH(QString, name);
    QFETCH(bool, lastComponent);
    QFETCH(QString, expected);
    // Room for the longest allowed result, 255 bytes, plus the terminator that the comparison
    // below relies on.
    QByteArray out(1024, '\0');
    QVERIFY(cleanPhoneDataName(name.toUtf8().constData(), lastComponent, out.data(), int(out.size())));
    QCOMPARE(QString::fromUtf8(out.constData()), expected);
    // A buffer too small is refused, never filled with a cut name.
    if (!expected.isEmpty())
        QVERIFY(!cleanPhoneDataName(name.toUtf8().constData(), lastComponent, out.data(), 2));
}

void TestFileNames::numberedNamesStayWithinTheLimit()
{
    // The base alone almost fills the limit, so the 10 bytes of " (12).jpeg" must push out b's,
    // leaving 245. In the last check 6 bytes of suffix leave 249, which holds 124 two-byte
    // letters.
    const QString base = QString(254, 'b');
    const QString numbered = FileNames::fitName(base, QStringLiteral(" (12).jpeg"));
    QVERIFY(numbered.endsWith(QStringLiteral("b (12).jpeg")));
    QCOMPARE(numbered.toUtf8().size(), FileNames::kNameLimit);
    QCOMPARE(FileNames::fitName(QString(200, QChar(0x00e9)), QStringLiteral("_0.mp3")),
             QString(124, QChar(0x00e9)) + "_0.mp3");
}

QTEST_APPLESS_MAIN(TestFileNames)
#include "test_filenames.moc"
