/*
 * Drives the SMS export from the choice of output to the files on disk, and the preview worker
 * that serves the same chat. Messages come either from a phone started once for the whole class or
 * from records built in memory and read through a reader into the view. Modal dialogs would stop a
 * test, so a responder installed beforehand answers them and notes what they said; the tests then
 * compare the written files byte by byte. The product type and output folder are globals, so they
 * are set before each test and put back or cleared after it.
 */
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/controller/devicemodel.h"
#include "core/library/trackselectmsgdata.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "mediagen.h"
#include "phonedata.h"
#include "phonedata/model/smschartitem.h"
#include "phonedata/model/smschartmodel.h"
#include "phonedata/model/smsexportwriter.h"
#include "phonedata/model/smspreviewreader.h"
#include "phonedata/model/smsrecords.h"
#include "phonedata/smscontactitem.h"
#include "phonedata/smsplayhelper.h"
#include "phonedata/smssavemegtypedialog.h"
#include "phonedata/smssavethread.h"
#include "phonedata/smsview.h"
#include "phonedatabases.h"
#include "phonedevicefixture.h"
#include "smsphonefixture.h"
#include "smsrecordsfixture.h"
#include "tasks/iphonetransferresultdlg.h"
#include "tracks/id3saveprocessdialog.h"
#include "transfer.h"
#include "videopages/optiondialog.h"
#include "virtualdevice.h"
#include "zucontainers.h"
#include "zutestseam.h"

namespace {

// UTF-8 byte order mark, expected once at the very start of a text file.
const QByteArray kBom("\xEF\xBB\xBF");

// Seconds for a day in March 2024, taken as local time so that the expected texts hold in whatever
// time zone the test runs: localTime(1, 9, 0) is written as 03/01/2024 09:00:00.
qint64 localTime(int day, int hour, int minute)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute)).toSecsSinceEpoch();
}

// A file that cannot be opened reads as empty, so a comparison with expected bytes fails instead
// of the helper.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below folder, by path.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The iterator gives files in no fixed order. A missing folder simply gives an empty list.
    files.sort();
    return files;
}

// Sorted by content and not by path, so two sets of files can be compared although their names
// differ. Equal files stay in the list twice.
QList<QByteArray> contentsOf(const QStringList& files)
{
    QList<QByteArray> contents;
    for (const QString& file : files)
        contents << fileBytes(file);
    std::sort(contents.begin(), contents.end());
    return contents;
}

// Answers an export's dialogs: the export type with OK after checking `option`,
// "Processing" by waiting for the thread to end it, the result by noting its text.
struct ExportAnswers
{
    // Object name of the radio button to check; empty leaves the choice the dialog opens with.
    QString option;
    int processing = 0;
    QStringList results;
    QStringList resultFolders;

    // The responder holds a pointer to this object, so no dialog may come up once it is gone.
    // cleanup() resets the seam after each test.
    void install()
    {
        ZuTestSeam::setDialogResponder([this](QDialog* frame, QWidget* content) -> int {
            if (auto* type = qobject_cast<smsSaveMegTypeDialog*>(content)) {
                if (!option.isEmpty())
                    type->findChild<QRadioButton*>(option)->setChecked(true);
                // The real button is clicked so that the dialog ends with its own code. The 0
                // returned below does not replace it; exportTypeDialogCodes() proves this with a
                // 99.
                type->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
                return 0;
            }
            if (qobject_cast<ID3SaveProcessDialog*>(content)) {
                ++processing;
                // Waiting this way keeps events running, which lets the end of the thread reach
                // the frame and close it. After 20 seconds the frame's result is returned as it
                // stands.
                QTest::qWaitFor([frame] { return !frame->isVisible(); }, 20000);
                return frame->result();
            }
            if (auto* result = qobject_cast<IPhoneTransferResultDlg*>(content)) {
                // The text and folder are copied now, as the dialog need not outlive the answer.
                results << result->findChild<QLabel*>("labelResult")->text();
                resultFolders << result->folder();
                return 1;
            }
            return 0;
        });
    }
};

