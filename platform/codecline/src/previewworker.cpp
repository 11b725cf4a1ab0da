/*
 * Plays one source in a loop on the thread that calls run(): packets are read, decoded, filtered
 * and sent out as signals when they are due. The setters write m_commands under m_mutex and wake
 * the loop, which collects them with takeCommands(). Pictures go from videoFrame() through the
 * render graph and the converter to deliverOldest(), which waits in pace(); sound goes from
 * audioFrame() to playSound(). Each emitted picture raises m_inFlight, and the receiver must
 * answer it with frameTaken(), or delivery stalls.
 */
#include "previewworker.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include "filtergraph.h"
#include "frameconverter.h"
#include "mediasource.h"
#include "previewaudio.h"
#include "previewclock.h"
#include "previewfilters.h"
#include "streamdecoder.h"

namespace {

// Pictures sent but not yet answered by frameTaken(). The limit is checked before an original and
// rendered pair, so the count can reach five; a slow receiver thus holds back the loop instead of
// piling up pictures.
constexpr int kFramesInFlight = 4;
// Pictures converted at once when nothing waits for the clock.
constexpr int kUnpacedConversions = 6;
// Sound further than this from its place is put back with silence or a cut.
constexpr double kSoundResync = 0.04;

// The delivered picture owns its filtered frame: no copy per frame.
QImage imageOf(AVFrame* frame)
{
    const int width = frame->width;
    const int height = frame->height;
    // The image uses the frame's own buffer, and the cleanup function frees the frame when the
    // last copy of the image goes. The caller must therefore give up its ownership, and the frame
    // must hold four bytes per pixel in its first plane.
    return QImage(
        frame->data[0], width, height, frame->linesize[0], QImage::Format_RGB32,
        [](void* f) {
            auto* owned = static_cast<AVFrame*>(f);
            av_frame_free(&owned);
        },
        frame);
}

}  // namespace

// One run of the loop: the opened source, its decoders and graphs.
class PreviewWorker::Session
{
public:
    Session(PreviewWorker* worker, const PreviewSettings& settings)
        : w(worker)
        , settings(settings)
        , picture(settings.picture)
        , volume(settings.picture.effect.volume)
        ,
        // The original picture of a frame is pulled when its rendered picture
        // is shown: both graphs keep their frames in order, so the pairs hold
        // however many rendered ones are in conversion.
        converter(settings.unpaced ? kUnpacedConversions : 1)
    {
    }

    bool play();

private:
    bool open();
    void seekTo(double seconds);
    bool applyCommands();
    bool readAndDecode();
    bool drain(StreamDecoder& decoder, bool leading);
    void videoFrame(AVFrame* frame, bool leading);
    void audioFrame(AVFrame* frame, bool leading);
    void playSound(const AVFrame* frame);
    bool deliverOldest();
    void deliverAll();
    bool pace(double seconds);
    double timeOf(const AVFrame* frame, const AVStream* stream) const;
    void reportProgress(double seconds);

    PreviewWorker* w;
    const PreviewSettings& settings;
    // This copy and the volume follow later commands, while the settings stay as given for the
    // whole run.
    PreviewPicture picture;
    int volume;
    MediaSource source;
    StreamDecoder video;
    StreamDecoder audio;
    FilterGraph render;
    FilterGraph original;
    FilterGraph sound;
    FrameConverter converter;
    PreviewAudio speaker;
    PreviewClock clock;
    AVPacket* packet = nullptr;
    double startOffset = 0;  // the container's first timestamp
    int quarterTurns = 0;    // of the video stream's display
    // Set by a seek: pictures that start before it and sound that ends by it are decoded but not
    // played.
    double dropBefore = 0;
    double soundPlaced = 0;  // media time the sound written so far reaches
    bool soundStarted = false;
    double end = std::numeric_limits<double>::infinity();
    bool paused = false;
    // Lets one picture through while paused; deliverOldest() clears it.
    bool stepping = false;
    // The leading stream has passed the end time. In contrast, eof means that the source has no
    // more packets, though decoders may still hold frames.
    bool reachedEnd = false;
    bool eof = false;
    int seeks = 0;
    // Begins at a value that no real position has, so the first report is sent.
    int lastProgress = std::numeric_limits<int>::min();
};

