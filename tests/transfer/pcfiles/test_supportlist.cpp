/*
 * Builds Apple property lists as text, hands them to evaluateSupportList and checks the pair of
 * permissions it writes. The helpers nest: entry makes one version record, builtInLike gathers
 * records into groups per generation, and plist adds the XML envelope. The data-driven tests cover
 * a good list asked with different devices, then damaged lists asked with one fixed device. The
 * return value tells whether the list was usable, while the two integers tell what is allowed, so
 * a device that is not listed still gives true with zeros.
 */
#include <QByteArray>
#include <QTest>

#include "supportlist.h"

namespace {

// The version goes into the XML as it is, without escaping, so callers must pass text free of
// markup characters.
QByteArray entry(const char* version, bool input, bool doctor)
{
    return QByteArray("<dict><key>IOSVERSION</key><string>") + version + "</string><key>INPUT</key>"
        + (input ? "<true/>" : "<false/>") + "<key>DOCTOR</key>" + (doctor ? "<true/>" : "<false/>") + "</dict>";
}

QByteArray plist(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">"
        + body + "</plist>";
}

// Shaped like the built-in list: click-wheel generations with the single
// IPODOS_VERSION entry, then the iOS devices with one entry per version.
QByteArray builtInLike()
{
    // The first three generations get a dict of their own, while IPHONE_4 and TOUCH_4 share one. A
    // lookup therefore has to walk several groups and several keys within a group.
    QByteArray groups;
    for (const char* g : {"NANO_2", "VIDEO_1", "CLASSIC_1"})
        groups +=
            QByteArray("<dict><key>") + g + "</key><array>" + entry("IPODOS_VERSION", true, true) + "</array></dict>";
    // TOUCH_4 holds IOS_VERSION_5_1_1 twice, first with DOCTOR false and then true, so the order
    // of these two entries matters to the duplicate row below.
    groups += "<dict>"
              "<key>IPHONE_4</key><array>"
        + entry("IOS_VERSION_4_0", true, true) + entry("IOS_VERSION_4_2_1", true, true) + entry("6.0.1", true, true)
        + "</array>"
          "<key>TOUCH_4</key><array>"
        + entry("IOS_VERSION_5_1_1", true, false) + entry("IOS_VERSION_5_1_1", true, true) + entry("6.0", false, true)
        + "</array></dict>";
    return plist("<dict><key>Infomations</key><array>" + groups + "</array></dict>");
}

}  // namespace

class SupportListTest : public QObject
{
    Q_OBJECT

private slots:
    void evaluatesWellFormedList_data()
    {
        QTest::addColumn<QString>("generation");
        QTest::addColumn<QString>("osVersion");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("doctor");
        // No entry says 1.3; the IPODOS_VERSION entry alone has to match it, and in the next row
        // an empty version too.
        QTest::newRow("click wheel, any firmware") << "VIDEO_1"
                                                   << "1.3" << 1 << 1;
        QTest::newRow("click wheel, no version") << "NANO_2"
                                                 << "" << 1 << 1;
        // The device reports 4.2.1 but the list spells it IOS_VERSION_4_2_1, so the prefix and
        // underscores must be translated before comparing.
        QTest::newRow("symbolic version") << "IPHONE_4"
                                          << "4.2.1" << 1 << 1;
        QTest::newRow("plain version") << "IPHONE_4"
                                       << "6.0.1" << 1 << 1;
        // The text after the space must not spoil the match with 4.2.1.
        QTest::newRow("version with build number") << "IPHONE_4"
                                                   << "4.2.1 (8C148)" << 1 << 1;
        // IPHONE_4 lists 4.0, so a comparison by prefix would wrongly grant 1 and 1 here.
        QTest::newRow("4.0 is not 4.0.1") << "IPHONE_4"
                                          << "4.0.1" << 0 << 0;
        QTest::newRow("unlisted newer iOS") << "IPHONE_4"
                                            << "7.0" << 0 << 0;
        QTest::newRow("later duplicate wins") << "TOUCH_4"
                                              << "5.1.1" << 1 << 1;
        // The only row with unequal results: INPUT is false and DOCTOR true, which pins slot 0 to
        // INPUT and slot 1 to DOCTOR.
        QTest::newRow("import denied") << "TOUCH_4"
                                       << "6.0" << 0 << 1;
        QTest::newRow("generation not listed") << "IPAD_4"
                                               << "6.0" << 0 << 0;
        QTest::newRow("generation compared exactly") << "video_1"
                                                     << "1.3" << 0 << 0;
    }

