#pragma once

// One libavfilter graph from a buffer source through a filter description to a
// sink, with an optional second picture input (the watermark, fed once).

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

extern "C" {
#include <libavutil/rational.h>
}

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

class FilterGraph
{
public:
    FilterGraph() = default;
    ~FilterGraph();
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;

    // `sourceArgs` are the buffer source's arguments; the description names its
    // input [in], the watermark [wm] and its output [out]. Video sinks give BGRA
    // when asked, else the format the filters leave.
    bool openVideo(const QByteArray& sourceArgs, const QString& description, const QImage& watermark, int threads,
                   bool bgra);
    bool openAudio(const QByteArray& sourceArgs, const QString& description);
    bool isOpen() const { return m_graph != nullptr; }
    void close();

    bool push(AVFrame* frame);
    // The end of the input at `pts` (in the source's time base): filters that
    // make frames at a steady rate fill up to there.
    bool finish(int64_t pts);
    // Next filtered frame into `frame`; false when the graph needs more input.
    bool pull(AVFrame* frame);
    // Time base of the frames pulled.
    AVRational timeBase() const;

    // Buffer source arguments that describe a decoded frame.
    static QByteArray videoSourceArgs(const AVFrame* frame, AVRational timeBase);
    static QByteArray audioSourceArgs(const AVFrame* frame, AVRational timeBase);

private:
    bool open(const char* source, const char* sink, const QByteArray& sourceArgs, const QString& description,
              const QImage& watermark, int threads, bool bgra);
    bool feedWatermark(const QImage& watermark);

    AVFilterGraph* m_graph = nullptr;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_watermark = nullptr;
    AVFilterContext* m_sink = nullptr;
};
