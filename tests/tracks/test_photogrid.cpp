/*
 * Drives the photo grid of a TrackView against a generated device folder, from the device tree
 * down to the photo database on disk. The setup builds the folder, waits for the device model to
 * pick it up, adds an album and shows one view. A test then selects a tree row through the
 * controller, waits until the photos have loaded and the cells are laid out, and looks at the
 * rows, their records or the delegate's geometry. Device, controller and view are shared by the
 * whole run, so what one test changes on the device is what the next one finds. Two tests build
 * their own form, and one its own loader thread, to reach cases the shared view cannot give.
 */
#include <cstring>

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <gpod/itdb.h>

#include "zuresourcemgr.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/library/phototrack.h"
#include "core/settings/productswitches.h"
#include "devicefixture.h"
#include "dialogprompts.h"
#include "iipod.h"
#include "ipodphotoitem.h"
#include "shelldevicefixture.h"
#include "tracks/model/itemeditdata.h"
#include "tracks/model/photopreviewthread.h"
#include "tracks/model/phototrackmodel.h"
#include "tracks/trackphotoform.h"
#include "tracks/trackphotoitemdelegeate.h"
#include "tracks/trackview.h"
#include "tracks/zuphotopreviewdlg.h"

namespace {

// Picks the folder of every export.
class FolderPrompter : public DialogPrompter
{
public:
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return folder; }
    QString folder;
};

// The JPEG of the picture with an EXIF block that gives its orientation.
QByteArray jpegWithOrientation(const QImage& picture, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 90);
    // Big-endian TIFF header, IFD0 with the one entry 0x0112 (SHORT, 1 value).
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
    // The value of a SHORT entry sits in the first two bytes of a four-byte field, here a zero and
    // the orientation. Of the six zeros that follow, two fill up that field and four are the
    // offset of the next directory, where 0 means there is none.
    exif += char(0);
    exif += char(orientation);
    exif += QByteArray(6, '\0');
    // The segment length counts its own two bytes but not the marker. The block has 24 + 2 + 6 =
    // 32 bytes, so 34 is written, high byte first.
    const int length = int(exif.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    // The first two bytes are the JPEG start marker, which has to stay in front; the EXIF segment
    // goes directly behind it and the rest of the picture follows unchanged.
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

// The limits leave room for the shifts of JPEG coding and scaling: the red used here, (220, 20,
// 20), passes and the blue, (20, 20, 220), fails on both parts.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 150 && qBlue(pixel) < 90;
}

// The model hands out the address of its record as a number in the display role. An invalid index
// has no data, which converts to 0 and so to a null pointer.
ItemEditData* recordOf(const QModelIndex& index)
{
    return reinterpret_cast<ItemEditData*>(quintptr(index.data(Qt::DisplayRole).toLongLong()));
}

// The list view's own option for a cell: the delegate measures its parts in it.
struct ViewOptions : QListView
{
    using QListView::initViewItemOption;
};

QStyleOptionViewItem cellOption(QListView* view, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    // The function is protected in QListView. The using declaration makes its name public in
    // ViewOptions, while the member pointer keeps the type of the class that declares it, so it
    // can be called on a plain QListView without a cast.
    const auto init = &ViewOptions::initViewItemOption;
    (view->*init)(&option);
    // The rectangle is in viewport coordinates, so points the delegate derives from it can go
    // straight into clicks on the viewport. The cell must be laid out already, or the rectangle is
    // empty.
    option.rect = view->visualRect(index);
    option.state |= QStyle::State_Enabled;
    return option;
}

// What a double click delivers: press, release, double click, release.
void doubleClick(QWidget* widget, const QPoint& position)
{
    const QPointF local(position);
    const QPointF global(widget->mapToGlobal(position));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // The held buttons are those down after the event, so a release reports none although the
        // left button caused it.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
        // sendEvent returns after the widget has handled the event, so a caller can check the
        // effect of the double click at once.
        QApplication::sendEvent(widget, &event);
    }
}

