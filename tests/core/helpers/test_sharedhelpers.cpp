/*
 * Checks the shared helpers with plain calls: text goes in and file names, paths, capacity texts
 * or table entries come out, and lists, strings and images are built and released. Table-driven
 * tests take their rows from a companion slot whose name ends in _data. The list tests also
 * measure the heap, which is why the allocator's own counters are read here. The tests share one
 * piece of process-wide state, the resource root that pictures are loaded from; the test that
 * changes it must put it back, as later ones load from it. The closing test opens two virtual
 * devices and compares what they get with the plain table lookups.
 */
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include "ipodlistener.h"
#include "ipodmedium.h"
#include "tasklist.h"
#include "transfer.h"
#include "virtualdevice.h"

#include "core/devices/devicetables.h"
#include "core/services/sharedhelpers.h"
#include "devicefixture.h"

#ifdef HARBORLINE_SANITIZE
// Declared by hand, so no sanitizer header is needed. The runtime supplies the definition, so the
// macro may be set only in builds that link it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The heap's bytes in use. AddressSanitizer's allocator takes glibc's place and
// keeps count of its own.
size_t heapInUse()
{
#ifdef HARBORLINE_SANITIZE
    return __sanitizer_get_current_allocated_bytes();
#else
    // Blocks served by mmap are counted in another field, so what is measured here must stay below
    // malloc's mmap threshold, 128 KiB by default.
    return mallinfo2().uordblks;
#endif
}

}  // namespace

// Names, paths, nodes, pictures and tables of the shared helpers.
class TestSharedHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order of their declaration, and runs a slot once for each
    // row its _data slot adds.
    void makeValidFileName_data();
    void makeValidFileName();
    void appendPathPart_data();
    void appendPathPart();
    void deviceTextNeverLeavesTheExportFolder();

    void taskNodesAreAppendedZeroedAndPending();
    void freeTaskListReleasesEveryString();
    void freeTaskListOfNullAndOfItemlessNodes();
    void objectChainKeepsOrderAndNeverFreesObjects();

    void capacityText_data();
    void capacityText();
    void spaceReserveBoundary();
    void freeDiskSpaceOfExistingAndFutureFolders();
    void wideCopyRoundTrips();

    void artworkFromPackedRows_data();
    void artworkFromPackedRows();
    void artworkRefusals();
    void defaultArtworkComesFromTheResourceRoot();
    void everyTablePictureIsInTheSkin();

    void pictureAndProfileTables();
    void realDevicesGetTheirPictureAndProfile();

private:
    // Resolves symbolic links in the temporary path, so a later prefix comparison with
    // canonicalFilePath() compares like with like. The result is empty for a folder that does not
    // exist, so the caller checks isValid() first.
    static QString freshTemp(QTemporaryDir& dir) { return QDir(dir.path()).canonicalPath(); }
};

// The rows fix two rules. A forbidden character becomes one underscore, so the length stays the
// same; and a name made of nothing but dots, with or without blanks around them, has its dots
// replaced too.
void TestSharedHelpers::makeValidFileName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("forbidden characters") << "a:b/c*d"
                                          << "a_b_c_d";
    // Without the C++ escapes these are nine characters, backslash and double quote among them,
    // and so nine underscores.
    QTest::newRow("all nine") << "\\/:*?\"<>|"
                              << "_________";
    QTest::newRow("plain name") << "Song (Live) - 1.mp3"
                                << "Song (Live) - 1.mp3";
    QTest::newRow("current folder") << "."
                                    << "_";
    QTest::newRow("parent folder") << ".."
                                   << "__";
    // The blanks stay: trimming is left to appendPathPart.
    QTest::newRow("dots padded with blanks") << " .. "
                                             << " __ ";
    QTest::newRow("many dots") << "...."
                               << "____";
    // Once the slashes are gone this is a single component with other characters in it, so its
    // dots can no longer lead upwards and are kept.
    QTest::newRow("parent path") << "../../etc"
                                 << ".._.._etc";
    QTest::newRow("leading dots of a real name") << "..hidden"
                                                 << "..hidden";
    // Blank and empty names come back unchanged, so a caller that needs a usable name must bring
    // its own fallback.
    QTest::newRow("blanks only") << "   "
                                 << "   ";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSharedHelpers::makeValidFileName()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The leading :: is needed: inside the class the plain name finds the test slot and hides the
    // helper.
    QCOMPARE(::makeValidFileName(text), expected);
}

