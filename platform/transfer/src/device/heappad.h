#pragma once

// Keeps a large top pad on the heap while it lives. libgpod's parse and the
// lists after it make a great many small allocations; on the loader thread's
// own arena the heap then grows a few pages at a time and gives memory back in
// between, which made an open 40 % slower than the parse alone. The pad is the
// whole process's: the first of several living at once sets it, the last one
// gone resets it to glibc's default.
class HeapPad
{
public:
    HeapPad();
    ~HeapPad();
    HeapPad(const HeapPad&) = delete;
    HeapPad& operator=(const HeapPad&) = delete;
};