// One conversation with every kind of part, titled so that it would climb out of its folder.
struct PartsFixture
{
    SmsRecords records;
    sms_conversation_st* conversation = nullptr;
    // What the saved media files must hold, in the order contentsOf() gives.
    QList<QByteArray> mediaBytes;
    // Zero bytes inside: a write that stops at the first one cuts the file.
    const QByteArray png {"\x89PNG\0\0body", 10};

    PartsFixture()
    {
        conversation = records.conversation(1, "../x");
        // Message 1 is received and has plain text. Message 2 is sent, has no text of its own and
        // carries four parts, so both directions and both sources of text are covered.
        records.message(conversation, 1, localTime(1, 9, 0), "hello")->address = records.text("../x");
        sms_message_st* media = records.message(conversation, 2, localTime(1, 9, 1), nullptr, SmsSent);
        media->address = records.text("../x");
        records.part(conversation, media, 21, 1, "image/png", png)->fileName = records.text("photo.v2.png");
        // Nine bytes with a zero after "note": the text export must stop there and leave out
        // "junk". This part goes into the text file, so it is not among mediaBytes.
        records.part(conversation, media, 22, 2, "text/plain", QByteArray("note\0junk", 9));
        // A name without a dot, for which no extension can be taken from the file name.
        records.part(conversation, media, 23, 3, "application/octet-stream", "xyz")->fileName = records.text("noext");
        records.part(conversation, media, 24, 4, "image/png", "second")->fileName = records.text("b.png");
        mediaBytes = {png, "xyz", "second"};
        std::sort(mediaBytes.begin(), mediaBytes.end());
    }
};

}  // namespace

class TestSmsExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void exportTypeDialogCodes_data();
    void exportTypeDialogCodes();
    void exportTypeDialogFolderRow();
    void conversationOfTheDeviceWithItsAttachments();
    void conversationListByExportType_data();
    void conversationListByExportType();
    void unopenableTextFileIsAFailureWithItsPath();
    void currentMessageExports();
    void chatExportKeepsItsRowsWhenTheChatIsReloaded();
    void attachmentNames_data();
    void attachmentNames();
    void newestPreviewRequestWins();

private:
    QTemporaryDir m_dir;
    ReadyDevices m_devices;
    QString m_phone;
    QString m_out;
    // The product type found at the start, which cleanup() puts back after each test.
    int m_productType = 0;
};

void TestSmsExport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(startSmsPhone(m_dir.path(), &m_devices, &m_phone, &error), qPrintable(error));
    m_productType = ProductType;
}

void TestSmsExport::cleanupTestCase()
{
    Uninitialize_IPodBase();
}

void TestSmsExport::init()
{
    // Qt calls init() for each data row too, so each row writes into a folder of its own (out1,
    // out2 and so on) and files of an earlier one cannot be counted.
    static int run = 0;
    m_out = m_dir.filePath(QStringLiteral("out%1").arg(++run));
    QVERIFY(QDir().mkpath(m_out));
    // This product writes into the output-folder bar's folder without asking.
    ProductType = 0;
    toolbarOutputFolder = m_out;
}

void TestSmsExport::cleanup()
{
    ZuTestSeam::reset();
    ProductType = m_productType;
    toolbarOutputFolder.clear();
}

