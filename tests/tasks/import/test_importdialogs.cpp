/*
 * Plays the user in the import dialogs (the file list, the two single-choice lists and the skip
 * prompt) and checks what each hands back. Nearly every check goes through runDialog: a fill
 * callback gives the dialog its data and often a pointer to the caller's result list, then an act
 * callback clicks in it while it is shown. The answer comes back as the result code and through
 * that list. The dialog responder is shared by the whole process, so it is reset after each run.
 * The skip prompt also remembers a choice for the process, which makes the order of steps in its
 * test matter.
 */
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <functional>

#include "shell/pmessagedlg.h"
#include "tasks/addvideofilelistdlg.h"
#include "tasks/selectdevicedialog.h"
#include "tasks/singleselectlistdlg.h"
#include "tracks/checkboxheader.h"
#include "zucontainers.h"
#include "zutestseam.h"

namespace {

// Must differ from every code a dialog can end with, or a dialog left open would look answered.
// QDialog's own codes are 0 and 1.
constexpr int kNotEnded = 77;

// Fills the content, runs its frame modally and lets the test act as the user
// while it is shown; kNotEnded when the dialog did not end.
template <class T> int runDialog(const std::function<void(T*)>& fill, const std::function<void(QDialog*, T*)>& act)
{
    ZuDialogContainer<T> container(nullptr, true);
    T* content = container.contentWidget();
    // Filled before exec, so the data is in place when the dialog is shown.
    fill(content);
    // Capturing by reference works because exec returns before these locals go. When act ends the
    // dialog, exec gives the dialog's own code; the value returned here only comes through when it
    // did not.
    ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget*) {
        act(frame, content);
        return kNotEnded;
    });
    const int result = container.exec();
    // The responder refers to locals of this call, so it must not be left behind for the next
    // dialog.
    ZuTestSeam::reset();
    return result;
}

QStandardItemModel* modelOf(QTableView* table)
{
    // Null when the table uses another kind of model; the helpers below use the result unchecked,
    // so they suit only tables built on QStandardItemModel.
    return qobject_cast<QStandardItemModel*>(table->model());
}

QStringList columnTexts(QTableView* table, int column)
{
    // Reads the display text through the model in row order, so it shows both the wording and the
    // order the user sees. A cell without data gives an empty string.
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, column).data().toString();
    return texts;
}

QList<int> checkedRows(QTableView* table)
{
    // The box sits in column 0 of each row, and the row numbers come out in ascending order.
    QList<int> rows;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (modelOf(table)->item(row, 0)->checkState() == Qt::Checked)
            rows << row;
    }
    return rows;
}

// As a click on the row's box does it.
void toggle(QTableView* table, int row)
{
    QStandardItem* box = modelOf(table)->item(row, 0);
    // Changing the item makes the model emit itemChanged, which is how a dialog can notice the
    // change. A dialog may react inside this call, so the state afterwards need not be the one set
    // here.
    box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void clickOk(QDialogButtonBox* box)
{
    // click() does nothing on a disabled button, so a run with OK disabled ends as kNotEnded.
    box->button(QDialogButtonBox::Ok)->click();
}

void changeLanguage(QWidget* widget)
{
    // sendEvent delivers at once, so the caller can check the texts on the next line. No
    // translator is installed; only the dialog's reaction to the event is tested.
    QEvent event(QEvent::LanguageChange);
    QCoreApplication::sendEvent(widget, &event);
}

// In ascending order, while the file list is expected to show them back to front, so a dialog that
// kept the order given would fail.
const QStringList abc {QStringLiteral("/m/a.avi"), QStringLiteral("/m/b.mkv"), QStringLiteral("/m/c.wmv")};

}  // namespace

class ImportDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, also when a failed check left it early.
    void cleanup() { ZuTestSeam::reset(); }
    void fileListReturnsWhatStaysChecked();
    void fileListHeaderAndOkFollowTheChecks();
    void fileListWithNames();
    void listModeReturnsCheckedKeys();
    void emptyTablesAndTheReadOnlyList();
    void fileListLanguageChangeBlanksTips();
    void selectDeviceChecksOneRow();
    void selectDeviceOkWithoutChoice();
    void singleSelectListReturnsTheKey();
    void singleSelectListEmptyAndCancel();
    void skipPromptAnswers();
};

