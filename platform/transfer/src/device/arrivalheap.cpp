#include "arrivalheap.h"

#include <QFileInfo>

#include "arrivalmapping.h"
#include "heappad.h"
#include "musicdatabase.h"

namespace {

// The tracks, rows and trees an application builds take about half the database file's size of its heap.
qint64 roomFor(const QString& root)
{
    const QString path = MusicDatabase::path(root);
    return path.isEmpty() ? 0 : QFileInfo(path).size() / 2;
}

}  // namespace

ArrivalHeap::ArrivalHeap(const char* utf8DevicePath)
{
    const QString root = QString::fromUtf8(utf8DevicePath ? utf8DevicePath : "");
    const qint64 room = roomFor(root);
    m_pad = std::make_unique<HeapPad>(size_t(room));
    ArrivalMapping::await(root, m_pad.get(), room);
}

ArrivalHeap::~ArrivalHeap()
{
    ArrivalMapping::withdraw(m_pad.get());
}
