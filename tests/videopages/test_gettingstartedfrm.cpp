/*
 * Checks which notes a GettingStartedFrm page shows in its video, rip and ringtone modes, what the
 * notes say, and how the page passes dropped files on. main() sets up a product file before the
 * application object exists; the tests then build pages of their own and drive them without
 * putting them on screen. The helpers reduce a page to plain lists and strings, so that an
 * expectation is a single comparison.
 */
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "core/settings/productswitches.h"
#include "productfile.h"
#include "videopages/gettingstartedfrm.h"

namespace {

// The order matters: shownNotes() reports names in it, so expected lists must follow it too. The
// ringtone test also takes the entries from index 10 on as the ringtone notes, so adding a note
// before them means changing that index.
const QStringList kAllNotes {"frmVideoNote1",    "frmVideoNote1_2",  "frmBDNote1",       "frmDVDNote1",
                             "frmDVDNote1_2",    "frmEditNote",      "frmEditNote2",     "frmDevice",
                             "frmCache",         "frmiTunes",        "frmRingtoneNote1", "frmRingtoneNote2",
                             "frmRingtoneNote3", "frmRingtoneNote4", "frmRingtoneNote5"};

QStringList shownNotes(const GettingStartedFrm& page)
{
    QStringList shown;
    for (const QString& name : kAllNotes) {
        // isHidden() reads the frame's own flag. isVisible() would be false for all of them,
        // because the page is not on screen. The lookup result is used at once, so a name in the
        // list must belong to a QFrame of the page.
        if (!page.findChild<QFrame*>(name)->isHidden())
            shown.append(name);
    }
    return shown;
}

// The texts of a note's row, left to right, step buttons in brackets.
QString noteText(const GettingStartedFrm& page, const char* frame)
{
    QString text;
    const QWidget* note = page.findChild<QFrame*>(QLatin1String(frame));
    // children() follows the order in which children joined the note, not their coordinates. It
    // can also hold objects that are not widgets, such as a layout; the cast turns those into null
    // and they are skipped.
    for (QObject* child : note->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isHidden())
            continue;
        if (auto* button = qobject_cast<QToolButton*>(widget))
            text += QLatin1Char('[') + button->text() + QLatin1Char(']');
        else if (auto* label = qobject_cast<QLabel*>(widget))
            text += label->text();
    }
    return text;
}

// Sends a drag and a drop of the data; whether each was accepted.
QPair<bool, bool> dragAndDrop(GettingStartedFrm& page, QMimeData* data)
{
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&page, &enter);
    // The drop is sent whatever became of the enter event, so the two results are independent
    // answers. Both events merely point at the data, which stays with the caller and must outlive
    // this call.
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&page, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
}

}  // namespace

// The getting-started notes in a product of the brand "Sixtune", with
// Blu-ray input and only the NVIDIA logo.
class TestGettingStartedFrm : public QObject
{
    Q_OBJECT

private slots:
    void videoModesChooseTheirNotes_data();
    void videoModesChooseTheirNotes();
    void productDecidesTheSwitches();
    void ringtoneModeShowsOnlyTheRingtoneNotes();
    void notesNameTheHostsCommands();
    void droppedFilesReachTheHostAsOneList();
};

void TestGettingStartedFrm::videoModesChooseTheirNotes_data()
{
    QTest::addColumn<bool>("rip");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<bool>("bluray");
    QTest::addColumn<QStringList>("shown");
    const QStringList outputs {"frmDevice", "frmCache", "frmiTunes"};
    QTest::newRow("converter") << false << false << false << QStringList {"frmVideoNote1", "frmEditNote"} + outputs;
    // Blu-ray input is on in both expanded rows, yet neither expects frmBDNote1: with expanded
    // input a single "_2" note replaces the input notes and the edit note.
    QTest::newRow("converter, expanded") << false << true << true << QStringList {"frmVideoNote1_2"} + outputs;
    QTest::newRow("rip") << true << false << false << QStringList {"frmDVDNote1", "frmEditNote2"} + outputs;
    QTest::newRow("rip with Blu-ray") << true << false << true
                                      << QStringList {"frmBDNote1", "frmDVDNote1", "frmEditNote2"} + outputs;
    QTest::newRow("rip, expanded") << true << true << true << QStringList {"frmDVDNote1_2"} + outputs;
}

void TestGettingStartedFrm::videoModesChooseTheirNotes()
{
    QFETCH(bool, rip);
    QFETCH(bool, expanded);
    QFETCH(bool, bluray);
    QFETCH(QStringList, shown);
    GettingStartedFrm page;
    // Before a mode is chosen nothing is hidden, so the shorter lists below are the work of
    // setDVDRipMode().
    QCOMPARE(shownNotes(page), kAllNotes);
    GettingStartedFrm::Switches switches;
    switches.expandedInput = expanded;
    switches.blurayInput = bluray;
    page.setDVDRipMode(rip, switches);
    QCOMPARE(shownNotes(page), shown);
    // The other mode afterwards sets every note of its own again.
    page.setDVDRipMode(!rip, switches);
    page.setDVDRipMode(rip, switches);
    QCOMPARE(shownNotes(page), shown);
}