// setFileList takes one pointer for both directions: the paths are read from it, and OK writes
// back the ones still checked, in the order shown.
void ImportDialogsTest::fileListReturnsWhatStaysChecked()
{
    QStringList paths = abc;
    QStringList shown;
    int result = runDialog<AddVideoFileListDlg>([&](AddVideoFileListDlg* dlg) { dlg->setFileList(&paths); },
                                                [&](QDialog*, AddVideoFileListDlg* dlg) {
                                                    // Copied out here because the table is gone once
                                                    // runDialog returns.
                                                    shown = columnTexts(dlg->tableView(), 1);
                                                    clickOk(dlg->buttonBox());
                                                });
    QCOMPARE(result, int(QDialog::Accepted));
    const QStringList reversed {abc.at(2), abc.at(1), abc.at(0)};
    QCOMPARE(shown, reversed);
    // Even with nothing unchecked the list comes back changed: a, b, c is returned as c, b, a.
    QCOMPARE(paths, reversed);

    // The run before left the list reversed, so it has to be set again.
    paths = abc;
    result = runDialog<AddVideoFileListDlg>([&](AddVideoFileListDlg* dlg) { dlg->setFileList(&paths); },
                                            [&](QDialog*, AddVideoFileListDlg* dlg) {
                                                // All rows start checked, so this unchecks the
                                                // middle one, b.mkv, and leaves c and a.
                                                toggle(dlg->tableView(), 1);
                                                clickOk(dlg->buttonBox());
                                            });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(paths, (QStringList {abc.at(2), abc.at(0)}));

    // Cancel leaves the caller's list as it was.
    paths = abc;
    result = runDialog<AddVideoFileListDlg>([&](AddVideoFileListDlg* dlg) { dlg->setFileList(&paths); },
                                            [&](QDialog*, AddVideoFileListDlg* dlg) {
                                                toggle(dlg->tableView(), 0);
                                                dlg->buttonBox()->button(QDialogButtonBox::Cancel)->click();
                                            });
    // Leaves the exact code open but rules out kNotEnded, so Cancel must really have closed the
    // dialog.
    QVERIFY(result != QDialog::Accepted && result != kNotEnded);
    QCOMPARE(paths, abc);
}

void ImportDialogsTest::fileListHeaderAndOkFollowTheChecks()
{
    QStringList paths = abc;
    // The result is not looked at, since no button ends this dialog. The checks sit inside the
    // callback; a failing one leaves only the callback, but the test is still marked as failed.
    runDialog<AddVideoFileListDlg>(
        [&](AddVideoFileListDlg* dlg) { dlg->setFileList(&paths); },
        [&](QDialog*, AddVideoFileListDlg* dlg) {
            // The clicks below go to the header's viewport at the centre of checkBoxRect, so that
            // rectangle has to be in viewport coordinates.
            auto* header = qobject_cast<CheckBoxHeader*>(dlg->tableView()->horizontalHeader());
            QPushButton* ok = dlg->buttonBox()->button(QDialogButtonBox::Ok);
            QVERIFY(header);
            // The numbers match Qt::CheckState: 0 unchecked, 1 partly checked, 2 checked.
            QCOMPARE(header->checkState(), 2);
            for (int row = 0; row < 3; ++row)
                toggle(dlg->tableView(), row);
            QCOMPARE(header->checkState(), 0);
            // With files, OK needs at least one checked row; the list mode further down has no
            // such rule.
            QVERIFY(!ok->isEnabled());
            toggle(dlg->tableView(), 1);
            QCOMPARE(header->checkState(), 1);
            QVERIFY(ok->isEnabled());
            // A click on the partly checked box checks every row.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->checkBoxRect().center());
            QCOMPARE(checkedRows(dlg->tableView()), (QList<int> {0, 1, 2}));
            QCOMPARE(header->checkState(), 2);
            // And a click on the checked box clears them all.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->checkBoxRect().center());
            QVERIFY(checkedRows(dlg->tableView()).isEmpty());
            QVERIFY(!ok->isEnabled());
        });
}

