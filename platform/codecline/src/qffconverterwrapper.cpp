/*
 * Passes conversion jobs to the engine's converter and its reports back as Qt signals. A Relay,
 * created by the first call that needs the engine, owns the converter and is also its listener.
 * Init, the two add methods and Start create it; the other calls do nothing or give a default
 * until it exists. m_error holds failures found here, and while it is empty lastError asks the
 * converter.
 */
#include "qffconverterwrapper.h"

#include "enginemodule.h"
#include "engineops.h"

// Owns the engine's converter and turns what it reports into this converter's signals.
class QFFConverterWrapper::Relay final : public EngineConverter::Listener
{
public:
    // The converter gets this listener while the Relay is still being built; owner is declared
    // first and so is already set if a callback comes early.
    Relay(QFFConverterWrapper* owner, const CodeclineEngineOps* ops)
        : owner(owner)
        , converter(ops->createConverter(this))
    {
    }

    // Each signal is emitted on whichever thread the engine calls the listener from.
    void started() override { emit owner->convertStarted(); }
    void paused() override { emit owner->convertPaused(); }
    void stopped(bool error, bool canceled) override { emit owner->convertStopped(error, canceled); }
    void progress(int seconds) override { emit owner->progressChanged(seconds); }
    void pictureReady() override { emit owner->gotOutputPicture(); }
    void log(const QString& text) override { emit owner->gotOutputLog(text); }

    QFFConverterWrapper* const owner;
    // Its job is stopped and its thread joined when it is destroyed.
    const std::unique_ptr<EngineConverter> converter;
};

QFFConverterWrapper::QFFConverterWrapper(QObject* parent)
    : QObject(parent)
{
}

// Defined here because destroying the Relay needs its full type.
QFFConverterWrapper::~QFFConverterWrapper() = default;

bool QFFConverterWrapper::loadEngine()
{
    if (!m_relay) {
        const CodeclineEngineOps* ops = EngineModule::ops();
        if (!ops)
            return false;
        m_relay = std::make_unique<Relay>(this, ops);
    }
    return true;
}

bool QFFConverterWrapper::Init(const QString& presetDir, bool preview, QSize previewSize, int threads)
{
    if (!loadEngine()) {
        m_error = EngineModule::unavailable();
        return false;
    }
    // A leftover message would hide the converter's own error in lastError.
    m_error.clear();
    return m_relay->converter->init(presetDir, preview, previewSize, threads);
}

bool QFFConverterWrapper::AddTask(const COOutput* output, CIInput* input)
{
    return AddMergeTask(output, 1, input);
}

bool QFFConverterWrapper::AddMergeTask(const COOutput* output, int count, CIInput* inputs)
{
    if (!loadEngine()) {
        m_error = EngineModule::unavailable();
        return false;
    }
    m_error.clear();
    // The output is dereferenced below, so null has to stop here; count and inputs go on as given.
    if (!output) {
        m_error = QStringLiteral("a job needs an output and an input");
        return false;
    }
    return m_relay->converter->addJob(*output, count, inputs);
}

bool QFFConverterWrapper::Start()
{
    if (!loadEngine()) {
        refuseStart(EngineModule::unavailable());
        return false;
    }
    m_error.clear();
    return m_relay->converter->start();
}

// Makes a refused start look like a run that ended in error: a log line, then convertStopped(true,
// false). The stop signal is queued, so it arrives after Start has returned false, and it needs a
// running event loop in this object's thread. With this object as context, the call is dropped if
// the object is destroyed first.
void QFFConverterWrapper::refuseStart(const QString& why)
{
    m_error = why;
    emit gotOutputLog(QStringLiteral("Conversion failed: %1").arg(why));
    QMetaObject::invokeMethod(
        this, [this] { emit convertStopped(true, false); }, Qt::QueuedConnection);
}

void QFFConverterWrapper::Pause()
{
    if (m_relay)
        m_relay->converter->pause();
}

void QFFConverterWrapper::Continue()
{
    if (m_relay)
        m_relay->converter->resume();
}

void QFFConverterWrapper::Stop()
{
    if (m_relay)
        m_relay->converter->stop();
}

void QFFConverterWrapper::TogglePreview()
{
    if (m_relay)
        m_relay->converter->togglePreview();
}

int QFFConverterWrapper::ffConverterState() const
{
    return m_relay ? m_relay->converter->state() : Idle;
}

bool QFFConverterWrapper::retrieveOutputPicture(QImage& image) const
{
    const QImage picture = m_relay ? m_relay->converter->picture() : QImage();
    // Without a picture the caller's image keeps its former content.
    if (picture.isNull())
        return false;
    image = picture;
    return true;
}

QString QFFConverterWrapper::lastError() const
{
    // Before a Relay exists m_error is returned even when empty, since there is no converter to
    // ask.
    return m_relay && m_error.isEmpty() ? m_relay->converter->lastError() : m_error;
}

int QFFConverterWrapper::threadCount() const
{
    return m_relay ? m_relay->converter->threadCount() : 1;
}

double QFFConverterWrapper::queuedLength() const
{
    return m_relay ? m_relay->converter->queuedLength() : 0;
}