void TestSharedHelpers::appendPathPart_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");
    // Trimmed, this is "AC/DC: Live"; the slash and the colon then become underscores, while the
    // inner blank stays.
    QTest::newRow("cleaned and trimmed") << "  AC/DC: Live "
                                         << "Unknown"
                                         << "/out/AC_DC_ Live";
    QTest::newRow("blanks take the fallback") << "    "
                                              << "Unknown"
                                              << "/out/Unknown";
    // With nothing to append the path stays as it was, without a trailing slash.
    QTest::newRow("blanks without fallback") << "    "
                                             << ""
                                             << "/out";
    QTest::newRow("parent folder is not a way up") << ".."
                                                   << "Unknown"
                                                   << "/out/__";
}

void TestSharedHelpers::appendPathPart()
{
    QFETCH(QString, part);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    QString path = QStringLiteral("/out");
    // The helper changes its first argument in place and also returns the path, so both are
    // compared.
    const QString returned = ::appendPathPart(path, part, fallback);
    QCOMPARE(path, expected);
    QCOMPARE(returned, expected);
}

// Tries all 7 × 7 = 49 pairs, first on the text of the path and then on the disk, where links and
// real folders count.
void TestSharedHelpers::deviceTextNeverLeavesTheExportFolder()
{
    // Artist, album and title as a device may hand them over.
    const QStringList hostile {QStringLiteral(".."),    QStringLiteral("."),           QStringLiteral(" .. "),
                               QStringLiteral("../.."), QStringLiteral("/etc/passwd"), QStringLiteral("..\\..\\x"),
                               QStringLiteral("...")};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = freshTemp(dir) + QStringLiteral("/export");
    for (const QString& artist : hostile) {
        for (const QString& title : hostile) {
            QString path = root;
            ::appendPathPart(path, artist, QStringLiteral("Unknown"));
            ::appendPathPart(path, title, QStringLiteral("Unknown"));
            // cleanPath() resolves dots by text alone: a ".." that slipped through would eat a
            // folder and break the prefix checked next.
            const QString clean = QDir::cleanPath(path);
            // The slash belongs to the prefix; without it a sibling such as "export2" would pass
            // as well.
            QVERIFY2(clean.startsWith(root + QLatin1Char('/')), qPrintable(path));
            // Exactly two components below the root, neither of them "." or "..".
            const QStringList below = clean.mid(root.size() + 1).split(QLatin1Char('/'));
            QCOMPARE(below.size(), 2);
            // Makes the root too, which does not exist before the first pair.
            QVERIFY(QDir(root).mkpath(below.first()));
            QFile file(clean);
            // Pairs may meet in one file, since ".." and " .. " both end as "__"; opening for
            // writing simply truncates it.
            QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(clean));
            file.close();
            // canonicalFilePath() is empty for a missing file, so the file has to be created
            // before this check means anything.
            QVERIFY(QFileInfo(clean).canonicalFilePath().startsWith(root + QLatin1Char('/')));
        }
    }
}

// Appending takes the address of the head, so that the first call can set it; later calls must
// leave the head alone and link at the end.
void TestSharedHelpers::taskNodesAreAppendedZeroedAndPending()
{
    tasklist_st* head = nullptr;
    tasklist_st* first = appendTaskNode(&head);
    QVERIFY(first);
    QCOMPARE(head, first);
    // Gives the first node a value that the checks below would notice if it carried over into the
    // later ones.
    first->type = TaskTrackToPC;
    tasklist_st* second = appendTaskNode(&head);
    tasklist_st* third = appendTaskNode(&head);
    QCOMPARE(head, first);
    QCOMPARE(first->next, second);
    QCOMPARE(second->next, third);
    QCOMPARE(third->next, nullptr);

    // Static storage is zeroed including its padding, which matters because memcmp compares the
    // padding bytes as well.
    static const taskitem_st zero {};
    for (tasklist_st* node : {second, third}) {
        QCOMPARE(node->type, 0);
        QCOMPARE(node->param, 0);
        QVERIFY(node->item);
        // Together with the comparison against zeroes this pins TaskItemPending to the value 0.
        QCOMPARE(node->item->status, int(TaskItemPending));
        QVERIFY(std::memcmp(node->item, &zero, sizeof(taskitem_st)) == 0);
    }
    QCOMPARE(appendTaskNode(nullptr), nullptr);
    QCOMPARE(freeTaskList(head), 0);
}

