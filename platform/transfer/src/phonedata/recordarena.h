#pragma once

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <vector>

// Memory of one loaded list: records and texts are carved from large blocks
// and freed together when the list is given back, so a list of fifty thousand
// messages costs a few hundred allocations, not a million.
class RecordArena
{
public:
    RecordArena() = default;
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    // A zeroed record.
    template <class T> T* make() { return static_cast<T*>(allocate(sizeof(T))); }
    // A NUL-terminated copy; null for a null array.
    char* text(const QByteArray& bytes);
    // A copy of the bytes; null for an empty array.
    uint8_t* bytes(const QByteArray& data);
    void clear();
    std::size_t used() const { return m_used; }

private:
    void* allocate(std::size_t size);

    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_left = 0;
    char* m_next = nullptr;
    std::size_t m_used = 0;
};
