#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <optional>

#include "zucontainers.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/library/photoplaylist.h"
#include "devicefixture.h"
#include "mediagen.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/model/photoimages.h"
#include "tracks/model/phototrackmodel.h"
#include "tracks/zuphotopreviewdlg.h"

namespace {

using Frame = ZuDialogContainer<ZuPhotoPreviewDlg>;

// The frame size in which a 4000 x 3000 picture loses one pixel to the
// integer steps of the fit.
const QSize FrameSize(503, 401);

QFrame* pictureFrame(ZuPhotoPreviewDlg* dialog)
{
    return dialog->findChild<QFrame*>(QStringLiteral("FramePhotoViewReal"));
}

// Where the picture was painted: the pixels that differ from the frame's corner.
QRect paintedRect(ZuPhotoPreviewDlg* dialog)
{
    const QImage shot = pictureFrame(dialog)->grab().toImage();
    const QRgb background = shot.pixel(0, 0);
    QRect painted;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != background)
                painted |= QRect(x, y, 1, 1);
    return painted;
}

// An animated GIF of single-colour frames. Every pixel is sent after a clear
// code, so the LZW codes stay 3 bits wide and no table is needed.
QByteArray animatedGif(QSize size, int frames)
{
    QByteArray gif("GIF89a");
    const auto word = [&gif](int value) {
        gif.append(char(value & 0xff));
        gif.append(char((value >> 8) & 0xff));
    };
    word(size.width());
    word(size.height());
    gif.append(char(0x81));  // global table of 4 colours
    gif.append('\0');
    gif.append('\0');
    for (const QRgb colour : {qRgb(220, 30, 30), qRgb(30, 160, 30), qRgb(30, 30, 220), qRgb(240, 240, 40)}) {
        gif.append(char(qRed(colour)));
        gif.append(char(qGreen(colour)));
        gif.append(char(qBlue(colour)));
    }
    gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int frame = 0; frame < frames; ++frame) {
        gif.append("\x21\xf9\x04\x00", 4);
        word(5);  // 50 ms
        gif.append("\x00\x00", 2);
        gif.append(char(0x2c));
        word(0);
        word(0);
        word(size.width());
        word(size.height());
        gif.append('\0');
        gif.append(char(2));  // LZW minimum code size
        QByteArray codes;
        quint32 bits = 0;
        int count = 0;
        const auto put = [&](int code) {
            bits |= quint32(code) << count;
            count += 3;
            while (count >= 8) {
                codes.append(char(bits & 0xff));
                bits >>= 8;
                count -= 8;
            }
        };
        for (int pixel = 0; pixel < size.width() * size.height(); ++pixel) {
            put(4);
            put(frame % 4);
        }
        put(5);
        if (count > 0)
            codes.append(char(bits & 0xff));
        for (int at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            gif.append(char(block.size()));
            gif.append(block);
        }
        gif.append('\0');
    }
    gif.append(char(0x3b));
    return gif;
}

}  // namespace

class PhotoPreviewDlgTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void fitsWithoutEnlarging();
    void opensWithRoomForThePhoto();
    void rotatesInQuarterTurns();
    void stepsWrapAround();
    void playsAnimationAtItsOwnSize();
    void isDeletedOnce();
    void packedRowsNeedTheWholeBuffer_data();
    void packedRowsNeedTheWholeBuffer();

private:
    void showRow(int row);

    QTemporaryDir m_dir;
    devicefixture::Catcher m_catcher;
    IIPod* m_touch = nullptr;
    MediaTrackModel* m_mediaModel = nullptr;
    AppleDevice* m_device = nullptr;
    PhotoPlaylist* m_roll = nullptr;
    Frame* m_frame = nullptr;
    ZuPhotoPreviewDlg* m_dialog = nullptr;
};

void PhotoPreviewDlgTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString folder = m_dir.filePath(QStringLiteral("touch"));
    QVERIFY(devicefixture::makeDevice(folder, {QStringLiteral("--model"), QStringLiteral("touch")}));

    // The camera roll: a large photo, a small one, and one whose top half is red.
    QDir dcim(QDir(folder).filePath(QStringLiteral("DCIM")));
    QVERIFY(dcim.removeRecursively());
    QVERIFY(QDir().mkpath(dcim.filePath(QStringLiteral("100APPLE"))));
    QString error;
    QVERIFY2(mediagen::writePicture(dcim.filePath(QStringLiteral("100APPLE/IMG_0001.png")), QSize(4000, 3000),
                                    QColor(30, 90, 200), QString(), &error),
             qPrintable(error));
    QVERIFY2(mediagen::writePicture(dcim.filePath(QStringLiteral("100APPLE/IMG_0002.png")), QSize(300, 200),
                                    QColor(200, 120, 30), QString(), &error),
             qPrintable(error));
    QImage banded(400, 300, QImage::Format_RGB32);
    banded.fill(QColor(20, 20, 220));
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 400; ++x)
            banded.setPixel(x, y, qRgb(220, 20, 20));
    QVERIFY(banded.save(dcim.filePath(QStringLiteral("100APPLE/IMG_0003.png"))));

    QVERIFY(devicefixture::openDevices(&m_catcher, {folder}));
    m_touch = m_catcher.deviceAt(folder);
    QVERIFY(m_touch);
    m_mediaModel = new MediaTrackModel(this);
    m_device = new AppleDevice(m_touch, m_mediaModel, nullptr, this);

    PhotoTrackModel* photos = DeviceModel::instance()->photoTrackModel();
    QVERIFY(photos);
    m_roll = new PhotoPlaylist(m_device, photos, devicefixture::libraryList(m_touch, 9));
    QSignalSpy finished(photos, &PhotoTrackModel::loadPhotoFinished);
    m_roll->loadIntoTrackModel();
    QVERIFY(finished.wait(20000));
    QCOMPARE(photos->rowCount(), 3);
}

void PhotoPreviewDlgTest::cleanupTestCase()
{
    DeviceModel::instance()->photoTrackModel()->clear();
    delete m_roll;
    delete m_device;
    DeviceModel::release();
    Uninitialize_IPodBase();
}

void PhotoPreviewDlgTest::init()
{
    // Opened as the openers do: the frame is shown before the dialog reads its size.
    m_frame = new Frame(nullptr, false);
    m_dialog = m_frame->contentWidget();
    QVERIFY(m_dialog);
    pictureFrame(m_dialog)->setFixedSize(FrameSize);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    QCOMPARE(pictureFrame(m_dialog)->size(), FrameSize);
}

void PhotoPreviewDlgTest::cleanup()
{
    delete m_frame;
    m_frame = nullptr;
    m_dialog = nullptr;
}

void PhotoPreviewDlgTest::showRow(int row)
{
    m_dialog->showPhotoImage(DeviceModel::instance()->photoTrackModel()->viewModel()->index(row, 0));
}

void PhotoPreviewDlgTest::fitsWithoutEnlarging()
{
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Photo Viewer"));
    auto* pages = m_dialog->findChild<QStackedWidget*>(QStringLiteral("StackedWidget"));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("pgPictureView"));

    // The box is 502 x 400; the fit rounds down on both sides, and the painted
    // rectangle is centred in the frame.
    showRow(0);
    QCOMPARE(paintedRect(m_dialog), QRect(QPoint(1, 12), QSize(501, 376)));

    showRow(1);
    QCOMPARE(paintedRect(m_dialog), QRect(QPoint(101, 100), QSize(300, 200)));

    // An invalid index leaves the picture as it was.
    m_dialog->showPhotoImage(QModelIndex());
    QCOMPARE(paintedRect(m_dialog).size(), QSize(300, 200));
}