// Depth-first search from the given row, which must not be null, returning the first match or
// null. Kind and name must both fit, so another kind of row with the same name is passed over. A
// row that is no DeviceItem cannot match, but its children are still searched.
QStandardItem* albumItem(QStandardItem* from, const QString& name)
{
    auto* row = dynamic_cast<DeviceItem*>(from);
    if (row && row->playlist() && row->playlist()->type() == KindPhotoAlbum && row->playlist()->name() == name)
        return from;
    for (int i = 0; i < from->rowCount(); ++i) {
        if (QStandardItem* found = albumItem(from->child(i), name))
            return found;
    }
    return nullptr;
}

// An album photo that hands over a buffer shorter than the size it reports.
class ShortThumbnailPhoto : public IPodPhotoItem
{
public:
    explicit ShortThumbnailPhoto(int missing)
        : m_missing(missing)
    {
    }
    qint64 id() override { return 7; }
    bool name(wchar_t* buffer, int capacity) override { return fill(buffer, capacity); }
    bool albumName(wchar_t* buffer, int capacity) override { return fill(buffer, capacity); }
    bool filePath(wchar_t*, int) override { return false; }
    bool isBitmap() override { return false; }
    void* getThumbnail(PhotoThumbnailInfo* info) override
    {
        info->format = 0;
        info->width = 90;
        info->height = 60;
        // A whole picture takes 90 * 60 * 3 = 16200 bytes. With one byte missing, both the
        // reported length and the allocation are 16199, while width and height still promise the
        // full picture.
        info->length = 90 * 60 * 3 - m_missing;
        auto* pixels = new char[size_t(info->length)];
        std::memset(pixels, 0x60, size_t(info->length));
        return pixels;
    }
    // Must match the new char[] in getThumbnail; the cast is needed because delete[] cannot work
    // on a void pointer.
    void releaseThumbnail(void* data) override { delete[] static_cast<char*>(data); }
    void* getImageData(PhotoImageInfo*) override { return nullptr; }
    void releaseImageData(void*) override { }

private:
    // Gives the one-letter name "p" if there is room for it and the terminator. With a smaller
    // capacity the buffer stays untouched, yet the result is still true.
    static bool fill(wchar_t* buffer, int capacity)
    {
        if (capacity > 1) {
            buffer[0] = L'p';
            buffer[1] = 0;
        }
        return true;
    }
    int m_missing;
};

}  // namespace

// The photo grid of the content view on a virtual touch: the demo album, an
// album of 100 pictures and a camera roll with a turned picture.
class PhotoGridTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void albumOfAHundredFillsTheGrid();
    void cameraRollPictureIsTurnedUpright();
    void checkMarksAndTheTwoBoxes();
    void doubleClickAndPreviewOpenTheViewer();
    void cellWidthSurvivesANarrowView_data();
    void cellWidthSurvivesANarrowView();
    void skinSidesReadBackAsWritten();
    void shortThumbnailBufferLeavesThePlaceholder_data();
    void shortThumbnailBufferLeavesThePlaceholder();
    // Stays the last slot: Qt Test runs the slots in the order of declaration, and this one takes
    // two photos out of "Harbour Walk", in which checkMarksAndTheTwoBoxes expects five.
    void exportsAndDeletesCheckedPhotos();

private:
    bool showAlbum(const QString& name);
    bool showCameraRoll();
    bool waitForLoad(const std::function<void()>& open);
    QListView* grid() const { return m_view->photoForm()->photoListView(); }
    PhotoTrackModel* photos() const { return m_controller->photoTrackModel(); }

    // Holds the settings, the device folder and the tile picture. It is removed with the test
    // object, after cleanupTestCase has released the device model that works on it.
    QTemporaryDir m_dir;
    QString m_folder;
    FolderPrompter m_prompter;
    DeviceModel* m_controller = nullptr;
    AppleDevice* m_device = nullptr;
    TrackView* m_view = nullptr;
};

void PhotoGridTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
    dialogprompts::install();
    UserPrompter::install(&m_prompter);
    ProductType = ProductFull;
    isContainPhotos = isContainCameraRoll = isContainPictures = true;

    m_folder = m_dir.filePath(QStringLiteral("touch"));
    QVERIFY(devicefixture::makeDevice(m_folder, {QStringLiteral("--model"), QStringLiteral("touch")}));
    // The camera roll: one 4:3 picture taken turned (EXIF orientation 6),
    // whose top half is red.
    QDir dcim(QDir(m_folder).filePath(QStringLiteral("DCIM")));
    // Whatever pictures the generated device came with are removed, so that the camera roll has
    // exactly the one row its test counts. The call also succeeds if the folder does not exist.
    QVERIFY(dcim.removeRecursively());
    QVERIFY(QDir().mkpath(dcim.filePath(QStringLiteral("100APPLE"))));
    QImage banded(400, 300, QImage::Format_RGB32);
    banded.fill(QColor(20, 20, 220));
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 400; ++x)
            banded.setPixel(x, y, qRgb(220, 20, 20));
    QFile shot(dcim.filePath(QStringLiteral("100APPLE/IMG_0001.JPG")));
    QVERIFY(shot.open(QIODevice::WriteOnly));
    shot.write(jpegWithOrientation(banded, 6));
    shot.close();

    // Set before the device model is created and initialised, so that the path is in place by the
    // time it looks for devices.
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(m_folder));
    m_controller = DeviceModel::instance();
    QVERIFY(m_controller->init());
    // The device turns up while events are served, so the wait has to run the event loop. Only
    // after it does value(0) on the next line give a device and not null.
    QVERIFY(QTest::qWaitFor([this] { return m_controller->deviceCount() == 1; }, 15000));
    m_device = m_controller->appleDevices().value(0);
    QVERIFY(QTest::qWaitFor([this] { return m_device->importPermission() != 0; }, 15000));

    // An album of 100 pictures, through the device layer.
    QImage tile(64, 48, QImage::Format_RGB32);
    tile.fill(QColor(40, 90, 160));
    const QString file = m_dir.filePath(QStringLiteral("tile.jpg"));
    QVERIFY(tile.save(file));
    IIPod* iPod = m_device->iPod();
    wchar_t name[] = L"Hundred";
    IPodPlaylist* hundred = nullptr;
    QCOMPARE(iPod->createPlaylist(name, &hundred, 3, 0), 0);
    // The same file is added a hundred times, and each addition has to count as a photo of its
    // own, since the grid is expected to show 100 rows.
    for (int i = 0; i < 100; ++i)
        QCOMPARE(iPod->addPhotoToAlbum(file.toUtf8().constData(), hundred, nullptr), 0);
    QCOMPARE(iPod->commitChanges(), 0);
    // Comes after the commit and makes the tree take up the new album; showAlbum finds "Hundred"
    // only through its row there.
    m_controller->treeModel()->refreshDevice(m_device);

    m_view = new TrackView;
    m_view->resize(700, 500);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void PhotoGridTest::cleanupTestCase()
{
    // The view goes before the controller it works with, and the prompter is uninstalled while
    // m_prompter still exists.
    delete m_view;
    m_view = nullptr;
    DeviceModel::release();
    PhotoViewerLauncher::install(nullptr);
    UserPrompter::install(nullptr);
}

void PhotoGridTest::init()
{
    ZuTestSeam::reset();
}

void PhotoGridTest::cleanup()
{
    // Runs after a failed test too. Responders may hold references to locals of the test, such as
    // the list in doubleClickAndPreviewOpenTheViewer, and must not stay installed once it has
    // returned.
    ZuTestSeam::reset();
}

bool PhotoGridTest::waitForLoad(const std::function<void()>& open)
{
    // The spy counts only signals that arrive during wait(), so the load must finish from the
    // event loop and not within open() itself. A load that takes over 20 seconds or ends on
    // another page gives false.
    QSignalSpy finished(photos(), &PhotoTrackModel::loadPhotoFinished);
    open();
    if (!finished.wait(20000) || m_view->currentPage()->objectName() != QLatin1String("pageTrackPhoto"))
        return false;
    // The grid lays its cells out after the rows have come.
    return QTest::qWaitFor([this] {
        const int rows = grid()->model()->rowCount();
        // The last row is the one to test, as its rectangle is filled only when the layout has
        // reached the end; it may lie below the visible part. An album without rows runs into the
        // timeout and gives false.
        return rows > 0 && !grid()->visualRect(grid()->model()->index(rows - 1, 0)).isEmpty();
    });
}