void ImportDialogsTest::fileListWithNames()
{
    QStringList paths = abc;
    // The names are keyed by path, and b.mkv has none.
    const QMap<QString, QString> names {{abc.at(0), QStringLiteral("Clip A")}, {abc.at(2), QStringLiteral("Clip C")}};
    QStringList shown;
    const int result =
        runDialog<AddVideoFileListDlg>([&](AddVideoFileListDlg* dlg) { dlg->setFileListWithNames(&paths, names); },
                                       [&](QDialog*, AddVideoFileListDlg* dlg) {
                                           shown = columnTexts(dlg->tableView(), 1);
                                           clickOk(dlg->buttonBox());
                                       });
    QCOMPARE(result, int(QDialog::Accepted));
    // The path without a name shows an empty cell, not the path itself. Rows are in reversed path
    // order, as without names.
    QCOMPARE(shown, (QStringList {QStringLiteral("Clip C"), QString(), QStringLiteral("Clip A")}));
    // The names are for display only: the caller gets full paths back, including the one that had
    // no name.
    QCOMPARE(paths, (QStringList {abc.at(2), abc.at(1), abc.at(0)}));
}

void ImportDialogsTest::listModeReturnsCheckedKeys()
{
    // QMap sorts by key, so the rows are 4 Home, 6 Gym and 9 Road, whatever the order written
    // here.
    const QMap<int, QString> lists {
        {9, QStringLiteral("Road")}, {4, QStringLiteral("Home")}, {6, QStringLiteral("Gym")}};
    // Unlike the file list, this mode reads from one container and writes to another.
    QList<int> keys;
    bool okEnabled = false;
    int headerState = -1;
    int result = runDialog<AddVideoFileListDlg>(
        [&](AddVideoFileListDlg* dlg) { dlg->setListItems(lists, &keys); },
        [&](QDialog*, AddVideoFileListDlg* dlg) {
            // Read before OK is clicked, then checked after the run.
            okEnabled = dlg->buttonBox()->button(QDialogButtonBox::Ok)->isEnabled();
            headerState = qobject_cast<CheckBoxHeader*>(dlg->tableView()->horizontalHeader())->checkState();
            QCOMPARE(columnTexts(dlg->tableView(), 1),
                     (QStringList {QStringLiteral("Home"), QStringLiteral("Gym"), QStringLiteral("Road")}));
            // List items start unchecked, where files start checked.
            QVERIFY(checkedRows(dlg->tableView()).isEmpty());
            clickOk(dlg->buttonBox());
        });
    // Nothing checked, yet OK is there and accepts with no key.
    QVERIFY(okEnabled);
    QCOMPARE(headerState, 0);
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(keys.isEmpty());

    result = runDialog<AddVideoFileListDlg>([&](AddVideoFileListDlg* dlg) { dlg->setListItems(lists, &keys); },
                                            [&](QDialog*, AddVideoFileListDlg* dlg) {
                                                // Rows 0 and 2 stand for keys 4 and 9, so a mix-up
                                                // of row numbers and keys would show in the result.
                                                toggle(dlg->tableView(), 0);
                                                toggle(dlg->tableView(), 2);
                                                clickOk(dlg->buttonBox());
                                            });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(keys, (QList<int> {4, 9}));
}

