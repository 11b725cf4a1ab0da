#pragma once

#include <QtGlobal>

#include <cstdint>
#include <thread>
#include <vector>

// Readies the heap of the thread that opens a device for the parse. libgpod's
// parse and the lists after it make a great many small allocations; on the
// thread's own arena the heap then grew a page at a time (one mprotect each,
// some 9,000 for 20,000 tracks) and gave memory back in between, which made an
// open markedly slower than the parse alone. While a HeapPad lives the heap
// keeps a large top pad and has been grown in a few large steps; when the last
// one goes the pad is reset to glibc's default and the memory it kept is given
// back. The pad is the whole process's, shared by opens running together; the
// growing is each holder's own, on the thread that makes it.
class HeapPad
{
public:
    // About what a parse of 20,000 tracks and the lists built from it take.
    static constexpr size_t openRoom = 400 * 120 * 1024;

    // Grows this thread's heap by room bytes.
    explicit HeapPad(size_t room = openRoom);
    ~HeapPad();
    HeapPad(const HeapPad&) = delete;
    HeapPad& operator=(const HeapPad&) = delete;

    // Maps up to that many bytes of the grown heap on a thread of the pad's own, ahead of the allocations
    // that would each stop at a new page. Best started once nothing else of the open is hashing or reading
    // files: the mapping competes with them for the memory system.
    void faultIn(qint64 bytes);

    // Gives back what was freed while pads are held and keeps the room at the top of the heap; with no pad
    // held the last one has given everything back already.
    static void giveBackFreed();

private:
    struct Range
    {
        uintptr_t begin = 0;
        uintptr_t end = 0;
    };
    static std::vector<Range> pagesOf(const std::vector<void*>& blocks);

    std::vector<Range> m_pages;
    std::thread m_populate;
};