bool PhotoGridTest::showAlbum(const QString& name)
{
    DeviceItemModel* tree = m_controller->treeModel();
    // The row is looked up on every call, so no item pointer is kept across a refresh of the tree.
    QStandardItem* album = albumItem(tree->deviceRow(m_device), name);
    if (!album)
        return false;
    return waitForLoad([&] { m_controller->onDeviceItemSelected(album->index()); });
}

bool PhotoGridTest::showCameraRoll()
{
    DeviceItemModel* tree = m_controller->treeModel();
    // The camera roll can stand in the tree under either of two kinds; the second is tried only if
    // the first is not there.
    QStandardItem* roll = tree->findKindItem(tree->deviceRow(m_device), KindCameraRoll);
    if (!roll)
        roll = tree->findKindItem(tree->deviceRow(m_device), KindCameraRoll2);
    if (!roll)
        return false;
    return waitForLoad([&] { m_controller->onDeviceItemSelected(roll->index()); });
}

void PhotoGridTest::albumOfAHundredFillsTheGrid()
{
    QList<int> events;  // the rows at each change; -1 for the end of the load
    // Connected before the album is opened, so that the very first row is recorded. Both
    // connections write to one list, which also proves that the end is reported after the last
    // rows.
    connect(photos(), &AbstractTrackModel::modelChanged, this, [&] { events << photos()->rowCount(); });
    connect(photos(), &PhotoTrackModel::loadPhotoFinished, this, [&] { events << -1; });
    QVERIFY(showAlbum(QStringLiteral("Hundred")));
    disconnect(photos(), nullptr, this, nullptr);

    QList<int> expected;
    // The first 36 photos arrive one by one, then come groups of twelve: 48, 60, 72, 84 and 96.
    // The remaining four bring the count to 100, followed by the end mark.
    for (int rows = 1; rows <= 36; ++rows)
        expected << rows;
    for (int rows = 48; rows <= 96; rows += 12)
        expected << rows;
    expected << 100 << -1;
    QCOMPARE(events, expected);

    // Every photo is a cell of the grid, one after the other.
    QCOMPARE(grid()->model()->rowCount(), 100);
    const QRect first = grid()->visualRect(grid()->model()->index(0, 0));
    const QRect second = grid()->visualRect(grid()->model()->index(1, 0));
    QCOMPARE(second.top(), first.top());
    // QRect::right() is left + width - 1, so cells that touch without a gap pass as well.
    QVERIFY(second.left() >= first.right());
}

void PhotoGridTest::cameraRollPictureIsTurnedUpright()
{
    QVERIFY(showCameraRoll());
    QCOMPARE(grid()->model()->rowCount(), 1);
    ItemEditData* record = recordOf(grid()->model()->index(0, 0));
    QVERIFY(record && record->thumbnail);
    QCOMPARE(record->sourceKind, 1);
    // Turned, the 400 by 300 picture is 300 by 400; scaled to a height of 64 it is 48 wide.
    // Without the turn it would be wider than high.
    QCOMPARE(record->thumbnail->size(), QSize(48, 64));
    // Turned clockwise: the red top of the picture is on the right.
    QVERIFY(isRed(record->thumbnail->pixel(40, 32)));
    // The colours meet at column 24, the middle of 48. Columns 40 and 8 are both 16 pixels away
    // from it, so blur at the edge cannot change the answer.
    QVERIFY(!isRed(record->thumbnail->pixel(8, 32)));
}