void TestSharedHelpers::freeTaskListReleasesEveryString()
{
    // Large strings stay out of the allocator's per-thread caches, so the
    // bytes in use drop by their size once they are released.
    constexpr size_t kStringBytes = 8192;
    // malloc, not new: the list owns these strings and its release has to match the way they were
    // allocated.
    auto text = [] {
        char* s = static_cast<char*>(std::malloc(kStringBytes));
        std::memset(s, 'x', kStringBytes - 1);
        s[kStringBytes - 1] = '\0';
        return s;
    };
    auto wide = [] {
        // With a wchar_t of 4 bytes this is 2048 characters, so a wide string takes the same 8192
        // bytes as a narrow one.
        constexpr size_t count = kStringBytes / sizeof(wchar_t);
        wchar_t* s = static_cast<wchar_t*>(std::malloc(count * sizeof(wchar_t)));
        std::wmemset(s, L'y', count - 1);
        s[count - 1] = L'\0';
        return s;
    };

    tasklist_st* head = nullptr;
    taskitem_st* item = appendTaskNode(&head)->item;
    item->name = wide();
    item->target = text();
    item->album = text();
    item->source = text();
    item->owner_album = text();
    item->cache_path = wide();
    item->cache_target = wide();
    item->cache_title = wide();
    item->cache_name = wide();
    item->contact_export_path = text();
    item->contact_import_path = text();
    item->backup_export_path = text();
    item->backup_text = text();
    int device = 0;
    // The device and the media object are borrowed. Both point at a stack variable, so an attempt
    // to free them would bring the test down.
    item->device = reinterpret_cast<IIPod*>(&device);  // must never be freed
    item->media_object = &device;
    // Must equal the number of strings assigned above; a new owned string in the task item needs a
    // line there and one more here.
    constexpr int kStrings = 13;

    // Read after the strings are allocated and right before the release, so that nothing but the
    // release lies between the two readings.
    const size_t before = heapInUse();
    QCOMPARE(freeTaskList(head), 0);
    const size_t after = heapInUse();
    // At least 13 × 8192 = 106496 bytes. It is not an exact figure, because the nodes, the items
    // and the allocator's own overhead are released too.
    QVERIFY2(before - after >= kStrings * kStringBytes,
             qPrintable(QStringLiteral("released %1 bytes").arg(before - after)));
}

void TestSharedHelpers::freeTaskListOfNullAndOfItemlessNodes()
{
    QCOMPARE(freeTaskList(nullptr), 0);
    // Built by hand with a null item, since appendTaskNode gives its nodes one. Both the append
    // and the release have to get past such a node.
    auto* bare = static_cast<tasklist_st*>(std::calloc(1, sizeof(tasklist_st)));
    tasklist_st* head = bare;
    appendTaskNode(&head);
    QCOMPARE(head, bare);
    QVERIFY(bare->next && bare->next->item);
    QCOMPARE(freeTaskList(head), 0);
}

