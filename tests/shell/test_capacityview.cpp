/*
 * Tests the capacity bar by itself and on the page of a virtual 2 GB device in a real main window.
 * The bar's pictures are replaced by solid colours, so counting the colours in one pixel row gives
 * the width of each share. initTestCase() prepares pictures, settings, device, model and window in
 * that order and waits for the device to load; the later tests share that window and the
 * DeviceModel singleton, so what they change there has to be put back. Sizes are in kilobytes, and
 * CapacityDistribution turns them into fractions of the capacity.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "zucontainers.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/globalsettings.h"
#include "devicefixture.h"
#include "repair/capacitydistribution.h"
#include "repair/distrubutiongraphform.h"
#include "shell/devicecapacityform.h"
#include "shell/mainwindow.h"

namespace {

// Plain colours for the bar's pictures, so that a pixel tells its share.
const QRgb kAudio = qRgb(0, 0, 255);
const QRgb kVideo = qRgb(255, 0, 0);
const QRgb kPhotos = qRgb(0, 255, 0);
const QRgb kBooks = qRgb(255, 128, 0);
const QRgb kOther = qRgb(255, 255, 0);
const QRgb kFree = qRgb(0, 255, 255);

bool writePicture(const QString& path, QRgb colour)
{
    // The picture may be this small because a solid colour looks the same however it is stretched
    // or tiled.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path);
}

// A bar's pictures in folder: plain colours and an opaque mask, or one whose
// 4 x 4 corners are transparent.
bool writeBarPictures(const QString& folder, bool roundedMask)
{
    // Making "." creates the folder itself together with its missing parents.
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    // Only the file names matter to the bar, not whether the colour fits the name: white.png is
    // filled with cyan, so that free space cannot be mistaken for a white background.
    const QList<QPair<const char*, QRgb>> colours {{"blue.png", kAudio},   {"red.png", kVideo},
                                                   {"green.png", kPhotos}, {"orange.png", kBooks},
                                                   {"yellow.png", kOther}, {"white.png", kFree}};
    for (const auto& [file, colour] : colours) {
        if (!writePicture(dir.filePath(QLatin1String(file)), colour))
            return false;
    }
    QImage mask(30, 30, QImage::Format_ARGB32);
    mask.fill(Qt::black);
    // Each point of the top left 4 x 4 square is mirrored into the other corners of the 30 x 30
    // mask: (0, 0) also clears (29, 0), (0, 29) and (29, 29).
    if (roundedMask) {
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                for (const QPoint& corner :
                     {QPoint(x, y), QPoint(29 - x, y), QPoint(x, 29 - y), QPoint(29 - x, 29 - y)})
                    mask.setPixel(corner, qRgba(0, 0, 0, 0));
            }
        }
    }
    return mask.save(dir.filePath(QStringLiteral("capacity_mask.png")));
}

// Counts how often each colour occurs in one pixel row. Setting the alpha byte makes the keys
// equal to the qRgb() constants, which are opaque; a colour that does not occur reads as 0 through
// value().
QMap<QRgb, int> coloursOfRow(const QImage& image, int y)
{
    QMap<QRgb, int> counts;
    for (int x = 0; x < image.width(); ++x)
        ++counts[image.pixel(x, y) | 0xff000000];
    return counts;
}

// grab() also paints a widget that was never shown, which is how the bar is tested without a
// window.
QImage rendered(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Takes the number before the first space, so "2.00 GB" gives 2.0; a text without a leading number
// gives 0.
double gigabytes(const QLabel* label)
{
    return label->text().section(QLatin1Char(' '), 0, 0).toDouble();
}

}  // namespace

// The capacity view: the bar drawn from shares, alone and on the page of a
// virtual device, where the figures are the device layer's own.
class TestCapacityView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void barDrawsEachShareToScale_data();
    void barDrawsEachShareToScale();
    void maskKeepsItsCornersOnAWideBar();
    void pageShowsTheDevicesFigures();
    void barOfTheDeviceFollowsItsShares();

private:
    // Null until the model has a device. The tests can use it unchecked because initTestCase()
    // waits for the first device.
    AppleDevice* device() const;
    void showDeviceRow();
    DevicecapacityForm* form() const;
    QLabel* label(const char* name) const;
    void checkBarRow(IIPod* iPod, DistrubutionGraphForm* bar);

    QTemporaryDir m_dir;
    QString m_folder;
    // The last part of this path is device_ico because barOfTheDeviceFollowsItsShares() makes the
    // parent folder, plain, the product's resource root.
    QString m_plainPictures;
    std::unique_ptr<ZuMainWndContainer<MainWindow>> m_frame;
};

const QString kLongName = QStringLiteral("Harborline Demo With A Name Far Too Wide For Its Label");

void TestCapacityView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Redirected before initGlobalSettings(), so that the run neither reads nor changes the user's
    // own settings.
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
    // Message boxes are answered with Ok, since nobody is there to close one and it would hold up
    // the run.
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    m_plainPictures = m_dir.filePath(QStringLiteral("plain/device_ico"));
    QVERIFY(writeBarPictures(m_plainPictures, false));
    QVERIFY(writeBarPictures(m_dir.filePath(QStringLiteral("rounded")), true));

    m_folder = m_dir.filePath(QStringLiteral("demo"));
    // A virtual device of its own size: the host disk's figures show nowhere.
    QVERIFY(devicefixture::makeDevice(m_folder,
                                      {QStringLiteral("--model"), QStringLiteral("classic"), QStringLiteral("--name"),
                                       kLongName, QStringLiteral("--capacity"), QStringLiteral("2G")}));
    // Names the virtual device for the model, so it has to be set before init() below.
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(m_folder));
    initGlobalSettings();
    DeviceModel* model = DeviceModel::instance();
    m_frame = std::make_unique<ZuMainWndContainer<MainWindow>>(nullptr, true);
    m_frame->resize(1000, 700);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    QVERIFY(model->init());
    // The device arrives some time after init(). Its Music row is waited for separately, because
    // the device can be counted before its tree is filled; device() is used only after the first
    // wait.
    QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(model->treeModel()->findKindItem(model->treeModel()->deviceRow(device()), KindMusic),
                             20000);
}

void TestCapacityView::cleanupTestCase()
{
    // The window shows the model's data, so it goes first and the model after it.
    m_frame.reset();
    DeviceModel::release();
    ZuTestSeam::reset();
}

AppleDevice* TestCapacityView::device() const
{
    return DeviceModel::instance()->appleDevices().value(0);
}

DevicecapacityForm* TestCapacityView::form() const
{
    return m_frame->contentWidget()->findChild<DevicecapacityForm*>();
}

QLabel* TestCapacityView::label(const char* name) const
{
    return form()->findChild<QLabel*>(QLatin1String(name));
}

// Selects the device through the model's signal and waits until both the current kind and the
// visible page have followed. A QTRY macro that fails in here leaves only this helper; the calling
// test goes on.
void TestCapacityView::showDeviceRow()
{
    DeviceModel* model = DeviceModel::instance();
    emit model->selectDeviceItem(model->treeModel()->deviceRow(device()));
    QTRY_COMPARE(model->currentKind(), int(KindAppleDevice));
    QTRY_COMPARE(m_frame->contentWidget()->stackedWidget()->currentWidget()->objectName(),
                 QStringLiteral("pgDeviceKinds"));
}

void TestCapacityView::barDrawsEachShareToScale_data()
{
    // Sizes in kilobytes: total, audio, video, photos, books, free (other is
    // what they leave); then the pixels of each colour on a bar 200 wide.
    QTest::addColumn<QList<double>>("sizes");
    QTest::addColumn<QList<int>>("pixels");  // audio, video, photos, books, other, free
    // Other is 100 - 25 - 50 = 25, so audio and other each take 0.25 * 200 = 50 pixels and free
    // space takes 100.
    QTest::newRow("a quarter each for audio and other")
        << QList<double> {100, 25, 0, 0, 0, 50} << QList<int> {50, 0, 0, 0, 50, 100};
    // The named shares and the free space add up to 800, which leaves 200 for other: 200 / 1000 *
    // 200 = 40 pixels.
    QTest::newRow("every share") << QList<double> {1000, 100, 200, 50, 150, 300} << QList<int> {20, 40, 10, 30, 40, 60};
    // There is nothing to divide by when the capacity is zero, and the whole bar counts as free.
    // The same holds for a negative capacity.
    QTest::newRow("no capacity") << QList<double> {0, 10, 10, 0, 0, 0} << QList<int> {0, 0, 0, 0, 0, 200};
    QTest::newRow("negative capacity") << QList<double> {-5, 1, 0, 0, 0, 1} << QList<int> {0, 0, 0, 0, 0, 200};
    // A share of exactly 1 is expected to be treated like the larger ones in the next row and in
    // the infinite one: none is drawn, and the bar is all free.
    QTest::newRow("audio fills the device") << QList<double> {100, 100, 0, 0, 0, 0} << QList<int> {0, 0, 0, 0, 0, 200};
    QTest::newRow("audio larger than the capacity")
        << QList<double> {100, 150, 0, 0, 0, 10} << QList<int> {0, 0, 0, 0, 0, 200};
    // Shares of 0.6 and 0.7 would need 260 pixels. Audio is drawn first and the video is cut at
    // the edge: 121 + 79 = 200, with nothing left for free space.
    QTest::newRow("shares past the right edge")
        << QList<double> {100, 60, 70, 0, 0, 0} << QList<int> {121, 79, 0, 0, 0, 0};
    // The exact width is 100 / 1e6 * 200 = 0.02 pixels, which is raised to 1 and taken from the
    // free space.
    QTest::newRow("a tiny share keeps a pixel")
        << QList<double> {1e6, 100, 0, 0, 0, 1e6 - 100} << QList<int> {1, 0, 0, 0, 0, 199};
    QTest::newRow("an infinite share") << QList<double> {100, qInf(), 0, 0, 0, 50} << QList<int> {0, 0, 0, 0, 0, 200};
}

void TestCapacityView::barDrawsEachShareToScale()
{
    QFETCH(QList<double>, sizes);
    QFETCH(QList<int>, pixels);
    CapacitySizes capacity;
    capacity.total = sizes[0];
    capacity.audio = sizes[1];
    capacity.video = sizes[2];
    capacity.photos = sizes[3];
    capacity.books = sizes[4];
    capacity.free = sizes[5];
    // Worked out last, because it is what the fields set above leave of the total.
    capacity.other = capacity.computedOther();

    DistrubutionGraphForm bar;
    bar.pictureFolder = m_plainPictures;
    bar.resize(200, 20);
    bar.setValues(CapacityDistribution::of(capacity));
    // Row 10 is the middle of a bar 20 high.
    const QMap<QRgb, int> row = coloursOfRow(rendered(&bar), 10);
    // The order has to be that of the pixels column, since both lists are read with the same
    // index.
    const QList<QRgb> colours {kAudio, kVideo, kPhotos, kBooks, kOther, kFree};
    for (int share = 0; share < colours.size(); ++share)
        QCOMPARE(row.value(colours[share]), pixels[share]);
}

// The corners are copied, not stretched: a plain stretch of the mask would
// cut 26 pixels off each end of a bar 200 wide.
void TestCapacityView::maskKeepsItsCornersOnAWideBar()
{
    DistrubutionGraphForm bar;
    bar.pictureFolder = m_dir.filePath(QStringLiteral("rounded"));
    // The height equals the mask's, so only the width grows. Stretched, a corner of 4 pixels would
    // become 4 * 200 / 30 = 26.7 wide.
    bar.resize(200, 30);
    CapacityDistribution shares;
    // The shares are set directly here: audio covers x from 0 to 99 and free space from 100 to
    // 199.
    shares.audio = 0.5;
    shares.free = 0.5;
    bar.setValues(shares);
    const QImage image = rendered(&bar);
    // The mask hides this pixel, so it shows what lies behind the bar. That colour depends on the
    // palette and is therefore read, not assumed.
    const QRgb background = image.pixel(0, 0);
    QVERIFY(background != kAudio && background != kFree);
    // (3, 3) is the innermost pixel of the top left corner square, and (196, 26) that of the
    // bottom right one.
    QCOMPARE(image.pixel(3, 3), background);
    QCOMPARE(image.pixel(196, 26), background);
    // The first columns and rows beyond the 4-pixel corners must be drawn again: x = 4 and y = 4
    // at the top left, x = 195 at the bottom right. (120, 0) checks the top edge well away from
    // any corner.
    QCOMPARE(image.pixel(4, 1), kAudio);
    QCOMPARE(image.pixel(1, 4), kAudio);
    QCOMPARE(image.pixel(195, 28), kFree);
    QCOMPARE(image.pixel(120, 0), kFree);
}

void TestCapacityView::pageShowsTheDevicesFigures()
{
    showDeviceRow();
    IIPod* iPod = device()->iPod();
    QCOMPARE(form()->device(), iPod);

    QCOMPARE(form()->deviceName(), kLongName);
    // The label shows the name cut short with an ellipsis, U+2026, while deviceName() and the tool
    // tip keep it whole.
    const QString shownName = label("lblDeviceName")->text();
    QVERIFY2(shownName.contains(QChar(0x2026)) && shownName.startsWith(QStringLiteral("Harbor")),
             qPrintable(shownName));
    QCOMPARE(label("lblDeviceName")->toolTip(), kLongName);

    // Calls one of the device's text getters. A getter that returns false and one that leaves the
    // buffer empty both count as "Unknown", the word the labels show in that case.
    auto text = [iPod](bool (IIPod::*fact)(wchar_t*, int)) {
        wchar_t buffer[260] = {};
        const QString value = (iPod->*fact)(buffer, 260) ? QString::fromWCharArray(buffer) : QString();
        return value.isEmpty() ? QStringLiteral("Unknown") : value;
    };
    QVERIFY(text(&IIPod::deviceTypeText) != QStringLiteral("Unknown"));
    QCOMPARE(label("lblDeviceType")->text(), text(&IIPod::deviceTypeText));
    QCOMPARE(label("lblDeviceVersion")->text(), text(&IIPod::osVersion));
    QCOMPARE(label("lblSN")->text(), text(&IIPod::serialNumber));
    QCOMPARE(label("lblDeviceFormat")->text(), text(&IIPod::diskFormat));
    QCOMPARE(label("lblDeviceFormat")->isHidden(), text(&IIPod::diskFormat) == QStringLiteral("Unknown"));
    QCOMPARE(label("lblDeviceCapacity")->text(), QStringLiteral("2.00 GB"));
    QCOMPARE(label("lblTotalCap")->text(), QStringLiteral("2.00 GB"));

    // The demo's media is tiny beside a disk: each share shows at least 0.01 GB.
    const QList<QPair<const char*, double>> exact {{"lblAudioCap", iPod->audioSize()},
                                                   {"lblVideoCap", iPod->videoSize()},
                                                   {"lblPhotoCap", iPod->photoSize()},
                                                   {"lblePubCap", iPod->bookSize()}};
    for (const auto& [name, size] : exact) {
        QVERIFY2(size > 0, name);
        // The check is on the label's parent, because a share is hidden together with its
        // surrounding widget. isHidden() on the label would tell only about the label itself.
        QVERIFY2(!label(name)->parentWidget()->isHidden(), name);
        QCOMPARE(label(name)->text(), formatCapacityGB(size));
    }
    // Free space moves while other tests write to the same disk.
    const CapacitySizes now = CapacitySizes::read(iPod);
    // Dividing kilobytes by 1024 * 1024 gives the gigabytes that the label shows.
    QVERIFY(std::abs(gigabytes(label("lblFreeSpaceCap")) - now.free / (1024.0 * 1024.0)) < 0.5);
    // Written as a negated comparison so that a value which is not a number counts as nothing to
    // show.
    QCOMPARE(label("lblOthersCap")->parentWidget()->isHidden(), !(now.other > 0));
    if (now.other > 0)
        QVERIFY(std::abs(gigabytes(label("lblOthersCap")) - now.other / (1024.0 * 1024.0)) < 0.5);
    // The free space is what the device's files leave of its capacity; other data are only the files the
    // lists do not count (databases, artwork), not the rest of the host's disk.
    QVERIFY2(now.other < 0.05 * 1024 * 1024, qPrintable(label("lblOthersCap")->text()));
    QVERIFY(gigabytes(label("lblFreeSpaceCap")) > 1.8 && gigabytes(label("lblFreeSpaceCap")) < 2.0);

    const QString picture = deviceIconFile(iPod);
    QVERIFY(label("lblDevicePicture")->styleSheet().contains(picture));
    // A style sheet may name a picture that does not exist without any error, so the file is
    // loaded here as well.
    QVERIFY(!QImage(form()->pictureFolder + QLatin1Char('/') + picture).isNull());
}

// Each share's pixels in the middle row are its part of the bar's width; a
// share under one pixel still gets one, and the free space takes the rest.
void TestCapacityView::checkBarRow(IIPod* iPod, DistrubutionGraphForm* bar)
{
    // The expected shares are read afresh from the device and not taken from the page, so a bar
    // that was not updated fails here.
    const CapacitySizes sizes = CapacitySizes::read(iPod);
    const CapacityDistribution shares = CapacityDistribution::of(sizes);
    const int width = bar->width();
    const QMap<QRgb, int> row = coloursOfRow(rendered(bar), bar->height() / 2);
    const QList<QPair<QRgb, double>> expected {{kAudio, shares.audio},
                                               {kVideo, shares.video},
                                               {kPhotos, shares.photos},
                                               {kBooks, shares.books},
                                               {kOther, shares.other}};
    int drawn = 0;
    for (const auto& [colour, share] : expected) {
        const int pixels = row.value(colour);
        drawn += pixels;
        // On a bar 300 wide a share of 0.001 comes to 0.3 pixels and must show as 1, while a share
        // of 0 must show none. Wider shares may be off by 2 pixels.
        if (share * width < 1)
            QCOMPARE(pixels, share > 0 ? 1 : 0);
        else
            QVERIFY2(std::abs(pixels - share * width) <= 2,
                     qPrintable(QStringLiteral("%1 pixels for %2").arg(pixels).arg(share)));
    }
    // Every pixel of the row has to be one of the six solid colours, so this holds only while the
    // plain pictures are in use.
    QCOMPARE(drawn + row.value(kFree), width);
    // Free space takes what is left, so the roundings of the five other shares add up in it; hence
    // the wider margin.
    QVERIFY(std::abs(row.value(kFree) - shares.free * width) <= 6);
}

// One pixel row of the bar as drawn in the window; the photos grow by a
// sparse file a quarter of the disk large, which the page shows only when the
// capacity change comes while the device row is current.
void TestCapacityView::barOfTheDeviceFollowsItsShares()
{
    DeviceModel* model = DeviceModel::instance();
    // The model is shared with the other tests, so its resource root is kept here and put back at
    // the end.
    const QString root = model->productResourceRoot();
    model->setProductResourceRoot(m_dir.filePath(QStringLiteral("plain")));
    showDeviceRow();
    emit model->deviceCapacityChange();
    IIPod* iPod = device()->iPod();
    auto* bar = form()->findChild<DistrubutionGraphForm*>(QStringLiteral("frmGraph"));
    QVERIFY(bar);

    checkBarRow(iPod, bar);
    // A failed check inside checkBarRow() leaves only that helper, so the test has to stop itself
    // here.
    if (QTest::currentTestFailed())
        return;

    // A section header is current: the change is not the page's.
    const QString photoLabel = label("lblPhotoCap")->text();
    emit model->selectDeviceItem(
        model->treeModel()->findKindItem(model->treeModel()->deviceRow(device()), KindPlaylistsGroup));
    QTRY_COMPARE(model->currentKind(), int(KindPlaylistsGroup));
    QFile sparse(QDir(m_folder).filePath(QStringLiteral("Photos/sparse.bin")));
    QVERIFY(sparse.open(QIODevice::WriteOnly));
    // The capacity is in kilobytes: times 1024 gives bytes, and a quarter of 2 GB is 512 MB. On a
    // file system with sparse files the host's disk does not lose that room.
    QVERIFY(sparse.resize(qint64(iPod->totalCapacity() * 1024 / 4)));
    sparse.close();
    emit model->deviceCapacityChange();
    QCOMPARE(label("lblPhotoCap")->text(), photoLabel);

    // The device row has to be current again before the signal, or the page would ignore this
    // change like the last one.
    showDeviceRow();
    emit model->deviceCapacityChange();
    QCOMPARE(label("lblPhotoCap")->text(), formatCapacityGB(iPod->photoSize()));
    // The sparse file alone is about 0.25 of the capacity; 0.24 leaves room for rounding.
    QVERIFY(CapacityDistribution::of(CapacitySizes::read(iPod)).photos > 0.24);
    checkBarRow(iPod, bar);
    QVERIFY(sparse.remove());
    model->setProductResourceRoot(root);
}

QTEST_MAIN(TestCapacityView)
#include "test_capacityview.moc"
