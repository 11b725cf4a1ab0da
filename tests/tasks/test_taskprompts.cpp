/*
 * Tests two small dialogs without a user: one that asks what to do when a file already exists, and
 * one that shows the result of a transfer and can open its folder. Widgets are looked up by object
 * name and clicked in code, so a renamed widget breaks these tests. Modal answers come from a
 * responder set in ZuTestSeam, and opened folders are caught by a URL handler. Both are
 * process-wide, so they have to be taken away again before other tests run.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>

#include "tasks/iphonetransferresultdlg.h"
#include "tasks/replacedlg.h"
#include "zucontainers.h"
#include "zutestseam.h"

// Catches what the dialogs hand to the desktop instead of starting a file browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Grows by one entry per request, so comparing the whole list also shows that the folder was
    // opened exactly once.
    QList<QUrl> urls;
public slots:
    // Called by name through the meta-object system, so it must stay a slot taking one QUrl, and
    // its name must match the string given to setUrlHandler().
    void open(const QUrl& url) { urls.append(url); }
};

class TaskPromptsTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after each data row as well. The responder in replaceAnswers() captures
    // that row's locals by reference, so it must not stay set for the next row.
    void cleanup() { ZuTestSeam::reset(); }

    void replaceStartsOnReplace()
    {
        RePlaceDlg dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Transfer"));
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("ReplaceradioButton"))->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox*>(QStringLiteral("yestoallcheckBox"))->isChecked());
        dialog.setMessage(QStringLiteral("\"<b>Song</b>\" already exists."));
        // A language change keeps the caller's message; a title is never markup.
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers at once and does not take ownership, so the event may live on the
        // stack and the label can be read on the next line.
        QCoreApplication::sendEvent(&dialog, &change);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("infoTextBrowser"));
        QCOMPARE(label->text(), QStringLiteral("\"<b>Song</b>\" already exists."));
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // "Apply to All" and the buttons stand inside the dialog, clear of its edges.
    void replaceButtonsKeepClearOfTheEdge()
    {
        RePlaceDlg dialog;
        dialog.setMessage(QStringLiteral("\"Song 1\" already exists."));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Six pixels stay free at the left, right and bottom, none at the top. In a dialog of 300
        // by 200, inner spans x 6 to 293 and y 0 to 193.
        const QRect inner = dialog.rect().adjusted(6, 0, -6, -6);
        for (const char* name : {"yestoallcheckBox", "buttonBox"}) {
            auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(name));
            // A widget's own position is relative to its direct parent, which may be a nested
            // container, so it is mapped to the dialog before comparing.
            const QRect shown(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
            QVERIFY2(inner.contains(shown), name);
        }
        auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QCOMPARE(box->standardButtons(), QDialogButtonBox::Yes | QDialogButtonBox::No);
    }

    // A plain answer gives 1, 2 or 3 by rule, and "to all" adds 3: rename for all is 2 + 3 = 5. No
    // and closing the window give 7 whatever rule is selected.
    void replaceAnswers_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("toAll");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("code");
        QTest::newRow("replace") << "ReplaceradioButton" << false << "yes" << 1;
        QTest::newRow("rename") << "renameadioButton" << false << "yes" << 2;
        QTest::newRow("skip") << "skipradioButton" << false << "yes" << 3;
        QTest::newRow("replace all") << "ReplaceradioButton" << true << "yes" << 4;
        QTest::newRow("rename all") << "renameadioButton" << true << "yes" << 5;
        QTest::newRow("skip all") << "skipradioButton" << true << "yes" << 6;
        QTest::newRow("no") << "skipradioButton" << true << "no" << 7;
        QTest::newRow("window closed") << "renameadioButton" << false << "close" << 7;
    }

    // Answered as the export's resolver sees it: through the container's exec().
    void replaceAnswers()
    {
        QFETCH(QString, rule);
        QFETCH(bool, toAll);
        QFETCH(QString, action);
        QFETCH(int, code);
        ZuDialogContainer<RePlaceDlg> frame(nullptr, false);
        frame.contentWidget()->setMessage(QStringLiteral("\"Song 1\" already exists."));
        ZuTestSeam::setDialogResponder([&](QDialog* shown, QWidget* content) {
            // Clicking a radio button that is already checked leaves it checked, so the row with
            // the default rule works like the others.
            content->findChild<QRadioButton*>(rule)->click();
            if (toAll)
                content->findChild<QCheckBox*>(QStringLiteral("yestoallcheckBox"))->click();
            auto* box = content->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (action == QLatin1String("yes"))
                box->button(QDialogButtonBox::Yes)->click();
            else if (action == QLatin1String("no"))
                box->button(QDialogButtonBox::No)->click();
            else
                shown->close();
            // This value is not the dialog's answer: exec() must still return the code that the
            // click or the close produced.
            return -1;
        });
        QCOMPARE(frame.exec(), code);
    }

    // The folder button stays disabled until setFolder() names a folder; setResult() alone does
    // not enable it. The last argument of setResult() decides whether the button is hidden.
    void resultTexts()
    {
        IPhoneTransferResultDlg dialog;
        auto* open = dialog.findChild<QPushButton*>(QStringLiteral("btnOpenFolder"));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("labelResult"));
        QCOMPARE(open->text(), QStringLiteral("Open Folder"));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(label->text().isEmpty());
        QVERIFY(label->wordWrap());
        QVERIFY(!open->isEnabled());

        dialog.setResult(QStringLiteral("Transfer Results"),
                         QStringLiteral("Transfer Contacts in /tmp Successfully.\n"), false);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Transfer Results"));
        QCOMPARE(label->text(), QStringLiteral("Transfer Contacts in /tmp Successfully.\n"));
        // The dialog is never shown here, so isVisible() would be false in any case; isHidden()
        // tells whether the button itself was hidden.
        QVERIFY(!open->isHidden());
        QVERIFY(!open->isEnabled());
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&dialog, &change);
        QCOMPARE(label->text(), QStringLiteral("Transfer Contacts in /tmp Successfully.\n"));

        dialog.setFolder(QStringLiteral("/tmp"));
        QVERIFY(open->isEnabled());
        QSignalSpy finished(&dialog, &QDialog::finished);
        ok->click();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        IPhoneTransferResultDlg hidden;
        hidden.setResult(QStringLiteral("Transfer Results"), QStringLiteral("done"), true);
        QVERIFY(hidden.findChild<QPushButton*>(QStringLiteral("btnOpenFolder"))->isHidden());
    }

    void openFolderMakesAndOpensIt()
    {
        QTemporaryDir dir;
        // Neither of the two path levels exists yet, so the button has to create the parent folder
        // too.
        const QString folder = dir.filePath(QStringLiteral("exports/contacts"));
        UrlCatcher catcher;
        // The handler is registered per URL scheme for the whole process, so it is removed right
        // after the click.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        IPhoneTransferResultDlg dialog;
        dialog.setFolder(folder);
        // Removed after the export: it is made again before it is opened.
        QVERIFY(!QFileInfo::exists(folder));
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.findChild<QPushButton*>(QStringLiteral("btnOpenFolder"))->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(catcher.urls, QList<QUrl> {QUrl::fromLocalFile(folder)});
        // Opening the folder must leave the dialog open, unlike the OK button.
        QCOMPARE(finished.size(), 0);
    }
};

// Widgets need the QApplication this macro creates. The moc file is included below because the
// Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TaskPromptsTest)
#include "test_taskprompts.moc"