void TestSharedHelpers::objectChainKeepsOrderAndNeverFreesObjects()
{
    int objects[3] = {1, 2, 3};  // on the stack: freeing one would abort
    objlist_st* chain = nullptr;
    for (int& object : objects) {
        // The node comes back empty and already linked; the caller fills in the object, which the
        // chain does not own.
        objlist_st* node = appendObjectNode(&chain);
        QVERIFY(node);
        QCOMPARE(node->object, nullptr);
        QCOMPARE(node->next, nullptr);
        node->object = &object;
    }
    int i = 0;
    for (objlist_st* n = chain; n; n = n->next)
        QCOMPARE(n->object, static_cast<void*>(&objects[i++]));
    // Catches a chain that is too short, which the loop alone would let pass.
    QCOMPARE(i, 3);
    // The null result lets a caller assign it straight back to its head pointer.
    QCOMPARE(freeObjectList(chain), nullptr);
    QCOMPARE(freeObjectList(nullptr), nullptr);
    QCOMPARE(appendObjectNode(nullptr), nullptr);
}

// The input is in kilobytes, so it is divided by 1024 × 1024: 1572864 / 1048576 = 1.50. Results
// below 0.01 are shown as 0.01.
void TestSharedHelpers::capacityText_data()
{
    QTest::addColumn<double>("kilobytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one and a half") << 1572864.0 << "1.50 GB";
    QTest::newRow("negative") << -5.0 << "0.01 GB";
    QTest::newRow("zero") << 0.0 << "0.01 GB";
    QTest::newRow("below a hundredth") << 10000.0 << "0.01 GB";
    // 16777216 KB are 16 GB, and 16 × 7.456 = 119.296, which rounds up to 119.30.
    QTest::newRow("rounded") << 16777216.0 * 7.456 << "119.30 GB";
    // NaN compares false with everything, so a plain "less than the minimum" test would let it
    // through.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0.01 GB";
}

void TestSharedHelpers::capacityText()
{
    QFETCH(double, kilobytes);
    QFETCH(QString, expected);
    QCOMPARE(formatCapacityGB(kilobytes), expected);
}

// The reserve is 50 × 1024 × 1024 = 52428800. Exactly that much is enough, one less is not, and a
// negative amount counts as too little.
void TestSharedHelpers::spaceReserveBoundary()
{
    QVERIFY(belowSpaceReserve(52428799));
    QVERIFY(!belowSpaceReserve(52428800));
    QVERIFY(belowSpaceReserve(0));
    QVERIFY(belowSpaceReserve(-1));
}

void TestSharedHelpers::freeDiskSpaceOfExistingAndFutureFolders()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const qint64 expected = QStorageInfo(dir.path()).bytesAvailable();
    QVERIFY(expected > 0);
    // Other processes may write between the two measurements, so the values are compared within 64
    // MiB and not for equality.
    const qint64 tolerance = 64 * 1024 * 1024;  // other writers on the volume
    QVERIFY(qAbs(freeDiskSpace(dir.path()) - expected) < tolerance);
    // An export folder that is still to be made is measured on its volume.
    QVERIFY(qAbs(freeDiskSpace(dir.filePath(QStringLiteral("not/yet/made"))) - expected) < tolerance);
    // An empty path gives 0, which belowSpaceReserve treats as too little space.
    QCOMPARE(freeDiskSpace(QString()), qint64(0));
}

void TestSharedHelpers::wideCopyRoundTrips()
{
    // The clef lies outside the basic plane: two units in the QString but one wchar_t where that
    // has 4 bytes. The text is thus 10 units long and 9 wide characters.
    const QString text = QStringLiteral("Grüße \U0001D11E ♪");
    wchar_t* copy = dupWideString(text);
    QVERIFY(copy);
    QCOMPARE(QString::fromWCharArray(copy), text);
    // The copy belongs to the caller and comes from malloc, hence free().
    std::free(copy);
    // A null string still gives an allocated, empty copy, so callers need no null check for lack
    // of text.
    wchar_t* empty = dupWideString(QString());
    QVERIFY(empty);
    QCOMPARE(empty[0], L'\0');
    std::free(empty);
}

void TestSharedHelpers::artworkFromPackedRows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    // The function is not told the pixel size but derives it from the type; this column holds what
    // the test expects.
    QTest::addColumn<int>("bytesPerPixel");
    // Odd widths give scan lines padded beyond the packed row.
    QTest::newRow("music, 5 wide") << 1 << 5 << 3;
    QTest::newRow("music video, 7 wide") << 11 << 7 << 3;
    QTest::newRow("audio book, 1 wide") << 10 << 1 << 3;
    // 3 × 4 = 12 bytes need no padding; this row is about the other pixel size and its channel
    // order.
    QTest::newRow("ePub, 3 wide") << 8 << 3 << 4;
}