bool PreviewWorker::Session::open()
{
    QString reason;
    if (!source.open(settings.sourceName, &reason))
        return false;
    AVFormatContext* format = source.format();
    startOffset = source.startTime();
    // 0: as many decoding threads as FFmpeg finds fit.
    if (AVStream* s = source.streamById(settings.videoId, AVMEDIA_TYPE_VIDEO)) {
        if (!video.open(s, 0))
            return false;
        quarterTurns = MediaSource::quarterTurns(s);
    }
    // Sound is looked for when a stream was chosen, or when there is no video to play.
    if (settings.audioId >= 0 || !video.stream)
        if (AVStream* s = source.streamById(settings.audioId, AVMEDIA_TYPE_AUDIO)) {
            // Sound only when paced; a video source plays its pictures alone where there is no device.
            const bool audible = !settings.unpaced
                && speaker.start(settings.audioDevice, s->codecpar->sample_rate,
                                 std::min(2, s->codecpar->ch_layout.nb_channels));
            // Without video, the sound is decoded even when it can't be heard, because its times
            // then drive progress and the end of the run.
            if ((audible || !video.stream) && !audio.open(s, 1))
                return false;
            // From here on the clock takes its time from what the device has played, so pictures
            // follow the sound.
            if (audible)
                clock.setAudioPlayed([this] { return speaker.playedUs(); });
        }
    if (!video.stream && !audio.stream)
        return false;
    // Tells the demuxer that it may skip packets of streams that nothing here decodes.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (format->streams[i] != video.stream && format->streams[i] != audio.stream)
            format->streams[i]->discard = AVDISCARD_ALL;
    packet = av_packet_alloc();
    return packet != nullptr;
}

void PreviewWorker::Session::seekTo(double seconds)
{
    // Frames before the target that the seek gives are decoded and dropped.
    source.seekBefore(seconds);
    // Flushing drops buffered frames and also lets a decoder that was drained at the end of the
    // file take packets again.
    for (StreamDecoder* d : {&video, &audio})
        if (d->codec) {
            avcodec_flush_buffers(d->codec);
            d->drained = false;
        }
    // Graphs may hold frames from before the seek.
    render.close();
    original.close();
    sound.close();
    converter.clear();
    speaker.clear();
    dropBefore = seconds;
    eof = false;
    reachedEnd = false;
    // The clock and the sound position must restart at the same time, since playSound() measures
    // gaps from that position and the device's count is added to that start.
    clock.restart(seconds);
    soundPlaced = seconds;
    soundStarted = false;
    // Tells a pace() call that took this seek through applyCommands() that the frame it holds is
    // stale.
    ++seeks;
    // A seek while paused lets one picture through, so that the new position is seen. Sound alone
    // has nothing to show.
    if (paused)
        stepping = video.stream != nullptr;
}

// Takes the commands given since the last look; false when asked to stop.
bool PreviewWorker::Session::applyCommands()
{
    const Commands c = w->takeCommands();
    if (c.stop)
        return false;
    // The paused flag is a lasting state that takeCommands() does not clear, so only a change is
    // acted on.
    if (c.paused != paused) {
        paused = c.paused;
        if (paused) {
            clock.pause();
            speaker.pause();
        } else {
            clock.resume();
            speaker.resume();
        }
    }
    // A negative value means no seek. With a start of 10 and an end of 60, a request for 5 goes to
    // 10 and one for 90 to 60.
    if (c.seekTo >= 0)
        seekTo(std::max(settings.start, std::min(c.seekTo, end)));
    if (c.step && paused && video.stream)
        stepping = true;
    // Closing the graph is enough: the next video frame opens it again with the new picture. The
    // sound graph works the same way with the volume.
    if (c.pictureChanged) {
        picture = c.picture;
        render.close();
    }
    if (c.volumeChanged) {
        volume = c.picture.effect.volume;
        sound.close();
    }
    return true;
}

double PreviewWorker::Session::timeOf(const AVFrame* frame, const AVStream* stream) const
{
    const int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    // A frame without a time is placed at the last seek target, so it is not dropped as too early.
    if (ts == AV_NOPTS_VALUE)
        return dropBefore;
    // A timestamp of 180000 in units of 1/90000 is 2 seconds; with a first timestamp of 1.4 it
    // becomes 0.6 from the start of the file.
    return double(ts) * av_q2d(stream->time_base) - startOffset;
}

void PreviewWorker::Session::reportProgress(double seconds)
{
    // Rounding down, not toward zero, gives -1 for a time just before the offset. The small
    // addition makes 4.9999999 count as 5.
    const int position = int(std::floor(seconds - settings.offset + 1e-6));
    if (position != lastProgress) {
        lastProgress = position;
        emit w->progress(position);
    }
}

