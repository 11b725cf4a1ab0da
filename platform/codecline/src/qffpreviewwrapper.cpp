/*
 * Probes media files and drives the engine's preview player. The GetFileInfo methods go straight
 * to the engine module and need no player. Playback does: Init creates a Relay that owns the
 * player and turns its callbacks into signals, and until then the controls do nothing and the
 * getters give stopped, zero or null values. When a frame signal arrives, the matching retrieve
 * method fetches the image.
 */
#include "qffpreviewwrapper.h"

#include "enginemodule.h"
#include "engineops.h"

namespace {

// Upper bounds for a thumbnail, whatever size the caller asks for.
constexpr int kThumbnailWidth = 160;
constexpr int kThumbnailHeight = 120;

}  // namespace

// Owns the engine's player and turns what it reports into this player's signals.
class QFFPreviewWrapper::Relay final : public EnginePlayer::Listener
{
public:
    // owner is declared before player, so it is already set if the engine calls back during
    // creation.
    Relay(QFFPreviewWrapper* owner, const CodeclineEngineOps* ops)
        : owner(owner)
        , player(ops->createPlayer(this))
    {
    }

    void originalFrame(double seconds) override { emit owner->gotOutputOriginal(seconds); }
    void renderFrame(double seconds) override { emit owner->gotOutputRender(seconds); }
    void pictureTaken(double seconds) override { emit owner->gotOutputPicture(seconds); }
    void started() override { emit owner->previewStarted(); }
    void paused() override { emit owner->previewPaused(); }
    void stopped(bool error) override { emit owner->previewStopped(error); }
    void progress(int seconds) override { emit owner->progressChanged(seconds); }

    QFFPreviewWrapper* const owner;
    // Its thread is joined when it is destroyed.
    const std::unique_ptr<EnginePlayer> player;
};

QFFPreviewWrapper::QFFPreviewWrapper(QObject* parent)
    : QObject(parent)
{
}

// Defined here because destroying the Relay needs its full type.
QFFPreviewWrapper::~QFFPreviewWrapper() = default;

bool QFFPreviewWrapper::GetFileInfo(const QString& source, AVFileMediaInfo* info)
{
    return GetFileInfoInternal(source, info);
}

bool QFFPreviewWrapper::GetFileInfoInternal(const QString& source, AVFileMediaInfo* info, QString* reason)
{
    if (!info)
        return false;
    // With an engine, probe alone fills info and reason. Without one, info is reset so that no
    // data of an earlier file remains, and reason, which may be null, gets the explanation.
    if (const CodeclineEngineOps* ops = EngineModule::ops())
        return ops->probe(source, info, reason);
    *info = AVFileMediaInfo();
    if (reason)
        *reason = EngineModule::unavailable();
    return false;
}

bool QFFPreviewWrapper::GetFileInfoAndThumbnail(const QString& source, AVFileMediaInfo* info, QSize size,
                                                QImage& picture, bool& thumbnailValid, double seconds)
{
    // Both results are cleared before the first return, so a failure never leaves an old picture
    // marked valid.
    thumbnailValid = false;
    picture = QImage();
    if (!info)
        return false;
    const CodeclineEngineOps* ops = EngineModule::ops();
    if (!ops) {
        *info = AVFileMediaInfo();
        return false;
    }
    // boundedTo takes the smaller value of each side separately: 320x90 becomes 160x90, not a
    // scaled 160x45.
    const QSize box = size.boundedTo(QSize(kThumbnailWidth, kThumbnailHeight));
    if (!ops->probeWithThumbnail(source, info, box, seconds, &picture))
        return false;
    // A file can be probed well and still give no picture, so true here speaks for info and
    // thumbnailValid for the picture.
    thumbnailValid = !picture.isNull();
    return true;
}

bool QFFPreviewWrapper::Init(bool hasVideo, QSize originalView, QSize renderView, QSize frame, bool unpaced,
                             const CIInput* input)
{
    // Whether there is video is the source's to say; the callers' flag is advisory.
    Q_UNUSED(hasVideo);
    // Later calls reuse the same player and only initialize it again.
    if (!m_relay) {
        const CodeclineEngineOps* ops = EngineModule::ops();
        if (!ops) {
            m_error = EngineModule::unavailable();
            return false;
        }
        m_relay = std::make_unique<Relay>(this, ops);
    }
    // A null input means the caller could not store the source name. The player is reset so that
    // it does not carry on with the former source.
    if (!input) {
        m_relay->player->reset();
        m_error = QStringLiteral("the source name does not fit its field");
        return false;
    }
    m_error.clear();
    return m_relay->player->init(originalView, renderView, frame, unpaced, *input);
}

void QFFPreviewWrapper::reset()
{
    if (m_relay)
        m_relay->player->reset();
}

QString QFFPreviewWrapper::lastError() const
{
    // An error found here goes before the player's own; with no player, m_error is all there is.
    return m_relay && m_error.isEmpty() ? m_relay->player->lastError() : m_error;
}

bool QFFPreviewWrapper::Play()
{
    return m_relay && m_relay->player->play();
}

void QFFPreviewWrapper::Pause()
{
    if (m_relay)
        m_relay->player->pause();
}

void QFFPreviewWrapper::Stop()
{
    if (m_relay)
        m_relay->player->stop();
}

void QFFPreviewWrapper::SeekPos(int seconds)
{
    if (m_relay)
        m_relay->player->seekPos(seconds);
}

void QFFPreviewWrapper::SeekNext()
{
    if (m_relay)
        m_relay->player->seekNext();
}

void QFFPreviewWrapper::Snap()
{
    if (m_relay)
        m_relay->player->snap();
}

void QFFPreviewWrapper::SetEffect(const CIEffect* effect)
{
    // A setting that comes before the player exists is dropped, not remembered, so it has to be
    // given again after Init. The same holds for crop, zoom and watermark below.
    if (effect && m_relay)
        m_relay->player->setEffect(*effect);
}

void QFFPreviewWrapper::SetCropAndZoom(const CICrop* crop, int zoomMode)
{
    if (crop && m_relay)
        m_relay->player->setCropAndZoom(*crop, zoomMode);
}

void QFFPreviewWrapper::SetWaterMark(const AVWaterMark* watermark)
{
    if (watermark && m_relay)
        m_relay->player->setWaterMark(*watermark);
}

int QFFPreviewWrapper::GetProgress(int* position) const
{
    // The position is optional and goes out through the pointer; the return value is the player's
    // state.
    if (position)
        *position = m_relay ? m_relay->player->position() : 0;
    return ffPreviewState();
}

int QFFPreviewWrapper::ffPreviewState() const
{
    return m_relay ? m_relay->player->state() : Stopped;
}

bool QFFPreviewWrapper::retrieveOutputOriginal(QImage& image) const
{
    // The caller's image is overwritten even when there is none to give: it becomes null and the
    // result is false.
    image = m_relay ? m_relay->player->original() : QImage();
    return !image.isNull();
}

bool QFFPreviewWrapper::retrieveOutputRender(QImage& image) const
{
    image = m_relay ? m_relay->player->render() : QImage();
    return !image.isNull();
}

bool QFFPreviewWrapper::retrieveOutputPicture(QImage& image) const
{
    image = m_relay ? m_relay->player->picture() : QImage();
    return !image.isNull();
}