void TestSharedHelpers::artworkFromPackedRows()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(int, bytesPerPixel);
    const int height = 4;
    QByteArray pixels(width * height * bytesPerPixel, Qt::Uninitialized);
    // 37 is odd, so the pattern repeats only after 256 bytes. The largest buffer here has 84, so a
    // shifted row or swapped channel shows up.
    for (int i = 0; i < pixels.size(); ++i)
        pixels[i] = char((i * 37 + 11) & 0xff);

    QScopedPointer<QImage> image(artworkImage(type, reinterpret_cast<const uchar*>(pixels.constData()), width, height));
    QVERIFY(image);
    QCOMPARE(image->size(), QSize(width, height));
    QCOMPARE(image->format(), bytesPerPixel == 4 ? QImage::Format_RGB32 : QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        // Steps by the packed row length, not by the image's own line length.
        const uchar* row = reinterpret_cast<const uchar*>(pixels.constData()) + y * width * bytesPerPixel;
        for (int x = 0; x < width; ++x) {
            const uchar* p = row + x * bytesPerPixel;
            // Three-byte pixels are stored red, green, blue; four-byte ones blue, green, red, with
            // the fourth byte ignored.
            const QRgb expected = bytesPerPixel == 3 ? qRgb(p[0], p[1], p[2]) : qRgb(p[2], p[1], p[0]);
            QCOMPARE(image->pixel(x, y), expected);
        }
    }
}

// With pixels given, the type must be one that takes them and both sides must be positive. Without
// pixels, a default picture exists for types 1 to 12 only.
void TestSharedHelpers::artworkRefusals()
{
    const uchar pixels[64] = {};
    QCOMPARE(artworkImage(9, pixels, 2, 2), nullptr);  // PDF pages come as files
    QCOMPARE(artworkImage(12, pixels, 2, 2), nullptr);
    QCOMPARE(artworkImage(0, pixels, 2, 2), nullptr);
    QCOMPARE(artworkImage(1, pixels, 0, 2), nullptr);
    QCOMPARE(artworkImage(1, pixels, 2, -1), nullptr);
    // An image too large to allocate is refused before the buffer is read.
    QCOMPARE(artworkImage(8, pixels, 1 << 29, 1 << 10), nullptr);
    QCOMPARE(artworkImage(13, nullptr, 0, 0), nullptr);
    QCOMPARE(artworkImage(0, nullptr, 0, 0), nullptr);
}

void TestSharedHelpers::defaultArtworkComesFromTheResourceRoot()
{
    for (int type = 1; type <= 12; ++type) {
        // Null pixels ask for the default picture. Types 9 and 12, which refuse pixels, have one
        // too.
        QScopedPointer<QImage> image(artworkImage(type, nullptr, 0, 0));
        QVERIFY(image);
        QVERIFY2(!image->isNull(), qPrintable(QString::number(type)));
    }

    // A root of the controller's choosing; without the file the picture is
    // empty but still an image.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("device_ico")));
    QImage red(6, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(dir.filePath(QStringLiteral("device_ico/movie_back.png"))));
    // Passed with a trailing slash, which the getter must return without, as callers add their
    // own.
    setProductResourceRoot(dir.path() + QLatin1Char('/'));
    QCOMPARE(productResourceRoot(), dir.path());
    QScopedPointer<QImage> movie(artworkImage(2, nullptr, 0, 0));
    QScopedPointer<QImage> music(artworkImage(1, nullptr, 0, 0));
    // Put back before the checks: a failing check returns at once and would leave the later tests
    // with a root in a deleted folder.
    setProductResourceRoot(QStringLiteral(":/skin/default"));
    QVERIFY(movie && music);
    QCOMPARE(movie->size(), QSize(6, 6));
    QCOMPARE(movie->pixel(2, 2), qRgb(255, 0, 0));
    // The pointer is valid but the image is null, so callers must test both.
    QVERIFY(music->isNull());
}