void PhotoPreviewDlgTest::opensWithRoomForThePhoto()
{
    // As the openers host it: a resizable frame at the dialog's own size.
    Frame frame(nullptr, true);
    ZuPhotoPreviewDlg* dialog = frame.contentWidget();
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QVERIFY2(frame.width() >= 502 && frame.height() >= 423,
             qPrintable(QStringLiteral("%1 x %2").arg(frame.width()).arg(frame.height())));
    QVERIFY(pictureFrame(dialog)->width() >= 450 && pictureFrame(dialog)->height() >= 300);
    for (const char* name : {"btnPreviousPhoto", "btnNextPhoto", "btnRotateCCW", "btnRotateCW"})
        QVERIFY2(!dialog->findChild<QToolButton*>(QLatin1String(name))->icon().isNull(), name);

    // The large photo is shown larger than a thumbnail; the arrow keys step as the tool tips say.
    dialog->showPhotoImage(DeviceModel::instance()->photoTrackModel()->viewModel()->index(0, 0));
    QVERIFY(paintedRect(dialog).width() >= 450);
    // A button's shortcut presses it as a click does, a moment later.
    QTest::keyClick(&frame, Qt::Key_Right);
    QTRY_COMPARE(paintedRect(dialog).size(), QSize(300, 200));
    QTest::keyClick(&frame, Qt::Key_Left);
    QTRY_VERIFY(paintedRect(dialog).width() >= 450);
}

void PhotoPreviewDlgTest::rotatesInQuarterTurns()
{
    showRow(0);
    auto* clockwise = m_dialog->findChild<QToolButton*>(QStringLiteral("btnRotateCW"));
    auto* counter = m_dialog->findChild<QToolButton*>(QStringLiteral("btnRotateCCW"));
    QVERIFY(clockwise->isEnabled() && counter->isEnabled());

    clockwise->click();
    QCOMPARE(paintedRect(m_dialog), QRect(QPoint(101, 0), QSize(300, 400)));
    for (int turn = 0; turn < 3; ++turn)
        clockwise->click();
    QCOMPARE(paintedRect(m_dialog).size(), QSize(501, 376));

    // Which way it turns: the red top half ends on the right after a clockwise
    // turn, on the left after a counter-clockwise one.
    showRow(2);
    QCOMPARE(paintedRect(m_dialog).size(), QSize(400, 300));
    const auto redOnTheRight = [this] {
        const QRect painted = paintedRect(m_dialog);
        const QImage shot = pictureFrame(m_dialog)->grab().toImage();
        const QColor left(shot.pixel(painted.center() - QPoint(painted.width() / 4, 0)));
        const QColor right(shot.pixel(painted.center() + QPoint(painted.width() / 4, 0)));
        const bool leftRed = left.red() > 150 && left.blue() < 80;
        const bool rightRed = right.red() > 150 && right.blue() < 80;
        return leftRed != rightRed ? rightRed : std::optional<bool>();
    };
    clockwise->click();
    QCOMPARE(paintedRect(m_dialog).size(), QSize(300, 400));
    QCOMPARE(redOnTheRight(), std::optional<bool>(true));
    counter->click();
    QCOMPARE(paintedRect(m_dialog).size(), QSize(400, 300));
    counter->click();
    QCOMPARE(paintedRect(m_dialog).size(), QSize(300, 400));
    QCOMPARE(redOnTheRight(), std::optional<bool>(false));

    // A new photo starts upright again.
    showRow(0);
    QCOMPARE(paintedRect(m_dialog).size(), QSize(501, 376));
}

void PhotoPreviewDlgTest::stepsWrapAround()
{
    auto* previous = m_dialog->findChild<QToolButton*>(QStringLiteral("btnPreviousPhoto"));
    auto* next = m_dialog->findChild<QToolButton*>(QStringLiteral("btnNextPhoto"));
    showRow(1);
    next->click();
    QCOMPARE(paintedRect(m_dialog).size(), QSize(400, 300));
    next->click();
    QCOMPARE(paintedRect(m_dialog).size(), QSize(501, 376));
    previous->click();
    QCOMPARE(paintedRect(m_dialog).size(), QSize(400, 300));
    previous->click();
    QCOMPARE(paintedRect(m_dialog).size(), QSize(300, 200));

    // A step after a turn shows the next photo upright.
    m_dialog->onRotateCWImage();
    previous->click();
    QCOMPARE(paintedRect(m_dialog).size(), QSize(501, 376));
}