// Waits for the frame's time; false when a command came first and the frame is to be dropped.
bool PreviewWorker::Session::pace(double seconds)
{
    const int seeksBefore = seeks;
    for (;;) {
        // The first test sees a stop or seek still waiting; the counter sees a seek that the
        // paused branch below has already applied.
        if (w->interrupted() || seeks != seeksBefore)
            return false;
        // Tested before the pause and the clock, because a stepped picture is shown at once.
        if (stepping)
            return true;
        if (paused) {
            w->wait(50);
            // The main loop is held up inside this call, so a resume, step or seek has to be
            // picked up here.
            if (!applyCommands())
                return false;
            continue;
        }
        if (settings.unpaced)
            return true;
        const double left = seconds - clock.now();
        if (left <= 0)
            return true;
        // At least 1 ms avoids spinning on a tiny remainder; at most 20 ms makes the loop look at
        // the clock and the commands again soon.
        w->wait(std::clamp(int(left * 1000), 1, 20));
    }
}

void PreviewWorker::Session::videoFrame(AVFrame* frame, bool leading)
{
    const double start = timeOf(frame, video.stream);
    // A millisecond of tolerance keeps the wanted frame when its time falls slightly short: 9.9995
    // still counts for a seek to 10.
    if (start + 1e-3 < dropBefore)
        return;
    // Only the leading stream may end the run; frames past the end from the other one are just
    // dropped.
    if (start >= end) {
        reachedEnd = reachedEnd || leading;
        return;
    }
    const AVRational tb = video.stream->time_base;
    previewfilters::SourcePicture shape;
    shape.size = QSize(frame->width, frame->height);
    const AVRational sar = source.pixelAspect(video.stream, frame);
    shape.pixelAspectNum = sar.num;
    shape.pixelAspectDen = sar.den;
    shape.quarterTurns = quarterTurns;
    // The graph is opened from a real frame because its input is described by that frame. Seeks
    // and picture changes close it, and this is where it comes back.
    if (!render.isOpen()) {
        const QImage mark = previewfilters::watermarkPicture(picture.watermark);
        const int threads = std::max(1, QThread::idealThreadCount());
        if (!render.openVideo(FilterGraph::videoSourceArgs(frame, tb),
                              previewfilters::render(picture, shape, settings.renderView), mark, threads, false))
            return;
    }
    if (!settings.originalView.isEmpty() && !original.isOpen())
        original.openVideo(FilterGraph::videoSourceArgs(frame, tb),
                           previewfilters::original(shape, settings.originalView), QImage(),
                           std::max(1, QThread::idealThreadCount()), true);
    if (original.isOpen())
        original.push(frame);
    render.push(frame);
    // Filters may hold a frame back or give several for one input, so the graph is read until it
    // has no more.
    for (;;) {
        FramePtr out(av_frame_alloc());
        if (!out || !render.pull(out.get()))
            break;
        // The time is read in the graph's own time base, which need not be that of the stream.
        const double t =
            out->pts == AV_NOPTS_VALUE ? start : double(out->pts) * av_q2d(render.timeBase()) - startOffset;
        converter.submit(out.get(), t);
        // Waiting here is what ties decoding to the clock: no further packet is read until the
        // picture has been delivered.
        while (converter.isFull())
            if (!deliverOldest())
                return;
    }
}

// Shows the oldest converted picture at its time; false when a command came first.
bool PreviewWorker::Session::deliverOldest()
{
    double t = 0;
    const QImage image = converter.takeOldest(&t);
    // After a seek or stop, the pictures still in conversion belong to the old position and go as
    // well.
    if (!pace(t)) {
        converter.clear();
        return false;
    }
    while (w->m_inFlight.load() >= kFramesInFlight && !w->interrupted())
        w->wait(2);
    if (original.isOpen()) {
        FramePtr first(av_frame_alloc());
        if (first && original.pull(first.get())) {
            // Counted before the signal, since the receiver may call frameTaken() at once and the
            // count must not fall below zero.
            ++w->m_inFlight;
            emit w->originalFrame(imageOf(first.release()), t - settings.offset);
        }
    }
    if (!image.isNull()) {
        ++w->m_inFlight;
        emit w->renderFrame(image, t - settings.offset);
    }
    reportProgress(t);
    stepping = false;
    return true;
}

void PreviewWorker::Session::deliverAll()
{
    while (!converter.isEmpty())
        if (!deliverOldest())
            return;
}

