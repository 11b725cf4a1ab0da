/*
 * Checks that the properties dialog reads a row of the video list correctly, both in its labels
 * and in the tab-separated text it exports. Most tests take the same path: add() puts a generated
 * media file into a new model, the test may alter the item's CIInput record, init() loads row 0
 * into the dialog, and the export is read back with lines() and value(). The record is altered
 * before init(), so the dialog meets the changed values. The media files and the profile are made
 * once and shared, while the model is replaced for each test.
 */
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

#include "codeclinerecords.h"
#include "ffvideoitem.h"
#include "ffvideoitempropertydlg.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "mediagen.h"
#include "presetrymodel.h"
#include "zucontainers.h"
#include "zutestseam.h"

#include "../plainaviprofile.h"
#include "../videolistfixture.h"

namespace {

// The export ends its last line with a newline, so split() yields an empty last part, which is
// dropped: "a\nb\n" gives two lines, not three. A file that can't be opened gives an empty list,
// which the size checks and value() then expose.
QStringList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList all = QString::fromUtf8(file.readAll()).split('\n');
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

// Returns what follows the tab on the first line with this key. Matching the tab as well keeps a
// key from matching a longer one that begins with it. "Crop X\t8" gives "8", and a key without a
// value gives an empty string, which "<missing>" keeps apart from an absent line.
QString value(const QStringList& lines, const QString& key)
{
    for (const QString& line : lines) {
        if (line.startsWith(key + '\t'))
            return line.mid(key.size() + 1);
    }
    return QStringLiteral("<missing>");
}

QString label(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLabel*>(QLatin1String(name))->text();
}

}  // namespace

class TestVideoItemProperty : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void frameRatesReadAsTheSourceNamesThem_data();
    void frameRatesReadAsTheSourceNamesThem();
    void clipExportsAllPropertiesInOrder();
    void audioOnlySourceLeavesTheVideoValuesEmpty();
    void sourceNameFillingItsFieldIsReadToItsEnd();
    void rowWithoutASourceKeepsTheLabels();
    void okClosesTheHostingContainer();

private:
    FfVideoItem* add(const QString& file);
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    PresetryModel m_profiles;
    // A plain index into m_profiles, not a persistent one, so the profiles must not be changed
    // after initTestCase() has set it.
    QModelIndex m_profile;
    std::unique_ptr<FfVideoModel> m_model;
};

// Runs once; if a check fails here, Qt Test skips the test functions. The umlaut in the clip's
// name carries a non-ASCII path through loading and export.
void TestVideoItemProperty::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(mediagen::writeVideo(path("clip ü.mp4"), 2000, QSize(320, 240), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("tone.wav"), 1000, 440, {}, &error), qPrintable(error));
    QVERIFY(m_profiles.loadProfileFromDB(QString(), 1, QString(), path("u.xml"), path("r.xml")));
    m_profile = addPlainAviProfile(m_profiles, QSize(320, 240));
}

// Called before each test and each data row, so the file added next is found at row 0.
void TestVideoItemProperty::init()
{
    m_model = videolistfixture::newModel(m_profiles);
}

void TestVideoItemProperty::cleanup()
{
    m_model.reset();
    ZuTestSeam::reset();
}

FfVideoItem* TestVideoItemProperty::add(const QString& file)
{
    return videolistfixture::addFile(*m_model, path(file), m_profile);
}

void TestVideoItemProperty::frameRatesReadAsTheSourceNamesThem_data()
{
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<QString>("text");
    // Fractional rates get three decimals and whole ones none: 24000 / 1001 is 23.976, 30000 /
    // 1001 is 29.970, and 50 / 2 comes out as plain 25. A denominator of 0 must not be divided by
    // and gives an empty text.
    QTest::newRow("film") << 24000 << 1001 << "23.976 fps";
    QTest::newRow("NTSC") << 30000 << 1001 << "29.970 fps";
    QTest::newRow("halved terms") << 50 << 2 << "25 fps";
    QTest::newRow("whole") << 25 << 1 << "25 fps";
    QTest::newRow("no denominator") << 25 << 0 << "";
}

