#include "backingstorewarmup.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "besidecaller.h"

BackingStoreWarmup::BackingStoreWarmup(QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible())
        return;
    QBackingStore* store = window->backingStore();
    if (!store)
        return;
    // The repaint manager sizes the store at the first paint, with the whole
    // window to be painted; sized here, the first paint's exposure still
    // covers the whole window.
    if (store->size() != window->size())
        store->resize(window->size());
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto* image = static_cast<const QImage*>(device);
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(image->constBits());
    const std::uintptr_t from = start & ~(page - 1);
    const std::uintptr_t to = start + std::uintptr_t(image->sizeInBytes());
    if (image->isNull() || to <= from)
        return;
    // Populating writes nothing; should the store be replaced meanwhile, the
    // call fails on the range given back, or maps memory that is mapped anyway.
    m_thread = startBesideCaller(
        [from, to] { madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE); });
}

BackingStoreWarmup::~BackingStoreWarmup()
{
    if (m_thread.joinable())
        m_thread.join();
}