// Page 0 is the SMS page and page 1 the contacts page. The codes are per page: 1 means texts on
// the first and separate vCard files on the second. An empty option presses the button without
// touching the choice, which gives 3 on both pages.
void TestSmsExport::exportTypeDialogCodes_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("code");
    QTest::newRow("SMS as opened") << 0 << QString() << true << 3;
    QTest::newRow("SMS texts") << 0 << "savetextButton" << true << 1;
    QTest::newRow("SMS media") << 0 << "savebinButton" << true << 2;
    // A choice made before Cancel must not show in the code, which stays 0.
    QTest::newRow("SMS cancelled") << 0 << "savetextButton" << false << 0;
    QTest::newRow("contacts as opened") << 1 << QString() << true << 3;
    QTest::newRow("vCard files") << 1 << "rbVcf_whole" << true << 1;
    QTest::newRow("vCard single") << 1 << "rbVcf_single" << true << 2;
    QTest::newRow("Hotmail") << 1 << "rbCsv_hotmail" << true << 4;
    QTest::newRow("Yahoo") << 1 << "rbCsv_yahoo" << true << 5;
    QTest::newRow("Outlook") << 1 << "rbCsv_outlook" << true << 6;
    QTest::newRow("contacts cancelled") << 1 << QString() << false << 0;
    QTest::newRow("unknown page keeps SMS") << 2 << QString() << true << 3;
}

void TestSmsExport::exportTypeDialogCodes()
{
    QFETCH(int, page);
    QFETCH(QString, option);
    QFETCH(bool, ok);
    QFETCH(int, code);
    ZuDialogContainer<smsSaveMegTypeDialog> frame(nullptr, true);
    smsSaveMegTypeDialog* dialog = frame.contentWidget();
    dialog->showPage(page);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Output"));
    QCOMPARE(dialog->findChild<QStackedWidget*>("stackedWidget")->currentWidget()->objectName(),
             page == 1 ? QStringLiteral("pgContact") : QStringLiteral("pgSms"));
    // Set before exec(), which would otherwise wait for a user.
    ZuTestSeam::setDialogResponder([&](QDialog*, QWidget*) {
        if (!option.isEmpty())
            dialog->findChild<QRadioButton*>(option)->setChecked(true);
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        // No row expects 99, so the comparison below fails if the responder's value is ever taken
        // in place of the dialog's own code.
        return 99;
    });
    frame.setModal(true);
    frame.show();
    QCOMPARE(frame.exec(), code);
}

// The blocks build on each other through toolbarOutputFolder: the second reads what the first set,
// and the last expects the folder typed in the third. They cannot be reordered or run alone.
void TestSmsExport::exportTypeDialogFolderRow()
{
    // The folder files were last added from is no place for an export.
    OptionDialog::setLastVideoFolder(m_dir.filePath("videos"));
    currentPreferences.destinationDirectory = m_dir.filePath("destination");
    {
        // With product type 2 the folder row is hidden, and building the dialog must leave the
        // output folder alone. With type 3, below, the row is shown.
        ProductType = 2;
        toolbarOutputFolder = QStringLiteral("/kept");
        smsSaveMegTypeDialog dialog;
        QVERIFY(dialog.findChild<QGroupBox*>("groupBox_2")->isHidden());
        QCOMPARE(toolbarOutputFolder, QStringLiteral("/kept"));
    }
    ProductType = 3;
    {
        // The output folder shown last, as the output-folder bars show it.
        smsSaveMegTypeDialog dialog;
        QVERIFY(!dialog.findChild<QGroupBox*>("groupBox_2")->isHidden());
        QCOMPARE(dialog.findChild<QLineEdit*>("leOutputFolder")->text(), QStringLiteral("/kept"));
    }
    // Without an output folder the dialog falls back on the preferred destination and also stores
    // it in the global. In the block above "/kept" won although a destination was set.
    toolbarOutputFolder.clear();
    {
        smsSaveMegTypeDialog dialog;
        auto* folder = dialog.findChild<QLineEdit*>("leOutputFolder");
        QCOMPARE(folder->text(), currentPreferences.destinationDirectory);
        QCOMPARE(toolbarOutputFolder, currentPreferences.destinationDirectory);
        QVERIFY(!dialog.findChild<QToolButton*>("btnBrowser")->icon().isNull());

        // A typed folder is taken on OK and made when missing.
        QVERIFY(!folder->isReadOnly());
        // Neither "typed" nor "exports" exists yet, so OK has to make two levels.
        const QString typed = m_dir.filePath("typed/exports");
        folder->setText(typed);
        // The dialog is not run with exec() here; clicking OK emits finished at once, and the spy
        // catches the code.
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(smsSaveMegTypeDialog::SmsEverything));
        QCOMPARE(toolbarOutputFolder, typed);
        QVERIFY(QDir(typed).exists());
    }
    {
        // One that cannot be made is refused with a reason, and the dialog stays.
        QFile blocker(m_dir.filePath("blocker"));
        // A plain file stands where a folder would be needed, so "blocker/below" cannot be made
        // whatever rights the user running the test has.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        smsSaveMegTypeDialog dialog;
        dialog.findChild<QLineEdit*>("leOutputFolder")->setText(m_dir.filePath("blocker/below"));
        // The refusal is told in a message box, which needs an answer or it would block.
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(finished.size(), 0);
        QCOMPARE(ZuTestSeam::messages().size(), 1);
        QVERIFY(ZuTestSeam::messages().first().text.contains(QStringLiteral("is not writable")));
        // The refused path does not replace the folder accepted in the block before.
        QCOMPARE(toolbarOutputFolder, QStringLiteral("%1/typed/exports").arg(m_dir.path()));
    }
    // cleanup() does not touch the video folder or the preferences, so they are emptied here for
    // the tests that follow.
    OptionDialog::setLastVideoFolder(QString());
    currentPreferences.destinationDirectory.clear();
    toolbarOutputFolder.clear();
}

