/*
 * Turns typed getters and setters into keyed reads and writes of the settings store, with the
 * default given where the key is read. The last video file and folder go through PickerHistory
 * instead. The CPU mask rests on a chain: the processor count is worked out and cached, cut to the
 * width of the mask, then turned into the default for a missing key. The two acceleration setters
 * compare with the stored value first, so that listeners hear of real changes.
 */
#include "videopages/converteroptionholder.h"

#include <QThread>
#include <QVariant>

#include <algorithm>

#include "zuproductinfo.h"
#include "zusettings.h"

#include "core/settings/pickerhistory.h"

namespace {

constexpr int kMaskBits = 32;
constexpr int kNavigatorMode = 3;
constexpr int kRetiredNavigatorMode = 1;

const QString kCPUAffinity = QStringLiteral("Conversion/CPUAffinity");
const QString kCUDAEnabled = QStringLiteral("Conversion/CUDAEnabled");
const QString kATIEnabled = QStringLiteral("Conversion/ATIEnabled");
const QString kATINotice = QStringLiteral("Conversion/ATISupportShowAtStartUp");
const QString kShowModeSel = QStringLiteral("DVD/ShowModeSel");
const QString kLoadingMode = QStringLiteral("DVD/DVDLoadingMode");
const QString kLastDVDFolder = QStringLiteral("Edit/LastDVDFolder");
const QString kLastDVDIfoPath = QStringLiteral("Edit/LastDVDIfoPath");
const QString kLastBDFolder = QStringLiteral("Edit/LastBDFolder");
const QString kLastBDPlaylist = QStringLiteral("Edit/LastBDPlaylist");
const QString kShowMode = QStringLiteral("VideoView/showMode");

QVariant read(const QString& key, const QVariant& fallback)
{
    return ZuSettings::instance()->applicationParam(key, fallback);
}

void write(const QString& key, const QVariant& value)
{
    ZuSettings::instance()->setApplicationParam(key, value);
}

}  // namespace

ConverterOptionHolder::ConverterOptionHolder()
    : QObject(nullptr)
{
}

ConverterOptionHolder* ConverterOptionHolder::instance()
{
    // Kept for the whole run: pages connect to it while the main window is built.
    static ConverterOptionHolder* holder = new ConverterOptionHolder;
    return holder;
}

int ConverterOptionHolder::processorCount()
{
    // Zero stands for "not worked out yet"; later calls return the cached count without asking the
    // system or the product again.
    if (m_processorCount != 0)
        return m_processorCount;
    m_processorCount = QThread::idealThreadCount();
    // An empty parameter or one that is no number gives 0, and a negative one fails the test below
    // as well, so in these cases the system's thread count stands.
    const int stated = ZuProductInfo::instance()->extendParam(QStringLiteral("ProcessorsCount")).trimmed().toInt();
    if (stated > 0)
        m_processorCount = stated;
    return m_processorCount;
}

int ConverterOptionHolder::affinityProcessorCount()
{
    return std::clamp(processorCount(), 0, kMaskBits);
}

int ConverterOptionHolder::defaultCPUAffinity()
{
    const int count = affinityProcessorCount();
    // Shifting a 32-bit value by 32 is undefined in C++, so a full mask takes its own branch. With
    // 4 processors, (1 << 4) - 1 is 15, which is bits 0 to 3; with 32 the result is all ones,
    // returned as the int -1.
    const quint32 mask = count >= kMaskBits ? ~quint32(0) : (quint32(1) << count) - 1;
    return int(mask);
}

// The value is read as 64 bits and then cut, because toInt would fail on a wide mask and give 0. A
// stored 4294967311, which is 2^32 + 15, comes out as 15, and a stored -1 keeps all 32 bits set.
int ConverterOptionHolder::cpuAffinity()
{
    // Earlier runs may have stored a wider mask: its low 32 bits count.
    return int(quint32(read(kCPUAffinity, defaultCPUAffinity()).toLongLong()));
}

void ConverterOptionHolder::setCPUAffinity(int mask)
{
    write(kCPUAffinity, mask);
}

bool ConverterOptionHolder::isCUDAEnabled() const
{
    return read(kCUDAEnabled, true).toBool();
}

void ConverterOptionHolder::setCUDAEnabled(bool on)
{
    // The comparison includes the default: switching on a key that is missing counts as no change,
    // so nothing is written and no signal goes out.
    if (isCUDAEnabled() == on)
        return;
    write(kCUDAEnabled, on);
    emit CUDAAccelerationChanged(on);
}

bool ConverterOptionHolder::isATIEnabled() const
{
    return read(kATIEnabled, true).toBool();
}

void ConverterOptionHolder::setATIEnabled(bool on)
{
    if (isATIEnabled() == on)
        return;
    // Written before the signal, so a slot that reads the switch back gets the new value.
    write(kATIEnabled, on);
    emit ATIAccelerationChanged(on);
}

bool ConverterOptionHolder::isATISupportShowAtStartUp() const
{
    return read(kATINotice, true).toBool();
}

void ConverterOptionHolder::setATISupportShowAtStartUp(bool show)
{
    write(kATINotice, show);
}

bool ConverterOptionHolder::dvdShowModeSelection() const
{
    return read(kShowModeSel, true).toBool();
}

int ConverterOptionHolder::dvdLoadingMode() const
{
    const int mode = read(kLoadingMode, kNavigatorMode).toInt();
    // A stored 1 is mapped on reading only; the settings store keeps it as it is.
    return mode == kRetiredNavigatorMode ? kNavigatorMode : mode;
}

QString ConverterOptionHolder::lastVideoFilePath() const
{
    return PickerHistory::lastFilePath();
}

void ConverterOptionHolder::setLastVideoFilePath(const QString& path)
{
    PickerHistory::setLastFilePath(path);
}

QString ConverterOptionHolder::lastVideoFolder() const
{
    return PickerHistory::lastFolder();
}

void ConverterOptionHolder::setLastVideoFolder(const QString& folder)
{
    PickerHistory::setLastFolder(folder);
}

QString ConverterOptionHolder::lastDVDFolder() const
{
    return read(kLastDVDFolder, QString()).toString();
}

void ConverterOptionHolder::setLastDVDFolder(const QString& folder)
{
    write(kLastDVDFolder, folder);
}

QString ConverterOptionHolder::lastDVDIfoPath() const
{
    return read(kLastDVDIfoPath, QString()).toString();
}

void ConverterOptionHolder::setLastDVDIfoPath(const QString& path)
{
    write(kLastDVDIfoPath, path);
}

QString ConverterOptionHolder::lastBDFolder() const
{
    return read(kLastBDFolder, QString()).toString();
}

void ConverterOptionHolder::setLastBDFolder(const QString& folder)
{
    write(kLastBDFolder, folder);
}

void ConverterOptionHolder::setLastBDPlaylist(const QString& playlist)
{
    write(kLastBDPlaylist, playlist);
}

int ConverterOptionHolder::videoViewShowMode() const
{
    return read(kShowMode, -1).toInt();
}

void ConverterOptionHolder::setVideoViewShowMode(int mode)
{
    write(kShowMode, mode);
}