void PreviewWorker::Session::audioFrame(AVFrame* frame, bool leading)
{
    const double t = timeOf(frame, audio.stream);
    // A frame that straddles the target is kept; playSound() cuts off its early part.
    if (t + double(frame->nb_samples) / std::max(1, frame->sample_rate) <= dropBefore)
        return;
    if (t >= end) {
        reachedEnd = reachedEnd || leading;
        return;
    }
    // With sound the device takes samples at its own pace.
    if (leading && !speaker.isActive() && !pace(t))
        return;
    // With video, progress comes from the pictures, so the two streams do not report against each
    // other.
    if (leading)
        reportProgress(t);
    if (!speaker.isActive())
        return;
    if (!sound.isOpen()
        && !sound.openAudio(FilterGraph::audioSourceArgs(frame, audio.stream->time_base),
                            previewfilters::audio(volume, speaker.sampleRate(), speaker.channels())))
        return;
    sound.push(frame);
    FramePtr out(av_frame_alloc());
    while (out && sound.pull(out.get())) {
        playSound(out.get());
        av_frame_unref(out.get());
    }
    // What the device could not take yet is written as it drains; a device
    // that takes nothing for two seconds is given up and the rest plays silent.
    qsizetype pending = speaker.pendingBytes();
    // Counts waits of 10 ms in which nothing was taken; any progress sets it back, so 200 of them
    // make the two seconds.
    for (int idle = 0; pending > 0 && !w->interrupted(); ++idle) {
        if (idle == 200) {
            speaker.stop();
            // The device no longer counts time, so the clock drops it as its source and goes on
            // from this frame's time.
            clock.setAudioPlayed({});
            clock.restart(t);
            break;
        }
        w->wait(10);
        speaker.write(QByteArray());
        if (speaker.pendingBytes() < pending)
            idle = 0;
        pending = speaker.pendingBytes();
    }
}

// The device's clock counts from the time the clock was last restarted at,
// so the first sample after a start or seek must be that time's: sound that
// begins later is preceded by silence, sound from before is cut.
void PreviewWorker::Session::playSound(const AVFrame* frame)
{
    const int rate = speaker.sampleRate();
    // The sound graph delivers 16-bit samples, hence two bytes for each channel.
    const int bytesPerSample = frame->ch_layout.nb_channels * 2;
    int skip = 0;
    if (frame->pts != AV_NOPTS_VALUE) {
        const double t = double(frame->pts) * av_q2d(sound.timeBase()) - startOffset;
        // Counted in samples, positive for a gap. At 48000 Hz a frame at 10.1 after sound up to
        // 10.0 gets 4800 samples of silence; a frame at 9.95 loses up to its first 2400.
        const int64_t drift = std::llround((t - soundPlaced) * rate);
        // The first frame is placed exactly. Later ones are moved only beyond the tolerance, 1920
        // samples at 48000 Hz, so small timestamp jitter does not break up the sound.
        if (!soundStarted || std::abs(drift) > kSoundResync * rate) {
            if (drift > 0) {
                speaker.write(QByteArray(qsizetype(drift) * bytesPerSample, '\0'));
                soundPlaced += double(drift) / rate;
            }
            skip = int(std::clamp<int64_t>(-drift, 0, frame->nb_samples));
        }
        soundStarted = true;
    }
    const int count = frame->nb_samples - skip;
    if (count <= 0)
        return;
    speaker.write(QByteArray(reinterpret_cast<const char*>(frame->data[0]) + qsizetype(skip) * bytesPerSample,
                             qsizetype(count) * bytesPerSample));
    // Skipped samples are left out, so this matches what was handed to the device.
    soundPlaced += double(count) / rate;
}

// Receives every frame a decoder has; false when it has given its last one.
bool PreviewWorker::Session::drain(StreamDecoder& decoder, bool leading)
{
    FramePtr frame(av_frame_alloc());
    for (;;) {
        const int rc = avcodec_receive_frame(decoder.codec, frame.get());
        if (rc == AVERROR_EOF) {
            decoder.drained = true;
            return false;
        }
        // Usually the decoder just needs another packet, so this does not count as the end.
        if (rc < 0)
            return true;
        if (&decoder == &video)
            videoFrame(frame.get(), leading);
        else
            audioFrame(frame.get(), leading);
        av_frame_unref(frame.get());
        // Frames may stay in the decoder here: a seek flushes them, and after the end or a stop
        // they are not needed.
        if (w->interrupted() || reachedEnd)
            return true;
    }
}