void TestSmsExport::conversationOfTheDeviceWithItsAttachments()
{
    IIPod* iPod = m_devices.current();
    SmsView view;
    QVERIFY(view.loadDeviceMessages(iPod, phoneDataProviderOf(iPod, 13)));
    // The newest conversation holds the picture and the video.
    view.conversationListWidget()->setCurrentRow(0);
    const QString title =
        participantTitle(static_cast<SMSContactItem*>(view.conversationListWidget()->item(0))->conversation());
    QCOMPARE(view.selectedConversationTitle(), title);

    // No option is set, so the type dialog is confirmed as opened, which exports texts and media.
    ExportAnswers answers;
    answers.install();
    // The conversation's menu offers this export.
    QMenu* menu = view.conversationContextMenu();
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Export all messages of the contact."));
    // The call returns only after the export and its dialogs are through, so the results can be
    // checked straight away.
    menu->actions().first()->trigger();
    delete menu;
    QCOMPARE(answers.processing, 1);
    QCOMPARE(answers.results.size(), 1);
    QVERIFY2(answers.results.first().contains("Successfully"), qPrintable(answers.results.first()));
    QCOMPARE(answers.resultFolders.first(), m_out + "/SMS");

    const QStringList texts = QDir(m_out + "/SMS").entryList({"*.txt"}, QDir::Files);
    QCOMPARE(texts.size(), 1);
    const QByteArray text = fileBytes(m_out + "/SMS/" + texts.first());
    QVERIFY(text.startsWith(kBom + title.toUtf8() + ":\n\tMessage 1:\n"));
    // Attachments lie in a folder beside the text file with the same name less the four characters
    // of ".txt".
    const QString attachments = m_out + "/SMS/" + texts.first().chopped(4);
    const QStringList saved = filesBelow(attachments);
    QCOMPARE(saved.size(), 2);
    // Named from the text file's folder, so the export can be moved as a whole.
    for (const QString& file : saved)
        QVERIFY(text.contains("\tURL: " + QDir::toNativeSeparators(QDir(m_out + "/SMS").relativeFilePath(file)).toUtf8()
                              + "\n\n"));
    QCOMPARE(text.count("URL: "), 2);
    // Every message names its other party, also the ones the phone sent.
    QVERIFY(text.contains("\tTo ") && text.contains("\tFrom "));
    // Two spaces in a row would mean that the name between them was empty.
    QVERIFY2(!text.contains("\tTo  At ") && !text.contains("\tFrom  At "), text.constData());

    // The bytes are those of the files the phone's database names.
    QProcess sqlite;
    // The database is read with the command line tool, so the expected files do not depend on the
    // reader being tested.
    sqlite.start("sqlite3", {m_phone + "/Library/SMS/sms.db", "SELECT filename FROM attachment ORDER BY ROWID"});
    QVERIFY(sqlite.waitForFinished());
    QStringList stored;
    // The first two characters of each stored name are cut and the phone's folder put before the
    // rest.
    for (const QByteArray& line : sqlite.readAllStandardOutput().trimmed().split('\n'))
        stored << m_phone + "/" + QString::fromUtf8(line).mid(2);
    // Empty output still splits into one empty line, so the exact count also catches a query that
    // found nothing.
    QCOMPARE(stored.size(), 2);
    QCOMPARE(contentsOf(saved), contentsOf(stored));
    QStringList suffixes;
    for (const QString& file : saved)
        suffixes << QFileInfo(file).suffix();
    suffixes.sort();
    QCOMPARE(suffixes, QStringList({"jpg", "mp4"}));
}

