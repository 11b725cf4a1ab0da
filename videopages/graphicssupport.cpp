/*
 * Answers whether graphics cards can be used, asking a replacement probe first and the real source
 * only when none is set. The encoder questions go to Codecline, the hardware question to a scan of
 * the PCI device folders.
 */
#include "videopages/graphicssupport.h"

#include <QDir>
#include <QFile>

#include "codecline.h"

namespace {

// Created on first use, with empty functions that test as false.
GraphicsSupport::Probes& replaced()
{
    static GraphicsSupport::Probes probes;
    return probes;
}

// An unreadable file gives an empty line, which matches neither ID, so that device is skipped.
QByteArray firstLine(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toLower() : QByteArray();
}

}  // namespace

bool GraphicsSupport::isCUDASystemSupported()
{
    if (replaced().cudaSystem)
        return replaced().cudaSystem();
    return Codecline::isCUDASystemSupported();
}

bool GraphicsSupport::isATISystemSupported()
{
    if (replaced().atiSystem)
        return replaced().atiSystem();
    return Codecline::isATISystemSupported();
}

bool GraphicsSupport::isATIHardwareSupported()
{
    if (replaced().atiHardware)
        return replaced().atiHardware();
    // Scanned once per run; the replacement is tested above, so it still works after this value is
    // cached.
    static const bool present = hasAMDDisplayController(QStringLiteral("/sys/bus/pci/devices"));
    return present;
}

bool GraphicsSupport::hasAMDDisplayController(const QString& pciDevicesFolder)
{
    const QDir devices(pciDevicesFolder);
    const QStringList entries = devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& entry : entries) {
        const QString device = devices.filePath(entry);
        // The class reads "0x030000": base class 03 is a display controller.
        if (firstLine(device + QStringLiteral("/vendor")) == "0x1002"
            && firstLine(device + QStringLiteral("/class")).startsWith("0x03"))
            return true;
    }
    return false;
}

void GraphicsSupport::setProbesForTesting(const Probes& probes)
{
    replaced() = probes;
}

void GraphicsSupport::resetProbes()
{
    replaced() = Probes();
}
