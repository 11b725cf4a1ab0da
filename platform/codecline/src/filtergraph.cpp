/*
 * Builds a libavfilter graph from a textual description and runs frames through it. The static
 * argument helpers turn a decoded frame into the source's settings, and openVideo() or openAudio()
 * passes them to open(), which creates the end points, links them to the description's labels and
 * configures the graph. After that, frames go in through push() and come out through pull(), and
 * finish() marks the end of the input. While no graph is open, these three return false.
 */
#include "filtergraph.h"

#include <cstring>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

FilterGraph::~FilterGraph()
{
    close();
}

void FilterGraph::close()
{
    // Freeing the graph also frees the filters in it and sets m_graph to null, so the three filter
    // pointers would dangle if they were not cleared, and a second close() does no harm.
    avfilter_graph_free(&m_graph);
    m_source = m_watermark = m_sink = nullptr;
}

bool FilterGraph::openVideo(const QByteArray& sourceArgs, const QString& description, const QImage& watermark,
                            int threads, bool bgra)
{
    return open("buffer", "buffersink", sourceArgs, description, watermark, threads, bgra);
}

bool FilterGraph::openAudio(const QByteArray& sourceArgs, const QString& description)
{
    return open("abuffer", "abuffersink", sourceArgs, description, QImage(), 1, false);
}

bool FilterGraph::open(const char* source, const char* sink, const QByteArray& sourceArgs, const QString& description,
                       const QImage& watermark, int threads, bool bgra)
{
    close();
    m_graph = avfilter_graph_alloc();
    if (!m_graph)
        return false;
    // The thread count has to be set before the first filter is added to the graph.
    m_graph->nb_threads = threads;
    bool ok = avfilter_graph_create_filter(&m_source, avfilter_get_by_name(source), "in", sourceArgs.constData(),
                                           nullptr, m_graph)
            >= 0
        && avfilter_graph_create_filter(&m_sink, avfilter_get_by_name(sink), "out", nullptr, nullptr, m_graph) >= 0;
    // The format list ends with AV_PIX_FMT_NONE and must be set before the graph is configured,
    // when formats are negotiated and conversions inserted.
    if (ok && bgra) {
        const enum AVPixelFormat formats[] = {AV_PIX_FMT_BGRA, AV_PIX_FMT_NONE};
        ok = av_opt_set_int_list(m_sink, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN) >= 0;
    }
    // A 200x100 watermark gives video_size=200x100, with a nominal time base of 1/1 since just one
    // picture is sent.
    if (ok && !watermark.isNull()) {
        const QByteArray args = QByteArray("video_size=") + QByteArray::number(watermark.width()) + 'x'
            + QByteArray::number(watermark.height()) + ":pix_fmt=" + QByteArray::number(AV_PIX_FMT_BGRA)
            + ":time_base=1/1:pixel_aspect=1/1";
        ok = avfilter_graph_create_filter(&m_watermark, avfilter_get_by_name("buffer"), "wm", args.constData(), nullptr,
                                          m_graph)
            >= 0;
    }
    AVFilterInOut* outputs = nullptr;
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (ok) {
        outputs = avfilter_inout_alloc();
        ok = inputs && outputs;
    }
    // The names are seen from outside the description: the output of our source feeds its [in],
    // and its [out] feeds the input of our sink.
    if (ok) {
        outputs->name = av_strdup("in");
        outputs->filter_ctx = m_source;
        if (m_watermark) {
            AVFilterInOut* second = avfilter_inout_alloc();
            ok = second != nullptr;
            if (ok) {
                second->name = av_strdup("wm");
                second->filter_ctx = m_watermark;
                outputs->next = second;
            }
        }
        inputs->name = av_strdup("out");
        inputs->filter_ctx = m_sink;
    }
    // Parsing takes both lists by address and updates them, so whatever is left, null included,
    // can be freed below on success and failure alike.
    ok = ok && avfilter_graph_parse_ptr(m_graph, description.toUtf8().constData(), &inputs, &outputs, nullptr) >= 0
        && avfilter_graph_config(m_graph, nullptr) >= 0;
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    // The watermark source accepts a picture only after the graph has been configured.
    if (ok && m_watermark)
        ok = feedWatermark(watermark);
    if (!ok)
        close();
    return ok;
}

bool FilterGraph::feedWatermark(const QImage& watermark)
{
    // On a little-endian machine ARGB32 lies in memory as B, G, R, A, which is what
    // AV_PIX_FMT_BGRA means.
    const QImage picture = watermark.convertToFormat(QImage::Format_ARGB32);
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return false;
    frame->format = AV_PIX_FMT_BGRA;
    frame->width = picture.width();
    frame->height = picture.height();
    frame->pts = 0;
    bool ok = av_frame_get_buffer(frame, 0) >= 0;
    // Rows are copied one by one because FFmpeg may pad its lines: a picture 50 pixels wide has
    // 200 bytes a row, while linesize may be larger.
    for (int y = 0; ok && y < picture.height(); ++y)
        std::memcpy(frame->data[0] + y * frame->linesize[0], picture.constScanLine(y), size_t(picture.width()) * 4);
    // One picture, then the end: the overlay repeats its last picture.
    ok = ok && av_buffersrc_add_frame(m_watermark, frame) >= 0 && av_buffersrc_add_frame(m_watermark, nullptr) >= 0;
    av_frame_free(&frame);
    return ok;
}

bool FilterGraph::push(AVFrame* frame)
{
    // KEEP_REF leaves the caller's reference in place, so the caller still has to release the
    // frame.
    return m_graph && av_buffersrc_add_frame_flags(m_source, frame, AV_BUFFERSRC_FLAG_KEEP_REF) >= 0;
}

bool FilterGraph::finish(int64_t pts)
{
    return m_graph && av_buffersrc_close(m_source, pts, AV_BUFFERSRC_FLAG_PUSH) >= 0;
}

bool FilterGraph::pull(AVFrame* frame)
{
    // Needing more input, the end of the stream and an error all come back as false.
    return m_graph && av_buffersink_get_frame(m_sink, frame) >= 0;
}

AVRational FilterGraph::timeBase() const
{
    return m_sink ? av_buffersink_get_time_base(m_sink) : AVRational {1, 1};
}

QByteArray FilterGraph::videoSourceArgs(const AVFrame* f, AVRational timeBase)
{
    // An unset aspect has a numerator of 0 and is taken as square pixels.
    const AVRational sar = f->sample_aspect_ratio.num > 0 ? f->sample_aspect_ratio : AVRational {1, 1};
    return QByteArray("video_size=") + QByteArray::number(f->width) + 'x' + QByteArray::number(f->height)
        + ":pix_fmt=" + QByteArray::number(f->format) + ":time_base=" + QByteArray::number(timeBase.num) + '/'
        + QByteArray::number(timeBase.den) + ":pixel_aspect=" + QByteArray::number(sar.num) + '/'
        + QByteArray::number(sar.den);
}

QByteArray FilterGraph::audioSourceArgs(const AVFrame* f, AVRational timeBase)
{
    char layout[64] = {};
    av_channel_layout_describe(&f->ch_layout, layout, sizeof layout);
    return QByteArray("sample_rate=") + QByteArray::number(f->sample_rate)
        + ":sample_fmt=" + av_get_sample_fmt_name(AVSampleFormat(f->format)) + ":channel_layout=" + layout
        + ":time_base=" + QByteArray::number(timeBase.num) + '/' + QByteArray::number(timeBase.den);
}
