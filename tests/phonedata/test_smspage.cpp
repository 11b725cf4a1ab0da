/*
 * Drives the SMS page through its public calls and checks what the conversation list, the chat
 * model, the painted pixels, the picture viewer and the play requests make of the messages. Some
 * tests take their messages from a virtual phone that initTestCase starts once; others build
 * records in memory. The reader is given the address of the record list and the view the address
 * of the reader, so both have to stay alive while the view uses them. Dialogs and message boxes
 * are answered through a static seam that cleanup resets.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "codeclinememorysource.h"
#include "core/controller/devicemodel.h"
#include "core/library/trackselectmsgdata.h"
#include "core/settings/productswitches.h"
#include "mediagen.h"
#include "phonedata.h"
#include "phonedata/borderimage.h"
#include "phonedata/model/smschartitem.h"
#include "phonedata/model/smschartmodel.h"
#include "phonedata/smschartdelegate.h"
#include "phonedata/smscontactdelegate.h"
#include "phonedata/smscontactitem.h"
#include "phonedata/smsview.h"
#include "phonedatabases.h"
#include "phonedevicefixture.h"
#include "smsphonefixture.h"
#include "smsrecordsfixture.h"
#include "tracks/dialogphotoviewerlauncher.h"
#include "tracks/zuphotopreviewdlg.h"
#include "transfer.h"
#include "virtualdevice.h"
#include "zutestseam.h"

namespace {

// Reads the time in the machine's own zone, so 23:50 on day 1 and 00:10 on day 2 fall on different
// local days wherever the tests run.
qint64 localTime(int day, int hour, int minute)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute)).toSecsSinceEpoch();
}

SMSContactItem* conversationRow(SmsView& view, int row)
{
    return static_cast<SMSContactItem*>(view.conversationListWidget()->item(row));
}

// What the chat shows, a word a row: "day", "text", "alt" or the part's order key.
QStringList chatRows(SmsChartModel* model)
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        SMSChartItem* item = model->item(row);
        if (item->isSeparator())
            rows << QStringLiteral("day");
        else if (item->attachment())
            rows << QString::number(item->attachment()->order);
        else
            rows << (item->usesAlternativeText() ? QStringLiteral("alt") : QStringLiteral("text"));
    }
    return rows;
}

// Asks the database file itself through the sqlite3 program, which has to be installed. A
// conversation that had merely left the list would still be counted here.
int chatCount(const QString& database, int key)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {database, QStringLiteral("SELECT count(*) FROM chat WHERE ROWID = %1").arg(key)});
    sqlite.waitForFinished();
    return sqlite.readAllStandardOutput().trimmed().toInt();
}

QString solidPicture(const QString& path, const QColor& color)
{
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(color);
    image.save(path);
    return path;
}

}  // namespace

// Qt Test runs the private slots in the order declared, with initTestCase once before and
// cleanupTestCase once after them. cleanup follows each test function and each data row.
class TestSmsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void deviceConversationsShowNewestFirst();
    void chatRowsFollowDaysAndPartOrder();
    void backupDeleteSelectsTheNeighbour();
    void failedDeleteIsReportedAndKeepsTheList();
    void checkedMessagesCountOnTheDeleteButton();
    void rowsPaintBubblesAndSeparators();
    void withoutSkinPicturesAGroupChatShowsBubblesNamesAndTitle();
    void viewerStepsThroughPictures();
    void mediaRowsPlayFromMemory();
    void conversationRowTexts_data();
    void conversationRowTexts();
    void borderImageKeepsCornersWhole();

private:
    // The tests read media/IMG_0001.jpg and media/clip.mp4 from this folder without writing them,
    // so they depend on startSmsPhone having run on it. The folder is removed together with the
    // test object.
    QTemporaryDir m_dir;
    ReadyDevices m_devices;
    QString m_phone;
};

void TestSmsPage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(startSmsPhone(m_dir.path(), &m_devices, &m_phone, &error), qPrintable(error));
}

void TestSmsPage::cleanupTestCase()
{
    Uninitialize_IPodBase();
}

// The seam's state is shared by the tests. failedDeleteIsReportedAndKeepsTheList counts its
// messages from zero, and the viewer test's responder refers to that test's locals, so neither may
// carry over into a later test.
void TestSmsPage::cleanup()
{
    ZuTestSeam::reset();
}

void TestSmsPage::deviceConversationsShowNewestFirst()
{
    IIPod* iPod = m_devices.current();
    SmsView view;
    QVERIFY(view.loadDeviceMessages(iPod, phoneDataProviderOf(iPod, 13)));
    QListWidget* list = view.conversationListWidget();
    QCOMPARE(list->count(), 8);
    for (int row = 1; row < list->count(); ++row)
        QVERIFY(conversationRow(view, row - 1)->conversation()->latest->date
                >= conversationRow(view, row)->conversation()->latest->date);
    // Loading alone selects the top row: nothing is clicked or set here, yet the key matches row 0
    // and the chat has messages.
    QCOMPARE(view.currentConversationKey(), conversationRow(view, 0)->conversationKey());
    QVERIFY(view.chartModel()->messageRowCount() > 0);
    // A device's messages are read only here: no edit bars.
    QVERIFY(view.findChild<QFrame*>("frmSmsContactBar")->isHidden());
    view.clearMessages();
    QCOMPARE(view.chartModel()->rowCount(), 0);
}

// The first two messages are twenty minutes apart but on different local days, so a second day row
// stands between them. The third has no text; its parts are added with the order keys 6, 4, 5 and
// must appear as 4, 5, 6.
void TestSmsPage::chatRowsFollowDaysAndPartOrder()
{
    SmsRecords records;
    sms_conversation_st* c = records.conversation(7, "+15550000001");
    records.message(c, 1, localTime(1, 23, 50), "before midnight");
    records.message(c, 2, localTime(2, 0, 10), "after midnight");
    sms_message_st* media = records.message(c, 3, localTime(2, 0, 20), nullptr);
    records.part(c, media, 31, 6, "image/jpeg", "6");
    records.part(c, media, 32, 4, "text/plain", "4");
    records.part(c, media, 33, 5, "video/mp4", "5");
    SmsRecordsReader reader(&records.list);
    SmsView view;
    QVERIFY(view.loadBackupMessages(&reader, m_dir.filePath("backups/SMS 1")));
    QCOMPARE(view.sourceName(), QStringLiteral("SMS 1"));
    QCOMPARE(chatRows(view.chartModel()), QStringList({"day", "text", "day", "text", "alt", "4", "5", "6"}));
    // Day rows are not messages: eight rows less two separators leave six.
    QCOMPARE(view.chartModel()->messageRowCount(), 6);
    // Only the video and audio parts are offered to the player.
    QCOMPARE(view.chartModel()->proxyRowCount(), 1);
    QCOMPARE(view.chartModel()->item(7)->filterKey(), QStringLiteral("image"));
}

// One view writes a backup of the virtual phone, a second opens it and deletes from it. Deleting a
// middle row must select the row that followed it; deleting the last row, which has no follower,
// must select the one before.
void TestSmsPage::backupDeleteSelectsTheNeighbour()
{
    IIPod* iPod = m_devices.current();
    const QString folder = m_dir.filePath("backups/sms");
    QVERIFY(QDir().mkpath(folder));
    {
        SmsView device;
        QVERIFY(device.loadDeviceMessages(iPod, phoneDataProviderOf(iPod, 13)));
        QVERIFY(device.deviceStore()->backup(folder.toUtf8().constData()));
    }
    backup_reader* reader = nullptr;
    // The reader is created through the pointer's address and released the same way at the end.
    // The inner block makes sure that the view is destroyed before its reader.
    InitBackupContact(&reader);
    {
        SmsView view;
        QVERIFY(view.loadBackupMessages(reader, folder));
        QVERIFY(!view.findChild<QFrame*>("frmSmsContactBar")->isHidden());
        QListWidget* list = view.conversationListWidget();
        const int count = list->count();

        // The keys are noted before the deletion because rows shift: once row 1 is gone, the old
        // row 2 becomes row 1.
        const int middle = conversationRow(view, 1)->conversationKey();
        const int next = conversationRow(view, 2)->conversationKey();
        list->setCurrentRow(1);
        view.onContactItemDeleteClicked(list->model()->index(1, 0));
        QTRY_COMPARE(list->count(), count - 1);
        QCOMPARE(view.currentConversationKey(), next);
        QVERIFY(!view.hasConversation(middle));
        QCOMPARE(chatCount(folder + "/sms.db", middle), 0);

        const int last = conversationRow(view, list->count() - 1)->conversationKey();
        const int previous = conversationRow(view, list->count() - 2)->conversationKey();
        list->setCurrentRow(list->count() - 1);
        view.onContactItemDeleteClicked(list->model()->index(list->count() - 1, 0));
        QTRY_COMPARE(list->count(), count - 2);
        QCOMPARE(view.currentConversationKey(), previous);
        QCOMPARE(chatCount(folder + "/sms.db", last), 0);
    }
    UninitBackupContact(&reader);
}

// The reader refuses deletions here. Deleting a whole conversation and deleting a checked message
// must both end in a message box and leave the list, the chat and the check mark as they were.
void TestSmsPage::failedDeleteIsReportedAndKeepsTheList()
{
    SmsRecords records;
    for (int key = 1; key <= 3; ++key)
        records.message(records.conversation(key, "+1555000000" + QByteArray::number(key)), key, localTime(1, 10, key),
                        "hello");
    SmsRecordsReader reader(&records.list);
    reader.deletes = false;
    // Answers message boxes with Ok, so none of them waits for a user.
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    SmsView view;
    QVERIFY(view.loadBackupMessages(&reader, m_dir.filePath("backups/locked")));
    const int shown = view.currentConversationKey();
    view.onContactItemDeleteClicked(view.conversationListWidget()->model()->index(0, 0));
    QTRY_COMPARE(ZuTestSeam::messages().size(), 1);
    QVERIFY(ZuTestSeam::messages().first().text.contains("the database is locked"));
    QCOMPARE(view.conversationListWidget()->count(), 3);
    QCOMPARE(view.currentConversationKey(), shown);
    QCOMPARE(view.chartModel()->messageRowCount(), 1);

    view.onChartEditClicked();
    // Row 0 is the day separator, so row 1 is the message. The value 2 is Qt::Checked.
    view.chartModel()->item(1)->setCheckState(2);
    view.onChartDeleteClicked();
    QTRY_COMPARE(ZuTestSeam::messages().size(), 2);
    QCOMPARE(view.chartModel()->item(1)->checkState(), 2);
}

void TestSmsPage::checkedMessagesCountOnTheDeleteButton()
{
    SmsRecords records;
    sms_conversation_st* c = records.conversation(4, "+15550000004");
    for (int id = 1; id <= 3; ++id)
        records.message(c, id, localTime(1, 9, id), "text");
    SmsRecordsReader reader(&records.list);
    SmsView view;
    QVERIFY(view.loadBackupMessages(&reader, m_dir.filePath("backups/count")));
    auto* button = view.findChild<QToolButton*>("btnChartDelete");
    auto* contactEdit = view.findChild<QToolButton*>("btnContactEdit");
    view.onChartEditClicked();
    QVERIFY(!contactEdit->isEnabled());
    QVERIFY(!button->isEnabled());
    // The messages share one day, so row 0 is the separator and rows 1 to 3 are messages. The slot
    // is called by hand and takes an index of the source model, not of the player's filtering
    // proxy.
    for (int row : {1, 3}) {
        view.chartModel()->item(row)->setCheckState(2);
        view.onChartItemCheckStateChanged(view.chartModel()->sourceModel()->index(row, 0));
    }
    QCOMPARE(button->text(), QStringLiteral("Delete (2)"));
    QVERIFY(button->isEnabled());
    // Another conversation leaves the chat's edit mode.
    view.onChartCancelClicked();
    QVERIFY(contactEdit->isEnabled());
    QCOMPARE(view.chartModel()->item(1)->checkState(), 0);
}

// Tells the parts apart by colour: blue for received bubbles, green for sent ones, red for the
// date line. The grab is taken from the chat's viewport because visualRect gives its rectangles in
// viewport coordinates.
void TestSmsPage::rowsPaintBubblesAndSeparators()
{
    SmsRecords records;
    sms_conversation_st* c = records.conversation(5, "+15550000005");
    records.message(c, 1, localTime(1, 9, 0), "<b>plain</b>");
    records.message(c, 2, localTime(1, 9, 1), "sent", SmsSent);
    SmsRecordsReader reader(&records.list);
    SmsView view;
    view.resize(600, 400);
    const QString received = solidPicture(m_dir.filePath("recv.png"), Qt::blue);
    const QString sent = solidPicture(m_dir.filePath("sent.png"), Qt::green);
    // The property takes two paths joined by an asterisk. Both name the same picture here, so the
    // bubble has one colour whichever of them is drawn.
    view.setChartRecvMsgImage(received + "*" + received);
    view.setChartSendMsgImage(sent + "*" + sent);
    view.setChartRecvMsgImageBorder("4,4,4,4");
    view.setChartSendMsgImageBorder("4,4,4,4");
    QCOMPARE(view.chartRecvMsgImageBorder(), QStringLiteral("4,4,4,4"));
    view.setChartDateTimeColor(Qt::red);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.loadBackupMessages(&reader, m_dir.filePath("backups/paint")));
    QListView* chat = view.chatListView();
    const QImage shot = chat->viewport()->grab().toImage();
    const QRect separator = chat->visualRect(chat->model()->index(0, 0));
    const QRect receivedRow = chat->visualRect(chat->model()->index(1, 0));
    const QRect sentRow = chat->visualRect(chat->model()->index(2, 0));

    // Text edges blend with the background, so no exact red is sought: one pixel with red above
    // 200 and blue below 80 is enough. White has blue 255 and does not count.
    bool red = false;
    for (int x = separator.left(); x <= separator.right() && !red; ++x)
        for (int y = separator.top(); y <= separator.bottom() && !red; ++y)
            red = shot.pixelColor(x, y).red() > 200 && shot.pixelColor(x, y).blue() < 80;
    QVERIFY(red);
    // Received bubbles hang on the left, sent ones on the right.
    QCOMPARE(shot.pixelColor(receivedRow.left() + 12, receivedRow.center().y()), QColor(Qt::blue));
    QCOMPARE(shot.pixelColor(receivedRow.right() - 12, receivedRow.center().y()), shot.pixelColor(0, 0));
    QCOMPARE(shot.pixelColor(sentRow.right() - 12, sentRow.center().y()), QColor(Qt::green));
}

// What the window shows: the program's skin has no bubble pictures, so the
// chat draws its own bubbles, names who wrote in a group chat and heads the
// chat with its participants.
void TestSmsPage::withoutSkinPicturesAGroupChatShowsBubblesNamesAndTitle()
{
    SmsRecords records;
    sms_conversation_st* c = records.conversation(6, "+15550000006");
    // A second participant makes this a group chat. The record lives in records.participants and
    // the conversation's list is given its address, so the element must not move while that list
    // is in use.
    records.participants.push_back(sms_participant_st {});
    records.participants.back().handle = records.text("+15550000007");
    records.append(&c->participants, &records.participants.back());
    records.message(c, 1, localTime(1, 9, 0), "from the first")->address = records.text("+15550000006");
    records.message(c, 2, localTime(1, 9, 1), "from the second")->address = records.text("+15550000007");
    records.message(c, 3, localTime(1, 9, 2), "mine", SmsSent)->variant = 1;
    SmsRecordsReader reader(&records.list);
    SmsView view;
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.loadBackupMessages(&reader, m_dir.filePath("backups/group")));
    view.conversationListWidget()->setCurrentRow(0);
    QCOMPARE(view.findChild<QLabel*>(QStringLiteral("lblChatTitle"))->text(),
             QStringLiteral("+15550000006, +15550000007"));

    QListView* chat = view.chatListView();
    auto* delegate = qobject_cast<SMSChartDelegate*>(chat->itemDelegate());
    QVERIFY(delegate);
    const QImage shot = chat->viewport()->grab().toImage();
    const QColor background = shot.pixelColor(1, 1);
    for (int row : {1, 2}) {
        SMSChartItem* item = view.chartModel()->item(row);
        QCOMPARE(delegate->senderName(item),
                 row == 1 ? QStringLiteral("+15550000006") : QStringLiteral("+15550000007"));
        QRect check;
        QRect content;
        QRect bubble;
        // layoutRow yields the row's rectangles without painting. Sampling the grab at these
        // places checks that layout and painting agree, and the test needs no fixed coordinates.
        delegate->layoutRow(item, chat->visualRect(chat->model()->index(row, 0)), &check, &content, &bubble);
        // A bubble of its own colour on the left, the text inside it, the name above it.
        const QColor fill = shot.pixelColor(bubble.left() + 3, bubble.center().y());
        QVERIFY2(fill != background, qPrintable(fill.name()));
        QVERIFY(bubble.left() < chat->viewport()->width() / 2);
        QVERIFY(content.top() > bubble.top() && content.left() > bubble.left());
        QVERIFY(bubble.top() > chat->visualRect(chat->model()->index(row, 0)).top() + 10);
    }
    // The sent iMessage: blue on the right, no name.
    SMSChartItem* mine = view.chartModel()->item(3);
    QVERIFY(delegate->senderName(mine).isEmpty());
    QRect check;
    QRect content;
    QRect bubble;
    delegate->layoutRow(mine, chat->visualRect(chat->model()->index(3, 0)), &check, &content, &bubble);
    QVERIFY(bubble.right() > chat->viewport()->width() / 2);
    const QColor sent = shot.pixelColor(bubble.right() - 3, bubble.center().y());
    QVERIFY2(sent.blue() > 200 && sent.red() < 100, qPrintable(sent.name()));

    // A one-to-one chat names nobody above its bubbles.
    SmsRecords single;
    // The same view now loads other records, so the delegate has to judge by the conversation on
    // show. The message has an address here as well, yet no name may appear.
    sms_conversation_st* pair = single.conversation(7, "+15550000008");
    single.message(pair, 1, localTime(1, 9, 0), "hi")->address = single.text("+15550000008");
    SmsRecordsReader pairReader(&single.list);
    QVERIFY(view.loadBackupMessages(&pairReader, m_dir.filePath("backups/pair")));
    view.conversationListWidget()->setCurrentRow(0);
    QVERIFY(delegate->senderName(view.chartModel()->item(1)).isEmpty());
}

// Opens the viewer by a double click and steps through a conversation with a JPEG, a video and a
// GIF. The rotate button tells which picture is on show, because it is disabled for a GIF.
void TestSmsPage::viewerStepsThroughPictures()
{
    static const char gif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00"
                              "\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;";
    QFile jpeg(m_dir.filePath("media/IMG_0001.jpg"));
    QVERIFY(jpeg.open(QIODevice::ReadOnly));
    SmsRecords records;
    sms_conversation_st* c = records.conversation(9, "+15550000009");
    sms_message_st* m = records.message(c, 1, localTime(1, 9, 0), nullptr);
    m->variant = 1;
    records.part(c, m, 11, 1, "image/jpeg", jpeg.readAll());
    records.part(c, m, 12, 2, "video/mp4", "not a video");
    // The array contains zero bytes, so its length is passed explicitly; the minus one leaves out
    // the zero that ends a string literal.
    records.part(c, m, 13, 3, "image/gif", QByteArray(gif, sizeof gif - 1));
    SmsRecordsReader reader(&records.list);
    DialogPhotoViewerLauncher launcher;
    // The installed pointer refers to a local object, so the end of the test has to uninstall it
    // before the launcher goes out of scope.
    PhotoViewerLauncher::install(&launcher);
    SmsView view;
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.loadBackupMessages(&reader, m_dir.filePath("backups/viewer")));
    QCOMPARE(chatRows(view.chartModel()), QStringList({"day", "1", "2", "3"}));

    // Rotation allowed, per step: picture, GIF (the video is skipped), the picture again, back to the GIF.
    QList<bool> rotatable;
    bool gifShown = false;
    // Runs while the double click sent below is being handled, so the locals captured by reference
    // are still alive. A dialog whose content is not the viewer is passed over with 0.
    ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget* content) {
        auto* viewer = qobject_cast<ZuPhotoPreviewDlg*>(content);
        if (!viewer)
            return 0;
        auto* rotate = viewer->findChild<QToolButton*>("btnRotateCW");
        rotatable << rotate->isEnabled();
        viewer->onNextImage();
        rotatable << rotate->isEnabled();
        gifShown = viewer->findChild<QStackedWidget*>()->currentWidget()->objectName() == "pgGifView";
        // There are two pictures to step through, so next on the GIF wraps to the first one and
        // previous on the first wraps back to the GIF. Rotation reads true, false, true, false.
        viewer->onNextImage();
        rotatable << rotate->isEnabled();
        viewer->onPreviousImage();
        rotatable << rotate->isEnabled();
        frame->reject();
        return 0;
    });
    QListView* chat = view.chatListView();
    const QRect picture = chat->visualRect(chat->model()->index(1, 0));
    const QPoint inside(picture.left() + 50, picture.center().y());
    // An item view reports a double click on a row only if that row was pressed before, so the
    // press has to come first.
    QTest::mousePress(chat->viewport(), Qt::LeftButton, {}, inside);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, inside, chat->viewport()->mapToGlobal(inside), Qt::LeftButton,
                            Qt::LeftButton, {});
    QApplication::sendEvent(chat->viewport(), &doubleClick);
    QTest::mouseRelease(chat->viewport(), Qt::LeftButton, {}, inside);
    QCOMPARE(rotatable, QList<bool>({true, false, true, false}));
    QVERIFY(gifShown);
    // Closed, the player's filter keeps the media rows again.
    QCOMPARE(view.chartModel()->proxyRowCount(), 1);
    PhotoViewerLauncher::install(nullptr);
}

// Follows a video part from its chat row to the player. The clip has to be a real one, since a
// preview picture of at most 160 by 120 must come out of it.
void TestSmsPage::mediaRowsPlayFromMemory()
{
    QFile video(m_dir.filePath("media/clip.mp4"));
    QVERIFY(video.open(QIODevice::ReadOnly));
    const QByteArray bytes = video.readAll();
    SmsRecords records;
    sms_conversation_st* c = records.conversation(3, "+15550000003");
    sms_message_st* m = records.message(c, 1, localTime(1, 9, 0), nullptr);
    records.part(c, m, 21, 1, "video/mp4", bytes);
    SMSChartItem row;
    QVERIFY(row.setMessage(m, false, &records.attachments.back(), false));
    QCOMPARE(row.filterKey(), QStringLiteral("media"));
    // The caller owns the object that previewData returns; the calls below borrow it through
    // get().
    std::unique_ptr<TrackSelectMsgData> request(row.previewData());
    QVERIFY(request->fromMemory);
    QVERIFY(request->source.startsWith("mem:"));
    QVERIFY(request->source.endsWith(QStringLiteral("/%1.mp4").arg(bytes.size())));
    QVERIFY(request->picture && !request->picture->isNull());
    QVERIFY(request->picture->width() <= 160 && request->picture->height() <= 120);
    QByteArray registered;
    // The source has the form mem:handle/size.mp4. For mem:12/3456.mp4, mid(4) leaves 12/3456.mp4
    // and the section before the slash is 12, the handle under which the bytes are looked up.
    const quint64 handle = request->source.mid(4).section('/', 0, 0).toULongLong();
    QVERIFY(CodeclineMemorySource::lookup(handle, &registered));
    QCOMPARE(registered, bytes);

    // The player's next and previous of such a request go to the chat's steering.
    SmsChartModel* chat = DeviceModel::instance()->smsChartModel();
    // The spies watch the chat model that DeviceModel hands out, not that of a view; no view
    // exists yet at this point.
    QSignalSpy next(chat, &SmsChartModel::selectNext2Play);
    QSignalSpy previous(chat, &SmsChartModel::selectPrevious2Play);
    DeviceModel::instance()->onPlayNext(request.get());
    DeviceModel::instance()->onPlayPrevious(request.get());
    QCOMPARE(next.count(), 1);
    QCOMPARE(previous.count(), 1);

    // Clicks on media parts within a second ask the player once, and only where playing is offered.
    SmsRecordsReader reader(&records.list);
    SmsView view;
    QVERIFY(view.loadBackupMessages(&reader, m_dir.filePath("backups/play")));
    const QModelIndex media = view.chartModel()->sourceModel()->index(1, 0);
    QSignalSpy plays(&view, &SmsView::playselection);
    // The flag is a global, so its value is kept here and put back at the end for later tests.
    const bool supported = isSupportPlay;
    isSupportPlay = true;
    view.requestDelayedPlay(media);
    view.requestDelayedPlay(media);
    QTRY_COMPARE_WITH_TIMEOUT(plays.count(), 1, 3000);
    isSupportPlay = false;
    view.requestDelayedPlay(media);
    // Waits longer than the one-second delay, so a play that should have been held back would have
    // had time to arrive.
    QTest::qWait(1200);
    QCOMPARE(plays.count(), 1);
    isSupportPlay = supported;
}

// The test passes 15 March 2024 as today, so the texts do not depend on the day it runs. Three
// days earlier is Tuesday the 12th; fourteen days earlier, 1 March, gets the full date. The day
// ahead is shown by its weekday.
void TestSmsPage::conversationRowTexts_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("text");
    const QDate today(2024, 3, 15);  // a Friday
    QTest::newRow("today") << QDateTime(today, QTime(14, 5)) << "02:05 PM";
    QTest::newRow("yesterday") << QDateTime(today.addDays(-1), QTime(9, 0)) << "Yesterday";
    QTest::newRow("three days") << QDateTime(today.addDays(-3), QTime(9, 0)) << "Tuesday";
    QTest::newRow("two weeks") << QDateTime(today.addDays(-14), QTime(8, 7)) << "03/01/2024 08:07";
    QTest::newRow("tomorrow") << QDateTime(today.addDays(1), QTime(8, 7)) << "Saturday";
}

void TestSmsPage::conversationRowTexts()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, text);
    QCOMPARE(SMSContactDelegate::dateText(time, QDate(2024, 3, 15)), text);

    SmsRecords records;
    sms_conversation_st* c = records.conversation(1, "+15550000001");
    sms_message_st* m = records.message(c, 1, 0, "body");
    // The message text stays "body" throughout, so the checks show the precedence: a failed send
    // hides the text, an attachment kind replaces it, and with neither of them the text itself
    // appears.
    m->flags = SmsSendFailed;
    QCOMPARE(SMSContactDelegate::previewText(m), QStringLiteral("Message Send Failure"));
    m->flags = SmsReceived;
    m->attachmentKind = SmsVideo;
    QCOMPARE(SMSContactDelegate::previewText(m), QStringLiteral("Attachment: 1 Video"));
    m->attachmentKind = SmsNoAttachment;
    QCOMPARE(SMSContactDelegate::previewText(m), QStringLiteral("body"));
}

// The source has a red 2 by 2 corner at the top left and a green one at the bottom right. In a 3
// by 3 square the margins need 4 pixels, so the corners overlap: red covers 1 to 2, green covers 2
// to 3, and both claim (2, 2).
void TestSmsPage::borderImageKeepsCornersWhole()
{
    QImage source(6, 6, QImage::Format_RGB32);
    source.fill(Qt::white);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            source.setPixelColor(x, y, Qt::red);
    for (int x = 4; x < 6; ++x)
        for (int y = 4; y < 6; ++y)
            source.setPixelColor(x, y, Qt::green);
    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    // Smaller than the two margins together: the corners still come whole.
    drawBorderImage(&painter, QRect(1, 1, 3, 3), QPixmap::fromImage(source), 2, 2, 2, 2);
    painter.end();
    QCOMPARE(target.pixelColor(1, 1), QColor(Qt::red));
    // The bottom-right corner is drawn later and just as whole, over the first.
    QCOMPARE(target.pixelColor(2, 2), QColor(Qt::green));
    QCOMPARE(target.pixelColor(3, 3), QColor(Qt::green));
    QCOMPARE(target.pixelColor(0, 0), QColor(Qt::black));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSmsPage)
#include "test_smspage.moc"