void ImportDialogsTest::emptyTablesAndTheReadOnlyList()
{
    QStringList none;
    QList<int> keys;
    bool open = false;
    // OK on an empty table does nothing: the dialog stays open.
    int result = runDialog<AddVideoFileListDlg>([&](AddVideoFileListDlg* dlg) { dlg->setFileList(&none); },
                                                [&](QDialog* frame, AddVideoFileListDlg* dlg) {
                                                    clickOk(dlg->buttonBox());
                                                    // Asked inside the callback, since the frame no
                                                    // longer exists once runDialog has returned.
                                                    open = frame->isVisible();
                                                });
    QCOMPARE(result, kNotEnded);
    QVERIFY(open);
    result = runDialog<AddVideoFileListDlg>(
        [&](AddVideoFileListDlg* dlg) { dlg->setListItems({}, &keys); },
        [&](QDialog*, AddVideoFileListDlg* dlg) {
            // With no rows at all the header counts as fully checked; with rows but none checked
            // it is 0, as the list mode test shows.
            QCOMPARE(qobject_cast<CheckBoxHeader*>(dlg->tableView()->horizontalHeader())->checkState(), 2);
            clickOk(dlg->buttonBox());
        });
    QCOMPARE(result, kNotEnded);

    // The read-only list shows the paths unchecked and OK only closes it.
    QStringList shown;
    // Starts with the value that fails, so the check below also proves that the callback ran to
    // this point.
    bool checkable = true;
    result = runDialog<AddVideoFileListDlg>([&](AddVideoFileListDlg* dlg) { dlg->showFileList(abc); },
                                            [&](QDialog*, AddVideoFileListDlg* dlg) {
                                                // This mode has no column of boxes, so the path is
                                                // in column 0 instead of 1.
                                                shown = columnTexts(dlg->tableView(), 0);
                                                checkable = modelOf(dlg->tableView())->item(0)->isCheckable();
                                                QVERIFY(dlg->tableView()->horizontalHeader()->isHidden());
                                                clickOk(dlg->buttonBox());
                                            });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(shown, (QStringList {abc.at(2), abc.at(1), abc.at(0)}));
    QVERIFY(!checkable);
    // An empty read-only list can be closed with OK, while an empty list to choose from keeps the
    // dialog open.
    result = runDialog<AddVideoFileListDlg>([&](AddVideoFileListDlg* dlg) { dlg->showFileList({}); },
                                            [&](QDialog*, AddVideoFileListDlg* dlg) { clickOk(dlg->buttonBox()); });
    QCOMPARE(result, int(QDialog::Accepted));
}

void ImportDialogsTest::fileListLanguageChangeBlanksTips()
{
    AddVideoFileListDlg dialog;
    // isHidden reports whether the widget itself is hidden, so it works although the dialog is
    // never shown; isVisible would be false throughout.
    QVERIFY(dialog.tipLabel()->isHidden());
    dialog.setTipText(QStringLiteral("These files must be converted first."));
    dialog.setSecondTipText(QStringLiteral("Uncheck what should stay on the PC."));
    // Setting a text also brings the label out of hiding.
    QVERIFY(!dialog.tipLabel()->isHidden());
    QCOMPARE(dialog.secondTipLabel()->text(), QStringLiteral("Uncheck what should stay on the PC."));
    changeLanguage(&dialog);
    // The dialog does not keep the caller's tips over a language change; whoever set them has to
    // set them again.
    QCOMPARE(dialog.tipLabel()->text(), QString());
    QCOMPARE(dialog.secondTipLabel()->text(), QString());
}

void ImportDialogsTest::selectDeviceChecksOneRow()
{
    const QStringList names {QStringLiteral("Anna's iPod"), QStringLiteral("Ben's iPod"), QStringLiteral("Car iPod")};
    QList<int> selected;
    int result = runDialog<SelectDeviceDialog>([&](SelectDeviceDialog* dlg) { dlg->setDeviceList(names, &selected); },
                                               [&](QDialog*, SelectDeviceDialog* dlg) {
                                                   QTableView* table = dlg->tableView();
                                                   // Highlight and check are separate: row 0 is
                                                   // selected from the start, yet no row is checked.
                                                   QVERIFY(checkedRows(table).isEmpty());
                                                   // Without a selection value(0) is an invalid index
                                                   // with row -1, so the check would fail instead of
                                                   // reading past the end.
                                                   QCOMPARE(table->selectionModel()->selectedRows().value(0).row(), 0);
                                                   // Checking row 2 has to clear row 0, since only one
                                                   // row may be checked at a time.
                                                   toggle(table, 0);
                                                   toggle(table, 2);
                                                   QCOMPARE(checkedRows(table), QList<int> {2});
                                                   // Clearing the checked box checks it again at once.
                                                   toggle(table, 2);
                                                   QCOMPARE(checkedRows(table), QList<int> {2});
                                                   toggle(table, 1);
                                                   QCOMPARE(checkedRows(table), QList<int> {1});
                                                   clickOk(dlg->buttonBox());
                                               });
    QCOMPARE(result, int(QDialog::Accepted));
    // The result is the row's number in the list given, not the device's name.
    QCOMPARE(selected, QList<int> {1});

    // This prompt is the dialog's own text, so it comes back after a language change, unlike the
    // tips of the file list.
    SelectDeviceDialog dialog;
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblText"))->text(),
             QStringLiteral("Please select one target device you want to transfer files to:"));
    changeLanguage(&dialog);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblText"))->text(),
             QStringLiteral("Please select one target device you want to transfer files to:"));
}

