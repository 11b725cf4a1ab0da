#pragma once

// A job a worker thread runs once; the result says whether it did its work.
class IThreadRunnabl
{
public:
    virtual ~IThreadRunnabl() = default;
    virtual bool run() = 0;
};
