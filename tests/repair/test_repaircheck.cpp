/*
 * Checks how the states of three databases choose a repair case and what the result page shows for
 * it. RepairCaseRules turns a DeviceDBStatus_st into a case number and supplies the texts.
 * DRCheckResultFrame takes a status through setStatus or cancelWarning, keeps the resulting case
 * and shows the texts of those rules. The tests find the widgets by object name, so renaming one
 * makes its lookup return null.
 */
#include <QtTest>

#include <QLabel>
#include <QToolButton>

#include "repair/drcheckresultframe.h"
#include "repair/model/repaircase.h"

class TestRepairCheck : public QObject
{
    Q_OBJECT

private slots:
    // Going by the row names, 0 is damaged, 1 is sound and -1 is unknown. An unknown device state
    // still gives case 0 when the catalogue is sound, while an unknown catalogue gives the same
    // case 4 as a damaged one. All sound also gives 0, so the case number alone does not prove
    // damage.
    void caseOfTheDatabaseStates_data()
    {
        QTest::addColumn<int>("iTunes");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("catalogue");
        QTest::addColumn<int>("repairCase");
        QTest::newRow("iTunes damaged") << 0 << 1 << 1 << 0;
        QTest::newRow("device unknown") << 0 << -1 << 1 << 0;
        QTest::newRow("device and iTunes") << 0 << 0 << 1 << 1;
        QTest::newRow("all three") << 0 << 0 << 0 << 3;
        QTest::newRow("iTunes and catalogue") << 0 << 1 << 0 << 4;
        QTest::newRow("catalogue unknown") << 0 << 1 << -1 << 4;
        QTest::newRow("device value unknown") << 0 << 2 << 1 << 2;
        QTest::newRow("nothing known") << -1 << -1 << -1 << 2;
        QTest::newRow("iTunes sound, rest unknown") << 1 << -1 << -1 << 4;
        QTest::newRow("all sound") << 1 << 1 << 1 << 0;
    }

    void caseOfTheDatabaseStates()
    {
        QFETCH(int, iTunes);
        QFETCH(int, device);
        QFETCH(int, catalogue);
        QFETCH(int, repairCase);
        const DeviceDBStatus_st status {iTunes, device, catalogue};
        QCOMPARE(RepairCaseRules::caseOf(status), repairCase);

        DRCheckResultFrame page;
        page.setStatus(&status);
        QCOMPARE(page.repairCase(), repairCase);
        QCOMPARE(page.isRepairable(), repairCase != 2);
        // Only the case that cannot be repaired here leaves the user nothing but Cancel.
        QCOMPARE(page.findChild<QToolButton*>(QStringLiteral("toolButtonContinue"))->isEnabled(), repairCase != 2);
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("labelDBStatus"))->text(),
                 RepairCaseRules::headline(repairCase));
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("labelCheckResult"))->text(),
                 RepairCaseRules::explanation(repairCase));
        // The explanation goes on from the headline instead of saying it again.
        QString named = RepairCaseRules::headline(repairCase);
        // Dropping the final exclamation mark lets the search find the headline inside a longer
        // sentence too.
        named.chop(1);
        QVERIFY(!RepairCaseRules::explanation(repairCase).contains(named, Qt::CaseInsensitive));
        QVERIFY(!page.findChild<QLabel*>(QStringLiteral("labelDoctor"))->pixmap().isNull());
    }

    void textsOfTheCases()
    {
        QCOMPARE(RepairCaseRules::headline(0), QStringLiteral("iTunes Database has damaged condition!"));
        // Cases 0 and 2 share a headline, so it does not tell the user which of them can be
        // repaired.
        QCOMPARE(RepairCaseRules::headline(2), QStringLiteral("iTunes Database has damaged condition!"));
        QCOMPARE(RepairCaseRules::headline(4),
                 QStringLiteral("iTunes database and device file catalogue both have damaged conditions!"));
        QVERIFY(RepairCaseRules::explanation(1).contains(QStringLiteral("brand new databases with two steps:\n  1. ")));
        QVERIFY(RepairCaseRules::explanation(2).contains(QStringLiteral("using \"Restore\" function of iTunes.")));
        QVERIFY(
            RepairCaseRules::cancelWarning(0).startsWith(QStringLiteral("iTunes Database repair isn't completed.")));
        QCOMPARE(RepairCaseRules::cancelWarning(4), RepairCaseRules::cancelWarning(0));
        QVERIFY(RepairCaseRules::cancelWarning(1).startsWith(QStringLiteral("The device repair isn't completed.")));
        // Cases 1 and 3 are the ones with a device state of 0, and they share the device warning.
        QCOMPARE(RepairCaseRules::cancelWarning(3), RepairCaseRules::cancelWarning(1));
        QVERIFY(RepairCaseRules::cancelWarning(2).isEmpty());
    }

    void cancelWarningSpeaksOnlyForADamagedITunesDatabase()
    {
        DRCheckResultFrame page;
        QString text = QStringLiteral("before");
        const DeviceDBStatus_st sound {1, 0, 0};
        // The iTunes state is 1 here, so the answer is false and the text stays untouched.
        QVERIFY(!page.cancelWarning(&sound, &text));
        QCOMPARE(text, QStringLiteral("before"));
        QCOMPARE(page.repairCase(), 2);

        const DeviceDBStatus_st unrepairable {0, 2, 1};
        // The answer is true but the text is unchanged, because case 2 has an empty warning. A
        // caller has to look at the text as well as the result.
        QVERIFY(page.cancelWarning(&unrepairable, &text));
        QCOMPARE(text, QStringLiteral("before"));

        const DeviceDBStatus_st everything {0, 0, 0};
        QVERIFY(page.cancelWarning(&everything, &text));
        // No setStatus came before, so cancelWarning itself has set the case from the status it
        // was given.
        QCOMPARE(page.repairCase(), 3);
        QCOMPARE(text, RepairCaseRules::cancelWarning(3));
    }

    void buttonsAndLanguageChange()
    {
        DRCheckResultFrame page;
        QSignalSpy cancelled(&page, &DRCheckResultFrame::cancelFromCheckResult);
        QSignalSpy continued(&page, &DRCheckResultFrame::continueFromCheckResult);
        page.findChild<QToolButton*>(QStringLiteral("toolButtonCancel"))->click();
        // click() does nothing on a disabled button, so the count of 1 also shows that Continue is
        // enabled before a status is set.
        page.findChild<QToolButton*>(QStringLiteral("toolButtonContinue"))->click();
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(continued.count(), 1);

        const DeviceDBStatus_st status {0, 0, 1};
        page.setStatus(&status);
        // Qt sends this event when a translator changes. It carries no status, so the explanation
        // has to come from the case kept since setStatus, here 1.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&page, &change);
        QVERIFY(page.findChild<QLabel*>(QStringLiteral("labelDBStatus"))->text().isEmpty());
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("labelCheckResult"))->text(), RepairCaseRules::explanation(1));
        QCOMPARE(page.findChild<QToolButton*>(QStringLiteral("toolButtonContinue"))->text(),
                 QStringLiteral("Start Repair Device"));
    }
};

QTEST_MAIN(TestRepairCheck)
#include "test_repaircheck.moc"