void TestVideoItemProperty::frameRatesReadAsTheSourceNamesThem()
{
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(QString, text);
    QCOMPARE(FfVideoItemPropertyDlg::frameRateText(numerator, denominator), text);

    // The same through a row whose stream says so.
    FfVideoItem* item = add("clip ü.mp4");
    QVERIFY(item);
    CIInput* input = item->input();
    input->mediaInfo.video[0].frameRateNum = numerator;
    input->mediaInfo.video[0].frameRateDen = denominator;
    FfVideoItemPropertyDlg dialog(nullptr);
    QVERIFY(dialog.init(m_model->index(0, 0)));
    // An unknown rate reads N/A in the label but stays empty in the export, so the two are
    // compared with different texts.
    QCOMPARE(label(&dialog, "lblFrameRate"), text.isEmpty() ? QStringLiteral("N/A") : text);
    QVERIFY(dialog.exportProperty(path("rate.txt")));
    QCOMPARE(value(lines(path("rate.txt")), "Frame Rate"), text);
}

void TestVideoItemProperty::clipExportsAllPropertiesInOrder()
{
    FfVideoItem* item = add("clip ü.mp4");
    QVERIFY(item);
    CIInput* input = item->input();
    input->trimStart = 0.5;
    // Seven digits are chosen to show the number format: six significant digits turn 1234567 into
    // 1.23457e+06, while 0.5 and 12.5 come out unchanged.
    input->trimLength = 1234567.0;
    input->brightness = 12.5;
    // Four different numbers, so a mix-up shows: the export lists height first, and "Crop H" must
    // be 232, the last one here, while "Crop X" is 8, the first.
    input->crop = CICrop {8, 4, 300, 232};

    ZuDialogContainer<FfVideoItemPropertyDlg> container(nullptr, false);
    FfVideoItemPropertyDlg* dialog = container.contentWidget();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Properties"));
    QVERIFY(dialog->init(m_model->index(0, 0)));
    QCOMPARE(label(dialog, "lblResolution"), QStringLiteral("320*240"));
    QCOMPARE(label(dialog, "lblFrameRate"), QStringLiteral("25 fps"));
    QCOMPARE(label(dialog, "lblSampleRate"), QStringLiteral("44100 Hz"));
    QVERIFY(dialog->exportProperty(path("property.txt")));

    const QStringList written = lines(path("property.txt"));
    const QStringList keys = {"Video Encoder",
                              "Resolution",
                              "Frame Rate",
                              "Video Bitrate",
                              "Audio Encoder",
                              "Sample Rate",
                              "Channels",
                              "Audio Bitrate",
                              "In File",
                              "Trim Length",
                              "Trim Time Start",
                              "Trim Time Offset",
                              "Effect Brightness",
                              "Effect Contrast",
                              "Effect Hue",
                              "Effect Saturation",
                              "Effect Volume",
                              "Effect Deinterlace",
                              "Crop H",
                              "Crop W",
                              "Crop X",
                              "Crop Y",
                              "Mark Transparency",
                              "Mark W",
                              "Mark X",
                              "Mark Y",
                              "Mark File",
                              "Zoom"};
    QCOMPARE(written.size(), 28);
    // The order of the lines is part of the format, so keys are compared by position; the values
    // are looked up by key further down.
    for (int i = 0; i < 28; ++i)
        QCOMPARE(written.at(i).section('\t', 0, 0), keys.at(i));
    QCOMPARE(written.at(8), "In File\t" + path("clip ü.mp4"));
    QVERIFY(!value(written, "Video Encoder").isEmpty());
    QCOMPARE(value(written, "Resolution"), QStringLiteral("320*240"));
    QCOMPARE(value(written, "Frame Rate"), QStringLiteral("25 fps"));
    QVERIFY(value(written, "Video Bitrate").endsWith(" kbps"));
    QCOMPARE(value(written, "Sample Rate"), QStringLiteral("44100 Hz"));
    QCOMPARE(value(written, "Trim Length"), QStringLiteral("1.23457e+06"));
    QCOMPARE(value(written, "Trim Time Start"), QStringLiteral("0.5"));
    QCOMPARE(value(written, "Trim Time Offset"), QStringLiteral("0"));
    QCOMPARE(value(written, "Effect Brightness"), QStringLiteral("12.5"));
    QCOMPARE(value(written, "Effect Volume"), QStringLiteral("256"));
    QCOMPARE(value(written, "Crop H"), QStringLiteral("232"));
    QCOMPARE(value(written, "Crop X"), QStringLiteral("8"));
    QCOMPARE(value(written, "Mark File"), QString());
    QCOMPARE(value(written, "Zoom"), QString::number(input->zoomMode));
}