void PhotoGridTest::checkMarksAndTheTwoBoxes()
{
    QVERIFY(showAlbum(QStringLiteral("Harbour Walk")));
    QCOMPARE(grid()->model()->rowCount(), 5);
    auto* checkAll = m_view->photoForm()->findChild<QCheckBox*>(QStringLiteral("cbCheckAll"));
    auto* uncheckAll = m_view->photoForm()->findChild<QCheckBox*>(QStringLiteral("cbUnCheckAll"));
    m_controller->onCheckAll();
    QCOMPARE(checkAll->checkState(), Qt::Checked);
    // The box that already describes the whole album is disabled, as clicking it could change
    // nothing; with a mix both can be clicked.
    QVERIFY(!checkAll->isEnabled());
    QCOMPARE(uncheckAll->checkState(), Qt::Unchecked);
    QVERIFY(uncheckAll->isEnabled());

    auto* delegate = qobject_cast<trackPhotoitemdelegeate*>(grid()->itemDelegate());
    QVERIFY(delegate);
    const QModelIndex second = grid()->model()->index(1, 0);
    const QStyleOptionViewItem option = cellOption(grid(), second);
    const QPoint checkMark = delegate->checkMarkRect(option).center();
    const QPoint picture = delegate->cellPixmapRect(option).center();

    // A click on the check mark toggles it; the boxes then show a mix.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, checkMark);
    // The role holds a Qt::CheckState as a number: 0 is unchecked, 1 partially checked and 2
    // checked.
    QCOMPARE(second.data(Qt::CheckStateRole).toInt(), 0);
    QCOMPARE(checkAll->checkState(), Qt::PartiallyChecked);
    QCOMPARE(uncheckAll->checkState(), Qt::PartiallyChecked);
    QVERIFY(checkAll->isEnabled() && uncheckAll->isEnabled());
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, checkMark);
    QCOMPARE(second.data(Qt::CheckStateRole).toInt(), 2);

    // A click on the picture selects only; Space on it changes nothing.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, picture);
    QCOMPARE(second.data(Qt::CheckStateRole).toInt(), 2);
    QVERIFY(grid()->selectionModel()->isSelected(second));
    // The key goes to the view, not to its viewport, because the view handles the keyboard. By
    // default an item view toggles a checkable item on Space, and that must not happen here.
    QTest::keyClick(grid(), Qt::Key_Space);
    QCOMPARE(second.data(Qt::CheckStateRole).toInt(), 2);

    // click() does nothing on a disabled box. It works here because all five photos are checked
    // again, which leaves this box enabled, and the later click on the other box relies on the
    // state checked just before it.
    uncheckAll->click();
    QCOMPARE(checkAll->checkState(), Qt::Unchecked);
    QVERIFY(checkAll->isEnabled());
    QCOMPARE(uncheckAll->checkState(), Qt::Checked);
    QVERIFY(!uncheckAll->isEnabled());
    checkAll->click();
    QCOMPARE(photos()->checkedIndexes().size(), 5);
}

void PhotoGridTest::doubleClickAndPreviewOpenTheViewer()
{
    QVERIFY(showAlbum(QStringLiteral("Harbour Walk")));
    struct Opened
    {
        QWidget* parent;
        Qt::WindowModality modality;
        QString title;
    };
    QList<Opened> opened;
    // Answers in place of the user, so no dialog waits for input. What the test needs is copied
    // out while frame and content are at hand; other dialogs are answered too but not recorded.
    ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget* content) {
        if (auto* viewer = qobject_cast<ZuPhotoPreviewDlg*>(content))
            opened.append({frame->parentWidget(), frame->windowModality(), viewer->windowTitle()});
        return 0;
    });

    auto* delegate = qobject_cast<trackPhotoitemdelegeate*>(grid()->itemDelegate());
    const QModelIndex third = grid()->model()->index(2, 0);
    const QStyleOptionViewItem option = cellOption(grid(), third);
    doubleClick(grid()->viewport(), delegate->cellPixmapRect(option).center());
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).parent, m_view->photoForm());
    QCOMPARE(opened.at(0).modality, Qt::WindowModal);
    QCOMPARE(opened.at(0).title, QStringLiteral("Photo Viewer"));

    // Outside the cell pixmap nothing opens.
    const QRect cell = option.rect;
    // Two pixels in from the lower left corner is still inside the cell, but not on its pixmap.
    doubleClick(grid()->viewport(), QPoint(cell.left() + 2, cell.bottom() - 2));
    QCOMPARE(opened.size(), 1);

    // The menu's Preview opens the current photo, over no window.
    grid()->setCurrentIndex(third);
    m_controller->onPreview();
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.at(1).parent, nullptr);
    QCOMPARE(opened.at(1).modality, Qt::ApplicationModal);
}