void TestSharedHelpers::everyTablePictureIsInTheSkin()
{
    const QString folder = productResourceRoot() + QStringLiteral("/device_ico/");
    // The fallback picture is added by hand, so it is checked whether or not the table lists it.
    QStringList files {defaultDevicePictureFile()};
    for (const DevicePictureRow& row : devicePictureTable)
        files.append(QString::fromLatin1(row.file));
    // Loading decodes the picture, so a damaged file fails as well as a missing one.
    for (const QString& file : files)
        QVERIFY2(!QImage(folder + file).isNull(), qPrintable(file));
}

void TestSharedHelpers::pictureAndProfileTables()
{
    // The arguments are the colour code, then the model code. An unknown pair gives the fallback
    // picture.
    QCOMPARE(devicePictureFile(0, 0), QStringLiteral("undevice.png"));
    QCOMPARE(devicePictureFile(13, 42), QStringLiteral("iPod nano 7.png"));
    QCOMPARE(devicePictureFile(22, 14), QStringLiteral("nano red 2.png"));
    QCOMPARE(devicePictureFile(33, 11), QStringLiteral("shuffle silver 3.png"));
    QCOMPARE(devicePictureFile(45, 35), QStringLiteral("iphone 4.png"));
    QCOMPARE(devicePictureFile(49, 39), QStringLiteral("ipad 4.png"));
    QCOMPARE(devicePictureFile(13, 18), QStringLiteral("undevice.png"));  // colour not made for the model
    QCOMPARE(deviceIconFile(nullptr), QStringLiteral("undevice.png"));

    // Pairs of model code and expected profile; the last three have no profile and give 0.
    const QList<QPair<int, int>> profiles {{40, 40}, {27, 36}, {26, 14}, {32, 1}, {41, 1}, {42, 45}, {34, 25},
                                           {37, 39}, {39, 49}, {38, 46}, {18, 0}, {0, 0},  {-1, 0}};
    for (const auto& [model, profile] : profiles)
        QCOMPARE(videoProfileForModel(model), profile);
    QCOMPARE(videoProfileForDevice(nullptr), 0);
}

void TestSharedHelpers::realDevicesGetTheirPictureAndProfile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString classic = dir.filePath(QStringLiteral("classic"));
    const QString touch = dir.filePath(QStringLiteral("touch"));
    QString error;
    vdevice::Options options;
    options.model = vdevice::Model::IPodClassic;
    QVERIFY2(vdevice::createSkeleton(classic, options, &error), qPrintable(error));
    options.model = vdevice::Model::IPodTouch;
    QVERIFY2(vdevice::createSkeleton(touch, options, &error), qPrintable(error));

    devicefixture::Catcher catcher;
    QVERIFY(devicefixture::openDevices(&catcher, {classic, touch}));

    for (IIPod* device : catcher.taken()) {
        const QString file = deviceIconFile(device);
        // The device functions must agree with the tables for the codes that the device itself
        // reports.
        QCOMPARE(file, devicePictureFile(device->colorCode(), device->modelCode()));
        QCOMPARE(videoProfileForDevice(device), videoProfileForModel(device->modelCode()));
        // Compared as QDir, not as text, so a different spelling of the same folder still matches.
        if (QDir(devicefixture::devicePath(device)) == QDir(classic)) {
            QCOMPARE(file, QStringLiteral("classic.png"));
            QCOMPARE(videoProfileForDevice(device), 0);
        } else {
            // A second-generation touch.
            QCOMPARE(file, QStringLiteral("itouch 2.png"));
        }
        QVERIFY(QFile::exists(productResourceRoot() + QStringLiteral("/device_ico/") + file));
    }
    // Comes after the loop, the last place where the opened devices are used.
    Uninitialize_IPodBase();
}

// Runs without a GUI application, which is enough for QImage; a helper that needed QPixmap or
// widgets would not work here.
QTEST_GUILESS_MAIN(TestSharedHelpers)
#include "test_sharedhelpers.moc"