void TestGettingStartedFrm::productDecidesTheSwitches()
{
    // Set before productSwitches() is called, and not put back afterwards.
    ExpandInputBtn = false;
    const GettingStartedFrm::Switches switches = GettingStartedFrm::productSwitches();
    QVERIFY(!switches.expandedInput);
    QVERIFY(switches.blurayInput);
    QVERIFY(!switches.watermarkBrand);

    GettingStartedFrm page;
    QVERIFY(!page.findChild<QToolButton*>(QStringLiteral("lblCUDALogo"))->isHidden());
    QVERIFY(page.findChild<QToolButton*>(QStringLiteral("lblATILogo"))->isHidden());
    // Without switches of its own the call follows the product, as the missing "Watermark" here
    // and the Blu-ray note below show.
    page.setDVDRipMode(false);
    // The brand leaves the watermark editor out: the note ends with "Crop".
    QCOMPARE(noteText(page, "frmEditNote"), QStringLiteral("Click [Effect] , [Trim] , [Crop] to edit video file."));
    page.setDVDRipMode(true);
    QVERIFY(shownNotes(page).contains(QStringLiteral("frmBDNote1")));

    // Default switches keep the watermark step, so the same mode now gives the longer sentence on
    // the same page.
    GettingStartedFrm::Switches other;
    page.setDVDRipMode(false, other);
    QCOMPARE(noteText(page, "frmEditNote"),
             QStringLiteral("Click [Effect] , [Trim] , [Crop] , [Watermark] to edit video file."));
}

void TestGettingStartedFrm::ringtoneModeShowsOnlyTheRingtoneNotes()
{
    GettingStartedFrm page;
    page.setRingtoneMode();
    // mid(10) drops the ten video and output notes and leaves frmRingtoneNote1 to
    // frmRingtoneNote5.
    QCOMPARE(shownNotes(page), kAllNotes.mid(10));
}

void TestGettingStartedFrm::notesNameTheHostsCommands()
{
    GettingStartedFrm page;
    QCOMPARE(page.objectName(), QStringLiteral("GettingStartedFrm"));
    QCOMPARE(page.contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(page.findChild<QLabel*>(QStringLiteral("lblGettingStarted"))->text(), QStringLiteral("Getting Started"));
    // The space inside the first "[Load DVD ]" is part of that button's text and must match.
    QCOMPARE(noteText(page, "frmDVDNote1_2"),
             QStringLiteral("Click [Load DVD ] , [Load DVD] , [Load DVD] to load DVD."));
    QCOMPARE(noteText(page, "frmDevice"),
             QStringLiteral("Click [to Device] to convert file(s) to iPod,iPhone or iPad."));
    QCOMPARE(noteText(page, "frmRingtoneNote3"),
             QStringLiteral("3. Choose target device from \"Add to iPhone\" drop-down list."));
    QCOMPARE(page.findChild<QLabel*>(QStringLiteral("lblDevNumber"))->text(), QStringLiteral("Click "));
    // The bracketed texts compared above come from tool buttons, so this loop cannot pass by
    // finding none.
    for (QToolButton* step : page.findChildren<QToolButton*>()) {
        QCOMPARE(step->focusPolicy(), Qt::NoFocus);
        QCOMPARE(step->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    }
}

void TestGettingStartedFrm::droppedFilesReachTheHostAsOneList()
{
    GettingStartedFrm page;
    // The spy has to be connected before the first drop, and it counts over all three drops of
    // this test.
    QSignalSpy dropped(&page, &GettingStartedFrm::fileDropped);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/media/b.mkv")), QUrl::fromLocalFile(QStringLiteral("/a.mp4")),
                   QUrl::fromLocalFile(QStringLiteral("/media/c d.avi"))});
    QCOMPARE(dragAndDrop(page, &files), qMakePair(true, true));
    QCOMPARE(dropped.count(), 1);
    // The order of the drop is kept, neither sorted nor grouped by folder, and the space in "c
    // d.avi" arrives unescaped.
    QCOMPARE(dropped.first().first().toStringList(), (QStringList {"/media/b.mkv", "/a.mp4", "/media/c d.avi"}));

    // A path given as plain text is refused, since it carries no URLs.
    QMimeData words;
    words.setText(QStringLiteral("/media/b.mkv"));
    QCOMPARE(dragAndDrop(page, &words), qMakePair(false, false));
    // A web address names no file to add.
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("https://example.org/clip.mp4"))});
    // Whether the page accepts the link is left open; the count staying at 1 shows that no signal
    // followed.
    dragAndDrop(page, &link);
    QCOMPARE(dropped.count(), 1);
}

int main(int argc, char** argv)
{
    // Declared first and so destroyed last, which keeps the product file in place while the
    // application and the tests run.
    QTemporaryDir folder;
    if (!useProductFile(folder.path(), "enableBDInput=1\nshowCUDAControls=1\nshowATIControls=0\n", "Brand=Sixtune\n"))
        return 1;
    QApplication app(argc, argv);
    TestGettingStartedFrm test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_gettingstartedfrm.moc"