void TestVideoItemProperty::audioOnlySourceLeavesTheVideoValuesEmpty()
{
    QVERIFY(add("tone.wav"));
    FfVideoItemPropertyDlg dialog(nullptr);
    QVERIFY(dialog.init(m_model->index(0, 0)));
    for (const char* name : {"lblVideoCodec", "lblResolution", "lblFrameRate", "lblVideoBitrate", "lblAspectRatio"})
        QCOMPARE(label(&dialog, name), QStringLiteral("N/A"));
    QCOMPARE(label(&dialog, "lblSampleRate"), QStringLiteral("44100 Hz"));
    QVERIFY(dialog.exportProperty(path("tone.txt")));
    const QStringList written = lines(path("tone.txt"));
    // Whole lines are compared: the four video keys stay in place with nothing after the tab, so
    // an audio file does not shift the lines below.
    QCOMPARE(written.mid(0, 4), QStringList({"Video Encoder\t", "Resolution\t", "Frame Rate\t", "Video Bitrate\t"}));
    QVERIFY(value(written, "Audio Encoder").size() > 0);
    QCOMPARE(value(written, "Sample Rate"), QStringLiteral("44100 Hz"));
}

void TestVideoItemProperty::sourceNameFillingItsFieldIsReadToItsEnd()
{
    FfVideoItem* item = add("tone.wav");
    QVERIFY(item);
    // The whole field is the name, with no terminator after it; what follows
    // in the record must not join it.
    CIInput* input = item->input();
    // "ufile:/" has 7 characters, so the name comes to exactly kCodeclineSourceNameSize bytes. The
    // export drops the first six, "ufile:", and keeps the slash as the start of the path, hence
    // mid(6) below.
    const QByteArray name = "ufile:/" + QByteArray(kCodeclineSourceNameSize - 7, 'n');
    std::memcpy(input->sourceName, name.constData(), kCodeclineSourceNameSize);
    // None of these four bytes is zero, so a read running on into them would not stop there and
    // would lengthen the exported path.
    input->inputOptions = 0x41414141;
    FfVideoItemPropertyDlg dialog(nullptr);
    QVERIFY(dialog.init(m_model->index(0, 0)));
    QVERIFY(dialog.exportProperty(path("long.txt")));
    QCOMPARE(value(lines(path("long.txt")), "In File"), QString::fromLatin1(name.mid(6)));
}

void TestVideoItemProperty::rowWithoutASourceKeepsTheLabels()
{
    FfVideoItemPropertyDlg dialog(nullptr);
    QStandardItemModel other(1, 1);
    // Three rows without a source are refused: an invalid index, an index of a foreign model, and
    // a container item in the right model. The same dialog is used throughout, so a refused init()
    // must also leave the labels as they were.
    QVERIFY(!dialog.init(QModelIndex()));
    QVERIFY(!dialog.init(other.index(0, 0)));
    auto* container = new FfVideoModelItemContainer(m_model.get(), nullptr);
    m_model->virtualRootItem()->modelInsertItems({container}, -1);
    QVERIFY(!dialog.init(m_model->index(0, 0)));
    QCOMPARE(label(&dialog, "lblResolution"), QStringLiteral("N/A"));
    // Exporting works without a successful init(): all 28 keys are written, each with an empty
    // value. False is kept for a target that can't be written, such as a missing folder or an
    // empty path.
    QVERIFY(dialog.exportProperty(path("empty.txt")));
    const QStringList written = lines(path("empty.txt"));
    QCOMPARE(written.size(), 28);
    for (const QString& line : written)
        QVERIFY2(line.endsWith('\t'), qPrintable(line));
    QVERIFY(!dialog.exportProperty(path("no/such/folder/p.txt")));
    QVERIFY(!dialog.exportProperty(QString()));
}

void TestVideoItemProperty::okClosesTheHostingContainer()
{
    QVERIFY(add("clip ü.mp4"));
    ZuDialogContainer<FfVideoItemPropertyDlg> container(nullptr, false);
    FfVideoItemPropertyDlg* dialog = container.contentWidget();
    QVERIFY(dialog->init(m_model->index(0, 0)));
    QCOMPARE(dialog->findChild<QPushButton*>("btnExport")->text(), QStringLiteral("Export"));
    // OK closes the container that hosts the dialog.
    ZuTestSeam::setDialogResponder([](QDialog*, QWidget* content) {
        // The click goes to the hosted dialog, yet exec() of the container has to return Accepted,
        // so the dialog's result must reach its host.
        content->findChild<QPushButton*>("btnOK")->click();
        return -1;
    });
    QCOMPARE(container.exec(), int(QDialog::Accepted));
}

QTEST_MAIN(TestVideoItemProperty)
#include "test_videoitemproperty.moc"