bool PreviewWorker::Session::readAndDecode()
{
    // The leader sets the pace and decides when the run ends; sound leads only when there is no
    // video.
    StreamDecoder* leader = video.stream ? &video : &audio;
    if (!eof) {
        // At the end of the source, a null packet makes each decoder give out what it still holds.
        // The eof flag keeps this from being sent twice.
        if (!source.read(packet)) {
            eof = true;
            for (StreamDecoder* d : {&video, &audio})
                if (d->codec)
                    avcodec_send_packet(d->codec, nullptr);
        } else {
            StreamDecoder* d = packet->stream_index == (video.stream ? video.stream->index : -1) ? &video
                : packet->stream_index == (audio.stream ? audio.stream->index : -1)              ? &audio
                                                                                                 : nullptr;
            if (d && d->codec && avcodec_send_packet(d->codec, packet) >= 0)
                drain(*d, d == leader);
            av_packet_unref(packet);
            return true;
        }
    }
    for (StreamDecoder* d : {&video, &audio})
        if (d->codec && !d->drained)
            drain(*d, d == leader);
    // A drain cut short by a command leaves the leader undrained, so the loop comes round again
    // and can apply a seek.
    return !leader->drained;
}

bool PreviewWorker::Session::play()
{
    if (!open())
        return false;
    // An end that is not after the start leaves the limit at infinity, so playback runs to the end
    // of the file.
    if (settings.end > settings.start)
        end = settings.end;
    clock.restart(settings.start);
    seekTo(settings.start);
    reportProgress(settings.start);
    for (;;) {
        // Commands come before the next read, so no packet from the old position is decoded after
        // a seek.
        if (!applyCommands())
            break;
        if (paused && !stepping) {
            w->wait(50);
            continue;
        }
        // The last pictures may still be in conversion, so they are delivered before the loop
        // ends.
        if (reachedEnd || !readAndDecode()) {
            deliverAll();
            break;
        }
    }
    av_packet_free(&packet);
    // A stopped run also counts as a success; failure comes from open() alone.
    return true;
}

PreviewWorker::PreviewWorker(const PreviewSettings& settings)
    : m_settings(settings)
{
    // setVolume() changes one field of this copy, so it has to start as the complete picture.
    m_commands.picture = settings.picture;
}

PreviewWorker::Commands PreviewWorker::takeCommands()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Commands c = m_commands;
    // One-time requests are cleared once copied, while stop and paused stay set, so every later
    // look still sees a stop.
    m_commands.step = false;
    m_commands.seekTo = -1;
    m_commands.pictureChanged = false;
    m_commands.volumeChanged = false;
    return c;
}

bool PreviewWorker::interrupted()
{
    // Only looks: the seek stays in place for applyCommands() to take.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands.stop || m_commands.seekTo >= 0;
}

void PreviewWorker::wait(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // May return early on any command or by chance, so callers check their condition again in a
    // loop. A wake-up that comes before the wait costs no more than the given time.
    m_wake.wait_for(lock, std::chrono::milliseconds(ms));
}

void PreviewWorker::setPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.paused = paused;
    m_wake.notify_all();
}

void PreviewWorker::seek(double fileSeconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Kept at zero or above because a negative value means no seek. A newer request replaces one
    // that has not been taken yet.
    m_commands.seekTo = std::max(0.0, fileSeconds);
    m_wake.notify_all();
}

void PreviewWorker::step()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A flag, not a count: two calls before the loop looks give one step.
    m_commands.step = true;
    m_wake.notify_all();
}

void PreviewWorker::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.stop = true;
    m_wake.notify_all();
}

void PreviewWorker::setPicture(const PreviewPicture& picture)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int volume = m_commands.picture.effect.volume;
    m_commands.picture = picture;
    m_commands.pictureChanged = true;
    // Keeps a volume change that is still waiting. If setVolume(128) is followed by a picture that
    // also has 128, the values are equal, yet the sound graph must still be rebuilt.
    m_commands.volumeChanged = m_commands.volumeChanged || volume != picture.effect.volume;
    m_wake.notify_all();
}

void PreviewWorker::setVolume(int volume)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.picture.effect.volume = volume;
    // The picture is not marked as changed, so the render graph stays open.
    m_commands.volumeChanged = true;
    m_wake.notify_all();
}

void PreviewWorker::frameTaken()
{
    // To be called once for each picture received, original or rendered. The wake-up lets a
    // delivery held at the limit go on without waiting out its time.
    --m_inFlight;
    m_wake.notify_all();
}

void PreviewWorker::run()
{
    bool ok = false;
    {
        // The inner scope destroys the session, with its decoders, graphs and audio output, before
        // the end of the run is announced.
        Session session(this, m_settings);
        ok = session.play();
    }
    emit finished(!ok);
}
