/*
 * Walks the main window through a fixed chain of pages and hands a picture of each to the save
 * callback. start() polls until a phone has arrived; after that every step starts the next one
 * itself, either directly or through a single-shot timer that gives the event loop time to load
 * and paint. A step that cannot reach its page passes straight on to the next, so the chain still
 * comes to finish(). Lists are opened by emitting the device model's selection signal, while the
 * photo viewer and the repair wizard are built on the stack and shown without a modal loop.
 */
#include "shell/pagescreenshots.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "zucontainers.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "phonedata/smsview.h"
#include "repair/devicerepair.h"
#include "repair/devicerepairframe.h"
#include "repair/drrepairresultframe.h"
#include "shell/mainwindow.h"
#include "tracks/model/phototrackmodel.h"
#include "tracks/zuphotopreviewdlg.h"

namespace {

const QString kMyCache = QStringLiteral("my-cache.png");
const QString kPhotoViewer = QStringLiteral("photo-viewer.png");
const QString kRepairCheck = QStringLiteral("repair-check.png");
const QString kRepairResult = QStringLiteral("repair-result.png");
const QString kContacts = QStringLiteral("contacts.png");
const QString kSms = QStringLiteral("sms.png");

// Long enough for a list to load and paint, short enough for CI.
constexpr int kSettle = 800;

// Matches the two default texts exactly, and a text that starts with lower-case "ico" and has no
// space: "icoPhone" counts, "ico files" and "Icon" do not.
bool isPlaceholder(const QString& text)
{
    return text == QLatin1String("TextLabel") || text == QLatin1String("PushButton")
        || (text.startsWith(QLatin1String("ico")) && !text.contains(QLatin1Char(' ')));
}

void settle()
{
    // The second pass gives events that were queued while the first one ran a chance to be handled
    // before a picture is taken.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}  // namespace

PageScreenshots::PageScreenshots(QWidget* frame, MainWindow* window, Save save, QObject* parent)
    : QObject(parent)
    , m_frame(frame)
    , m_window(window)
    , m_save(std::move(save))
{
}

QStringList PageScreenshots::names()
{
    // The order follows the chain of steps below. The list is fixed, so a name stands here even
    // when the run skips its page.
    return {kMyCache, kPhotoViewer, kRepairCheck, kRepairResult, kContacts, kSms};
}

QStringList PageScreenshots::placeholderTexts(const QWidget* root)
{
    QStringList found;
    if (!root)
        return found;
    // findChildren() returns descendants only, so the root is put in by hand to have its own text
    // checked too.
    QList<const QWidget*> widgets {root};
    for (const QWidget* child : root->findChildren<QWidget*>())
        widgets.append(child);
    for (const QWidget* widget : std::as_const(widgets)) {
        // isVisibleTo(root) asks whether the widget would show if root did, so a root that is
        // itself hidden can still be searched.
        if (!widget->isVisibleTo(root) && widget != root)
            continue;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            text = button->text();
        // A widget that is neither a label nor a button leaves the text empty, which is no
        // placeholder.
        if (isPlaceholder(text))
            found << QStringLiteral("%1: \"%2\"").arg(widget->objectName(), text);
    }
    return found;
}

void PageScreenshots::start(AbstractDevice* media, std::function<void()> done)
{
    m_media = media;
    m_done = std::move(done);
    // The phone arrives now; its arrival chooses the page, so the pages follow it.
    waitForPhone(80);
}

void PageScreenshots::after(int milliseconds, void (PageScreenshots::*step)())
{
    // With this object as the timer's context, a pending step is dropped when the object is
    // destroyed.
    QTimer::singleShot(milliseconds, this, step);
}

// Compares addresses only. The cast to the base class brings both sides to the same pointer type
// before they are compared.
AppleDevice* PageScreenshots::connectedDevice(AbstractDevice* device) const
{
    for (AppleDevice* apple : DeviceModel::instance()->appleDevices()) {
        if (static_cast<AbstractDevice*>(apple) == device)
            return apple;
    }
    return nullptr;
}

// A phone is the first connected device that has an SMS list; null when there is none.
AppleDevice* PageScreenshots::phone() const
{
    for (AppleDevice* apple : DeviceModel::instance()->appleDevices()) {
        if (apple->hasPlaylistOfType(KindSMS))
            return apple;
    }
    return nullptr;
}

// A null device, a device without a row in the tree and a row without the kind all give false, and
// then nothing is emitted. After true the callers wait kSettle before they take a picture.
bool PageScreenshots::selectList(AbstractDevice* device, int kind)
{
    DeviceModel* model = DeviceModel::instance();
    QStandardItem* row = device ? model->treeModel()->deviceRow(device) : nullptr;
    QStandardItem* list = row ? model->treeModel()->findKindItem(row, kind) : nullptr;
    if (!list)
        return false;
    emit model->selectDeviceItem(list);
    return true;
}

void PageScreenshots::showMyCache()
{
    auto* button = m_window ? m_window->findChild<QToolButton*>(QStringLiteral("btnMyCache")) : nullptr;
    // A button hidden in the window means the page is not on offer, so its picture is skipped.
    if (!button || !button->isVisibleTo(m_window)) {
        showPhotoAlbum();
        return;
    }
    // Chosen as the user chooses it, by the pane's button.
    button->click();
    QTimer::singleShot(kSettle, this, [this] {
        m_save(m_frame, kMyCache);
        showPhotoAlbum();
    });
}

void PageScreenshots::showPhotoAlbum()
{
    if (!selectList(connectedDevice(m_media), KindPhotoAlbum)) {
        shootRepairPages();
        return;
    }
    after(kSettle, &PageScreenshots::shootPhotoViewer);
}

void PageScreenshots::shootPhotoViewer()
{
    PhotoTrackModel* photos = DeviceModel::instance()->photoTrackModel();
    // An empty or missing album gives an invalid index; the viewer is then not opened and the
    // chain goes on.
    const QModelIndex first = photos && photos->viewModel() ? photos->viewModel()->index(0, 0) : QModelIndex();
    if (first.isValid()) {
        // Shown without its modal loop, as the grid opens it, and closed again.
        ZuDialogContainer<ZuPhotoPreviewDlg> viewer(m_window, true);
        viewer.show();
        settle();
        if (ZuPhotoPreviewDlg* dialog = viewer.contentWidget())
            dialog->showPhotoImage(first);
        settle();
        m_save(&viewer, kPhotoViewer);
        viewer.hide();
    }
    shootRepairPages();
}

void PageScreenshots::shootRepairPages()
{
    AppleDevice* device = connectedDevice(m_media);
    if (!device) {
        showContacts();
        return;
    }
    {
        // The first page as a damaged music database shows it, and the last after a rebuild.
        ZuDialogContainer<DeviceRepair> wizard(m_window, true);
        DeviceRepairFrame* pages = wizard.contentWidget()->frame();
        // showCheckResult() gets the address of this local, which lives until the wizard's block
        // ends.
        const DeviceDBStatus_st damaged {0, 1, 1};
        pages->showCheckResult(device->iPod(), &damaged);
        wizard.show();
        settle();
        m_save(&wizard, kRepairCheck);
        // The result page sits inside a page of the stack, and setCurrentWidget() takes only a
        // widget the stack holds, so the parent is passed.
        pages->stackedWidget()->setCurrentWidget(pages->resultPage()->parentWidget());
        pages->resultPage()->setResult(device->iPod(), true);
        settle();
        m_save(&wizard, kRepairResult);
        wizard.hide();
    }
    showContacts();
}

void PageScreenshots::waitForPhone(int triesLeft)
{
    const bool arrived = phone() && m_window && !m_window->loadingDialog();
    // Checked every 250 ms. Starting from 80 tries, the wait ends after about 20 seconds (80 x 250
    // ms) even without a phone; the phone pages are then skipped further on. The loading dialog
    // has to be gone too, or the wait continues.
    if (arrived || triesLeft <= 0) {
        after(kSettle, &PageScreenshots::showMyCache);
        return;
    }
    QTimer::singleShot(250, this, [this, triesLeft] { waitForPhone(triesLeft - 1); });
}

void PageScreenshots::showContacts()
{
    AppleDevice* device = phone();
    // KindContacts2 is tried first. The second selection is made only when the first found no
    // list, so at most one list is opened.
    if (!device || (!selectList(device, KindContacts2) && !selectList(device, KindContacts))) {
        showSms();
        return;
    }
    QTimer::singleShot(kSettle, this, [this] {
        m_save(m_frame, kContacts);
        showSms();
    });
}

void PageScreenshots::showSms()
{
    if (!selectList(phone(), KindSMS)) {
        finish();
        return;
    }
    after(kSettle, &PageScreenshots::shootSms);
}

void PageScreenshots::shootSms()
{
    SmsView* page = m_window ? m_window->findChild<SmsView*>() : nullptr;
    // The first conversation holds the pictures and the video.
    if (page && page->conversationListWidget()->count() > 0) {
        page->conversationListWidget()->setCurrentRow(0);
        settle();
    }
    // Waits again even when no conversation was selected, so the SMS page itself is still saved.
    QTimer::singleShot(kSettle, this, [this] {
        m_save(m_frame, kSms);
        finish();
    });
}

void PageScreenshots::finish()
{
    if (m_done)
        m_done();
}
