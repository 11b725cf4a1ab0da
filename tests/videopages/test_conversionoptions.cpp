/*
 * Checks what the conversion options give back when a setting is missing, holds an old or odd
 * value, or has just been written. Tests write through one accessor and read through another or
 * straight from the store, so both have to agree on the key and its default. Qt Test calls init()
 * before each test function and each data row, which points the store at a new file; a key counts
 * as missing until the test itself writes it. main() sets up the product file first, because the
 * processor count that the thread tests expect comes from there.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "zusettings.h"

#include "core/settings/accelerationsettings.h"
#include "productfile.h"
#include "videopages/converteroptionholder.h"
#include "videopages/optiondialog.h"

namespace {

// Reads the raw value past the option accessors, so a test can tell what was written from what a
// getter makes of it.
QVariant stored(const QString& key)
{
    return ZuSettings::instance()->applicationParam(key);
}

}  // namespace

// The conversion settings store on a settings file of its own per test, in
// a product that states six processors.
class TestConversionOptions : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void dvdLoadingModeReadsTheRetiredModeAsNavigator_data();
    void dvdLoadingModeReadsTheRetiredModeAsNavigator();
    void accelerationSwitchesWriteAndSignalOnlyOnChange_data();
    void accelerationSwitchesWriteAndSignalOnlyOnChange();
    void amdSwitchReadsOnWhenMissingEverywhere();
    void missingKeysReadTheirDefaults();
    void threadCountCountsTheMaskedProcessors_data();
    void threadCountCountsTheMaskedProcessors();

private:
    QTemporaryDir m_dir;
    // Raised before each use, giving settings1.ini, settings2.ini and so on, so no two runs share
    // a file inside m_dir.
    int m_files = 0;
};

void TestConversionOptions::init()
{
    QVERIFY(m_dir.isValid());
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings%1.ini").arg(++m_files)));
}

void TestConversionOptions::dvdLoadingModeReadsTheRetiredModeAsNavigator_data()
{
    QTest::addColumn<QVariant>("storedMode");
    QTest::addColumn<int>("mode");
    // An invalid variant means the key is never written; the test body skips the store for it.
    QTest::newRow("missing") << QVariant() << 3;
    QTest::newRow("retired navigator") << QVariant(1) << 3;
    QTest::newRow("parser") << QVariant(2) << 2;
    QTest::newRow("navigator") << QVariant(3) << 3;
    // Only 1 is mapped to 3. The values 0 and 4 come back as stored, so reading does not force the
    // mode into a range.
    QTest::newRow("zero") << QVariant(0) << 0;
    QTest::newRow("four") << QVariant(4) << 4;
}

void TestConversionOptions::dvdLoadingModeReadsTheRetiredModeAsNavigator()
{
    QFETCH(QVariant, storedMode);
    QFETCH(int, mode);
    if (storedMode.isValid())
        ZuSettings::instance()->setApplicationParam(QStringLiteral("DVD/DVDLoadingMode"), storedMode);
    QCOMPARE(OptionDialog::dvdLoadingMode(), mode);
}

void TestConversionOptions::accelerationSwitchesWriteAndSignalOnlyOnChange_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("NVIDIA") << QStringLiteral("Conversion/CUDAEnabled");
    QTest::newRow("AMD") << QStringLiteral("Conversion/ATIEnabled");
}

void TestConversionOptions::accelerationSwitchesWriteAndSignalOnlyOnChange()
{
    QFETCH(QString, key);
    ConverterOptionHolder* holder = ConverterOptionHolder::instance();
    // The key picks the expected signal as well as the accessors used below, so one body serves
    // both switches.
    const bool nvidia = key.contains(QStringLiteral("CUDA"));
    QSignalSpy changes(holder,
                       nvidia ? &ConverterOptionHolder::CUDAAccelerationChanged
                              : &ConverterOptionHolder::ATIAccelerationChanged);
    // Watches the other switch's signal, which has to stay silent throughout.
    QSignalSpy others(holder,
                      nvidia ? &ConverterOptionHolder::ATIAccelerationChanged
                             : &ConverterOptionHolder::CUDAAccelerationChanged);
    // The CUDA switch is set through OptionDialog but watched on the holder, so that setter has to
    // end in the holder's signal as well.
    auto set = [&](bool on) { nvidia ? OptionDialog::setCUDAEnabled(on) : holder->setATIEnabled(on); };
    auto read = [&] { return nvidia ? holder->isCUDAEnabled() : holder->isATIEnabled(); };

    // Missing counts as on: switching it on stores nothing.
    set(true);
    QVERIFY(!ZuSettings::instance()->containsApplicationParam(key));
    QCOMPARE(changes.count(), 0);

    set(false);
    QCOMPARE(stored(key), QVariant(false));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first(), QVariant(false));
    QVERIFY(!read());
    set(false);
    // Off is already stored, so the second call leaves the count at 1.
    QCOMPARE(changes.count(), 1);

    set(true);
    // With off stored, on is a real change: the key is written as true, not removed again.
    QCOMPARE(stored(key), QVariant(true));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(others.count(), 0);
}

// The preferences dialog, the video pages and the conversion set-up read the
// same key: all of them take a missing one as on.
void TestConversionOptions::amdSwitchReadsOnWhenMissingEverywhere()
{
    QVERIFY(ConverterOptionHolder::instance()->isATIEnabled());
    QVERIFY(isATIAccelerationEnabled());
    // Written through the free function and read through the holder, so the holder must not answer
    // from an older value.
    setATIAccelerationEnabled(false);
    QVERIFY(!ConverterOptionHolder::instance()->isATIEnabled());
    QVERIFY(!isATIAccelerationEnabled());
}

void TestConversionOptions::missingKeysReadTheirDefaults()
{
    // With nothing stored the mode is -1, which differs from the 1 written further down.
    QCOMPARE(OptionDialog::videoViewShowMode(), -1);
    QVERIFY(OptionDialog::dvdShowModeSelection());
    QVERIFY(OptionDialog::isATISupportShowAtStartUp());
    for (const QString& value :
         {OptionDialog::lastVideoFilePath(), OptionDialog::lastVideoFolder(), OptionDialog::lastDVDFolder(),
          OptionDialog::lastDVDIfoPath(), OptionDialog::lastBDFolder()})
        QCOMPARE(value, QString());

    OptionDialog::setLastDVDFolder(QStringLiteral("/media/DISC"));
    OptionDialog::setLastDVDIfoPath(QStringLiteral("/media/DISC/VIDEO_TS/VTS_01_0.IFO"));
    OptionDialog::setLastBDFolder(QStringLiteral("/media/BD"));
    OptionDialog::setLastBDPlaylist(QStringLiteral("00001.mpls"));
    OptionDialog::setVideoViewShowMode(1);
    OptionDialog::setATISupportShowAtStartUp(false);
    // Read by its literal key, so renaming the key fails here even if setter and getter still
    // agree.
    QCOMPARE(stored(QStringLiteral("Edit/LastDVDFolder")).toString(), QStringLiteral("/media/DISC"));
    QCOMPARE(OptionDialog::lastDVDIfoPath(), QStringLiteral("/media/DISC/VIDEO_TS/VTS_01_0.IFO"));
    QCOMPARE(OptionDialog::lastBDFolder(), QStringLiteral("/media/BD"));
    QCOMPARE(stored(QStringLiteral("Edit/LastBDPlaylist")).toString(), QStringLiteral("00001.mpls"));
    QCOMPARE(OptionDialog::videoViewShowMode(), 1);
    QVERIFY(!OptionDialog::isATISupportShowAtStartUp());
}

void TestConversionOptions::threadCountCountsTheMaskedProcessors_data()
{
    QTest::addColumn<QVariant>("mask");
    QTest::addColumn<int>("threads");
    QTest::newRow("missing: all six") << QVariant() << 6;
    // Only the six low bits count: 0xFF & 0x3F is 0x3F, which has six bits set.
    QTest::newRow("bits beyond the processors") << QVariant(0xFF) << 6;
    // Bits 2 and 5 are set, hence two threads.
    QTest::newRow("two of them") << QVariant(0b100100) << 2;
    // Bits 6 and 7 lie beyond six processors, so nothing is left of the mask and the count stops
    // at its lower limit of 1.
    QTest::newRow("only beyond") << QVariant(0xC0) << 1;
    QTest::newRow("none") << QVariant(0) << 1;
    QTest::newRow("not a number") << QVariant(QStringLiteral("all")) << 1;
}

void TestConversionOptions::threadCountCountsTheMaskedProcessors()
{
    QFETCH(QVariant, mask);
    QFETCH(int, threads);
    ConverterOptionHolder* holder = ConverterOptionHolder::instance();
    // The product's count, whatever the machine has, for the whole run.
    QCOMPARE(holder->processorCount(), 6);
    // One bit per processor: six processors give 0b111111, which is 0x3F.
    QCOMPARE(holder->defaultCPUAffinity(), 0x3F);
    // A text mask passes through both branches: toInt() makes it 0 for the setter, then the raw
    // text overwrites that value in the store.
    if (mask.isValid())
        holder->setCPUAffinity(mask.toInt());
    if (mask.typeId() == QMetaType::QString)
        ZuSettings::instance()->setApplicationParam(QStringLiteral("Conversion/CPUAffinity"), mask);
    QCOMPARE(OptionDialog::convertThreadCount(), threads);
}

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    // Has to succeed before any option is read; otherwise the counts would depend on the machine.
    if (!useProductFile(folder.path(), "ProcessorsCount=6\n"))
        return 1;
    // The tests call only static functions of OptionDialog and build no widget, so a core
    // application is enough.
    QCoreApplication app(argc, argv);
    TestConversionOptions test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_conversionoptions.moc"