void PhotoGridTest::cellWidthSurvivesANarrowView_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("no width") << 0;
    QTest::newRow("narrower than a cell") << 120;
    QTest::newRow("one cell") << 200;
    QTest::newRow("several cells") << 700;
}

void PhotoGridTest::cellWidthSurvivesANarrowView()
{
    QFETCH(int, width);
    QListView view;
    trackphotoform form;
    trackPhotoitemdelegeate delegate(&view, &form);
    view.resize(width, 300);
    const QSize hint = delegate.sizeHint(QStyleOptionViewItem(), QModelIndex());
    const int cell = int(160 * ZuResourceMgr::getZoomDPI());
    const int available = width - view.verticalScrollBar()->sizeHint().width() - 5;
    QCOMPARE(hint.height(), int(120 * ZuResourceMgr::getZoomDPI()));
    // Below one cell width the integer division available / cell gives 0 and cannot be divided by,
    // so the hint stays at the plain cell width. Otherwise the cells share the whole width: with a
    // zoom of 1 and a scroll bar of 15, a view of 700 leaves 680, room for 4 cells of 170 each,
    // and a view of 200 leaves one cell of 180.
    if (available < cell)
        QCOMPARE(hint.width(), cell);
    else
        QCOMPARE(hint.width(), available / (available / cell));
}

void PhotoGridTest::skinSidesReadBackAsWritten()
{
    trackphotoform form;
    // The sides read top, right, bottom, left. The default is what an empty QRect gives, whose
    // right and bottom are -1.
    QCOMPARE(form.property("itemViewMargin").toString(), QStringLiteral("0,-1,-1,0"));
    form.setProperty("itemViewMargin", QStringLiteral("3,4,5,6"));
    form.setProperty("itemBgImageBorder", QStringLiteral("1,2"));
    QCOMPARE(form.property("itemViewMargin").toString(), QStringLiteral("3,4,5,6"));
    // Two numbers are not a set of four sides, so the value is ignored and the default stays.
    QCOMPARE(form.property("itemBgImageBorder").toString(), QStringLiteral("0,-1,-1,0"));

    // The cell takes the margins; a later margin waits for a new image.
    QRect area;
    const QPixmap cell = form.itemPixmap(false, &area);
    // Left margin 6 plus right margin 4 around a picture area of 96, which alone grows with the
    // zoom. The area therefore starts at x 6 and y 3, the left and top margins.
    QCOMPARE(cell.width(), 6 + 4 + int(96 * ZuResourceMgr::getZoomDPI()));
    QCOMPARE(area.topLeft(), QPoint(6, 3));
    form.setProperty("itemViewMargin", QStringLiteral("10,10,10,10"));
    form.itemPixmap(false, &area);
    QCOMPARE(area.topLeft(), QPoint(6, 3));
    form.setProperty("itemViewImage", m_dir.filePath(QStringLiteral("tile.jpg")));
    form.itemPixmap(true, &area);
    QCOMPARE(area.topLeft(), QPoint(10, 10));
}

void PhotoGridTest::shortThumbnailBufferLeavesThePlaceholder_data()
{
    QTest::addColumn<int>("missing");
    QTest::addColumn<bool>("pictured");
    QTest::newRow("whole buffer") << 0 << true;
    // One byte is the smallest shortage there can be and 270 bytes are one full row of 90 pixels;
    // neither may produce a picture from part of the data.
    QTest::newRow("one byte short") << 1 << false;
    QTest::newRow("a row short") << 90 * 3 << false;
}

// The device layer's own photos always match their size; this one stands in
// for a device that does not.
void PhotoGridTest::shortThumbnailBufferLeavesThePlaceholder()
{
    QFETCH(int, missing);
    QFETCH(bool, pictured);
    ShortThumbnailPhoto photo(missing);
    PhotoTrack track(nullptr, &photo);
    // Gives the connection below a context that lives in this thread, so records emitted by the
    // loader are queued here and the list is never touched from the worker.
    QObject receiver;
    QList<ItemEditData*> records;
    PhotoPreviewThread loader({&track}, 1);
    connect(&loader, &PhotoPreviewThread::addNewPhotoTrack, &receiver,
            [&](ItemEditData* record, int, int) { records << record; });
    loader.start();
    QVERIFY(loader.wait(10000));
    // wait() blocks without serving events, so the queued records are still pending when the
    // thread has ended; this call delivers them. Without it the list would be empty.
    QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);

    // The row still comes; a short buffer leaves it without a picture.
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0)->thumbnail != nullptr, pictured);
    if (pictured)
        QCOMPARE(records.at(0)->thumbnail->size(), QSize(96, 64));
    // The record reached this test through the signal and no model has taken it over, so it is
    // freed here.
    freeItemEditData(records.at(0));
}