void PhotoPreviewDlgTest::playsAnimationAtItsOwnSize()
{
    if (!QMovie::supportedFormats().contains("gif"))
        QSKIP("this Qt has no GIF reader");
    auto* pages = m_dialog->findChild<QStackedWidget*>(QStringLiteral("StackedWidget"));
    auto* label = m_dialog->findChild<QLabel*>(QStringLiteral("lblGif"));

    // Nothing to play: no movie, and the page stays.
    m_dialog->playGif(nullptr, 0);
    QVERIFY(!label->movie());
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("pgPictureView"));

    const QByteArray gif = animatedGif(QSize(40, 30), 3);
    m_dialog->playGif(gif.constData(), int(gif.size()));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("pgGifView"));
    QMovie* movie = label->movie();
    QVERIFY(movie);
    QCOMPARE(movie->state(), QMovie::Running);
    QCOMPARE(movie->frameCount(), 3);
    QCOMPARE(movie->scaledSize(), QSize(40, 30));
    QSignalSpy frames(movie, &QMovie::frameChanged);
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, 3000);
    QVERIFY(frames.count() >= 3);
    QTRY_COMPARE(label->size(), QSize(40, 30));

    // A second animation replaces the first one.
    QPointer<QMovie> first = movie;
    const QByteArray other = animatedGif(QSize(20, 10), 2);
    m_dialog->playGif(other.constData(), int(other.size()));
    QVERIFY(first.isNull());
    QVERIFY(label->movie());
    QCOMPARE(label->movie()->scaledSize(), QSize(20, 10));
    m_dialog->playGif(other.constData(), 0);
    QVERIFY(!label->movie());
}

void PhotoPreviewDlgTest::isDeletedOnce()
{
    showRow(0);
    QPointer<ZuPhotoPreviewDlg> dialog = m_dialog;
    QVERIFY(m_dialog->testAttribute(Qt::WA_DeleteOnClose));

    // Closed (a deferred delete is pending), then the frame ends before it runs.
    QVERIFY(m_dialog->close());
    delete m_frame;
    m_frame = nullptr;
    QVERIFY(dialog.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Closed and deleted first; the frame must not delete it again.
    m_frame = new Frame(nullptr, false);
    dialog = m_frame->contentWidget();
    m_frame->show();
    QVERIFY(dialog->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
    QCOMPARE(m_frame->contentWidget(), nullptr);
    delete m_frame;
    m_frame = nullptr;

    // Ended through the frame.
    m_frame = new Frame(nullptr, false);
    dialog = m_frame->contentWidget();
    m_frame->show();
    m_frame->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_frame;
    m_frame = nullptr;
    QVERIFY(dialog.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PhotoPreviewDlgTest::packedRowsNeedTheWholeBuffer_data()
{
    QTest::addColumn<int>("shortBy");
    QTest::addColumn<bool>("read");
    QTest::newRow("whole") << 0 << true;
    QTest::newRow("one byte short") << 1 << false;
    QTest::newRow("one row short") << 5 * 3 << false;
}

// The device reports a size and hands a buffer: a buffer short of the size
// is refused rather than read past its end.
void PhotoPreviewDlgTest::packedRowsNeedTheWholeBuffer()
{
    QFETCH(int, shortBy);
    QFETCH(bool, read);
    QByteArray pixels(5 * 4 * 3, char(0x40));
    pixels[3] = char(0xff);
    const QImage image = imageFromRgbRows(pixels.constData(), pixels.size() - shortBy, 5, 4);
    QCOMPARE(!image.isNull(), read);
    if (read) {
        QCOMPARE(image.size(), QSize(5, 4));
        QCOMPARE(image.pixel(1, 0), qRgb(0xff, 0x40, 0x40));
    }
}

QTEST_MAIN(PhotoPreviewDlgTest)
#include "test_photopreviewdlg.moc"
