#pragma once

// Turns filtered frames into BGRA QImages on a few threads at once, so that
// the conversion of one frame overlaps the decoding of the next. Results come
// back in the order the frames went in. The pictures' memory comes from a
// pool and returns to it when the last QImage sharing it goes.

#include <QFuture>
#include <QImage>
#include <QThreadPool>

#include <deque>
#include <vector>

struct AVBufferPool;
struct AVFrame;
struct SwsContext;

class FrameConverter
{
public:
    // `depth` frames may be in conversion at once; 1 converts in the caller's order, one by one.
    explicit FrameConverter(int depth);
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // Takes a reference to the frame.
    void submit(const AVFrame* frame, double seconds);
    bool isFull() const { return int(m_pending.size()) >= m_depth; }
    bool isEmpty() const { return m_pending.empty(); }
    // The oldest frame's picture (waiting for it) and time.
    QImage takeOldest(double* seconds);
    void clear();

private:
    struct Pending
    {
        QFuture<QImage> picture;
        double seconds = 0;
    };
    QImage convert(AVFrame* frame, int slot);

    const int m_depth;
    QThreadPool m_threads;
    std::vector<SwsContext*> m_scalers;
    std::deque<Pending> m_pending;
    int m_nextSlot = 0;
    AVBufferPool* m_pool = nullptr;
    int m_poolBytes = 0;
};