void PhotoGridTest::exportsAndDeletesCheckedPhotos()
{
    QVERIFY(showAlbum(QStringLiteral("Harbour Walk")));
    QCOMPARE(photos()->rowCount(), 5);
    QList<PhotoTrack*> tracks;
    for (int row = 0; row < 5; ++row)
        tracks << qobject_cast<PhotoTrack*>(photos()->trackAt(row));
    const auto checkRows = [this](const QList<int>& rows) {
        // Writes all five rows, checked or not, so marks from an earlier call do not survive: the
        // later {1, 3} also clears 0, 2 and 4.
        for (int row = 0; row < 5; ++row)
            photos()->viewModel()->setData(photos()->viewModel()->index(row, 0), rows.contains(row) ? 2 : 0,
                                           Qt::CheckStateRole);
    };
    shelldevicefixture::answerTaskDialogs();
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Yes; });

    checkRows({0, 2, 4});
    QTemporaryDir out;
    m_prompter.folder = out.path();
    m_controller->onExportChecked2PC();
    for (int row : {0, 2, 4}) {
        // The export name is appended without a separator, so it has to bring its own leading
        // slash.
        QFile file(out.path() + tracks.at(row)->exportName());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        PhotoImageInfo info {};
        void* data = tracks.at(row)->photo()->getImageData(&info);
        QVERIFY(data);
        // QByteArray copies the bytes, so the device's buffer can be released before the
        // comparison.
        const QByteArray device(static_cast<const char*>(data), info.length);
        tracks.at(row)->photo()->releaseImageData(data);
        QCOMPARE(file.readAll(), device);
    }
    // Exactly three files, so the unchecked photos 1 and 3 were not exported as well.
    QCOMPARE(QDir(out.path() + QStringLiteral("/Picture/Harbour Walk")).entryList(QDir::Files).size(), 3);

    // Deleted from the device's photo database: libgpod numbers the photos
    // anew on every write, so the photos are counted.
    const auto photoCounts = [this](int* all, int* album) {
        // Parses the database from disk on each call, so the counts show what was really written
        // and not what the running model holds.
        GError* error = nullptr;
        Itdb_PhotoDB* db = itdb_photodb_parse(m_folder.toUtf8().constData(), &error);
        if (error)
            g_error_free(error);
        if (!db)
            return false;
        *all = int(g_list_length(db->photos));
        for (GList* node = db->photoalbums; node; node = node->next) {
            auto* list = static_cast<Itdb_PhotoAlbum*>(node->data);
            // The album count is written only if the album is found, so callers start it at 0.
            if (QString::fromUtf8(list->name) == QLatin1String("Harbour Walk"))
                *album = int(g_list_length(list->members));
        }
        itdb_photodb_free(db);
        return true;
    };
    int before = 0;
    int albumBefore = 0;
    QVERIFY(photoCounts(&before, &albumBefore));
    QCOMPARE(albumBefore, 5);
    checkRows({1, 3});
    // The database is read right after this call, so the deletion must be written by the time it
    // returns. Only the grid may follow later, which is why its row count is polled.
    m_controller->onDeleteChecked();
    int after = 0;
    int albumAfter = 0;
    QVERIFY(photoCounts(&after, &albumAfter));
    QCOMPARE(albumAfter, 3);
    // The total falls by two as well, so the photos are gone from the device and not just from the
    // album's member list.
    QCOMPARE(after, before - 2);
    // The album shows again without them.
    QTRY_COMPARE(photos()->rowCount(), 3);
}

QTEST_MAIN(PhotoGridTest)
#include "test_photogrid.moc"
