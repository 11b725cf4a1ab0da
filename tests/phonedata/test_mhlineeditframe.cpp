// The contact editor's line edit with its clear button: when the button
// shows and hides while the user types, leaves the field and clicks, and
// that a click into the edit leaves the text cursor alone.

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "phonedata/contacteditrightpartframe.h"
#include "phonedata/mhlineedit.h"
#include "phonedata/mhlineeditframe.h"

// Every test gets a fresh window from init, holding the field under test and a plain tool button
// that gives the focus somewhere else to go. The tests drive the inner line edit with keys, clicks
// and focus changes, then read the result from the clear button's state and the frame's signals.
class TestMhLineEditFrame : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typingShowsAndDeletingHides();
    void textSetWithoutFocusKeepsTheButtonHidden();
    void leavingHidesTheButtonLater();
    void pressEmitsClickedAndKeepsTheCursor();
    void editorRowReportsItsFocus();

private:
    // The object name is the only link to the button, so renaming it in the frame makes this
    // return null and breaks the tests that use it.
    QToolButton* clearButton() const { return field->findChild<QToolButton*>("btnDelText"); }

    QWidget* window = nullptr;
    MhLineEditFrame* field = nullptr;
    QToolButton* other = nullptr;
};

void TestMhLineEditFrame::init()
{
    window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    field = new MhLineEditFrame(window);
    other = new QToolButton(window);
    other->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(field);
    layout->addWidget(other);
    window->show();
    window->activateWindow();
    // Focus takes effect only in an active window, so the hasFocus() checks depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The window gives its first field the focus; each test comes into the field itself.
    other->setFocus();
    QVERIFY(!field->lineEdit()->hasFocus());
}

void TestMhLineEditFrame::cleanup()
{
    // The window is the parent of the field, the button and any row a test adds, so this one
    // delete frees them all.
    delete window;
}

void TestMhLineEditFrame::typingShowsAndDeletingHides()
{
    QSignalSpy edited(field, &MhLineEditFrame::textEdited);
    field->lineEdit()->setFocus();
    QVERIFY(field->lineEdit()->hasFocus());
    QVERIFY(clearButton()->isHidden());

    QTest::keyClick(field->lineEdit(), Qt::Key_A);
    QVERIFY(clearButton()->isVisible());
    QTest::keyClick(field->lineEdit(), Qt::Key_B);
    // This removes only the "b". The "a" that is left must keep the button up until the second
    // Backspace empties the field.
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QVERIFY(clearButton()->isVisible());
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QVERIFY(clearButton()->isHidden());
    // One signal per key, carrying "a", "ab", "a" and then the empty text.
    QCOMPARE(edited.count(), 4);
    QCOMPARE(edited.last().at(0).toString(), QString());
}

void TestMhLineEditFrame::textSetWithoutFocusKeepsTheButtonHidden()
{
    QSignalSpy changed(field, &MhLineEditFrame::textChanged);
    other->setFocus();
    field->setText("Ann");
    QCOMPARE(field->text(), QStringLiteral("Ann"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(clearButton()->isHidden());

    // Coming into the field with text shows it; setting the button directly wins either way.
    field->lineEdit()->setFocus();
    QVERIFY(clearButton()->isVisible());
    // Text and focus are both still there, so only the direct call can account for the button
    // going.
    field->setClearButtonVisible(false);
    QVERIFY(clearButton()->isHidden());
}

void TestMhLineEditFrame::leavingHidesTheButtonLater()
{
    QSignalSpy left(field, &MhLineEditFrame::outfocus);
    QSignalSpy entered(field, &MhLineEditFrame::infocus);
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), "Lee");
    QCOMPARE(entered.count(), 1);

    other->setFocus();
    QCOMPARE(left.count(), 1);
    // The wait runs the event loop, so a button that hid at once or too early would be caught by
    // the next check.
    QTest::qWait(150);
    QVERIFY(clearButton()->isVisible());
    // Within the delay the button still takes its click.
    QSignalSpy changed(field, &MhLineEditFrame::textChanged);
    // The focus stays on the other button up to this click. The spy was made after the typing, so
    // its single count is the clearing alone.
    QTest::mouseClick(clearButton(), Qt::LeftButton);
    QCOMPARE(field->text(), QString());
    QCOMPARE(changed.count(), 1);
    QVERIFY(clearButton()->isHidden());

    // Without a click the button goes on its own.
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), "x");
    other->setFocus();
    QVERIFY(clearButton()->isVisible());
    // Polls until the button hides, so the 2000 ms is an upper limit and not a fixed wait.
    QTRY_VERIFY_WITH_TIMEOUT(clearButton()->isHidden(), 2000);
}

void TestMhLineEditFrame::pressEmitsClickedAndKeepsTheCursor()
{
    MhLineEdit* edit = field->lineEdit();
    QSignalSpy clicked(edit, &MhLineEdit::clicked);
    field->setText("harbour line");
    edit->setFocus();
    // Position 2 lies inside the 12 characters. A plain line edit would move the cursor to 12 on
    // the right-hand click and to 0 on the left-hand one.
    edit->setCursorPosition(2);

    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));

    QCOMPARE(clicked.count(), 2);
    QCOMPARE(edit->cursorPosition(), 2);
    QVERIFY(!edit->hasSelectedText());
}

void TestMhLineEditFrame::editorRowReportsItsFocus()
{
    auto* row = new ContactEditRightPartFrame(window, 100);
    window->layout()->addWidget(row);
    row->show();
    QSignalSpy left(row, &ContactEditRightPartFrame::outfocus);
    QSignalSpy entered(row, &ContactEditRightPartFrame::infocus);
    // Searched from the row and not from the window, which also holds the field made by init.
    auto* line = row->findChild<MhLineEditFrame*>("frmLineInfo");
    QVERIFY(line);

    line->lineEdit()->setFocus();
    QTest::keyClicks(line->lineEdit(), "a@example.org");
    other->setFocus();

    QCOMPARE(entered.count(), 1);
    QCOMPARE(left.count(), 1);
    // The 100 given to the constructor comes back as the second argument, so the receiver can tell
    // which row was left.
    QCOMPARE(left.at(0).at(1).toInt(), 100);
    QCOMPARE(left.at(0).at(2).toBool(), true);
    QCOMPARE(row->lineText(), QStringLiteral("a@example.org"));
}

QTEST_MAIN(TestMhLineEditFrame)
#include "test_mhlineeditframe.moc"