// The parts fixture gives three texts ("hello", the alternative text and "note") and three media
// files. Texts alone are therefore numbered up to 3; everything together up to 6, with one URL for
// each of the three files. Media alone writes no text file, hence the zeros.
void TestSmsExport::conversationListByExportType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("textFile");
    QTest::addColumn<int>("lastEntry");
    QTest::addColumn<int>("urls");
    QTest::addColumn<bool>("savesMedia");
    QTest::newRow("texts") << 1 << true << 3 << 0 << false;
    QTest::newRow("media") << 2 << false << 0 << 0 << true;
    QTest::newRow("everything") << 3 << true << 6 << 3 << true;
}

void TestSmsExport::conversationListByExportType()
{
    QFETCH(int, type);
    QFETCH(bool, textFile);
    QFETCH(int, lastEntry);
    QFETCH(int, urls);
    QFETCH(bool, savesMedia);
    PartsFixture fixture;
    // The reader is given the address of the fixture's list and the view reads through the reader,
    // so they are declared in this order and destroyed in reverse.
    SmsRecordsReader reader(&fixture.records.list);
    SmsView view;
    QVERIFY(view.loadBackupMessages(&reader, m_dir.filePath("backups/parts")));
    ExportAnswers answers;
    answers.install();
    const QString path = m_out + "/SMS/all.txt";
    // The folder is made first because this export fails when the text file cannot be opened, as
    // unopenableTextFileIsAFailureWithItsPath() checks.
    QVERIFY(QDir().mkpath(m_out + "/SMS"));
    // The type is passed in directly with the codes of the SMS page, so of the dialogs only
    // "Processing" is counted here.
    QVERIFY(view.saveShownConversations(path, type));
    QCOMPARE(answers.processing, 1);

    QCOMPARE(QFile::exists(path), textFile);
    // The media folder comes from the text file's path without its extension: all.txt and all.
    const QStringList saved = filesBelow(m_out + "/SMS/all");
    QCOMPARE(contentsOf(saved), savesMedia ? fixture.mediaBytes : QList<QByteArray>());
    // Nothing lands outside the export's folders, whatever the title says.
    QCOMPARE(filesBelow(m_dir.path()).filter(m_out).size(), saved.size() + (textFile ? 1 : 0));
    for (const QString& file : saved) {
        QCOMPARE(QFileInfo(file).absolutePath(), m_out + "/SMS/all");
        QVERIFY2(!QFileInfo(file).fileName().contains(".."), qPrintable(file));
    }
    if (!textFile)
        return;
    const QByteArray text = fileBytes(path);
    QVERIFY(text.startsWith(kBom + "../x:\n\tMessage 1:\n\tFrom ../x At 03/01/2024 09:00:00\n\thello\n\n"));
    // The last number must be present and the one after it absent, which pins the count of
    // entries: for texts, "Message 3:" but no "Message 4:".
    QVERIFY(text.contains(QStringLiteral("\tMessage %1:\n").arg(lastEntry).toUtf8()));
    QVERIFY(!text.contains(QStringLiteral("\tMessage %1:\n").arg(lastEntry + 1).toUtf8()));
    QVERIFY(text.contains("\tTo ../x At 03/01/2024 09:01:00\n\talternative\n\n"));
    QVERIFY(text.contains("\tnote\n\n"));
    QVERIFY(!text.contains("junk"));
    QCOMPARE(int(text.count("URL: ")), urls);
}