    void evaluatesWellFormedList()
    {
        QFETCH(QString, generation);
        QFETCH(QString, osVersion);
        QFETCH(int, input);
        QFETCH(int, doctor);
        const QByteArray list = builtInLike();
        // 7 is neither of the expected results, so a slot that the call leaves unwritten shows up
        // as a failure.
        int permissions[2] = {7, 7};
        QVERIFY(evaluateSupportList(list.constData(), int(list.size()), generation.toUtf8().constData(),
                                    osVersion.toUtf8().constData(), permissions));
        QCOMPARE(permissions[0], input);
        QCOMPARE(permissions[1], doctor);
    }

    void refusesWhatIsNotAList_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not xml") << QByteArray("Infomations: everything allowed");
        // Cutting at half the length leaves elements unclosed, so the parser meets the end of
        // input inside the document.
        QTest::newRow("broken xml") << builtInLike().left(builtInLike().size() / 2);
        QTest::newRow("array root") << plist("<array>" + entry("IPODOS_VERSION", true, true) + "</array>");
        // The accepted key is spelled Infomations; this row proves that the similar Informations
        // is not taken for it.
        QTest::newRow("no Infomations") << plist("<dict><key>Informations</key><array/></dict>");
        QTest::newRow("Infomations not an array") << plist("<dict><key>Infomations</key><dict/></dict>");
        QTest::newRow("group not a dict")
            << plist("<dict><key>Infomations</key><array><string>VIDEO_1</string></array></dict>");
        QTest::newRow("generation not an array")
            << plist("<dict><key>Infomations</key><array><dict><key>VIDEO_1</key><string>x</string></dict>"
                     "</array></dict>");
        QTest::newRow("entry without INPUT")
            << plist("<dict><key>Infomations</key><array><dict><key>VIDEO_1</key><array><dict>"
                     "<key>IOSVERSION</key><string>IPODOS_VERSION</string><key>DOCTOR</key><true/>"
                     "</dict></array></dict></array></dict>");
        QTest::newRow("INPUT as text") << plist(
            "<dict><key>Infomations</key><array><dict><key>VIDEO_1</key><array><dict>"
            "<key>IOSVERSION</key><string>IPODOS_VERSION</string><key>INPUT</key><string>yes</string>"
            "<key>DOCTOR</key><true/></dict></array></dict></array></dict>");
        // A malformed entry elsewhere in the list makes the whole list unusable.
        QTest::newRow("bad entry of another generation") << plist(
            "<dict><key>Infomations</key><array><dict><key>VIDEO_1</key><array>" + entry("IPODOS_VERSION", true, true)
            + "</array><key>NANO_2</key><array><integer>3</integer></array></dict></array></dict>");
    }

    void refusesWhatIsNotAList()
    {
        QFETCH(QByteArray, data);
        int permissions[2] = {7, 7};
        // In the row with the bad NANO_2 entry, the intact VIDEO_1 entry would match this query,
        // so the refusal can come only from checking the rest of the list.
        QVERIFY(!evaluateSupportList(data.constData(), int(data.size()), "VIDEO_1", "1.3", permissions));
        // A refused list must leave the caller's values as they were; 7 and 7 have to survive.
        QCOMPARE(permissions[0], 7);
        QCOMPARE(permissions[1], 7);
    }

    void refusesBadArguments()
    {
        const QByteArray list = builtInLike();
        int permissions[2] = {7, 7};
        QVERIFY(!evaluateSupportList(nullptr, 10, "VIDEO_1", "1.3", permissions));
        QVERIFY(!evaluateSupportList(list.constData(), -1, "VIDEO_1", "1.3", permissions));
        QVERIFY(!evaluateSupportList(list.constData(), int(list.size()), "VIDEO_1", "1.3", nullptr));
        // Unlike a null list or a null result array, a null generation and version are valid
        // input: they match nothing, so the call succeeds and overwrites the 7 with 0.
        QVERIFY(evaluateSupportList(list.constData(), int(list.size()), nullptr, nullptr, permissions));
        QCOMPARE(permissions[0], 0);
    }
};

QTEST_GUILESS_MAIN(SupportListTest)
#include "test_supportlist.moc"
