/*
 * Checks how a device's model and the global ProductType decide which files may be imported. The
 * tests go from the extension table, through the category chosen for a model, to the dialog's
 * filter text and the filtering of file lists. One MhFileInputFilter serves all of them while
 * ProductType changes around it, so its answers must follow the current value. The media files
 * made once in initTestCase are used by the last test, where content counts as well as the name.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/settings/productswitches.h"
#include "mediagen.h"
#include "tasks/model/mhfileinputfilter.h"

// Which files a device takes, and the import dialog's filter text.
class TestMhFileInputFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QTest runs this after every test function and every data row, failed ones too. That is why
    // tests set ProductType without restoring it.
    void cleanup() { ProductType = 0; }

    void tableHoldsSixEndedGroups();
    void categoryByModelAndProduct_data();
    void categoryByModelAndProduct();
    void groupEntriesAsTheTableHoldsThem();
    void filterTextPerCategory();
    void preselectedEntryByKind_data();
    void preselectedEntryByKind();
    void filesKeptInOrder();
    void booksProductKeepsOnlyBooks();
    void contactFiles();
    void mediaKeptByContent_data();
    void mediaKeptByContent();

private:
    MhFileInputFilter m_filter;
    QTemporaryDir m_dir;
};

// Ogg files under the names they go by, and files whose name and content disagree.
void TestMhFileInputFilter::initTestCase()
{
    // A failure in initTestCase makes QTest skip all the tests, so none runs with its files
    // missing.
    QVERIFY(m_dir.isValid());
    QString error;
    const mediagen::Tags tags;
    for (const char* name : {"bell.oga", "voice.opus", "song.ogg"})
        QVERIFY2(mediagen::writeTone(m_dir.filePath(QLatin1String(name)), 500, 660, tags, &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(m_dir.filePath(QStringLiteral("clip.ogv")), 500, QSize(64, 48), 10, tags, &error),
             qPrintable(error));
    // The two mismatches mirror each other: real Ogg sound under a text name here, and plain text
    // under a sound's name in notes.opus. The text reaches the disk when the QFile is destroyed at
    // the end of this function.
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("song.ogg")), m_dir.filePath(QStringLiteral("song.txt"))));
    QFile text(m_dir.filePath(QStringLiteral("notes.opus")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("Not a sound at all, only words.\n").repeated(64));
}

void TestMhFileInputFilter::tableHoldsSixEndedGroups()
{
    QList<int> sizes;
    int run = 0;
    for (int i = 0; i < SupportedFileExtensionCount; ++i) {
        const char* entry = supportedFileExtensions[i];
        // A null entry closes a group, and a size is recorded only there. A last group without its
        // null would therefore be missing from sizes.
        if (!entry) {
            sizes.append(run);
            run = 0;
            continue;
        }
        // Entries are stored with their dot and in lower case. Names such as z.MP4 match only
        // because case is ignored when filtering.
        QCOMPARE(entry[0], '.');
        QCOMPARE(QString::fromLatin1(entry), QString::fromLatin1(entry).toLower());
        ++run;
    }
    QCOMPARE(sizes, (QList<int> {41, 16, 12, 2, 1, 2}));
    QCOMPARE(m_filter.extensionsForCategory(MhFileInputFilter::VideoAudioRingtoneBooksImageFiles).size(),
             41 + 16 + 1 + 2 + 12);
    const QStringList five = m_filter.extensionsForCategory(MhFileInputFilter::VideoAudioRingtoneBooksImageFiles);
    // Groups follow the category's order: video, audio, ringtone, books, image.
    QCOMPARE(five.at(41), QStringLiteral(".mp3"));
    // Each group starts at the sum of the sizes before it: 41 video, then 41 + 16 = 57, 57 + 1 =
    // 58 and 58 + 2 = 60. Changing the size of a group shifts every index after it, as well as the
    // sizes expected above.
    QCOMPARE(five.at(57), QStringLiteral(".m4r"));
    QCOMPARE(five.at(58), QStringLiteral(".pdf"));
    QCOMPARE(five.at(60), QStringLiteral(".jpg"));
    // A value outside the known categories gives an empty list.
    QVERIFY(m_filter.extensionsForCategory(MhFileInputFilter::FileCategory(7)).isEmpty());
}

void TestMhFileInputFilter::categoryByModelAndProduct_data()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<QList<int>>("models");
    QTest::addColumn<int>("category");
    QTest::newRow("audio players") << 0 << QList<int> {9, 10, 11, 22} << 0;
    QTest::newRow("audio and pictures") << 0 << QList<int> {12, 13, 33} << 1;
    // Models that are not known, such as -1 and 99, get the video, audio and image category
    // instead of nothing.
    QTest::newRow("video players and unknown")
        << 0 << QList<int> {-1, 0, 8, 14, 15, 16, 17, 18, 19, 28, 29, 35, 36, 42, 99} << 2;
    QTest::newRow("touch and first pad") << 0 << QList<int> {20, 23, 30, 31} << 3;
    QTest::newRow("first phone") << 0 << QList<int> {21} << 4;
    QTest::newRow("later phones and pads") << 0 << QList<int> {24, 25, 26, 27, 32, 34, 37, 38, 39, 40, 41} << 5;
    // Product 4 takes the books out of a category: 5 becomes 4 and 3 becomes 2. Categories without
    // books, as for models 21 and -1, stay as they are.
    QTest::newRow("no books: 5 becomes 4") << 4 << QList<int> {24, 41} << 4;
    QTest::newRow("no books: 3 becomes 2") << 4 << QList<int> {20, 31} << 2;
    QTest::newRow("no books: others stay") << 4 << QList<int> {21} << 4;
    QTest::newRow("no books: unknown stays") << 4 << QList<int> {-1} << 2;
    // Product 5 overrides the model altogether: 9, 21 and 24 would otherwise give 0, 4 and 5, and
    // all end up in 6.
    QTest::newRow("books product") << 5 << QList<int> {-1, 9, 21, 24, 42} << 6;
    QTest::newRow("other products leave it") << 3 << QList<int> {24} << 5;
}

void TestMhFileInputFilter::categoryByModelAndProduct()
{
    QFETCH(int, product);
    QFETCH(QList<int>, models);
    QFETCH(int, category);
    ProductType = product;
    for (int model : models)
        QCOMPARE(int(m_filter.fileCategory(model)), category);
}

void TestMhFileInputFilter::groupEntriesAsTheTableHoldsThem()
{
    // Each extension turns into a star, the extension and a semicolon. The last one keeps its
    // semicolon too, so the text ends in ";)".
    QCOMPARE(m_filter.singleFilterString(7), QStringLiteral("All Support Books Files(*.pdf;*.epub;)"));
    QCOMPARE(m_filter.singleFilterString(9), QStringLiteral("All Support Ringtone Files(*.m4r;)"));
    const QString video = m_filter.singleFilterString(6);
    QVERIFY(video.startsWith(QStringLiteral("All Support Video Files(*.ts;*.mts;*.m2ts;")));
    QVERIFY(video.endsWith(QStringLiteral("*.mjpeg;*.webm;)")));
    // Extensions that occur twice in the table are written twice. Dropping the repeats would
    // change this text and also the group size of 41.
    QCOMPARE(video.count(QStringLiteral("*.mpg;")), 2);
    QVERIFY(video.contains(QStringLiteral("*.qt;*.mov;*.mov;*.dv;")));
}

void TestMhFileInputFilter::filterTextPerCategory()
{
    const QString audio = m_filter.singleFilterString(4);
    const QString image = m_filter.singleFilterString(14);
    const QString video = m_filter.singleFilterString(6);
    const QString books = m_filter.singleFilterString(7);
    const QString tones = m_filter.singleFilterString(9);
    // Cuts an entry down to what stands between its brackets: the books entry becomes
    // *.pdf;*.epub; which can be joined to other groups without a separator.
    auto patterns = [](const QString& entry) { return entry.mid(entry.indexOf('(') + 1).chopped(1); };

    // A category of a single group yields just that group's entry, with no combined "All Support
    // Files" entry in front.
    QCOMPARE(m_filter.filterStringForCategory(MhFileInputFilter::AudioFiles), audio);
    QCOMPARE(m_filter.filterStringForCategory(MhFileInputFilter::BooksFiles), books);
    // The empty first element makes join begin with ";;", which separates the combined entry from
    // the video entry after it.
    const QStringList entries {QString(), video, audio, books, image};
    QCOMPARE(m_filter.filterStringForCategory(MhFileInputFilter::VideoAudioBooksImageFiles),
             QStringLiteral("All Support Files(") + patterns(video) + patterns(audio) + patterns(books)
                 + patterns(image) + QStringLiteral(")") + entries.join(QStringLiteral(";;")));
    QCOMPARE(m_filter.filterStringForCategory(MhFileInputFilter::VideoAudioRingtoneBooksImageFiles)
                 .split(QStringLiteral(";;"))
                 .mid(1),
             (QStringList {video, audio, tones, books, image}));
    // An unknown category gives an empty text, in line with the empty extension list.
    QCOMPARE(m_filter.filterStringForCategory(MhFileInputFilter::FileCategory(-1)), QString());

    QCOMPARE(m_filter.filterStringForDevice(9), audio);
    QCOMPARE(m_filter.filterStringForDevice(12, true),
             m_filter.filterStringForCategory(MhFileInputFilter::AudioImageFiles));
    // Under product 5 even an unknown model gets the books filter, as the product is considered
    // before the model.
    ProductType = 5;
    QCOMPARE(m_filter.filterStringForDevice(-1), books);
}

void TestMhFileInputFilter::preselectedEntryByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("music") << 4 << "All Support Audio Files(";
    QTest::newRow("movies") << 6 << "All Support Video Files(";
    QTest::newRow("camera roll") << 14 << "All Support Image Files(";
    QTest::newRow("photo album") << 15 << "All Support Image Files(";
    QTest::newRow("second camera roll") << 37 << "All Support Image Files(";
    // These kinds have no single group of their own, so no entry is preselected. The empty prefix
    // marks them for the test.
    QTest::newRow("all") << 2 << "";
    QTest::newRow("custom playlist") << 12 << "";
    QTest::newRow("contacts") << 38 << "";
}

void TestMhFileInputFilter::preselectedEntryByKind()
{
    QFETCH(int, kind);
    QFETCH(QString, prefix);
    const QString entry = m_filter.singleFilterString(kind);
    // Every string starts with an empty prefix, so the rows without an entry need their own check.
    if (prefix.isEmpty())
        QVERIFY(entry.isEmpty());
    else
        QVERIFY2(entry.startsWith(prefix), qPrintable(entry));
}

void TestMhFileInputFilter::filesKeptInOrder()
{
    // The list mixes letter cases, a repeat, a bare ".mp3", a name without a dot and a second
    // suffix. Only the part from the last dot counts: x.mp3.part and mp3 are dropped, while .mp3
    // is kept. Order and repeats are preserved.
    const QStringList files {QStringLiteral("/m/z.MP4"),      QStringLiteral("/m/noext"),
                             QStringLiteral("/m/a.mp3"),      QStringLiteral("/m/a.mp3"),
                             QStringLiteral("/m/b.Jpg"),      QStringLiteral(".mp3"),
                             QStringLiteral("/m/t.m4r"),      QStringLiteral("/m/book.epub"),
                             QStringLiteral("/m/x.mp3.part"), QStringLiteral("/m/mp3")};
    // Model 26 falls into category 5, which includes ringtones and books, so t.m4r and book.epub
    // stay. Model 10 below takes audio only.
    QCOMPARE(m_filter.filterFiles(files, 26),
             (QStringList {QStringLiteral("/m/z.MP4"), QStringLiteral("/m/a.mp3"), QStringLiteral("/m/a.mp3"),
                           QStringLiteral("/m/b.Jpg"), QStringLiteral(".mp3"), QStringLiteral("/m/t.m4r"),
                           QStringLiteral("/m/book.epub")}));
    QCOMPARE(m_filter.filterFiles(files, 10, false),
             (QStringList {QStringLiteral("/m/a.mp3"), QStringLiteral("/m/a.mp3"), QStringLiteral(".mp3")}));
    QVERIFY(m_filter.filterFiles({}, 26).isEmpty());
}

void TestMhFileInputFilter::booksProductKeepsOnlyBooks()
{
    ProductType = 5;
    const QStringList files {QStringLiteral("a.pdf"), QStringLiteral("b.mp3"), QStringLiteral("c.EPUB"),
                             QStringLiteral("d.jpg")};
    // Without the product, model 26 would also take the mp3 and the jpg.
    QCOMPARE(m_filter.filterFiles(files, 26), (QStringList {QStringLiteral("a.pdf"), QStringLiteral("c.EPUB")}));
}

void TestMhFileInputFilter::contactFiles()
{
    const QStringList files {QStringLiteral("a.vcf"), QStringLiteral("b.CSV"), QStringLiteral("c.txt"),
                             QStringLiteral("vcf")};
    // Contacts are matched by extension alone, with no model involved; a file merely called vcf
    // has no extension and is dropped.
    QCOMPARE(m_filter.filterContactFiles(files), (QStringList {QStringLiteral("a.vcf"), QStringLiteral("b.CSV")}));
}

void TestMhFileInputFilter::mediaKeptByContent_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("modelCode");
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("kept");
    QTest::newRow("desktop sound") << "bell.oga" << 26 << 0 << true;
    QTest::newRow("opus on an audio-only model") << "voice.opus" << 9 << 0 << true;
    QTest::newRow("theora video") << "clip.ogv" << 26 << 0 << true;
    // Compared with voice.opus, this shows that a fitting name is not enough. The next row shows
    // that fitting content is not enough either.
    QTest::newRow("words under a sound's name") << "notes.opus" << 26 << 0 << false;
    QTest::newRow("a sound under a text's name") << "song.txt" << 26 << 0 << false;
    QTest::newRow("books product") << "bell.oga" << 26 << 5 << false;
}

void TestMhFileInputFilter::mediaKeptByContent()
{
    QFETCH(QString, file);
    QFETCH(int, modelCode);
    QFETCH(int, product);
    ProductType = product;
    const QString path = m_dir.filePath(file);
    // One path goes in, so the result is either that path or an empty list. The comparison turns
    // this into a bool, which QTEST checks against the row's "kept" column.
    QTEST(m_filter.filterFiles({path}, modelCode) == QStringList {path}, "kept");
}

QTEST_GUILESS_MAIN(TestMhFileInputFilter)
#include "test_mhfileinputfilter.moc"