void TestSmsExport::unopenableTextFileIsAFailureWithItsPath()
{
    PartsFixture fixture;
    SmsRecordsReader reader(&fixture.records.list);
    SmsView view;
    QVERIFY(view.loadBackupMessages(&reader, m_dir.filePath("backups/blocked")));
    ExportAnswers answers;
    answers.install();

    // The list export answers false and keeps the path.
    const QString missing = m_out + "/no such folder/all.txt";
    QVERIFY(!view.saveShownConversations(missing, 1));
    QCOMPARE(view.lastFailedPaths(), QStringList({missing}));

    // A file where the SMS folder should be: the conversation's text cannot be opened.
    QFile blocker(m_out + "/SMS");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    view.conversationListWidget()->setCurrentRow(0);
    // With texts only, the blocked text file is the one thing the export has to write.
    answers.option = "savetextButton";
    view.transfergroupmsg();
    // The answers were installed before both exports, so a single result also shows that the
    // failed list export above raised no result dialog.
    QCOMPARE(answers.results.size(), 1);
    QVERIFY2(!answers.results.first().contains("Successfully"), qPrintable(answers.results.first()));
    // The title "../x" loses its leading dots and its slash becomes an underscore. Between "SMS_"
    // and the closing underscore that leaves "_x", hence SMS__x_.
    QVERIFY2(answers.results.first().contains(QDir::toNativeSeparators(m_out + "/SMS/SMS__x_")),
             qPrintable(answers.results.first()));
}

