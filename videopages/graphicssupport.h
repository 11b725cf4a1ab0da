#pragma once

#include <functional>

#include <QString>

// Whether conversions can use a graphics card: the encoder probes are the
// media engine's; AMD hardware is looked for on the PCI bus. Each answer is
// worked out once per run. Machines without such cards are tested by putting
// other answers in place.
class GraphicsSupport
{
public:
    struct Probes
    {
        std::function<bool()> cudaSystem;
        std::function<bool()> atiSystem;
        std::function<bool()> atiHardware;
    };

    // NVIDIA encoding can be used.
    static bool isCUDASystemSupported();
    // AMD encoding can be used.
    static bool isATISystemSupported();
    // An AMD display controller is present, whether or not its encoder can be used.
    static bool isATIHardwareSupported();

    // A device of AMD's (vendor 0x1002) of the display class (0x03) among the
    // device folders below pciDevicesFolder, laid out as /sys/bus/pci/devices.
    static bool hasAMDDisplayController(const QString& pciDevicesFolder);

    // Members left empty keep the real probe.
    static void setProbesForTesting(const Probes& probes);
    static void resetProbes();

private:
    GraphicsSupport() = delete;
};
