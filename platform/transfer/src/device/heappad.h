#pragma once

// Keeps the heap's memory while a device's database is parsed. libgpod's
// parse and the lists after it make a great many small allocations and free
// much of them in between; without a pad glibc gave the top of the heap back
// as it went and took it again page by page, which made an open markedly
// slower than the parse alone. While a HeapPad lives the heap keeps a large
// pad at its top; when the last one goes the pad is glibc's default again
// and what was freed meanwhile is given back. The pad is the whole
// process's: opens running together share it.
class HeapPad
{
public:
    HeapPad();
    ~HeapPad();
    HeapPad(const HeapPad&) = delete;
    HeapPad& operator=(const HeapPad&) = delete;
};