// OK is accepted here without a checked row, and even without any rows. A caller must therefore
// expect an accepted dialog with an empty selection.
void ImportDialogsTest::selectDeviceOkWithoutChoice()
{
    QList<int> selected;
    int result = runDialog<SelectDeviceDialog>(
        [&](SelectDeviceDialog* dlg) {
            dlg->setDeviceList({QStringLiteral("a"), QStringLiteral("b")}, &selected);
        },
        [&](QDialog*, SelectDeviceDialog* dlg) { clickOk(dlg->buttonBox()); });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(selected.isEmpty());
    result = runDialog<SelectDeviceDialog>([&](SelectDeviceDialog* dlg) { dlg->setDeviceList({}, &selected); },
                                           [&](QDialog*, SelectDeviceDialog* dlg) { clickOk(dlg->buttonBox()); });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(selected.isEmpty());
}

void ImportDialogsTest::singleSelectListReturnsTheKey()
{
    // Sorted by key, Winter (2) is row 0 and Summer (5) is row 1.
    const QMap<int, QString> lists {{5, QStringLiteral("Summer")}, {2, QStringLiteral("Winter")}};
    QList<int> selected;
    QString first;
    int result = runDialog<SingleSelectListDlg>([&](SingleSelectListDlg* dlg) { dlg->setItemList(lists, &selected); },
                                                [&](QDialog*, SingleSelectListDlg* dlg) {
                                                    first = columnTexts(dlg->tableView(), 1).value(0);
                                                    // Summer is checked first and Winter after it; only
                                                    // key 2 comes back, so the later check replaced the
                                                    // earlier one.
                                                    toggle(dlg->tableView(), 1);
                                                    toggle(dlg->tableView(), 0);
                                                    clickOk(dlg->buttonBox());
                                                });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(first, QStringLiteral("Winter"));
    QCOMPARE(selected, QList<int> {2});

    // Still holds 2 from the first run, which would hide whether the second run returns anything.
    selected.clear();
    result = runDialog<SingleSelectListDlg>([&](SingleSelectListDlg* dlg) { dlg->setItemList(lists, &selected); },
                                            [&](QDialog*, SingleSelectListDlg* dlg) { clickOk(dlg->buttonBox()); });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(selected.isEmpty());

    SingleSelectListDlg dialog;
    QCOMPARE(dialog.promptText(), QStringLiteral("Please Select the target device you want to copy files to"));
    dialog.setPromptText(QStringLiteral("Move the photos to:"));
    QCOMPARE(dialog.promptText(), QStringLiteral("Move the photos to:"));
    changeLanguage(&dialog);
    // The language change leaves an empty prompt: neither the caller's text nor the default comes
    // back.
    QCOMPARE(dialog.promptText(), QString());
}