void TestSmsExport::currentMessageExports()
{
    PartsFixture fixture;
    SmsRecordsReader reader(&fixture.records.list);
    SmsView view;
    QVERIFY(view.loadBackupMessages(&reader, m_dir.filePath("backups/single")));
    view.conversationListWidget()->setCurrentRow(0);
    ExportAnswers answers;
    answers.install();
    QListView* chat = view.chatListView();
    // ClearAndSelect leaves one row selected, so the second call does not export the first row
    // again. A comparison that fails in here leaves the lambda only; the test goes on after the
    // call.
    auto exportRow = [&](int row) {
        chat->selectionModel()->select(chat->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
        QMenu* menu = view.chatContextMenu();
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Export the current message."));
        menu->actions().first()->trigger();
        delete menu;
    };
    // Rows: day, "hello", the alternative text, then the parts by order key.
    exportRow(1);
    const QStringList texts = QDir(m_out + "/SMS").entryList({"SMS__x_1_*.txt"}, QDir::Files);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(fileBytes(m_out + "/SMS/" + texts.first()),
             kBom + "../x:\n\tMessage 1:\n\tFrom ../x At 03/01/2024 09:00:00\n\thello\n\n");
    // A text row is written without the "Processing" dialog; the picture below is the first to
    // raise it.
    QCOMPARE(answers.processing, 0);

    exportRow(3);
    QCOMPARE(answers.processing, 1);
    // A single picture goes straight into the SMS folder, with no folder of its own.
    const QStringList pictures = QDir(m_out + "/SMS").entryList({"*.png"}, QDir::Files);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(fileBytes(m_out + "/SMS/" + pictures.first()), fixture.png);
    // Both exports report a result, although only one of them showed "Processing".
    QCOMPARE(answers.results.size(), 2);
    for (const QString& result : std::as_const(answers.results))
        QVERIFY2(result.contains("Transfer SMS in single Successfully"), qPrintable(result));
}

// The page may reload its chat while the export's modal wait runs: the export
// writes the rows the chat showed when it was asked for.
void TestSmsExport::chatExportKeepsItsRowsWhenTheChatIsReloaded()
{
    PartsFixture fixture;
    SmsRecordsReader reader(&fixture.records.list);
    SmsView view;
    QVERIFY(view.loadBackupMessages(&reader, m_dir.filePath("backups/reloaded")));
    view.conversationListWidget()->setCurrentRow(0);
    QVERIFY(view.chartModel()->messageRowCount() > 0);

    const QString base = m_out + "/chat";
    SmsSaveThread thread;
    thread.setJob(&view, base + ".txt", "../x", base, SmsExportWriter::Everything, SmsSaveThread::SaveChatRows);
    // Clearing between setJob() and start() leaves nothing to timing: the thread can write the
    // rows only if setJob() has already taken them.
    view.chartModel()->clear();
    thread.start();
    // wait() blocks this thread without handling events, so the export must be able to finish
    // without anything queued to it.
    QVERIFY(thread.wait(20000));
    QVERIFY(thread.succeeded());
    const QByteArray text = fileBytes(base + ".txt");
    QVERIFY2(text.contains("\thello\n") && text.contains("note"), text.constData());
    QCOMPARE(contentsOf(filesBelow(base)), fixture.mediaBytes);
}

// In the patterns %1 stands for the time stamp, filled in by the test.
void TestSmsExport::attachmentNames_data()
{
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("extension from the last dot") << QByteArray("photo.v2.png") << "Ann"
                                                 << "SMS_Ann_%1.png";
    QTest::newRow("no dot") << QByteArray("noext") << "Ann"
                            << "SMS_Ann_%1.unknow";
    // A null name, which the test turns into a null pointer; it must end in the same extension as
    // a name without a dot.
    QTest::newRow("no name") << QByteArray() << "Ann"
                             << "SMS_Ann_%1.unknow";
    QTest::newRow("separators in the title") << QByteArray("a.jpg") << "../..\\up"
                                             << "SMS____up_%1.jpg";
    // These characters are removed without a substitute, unlike separators, so the two names close
    // up to AnnLee.
    QTest::newRow("control and direction marks in the title")
        << QByteArray("a.jpg") << QStringLiteral("Ann\nLee\x1b\x07\x7f\u202e\u2028") << "SMS_AnnLee_%1.jpg";
    QTest::newRow("hidden title") << QByteArray("a.jpg") << ".hidden"
                                  << "SMS_hidden_%1.jpg";
    // Each of these characters takes three bytes in UTF-8, so the 53 kept make 159 bytes, while
    // the plain letters of the last row are cut at 80. The length is thus not limited by
    // characters alone.
    QTest::newRow("wide title") << QByteArray("a.jpg") << QString(200, QChar(0x4e2d))
                                << "SMS_" + QString(53, QChar(0x4e2d)) + "_%1.jpg";
    QTest::newRow("separator in the extension") << QByteArray("a.j/g") << "Ann"
                                                << "SMS_Ann_%1.j_g";
    QTest::newRow("long title") << QByteArray("a.jpg") << QString(300, 'n') << "SMS_" + QString(80, 'n') + "_%1.jpg";
}

void TestSmsExport::attachmentNames()
{
    QFETCH(QByteArray, fileName);
    QFETCH(QString, title);
    QFETCH(QString, pattern);
    SmsRecords records;
    sms_conversation_st* c = records.conversation(1, "+15550000001");
    sms_message_st* m = records.message(c, 1, localTime(1, 9, 0), nullptr);
    sms_attachment_st* part = records.part(c, m, 1, 1, "image/jpeg", "bytes");
    // isNull() and not isEmpty(), since the row without a name means a missing pointer, not an
    // empty string.
    part->fileName = fileName.isNull() ? nullptr : records.text(fileName);
    const QString folder = m_out + "/names";
    QVERIFY(QDir().mkpath(folder));
    SmsExportWriter writer(SmsExportWriter::MediaOnly);
    // Both files within the minute of the stamp.
    if (QTime::currentTime().second() >= 58)
        QTest::qWait(2500);
    // Taken after the possible wait. From second 58 on, 2.5 seconds lead past the full minute, so
    // the stamp and both files then have most of a new minute left.
    const QString stamp = SmsExportWriter::timeStamp();
    const QString first = writer.saveAttachmentFile(part, title, folder);
    const QString second = writer.saveAttachmentFile(part, title, folder);
    QCOMPARE(first, folder + "/" + pattern.arg(stamp));
    // The same name in the same minute gets a number before the extension.
    const int dot = first.lastIndexOf('.');
    QCOMPARE(second, first.left(dot) + "_1" + first.mid(dot));
    QCOMPARE(fileBytes(second), QByteArray("bytes"));
    QVERIFY(writer.succeeded());
}

void TestSmsExport::newestPreviewRequestWins()
{
    const QByteArray video = fileBytes(m_dir.filePath("media/clip.mp4"));
    SmsRecords records;
    sms_conversation_st* c = records.conversation(3, "+15550000003");
    sms_message_st* m = records.message(c, 1, localTime(1, 9, 0), nullptr);
    m->variant = 1;
    // With the day separator as row 0, the parts become rows 1 to 3. Both videos have the same
    // bytes, so their previews cannot be told apart by content.
    records.part(c, m, 21, 1, "video/mp4", video);
    records.part(c, m, 22, 2, "audio/mp4", "not audio");
    records.part(c, m, 23, 3, "video/mp4", video);
    SmsRecordsReader reader(&records.list);
    SmsView view;
    QVERIFY(view.loadBackupMessages(&reader, m_dir.filePath("backups/preview")));
    SmsChartModel* model = view.chartModel();
    QCOMPARE(model->proxyRowCount(), 3);
    SmsPlayHelper* helper = view.playHelper();
    // Connected before the first request so that no answer is missed.
    QSignalSpy delivered(DeviceModel::instance(), &DeviceModel::trackPlayInfoChange);

    // A first request starts the worker; the day separator is no media row.
    helper->requestPreview(model, model->sourceModel()->index(0, 0));
    QTRY_COMPARE(delivered.count(), 1);
    // A row without media is answered with a null record instead of silence. Taking it out empties
    // the spy, so the next count starts from zero.
    QCOMPARE(delivered.takeFirst().first().value<TrackSelectMsgData*>(), nullptr);

    // Hold the worker while two requests queue up: only the second is answered.
    QSemaphore hold;
    // The semaphore starts at zero, so the worker stops in this call until release(). Even if it
    // gets here late, both requests are queued behind the call before release() runs, so the order
    // does not depend on speed.
    QMetaObject::invokeMethod(
        helper->worker(), [&hold] { hold.acquire(); }, Qt::QueuedConnection);
    helper->requestPreview(model, model->sourceModel()->index(1, 0));
    helper->requestPreview(model, model->sourceModel()->index(3, 0));
    hold.release();
    QTRY_COMPARE(delivered.count(), 1);
    // The check above returns at the first answer; the extra time lets a second one, for the
    // outdated request, show itself.
    QTest::qWait(300);
    QCOMPARE(delivered.count(), 1);
    auto* record = delivered.first().first().value<TrackSelectMsgData*>();
    QVERIFY(record);
    // The preview file is named after its size in bytes, which is equal for both videos. It is the
    // pair below that proves row 3 was answered: nothing after it and something before it, where
    // row 1 would have it the other way round.
    QVERIFY(record->source.endsWith(QStringLiteral("/%1.mp4").arg(video.size())));
    QCOMPARE(record->hasNext, 0);
    QCOMPARE(record->hasPrevious, 1);

    // "Next" on the last media row stays; "previous" steps over to the audio row.
    view.chatListView()->setCurrentIndex(model->sourceModel()->index(3, 0));
    // The chat's current row is where the step starts, so it is set by hand first.
    model->playNext();
    QCOMPARE(view.chatListView()->currentIndex().row(), 3);
    model->playPrevious();
    QCOMPARE(view.chatListView()->currentIndex().row(), 2);
}

QTEST_MAIN(TestSmsExport)
#include "test_smsexport.moc"
