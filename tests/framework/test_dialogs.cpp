/*
 * Checks the frames that run a content widget as a dialog, along with the message box and the
 * waiting widget, using ZuTestSeam to answer in place of a user. A dialog responder is called
 * during exec() with the shown frame and its content; it can act on either, and its return value
 * counts if nothing has ended the frame. A message responder answers the static ZuMessageBox calls
 * without a window and leaves a log of requests. Responders are shared by the whole process, so
 * cleanup() resets the seam between tests.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include "zucontainers.h"
#include "zumessagebox.h"
#include "zutestseam.h"
#include "zuwaitingwidget.h"

namespace {

// A content dialog that ends in the way a test asks for, and may refuse to close.
class ContentDialog : public QDialog
{
public:
    explicit ContentDialog(QWidget* parent)
        : QDialog(parent)
    {
        // Set during construction, before the frame takes the content over, so the frame must pick
        // up a title that already exists.
        setWindowTitle(QStringLiteral("Options"));
        ++s_alive;
    }
    ~ContentDialog() override { --s_alive; }

    bool refuseClose = false;
    // Counts refused requests as well as granted ones.
    int closeRequests = 0;
    // Goes up in the constructor and down in the destructor, so a leaked content leaves it above 0
    // and a second deletion would take it below.
    static int s_alive;

protected:
    // Ignoring the event keeps the dialog open. Otherwise QDialog::closeEvent() rejects a visible
    // dialog, and that rejection is what the frame then reports as its result.
    void closeEvent(QCloseEvent* event) override
    {
        ++closeRequests;
        if (refuseClose)
            event->ignore();
        else
            QDialog::closeEvent(event);
    }
};
int ContentDialog::s_alive = 0;

// Records the order of the hooks and what the content's parent was at each.
class RecordingFrame : public ZuDialogEx
{
public:
    explicit RecordingFrame(QWidget* parent)
        : ZuDialogEx(parent)
    {
    }
    // Like the other two hooks, this records before calling the base class, so the entry shows the
    // parent on arrival and not what the base call makes of it.
    void prevSetContentWindow(QWidget* content) override
    {
        calls << QStringLiteral("prev");
        parents << content->parentWidget();
        ZuDialogEx::prevSetContentWindow(content);
    }
    void setContentWindow(QWidget* content, bool resizable) override
    {
        // The bool is formatted as a number, so a frame that is not resizable logs set:0.
        calls << QStringLiteral("set:%1").arg(resizable);
        parents << content->parentWidget();
        ZuDialogEx::setContentWindow(content, resizable);
    }
    void postSetContentWindow(QWidget* content) override
    {
        calls << QStringLiteral("post");
        parents << content->parentWidget();
        ZuDialogEx::postSetContentWindow(content);
    }
    QStringList calls;
    // Runs parallel to calls: entry i is the content's parent when hook i was entered.
    QList<QWidget*> parents;
};

using Button = QDialogButtonBox::StandardButton;

}  // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void messageResponderAnswersAndLogs();
    void contentEndsTheFrame_data();
    void contentEndsTheFrame();
    void closeGoesToTheContent();
    void containerBuildsInOrderAndOwnsTheContent();
    void titleFollowsTheContent();
    void messageBoxAsContent();
    void realModalLoopEndsWithTheContent();
    void waitingWidgetClosedBeforeExecDoesNotBlock();
};

// Qt Test runs this after each test function and data row, failed ones included. Some responders
// capture locals by reference, so they must not stay installed once the test has returned.
void TestDialogs::cleanup()
{
    ZuTestSeam::reset();
}

// The responder says No to questions and Ok to the rest. Each call must return that answer and add
// one request to the log, in call order.
void TestDialogs::messageResponderAnswersAndLogs()
{
    QWidget parent;
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest& request) {
        return request.kind == ZuMessageKind::Question ? QDialogButtonBox::No : QDialogButtonBox::Ok;
    });
    const Button asked =
        ZuMessageBox::question(&parent, QStringLiteral("Delete File(s)"),
                               QStringLiteral("<a>3</a> checked item(s) will be deleted. Are you sure?"),
                               QDialogButtonBox::Yes | QDialogButtonBox::No);
    QCOMPARE(asked, QDialogButtonBox::No);
    QCOMPARE(ZuMessageBox::information(nullptr, QStringLiteral("Information"), QStringLiteral("Done")),
             QDialogButtonBox::Ok);
    // These two calls are made for their log entries; their answers are not looked at. The warning
    // names a default button, which the log must show, while the question above names none and
    // logs NoButton.
    ZuMessageBox::warning(nullptr, QStringLiteral("Transfer"), QStringLiteral("Stopping"),
                          QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::Yes);
    ZuMessageBox::critical(nullptr, QStringLiteral("Profile"), QStringLiteral("x"));

    const QList<ZuMessageRequest> log = ZuTestSeam::messages();
    QCOMPARE(log.size(), 4);
    QCOMPARE(log[0].kind, ZuMessageKind::Question);
    QCOMPARE(log[0].parent.data(), &parent);
    QCOMPARE(log[0].title, QStringLiteral("Delete File(s)"));
    QCOMPARE(log[0].buttons, QDialogButtonBox::Yes | QDialogButtonBox::No);
    QCOMPARE(log[0].defaultButton, QDialogButtonBox::NoButton);
    QCOMPARE(log[1].kind, ZuMessageKind::Information);
    // The call named no buttons, so this is the fallback: Ok alone. The wrapper gives both sides
    // of QCOMPARE the same type.
    QCOMPARE(log[1].buttons, QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    QCOMPARE(log[2].kind, ZuMessageKind::Warning);
    QCOMPARE(log[2].defaultButton, QDialogButtonBox::Yes);
    QCOMPARE(log[3].kind, ZuMessageKind::Critical);
    // No window was shown for any of them.
    QVERIFY(QApplication::topLevelWidgets().size() <= 1);

    ZuTestSeam::clearMessages();
    QVERIFY(ZuTestSeam::messages().isEmpty());
}

// The responder returns 42 in each row, but just the untouched row expects it. The others show
// that an ending made by the content wins over the responder's number.
void TestDialogs::contentEndsTheFrame_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("expected");
    QTest::newRow("accept") << "accept" << int(QDialog::Accepted);
    QTest::newRow("reject") << "reject" << int(QDialog::Rejected);
    QTest::newRow("done(5)") << "done5" << 5;
    // The signal is emitted without done(), so the frame has to react to finished itself and take
    // the argument as its result.
    QTest::newRow("finished(3)") << "finished3" << 3;
    QTest::newRow("untouched: responder's answer") << "none" << 42;
}

void TestDialogs::contentEndsTheFrame()
{
    QFETCH(QString, action);
    QFETCH(int, expected);
    ZuDialogContainer<ContentDialog> frame(nullptr, true);
    ZuTestSeam::setDialogResponder([action](QDialog* shown, QWidget* content) {
        // The cast holds because the container's template argument fixes the content type.
        auto* dialog = static_cast<ContentDialog*>(content);
        if (action == QLatin1String("accept"))
            dialog->accept();
        else if (action == QLatin1String("reject"))
            dialog->reject();
        else if (action == QLatin1String("done5"))
            dialog->done(5);
        else if (action == QLatin1String("finished3"))
            emit dialog->finished(3);
        return 42;
    });
    QCOMPARE(frame.exec(), expected);
    QVERIFY(!frame.isVisible());
    // The frame runs again with its content shown again.
    ZuTestSeam::setDialogResponder([](QDialog*, QWidget* content) { return content->isVisible() ? 7 : -7; });
    // accept(), reject() and done() hide the content, so the second run must show it again: 7 if
    // visible, -7 if not. Getting 7 also shows that the first result does not stick.
    QCOMPARE(frame.exec(), 7);
}

// Closing the frame, by close() or by Escape, must become a close request to the content, which
// may refuse. A refusal leaves the frame running, so the responder's 99 is the result.
void TestDialogs::closeGoesToTheContent()
{
    ZuDialogContainer<ContentDialog> frame(nullptr, true);
    ContentDialog* content = frame.contentWidget();
    content->refuseClose = true;
    bool stillOpen = false;
    ZuTestSeam::setDialogResponder([&](QDialog* shown, QWidget*) {
        shown->close();
        QTest::keyClick(shown, Qt::Key_Escape);
        // Sampled inside the responder, because the frame is hidden again once exec() returns.
        stillOpen = shown->isVisible();
        return 99;
    });
    QCOMPARE(frame.exec(), 99);
    QVERIFY(stillOpen);
    // One request came from close() and one from Escape.
    QCOMPARE(content->closeRequests, 2);

    // A content that agrees ends the frame as rejected.
    content->refuseClose = false;
    ZuTestSeam::setDialogResponder([](QDialog* shown, QWidget*) {
        shown->close();
        return 99;
    });
    // The content agrees this time, so Rejected replaces the 99. The same content is used again,
    // which takes the count from 2 to 3.
    QCOMPARE(frame.exec(), int(QDialog::Rejected));
    QCOMPARE(content->closeRequests, 3);
}

// The hooks have already run when the container's constructor returns, so the log can be checked
// at once. The content's move into the frame falls between entering the first hook and entering
// the second.
void TestDialogs::containerBuildsInOrderAndOwnsTheContent()
{
    QWidget owner;
    // Becomes null when the content is destroyed, so it can be tested after the frame is gone.
    QPointer<ContentDialog> content;
    {
        ZuBaseContainer<ContentDialog, RecordingFrame> frame(&owner, false);
        // The false given to the constructor shows up as the 0 in set:0. Below, value() yields
        // null for a missing entry, so a hook that did not run fails the compare instead of
        // asserting.
        QCOMPARE(frame.calls, QStringList({"prev", "set:0", "post"}));
        // Created with the frame's parent, then moved into the frame.
        QCOMPARE(frame.parents.value(0), &owner);
        QCOMPARE(frame.parents.value(1), &frame);
        QCOMPARE(frame.parents.value(2), &frame);
        content = frame.contentWidget();
        QCOMPARE(frame.contentWindow(), content.data());
        // A QDialog is normally a window of its own; inside the frame it must have become an
        // embedded child.
        QVERIFY(!content->isWindow());
        QCOMPARE(ContentDialog::s_alive, 1);
    }
    QVERIFY(content.isNull());
    QCOMPARE(ContentDialog::s_alive, 0);

    // Content deleted before the frame: the frame does not delete it twice.
    {
        ZuDialogContainer<ContentDialog> frame(nullptr, true);
        delete frame.contentWidget();
        // The container must notice the outside deletion and answer null instead of a dangling
        // pointer.
        QVERIFY(!frame.contentWidget());
    }
    QCOMPARE(ContentDialog::s_alive, 0);
}

// The first compare needs the title copied at takeover, the second needs the frame to follow later
// changes.
void TestDialogs::titleFollowsTheContent()
{
    ZuDialogContainer<ContentDialog> frame(nullptr, true);
    QCOMPARE(frame.windowTitle(), QStringLiteral("Options"));
    frame.contentWidget()->setWindowTitle(QStringLiteral("Information"));
    QCOMPARE(frame.windowTitle(), QStringLiteral("Information"));
}

void TestDialogs::messageBoxAsContent()
{
    ZuDialogContainer<ZuMessageBox> frame(nullptr, true);
    ZuMessageBox* box = frame.contentWidget();
    box->setMsgTitle(QStringLiteral("Load Blu-ray"));
    box->setLabelInfo(QStringLiteral("Failed to load Blu-ray."));
    box->setIcon(ZuMessageBox::Information);
    box->setButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QVERIFY(box->setButtonText(QDialogButtonBox::Ok, QStringLiteral("Contact Us")));
    // The box was given Ok and Cancel, so relabelling Yes must report false. It also means the
    // buttons have to be set before their texts.
    QVERIFY(!box->setButtonText(QDialogButtonBox::Yes, QStringLiteral("x")));
    box->setDefaultButton(QDialogButtonBox::Ok);
    QCOMPARE(frame.windowTitle(), QStringLiteral("Load Blu-ray"));
    QCOMPARE(box->defaultButton(), QDialogButtonBox::Ok);
    QCOMPARE(box->icon(), int(ZuMessageBox::Information));

    QString seenLabel;
    ZuTestSeam::setDialogResponder([&](QDialog*, QWidget* content) {
        auto* shown = static_cast<ZuMessageBox*>(content);
        // Read before the click, while the box is still showing.
        seenLabel = shown->button(QDialogButtonBox::Ok)->text();
        shown->clickButton(QDialogButtonBox::Ok);
        return -1;
    });
    // The click ends the frame, so the responder's -1 must not come through.
    QCOMPARE(frame.exec(), int(QDialog::Accepted));
    QCOMPARE(seenLabel, QStringLiteral("Contact Us"));
    QCOMPARE(box->clickedButton(), QDialogButtonBox::Ok);

    ZuTestSeam::setDialogResponder([](QDialog*, QWidget* content) {
        static_cast<ZuMessageBox*>(content)->clickButton(QDialogButtonBox::Cancel);
        return -1;
    });
    QCOMPARE(frame.exec(), int(QDialog::Rejected));
    // The second run replaces the button remembered from the first.
    QCOMPARE(box->clickedButton(), QDialogButtonBox::Cancel);

    // The static calls without a message responder run a real box, answered
    // here through the dialog responder; closing it gives Cancel when offered.
    ZuTestSeam::setDialogResponder([](QDialog* shown, QWidget*) {
        shown->close();
        return -1;
    });
    // Cancel is the answer to closing, although Yes is the default button. The information box
    // below offers no Cancel, so closing it yields NoButton.
    QCOMPARE(ZuMessageBox::question(nullptr, QStringLiteral("Preferences"), QStringLiteral("Save?"),
                                    QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel,
                                    QDialogButtonBox::Yes),
             QDialogButtonBox::Cancel);
    QCOMPARE(ZuMessageBox::information(nullptr, QStringLiteral("Information"), QStringLiteral("Done")),
             QDialogButtonBox::NoButton);
}

void TestDialogs::realModalLoopEndsWithTheContent()
{
    // No responder: a real modal loop, ended by the content as work finishing
    // would end it.
    ZuDialogContainer<ContentDialog> frame(nullptr, true);
    // The zero timer cannot fire until an event loop turns, which here is the one inside exec().
    // With the content as context object, the call is dropped if the content is destroyed first.
    QTimer::singleShot(0, frame.contentWidget(), [&frame]() { frame.contentWidget()->done(4); });
    QCOMPARE(frame.exec(), 4);
}

void TestDialogs::waitingWidgetClosedBeforeExecDoesNotBlock()
{
    {
        ZuWaitingWidget wait(nullptr);
        // Queued rather than called, so closeDialog() runs when events are next processed and can
        // end a wait that has already begun.
        QTimer::singleShot(0, &wait, &ZuWaitingWidget::closeDialog);
        QTest::keyClick(&wait, Qt::Key_Escape);
        wait.exec();
        QVERIFY(wait.isClosed());
        QVERIFY(!wait.isVisible());
    }
    {
        // The work finished before the wait started.
        ZuWaitingWidget wait(nullptr);
        wait.setModal(true);
        wait.show();
        wait.closeDialog();
        QVERIFY(!wait.isVisible());
        QElapsedTimer clock;
        clock.start();
        // The close came before the wait, so nothing is left that could end it later. exec() must
        // see that the widget is already closed and return; the clock turns a slow return into a
        // failure.
        wait.exec();
        QVERIFY(clock.elapsed() < 1000);
    }
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