// On an empty table OK does nothing here, whereas the device dialog accepts in the same case.
void ImportDialogsTest::singleSelectListEmptyAndCancel()
{
    QList<int> selected;
    bool open = false;
    int result = runDialog<SingleSelectListDlg>([&](SingleSelectListDlg* dlg) { dlg->setItemList({}, &selected); },
                                                [&](QDialog* frame, SingleSelectListDlg* dlg) {
                                                    clickOk(dlg->buttonBox());
                                                    open = frame->isVisible();
                                                });
    QCOMPARE(result, kNotEnded);
    QVERIFY(open);
    result = runDialog<SingleSelectListDlg>(
        [&](SingleSelectListDlg* dlg) {
            dlg->setItemList({{1, QStringLiteral("x")}}, &selected);
        },
        [&](QDialog*, SingleSelectListDlg* dlg) {
            // A row is checked before Cancel, so the empty result shows that a choice is handed
            // over only on OK.
            toggle(dlg->tableView(), 0);
            dlg->buttonBox()->button(QDialogButtonBox::Cancel)->click();
        });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(selected.isEmpty());
}

// The steps build on each other: the dialog class keeps the state of its check box for the
// process, so each prompt's start depends on the answers before it.
void ImportDialogsTest::skipPromptAnswers()
{
    // Runs one prompt and returns its answer. The box is read before act runs, because act may
    // change it or close the prompt.
    auto ask = [](const std::function<void(QDialog*, PMessageDlg*)>& act, bool* startedChecked) {
        return runDialog<PMessageDlg>(
            [](PMessageDlg* dlg) {
                dlg->setWindowTitle(QStringLiteral("File in use"));
                dlg->setText(QStringLiteral("The file is in use."));
            },
            [&](QDialog* frame, PMessageDlg* dlg) {
                *startedChecked = dlg->isApplyToAllChecked();
                QCOMPARE(frame->windowTitle(), QStringLiteral("File in use"));
                act(frame, dlg);
            });
    };
    // Makes a callback that presses the button with this object name. Only the pointer is
    // captured, which is enough for the string literals passed here.
    auto click = [](const char* name) {
        return [name](QDialog*, PMessageDlg* dlg) { dlg->findChild<QPushButton*>(QLatin1String(name))->click(); };
    };
    auto box = [](PMessageDlg* dlg) { return dlg->findChild<QCheckBox*>(QStringLiteral("yestoallcheckBox")); };

    // The first prompt of the process starts unchecked.
    bool startedChecked = true;
    // Needs to be the first prompt of the process; a test added before it that skips with the box
    // checked would change its start.
    QCOMPARE(ask(click("btnSkip"), &startedChecked), int(PMessageDlg::Skip));
    QVERIFY(!startedChecked);
    QCOMPARE(ask(click("btnCancel"), &startedChecked), int(PMessageDlg::Cancel));
    // Closing the frame counts as Cancel, so a prompt always ends with a real answer here.
    QCOMPARE(ask([](QDialog* frame, PMessageDlg*) { frame->close(); }, &startedChecked), int(PMessageDlg::Cancel));
    QVERIFY(!PMessageDlg::applyToAllChecked());

    // The same Skip button answers SkipAll once the box is checked, and that answer is what sets
    // the choice for the process.
    QCOMPARE(ask(
                 [&](QDialog*, PMessageDlg* dlg) {
                     box(dlg)->setChecked(true);
                     dlg->findChild<QPushButton*>(QStringLiteral("btnSkip"))->click();
                 },
                 &startedChecked),
             int(PMessageDlg::SkipAll));
    QVERIFY(PMessageDlg::applyToAllChecked());

    // Later prompts open checked; unchecking there gives a plain skip and the
    // process keeps its choice.
    QCOMPARE(ask(
                 [&](QDialog*, PMessageDlg* dlg) {
                     box(dlg)->setChecked(false);
                     dlg->findChild<QPushButton*>(QStringLiteral("btnSkip"))->click();
                 },
                 &startedChecked),
             int(PMessageDlg::Skip));
    // The box was already checked when this prompt opened, carried over from the SkipAll before.
    QVERIFY(startedChecked);
    QVERIFY(PMessageDlg::applyToAllChecked());
    // Nobody touches the box this time; its remembered state alone turns Skip into SkipAll.
    QCOMPARE(ask(click("btnSkip"), &startedChecked), int(PMessageDlg::SkipAll));
    QVERIFY(startedChecked);
}

QTEST_MAIN(ImportDialogsTest)
#include "test_importdialogs.moc"
