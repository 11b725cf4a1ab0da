/*
 * Checks and measures conversion tasks, then runs them in turn, each with a new ConvertWorker on
 * the same QThread. Control goes from start() to startNext(), comes back through the worker's
 * signals to onFinished(), and goes on from there to the next task. Those signals arrive through
 * the event loop of the queue's own thread, so with the public methods called there too, the
 * state, queue and picture need no lock. init() has to succeed before start() takes a job.
 */
#include "convertqueue.h"

#include <QDir>
#include <QPointer>

#include <algorithm>

#include "convertjob.h"
#include "convertworker.h"
#include "enginefacts.h"
#include "fanout.h"
#include "qffconverterwrapper.h"
#include "sourcename.h"

ConvertQueue::ConvertQueue(EngineConverter::Listener* listener)
    : m_listener(listener)
    , m_state(QFFConverterWrapper::Idle)
{
}

ConvertQueue::~ConvertQueue()
{
    m_queue.clear();
    // A paused worker sleeps until it is told otherwise, so without this stop the wait in join()
    // would not end.
    if (m_worker)
        m_worker->stop();
    join();
}

bool ConvertQueue::init(const QString& presetDir, bool preview, QSize previewSize, int threads)
{
    if (m_state != QFFConverterWrapper::Idle) {
        m_error = QStringLiteral("a job is running");
        return false;
    }
    if (!presetDir.isEmpty() && !QDir(presetDir).exists())
        m_listener->log(QStringLiteral("No preset folder %1; the encoders' own defaults apply").arg(presetDir));
    m_preview = preview;
    m_previewSize = previewSize;
    // Zero or a negative count asks for the machine's own thread count; fanout::threadsFor has the
    // last word on either.
    m_threads = int(fanout::threadsFor(size_t(threads > 0 ? threads : QThread::idealThreadCount())));
    m_initialized = true;
    m_error.clear();
    return true;
}

bool ConvertQueue::addJob(const COOutput& output, int count, const CIInput* inputs)
{
    m_error.clear();
    if (!inputs || count < 1) {
        m_error = QStringLiteral("a job needs an output and an input");
        return false;
    }
    auto task = std::make_unique<ConvertTask>();
    task->output = output;
    QString path;
    if (!SourceName::fromField(output.outputName, sizeof output.outputName, &path) || path.isEmpty()) {
        m_error = QStringLiteral("the output name is missing or does not fit its field");
        return false;
    }
    // The prefix is six characters long: "ufile:/tmp/a.mp4" becomes "/tmp/a.mp4".
    if (path.startsWith(QLatin1String("ufile:")))
        path = path.mid(6);
    task->outputPath = QDir::cleanPath(path);
    for (int i = 0; i < count; ++i) {
        const CIInput& input = inputs[i];
        double duration = input.mediaInfo.duration;
        QString name;
        if (!SourceName::fromField(input.sourceName, sizeof input.sourceName, &name)) {
            m_error = QStringLiteral("the source name does not fit its field");
            return false;
        }
        // The file is probed only when its record brings no duration. A failed probe refuses the
        // whole job, and since the task is not queued yet, nothing has to be undone.
        if (duration <= 0) {
            auto info = std::make_unique<AVFileMediaInfo>();
            if (!enginefacts::probe(name, info.get(), &m_error))
                return false;
            duration = info->duration;
        }
        const double start = std::max(0.0, input.trimStart);
        // A trim under half a second counts as no trim and takes the rest of the input: a duration
        // of 100 with a start of 30 gives 70. A start past the end gives a negative rest, which is
        // stored as 0.
        const double length = input.trimLength >= 0.5 ? input.trimLength : duration - start;
        task->inputs.push_back(input);
        task->lengths.push_back(std::max(0.0, length));
    }
    // Callers measure progress against the job's whole seconds.
    if (task->length() < 1.0) {
        m_error = QStringLiteral("the job is shorter than a second");
        m_listener->log(QStringLiteral("Refused %1: %2").arg(task->outputPath, m_error));
        return false;
    }
    m_queue.push_back(std::move(task));
    return true;
}

double ConvertQueue::queuedLength() const
{
    // The running job counts with its full length, however far it has come.
    double sum = m_worker ? m_runningLength : 0;
    for (const auto& task : m_queue)
        sum += task->length();
    return sum;
}

void ConvertQueue::refuseStart(const QString& why)
{
    m_error = why;
    m_listener->log(QStringLiteral("Conversion failed: %1").arg(why));
    // Queued, so that start() has returned false before the listener hears of the stop; with this
    // object as context the call is dropped if the queue is deleted first.
    QMetaObject::invokeMethod(
        this, [this] { m_listener->stopped(true, false); }, Qt::QueuedConnection);
}

bool ConvertQueue::start()
{
    if (m_state != QFFConverterWrapper::Idle)
        return false;
    if (!m_initialized) {
        refuseStart(QStringLiteral("the converter was not initialised"));
        return false;
    }
    if (m_queue.empty()) {
        // When the last addJob() was refused, its reason explains the empty queue better than the
        // general text.
        refuseStart(m_error.isEmpty() ? QStringLiteral("there is no job to convert") : m_error);
        return false;
    }
    startNext();
    return true;
}

void ConvertQueue::startNext()
{
    // Needs a non-empty queue and no current worker; both callers see to that.
    std::unique_ptr<ConvertTask> task = std::move(m_queue.front());
    m_queue.pop_front();
    // Kept apart because the task itself is gone when this method returns; the worker holds a
    // copy.
    m_runningLength = task->length();
    m_worker = new ConvertWorker(*task, m_threads, m_previewSize, m_preview);
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &ConvertWorker::started, this, [this] { m_listener->started(); });
    // The state follows the worker's report and not the request, so it stays Converting until the
    // worker really waits between packets.
    connect(m_worker, &ConvertWorker::paused, this, [this] {
        if (m_worker)
            m_state = QFFConverterWrapper::Paused;
        m_listener->paused();
    });
    connect(m_worker, &ConvertWorker::resumed, this, [this] {
        if (m_worker)
            m_state = QFFConverterWrapper::Converting;
    });
    connect(m_worker, &ConvertWorker::progress, this, [this](int seconds) { m_listener->progress(seconds); });
    connect(m_worker, &ConvertWorker::picture, this, &ConvertQueue::onPicture);
    connect(m_worker, &ConvertWorker::log, this, [this](const QString& line) { m_listener->log(line); });
    connect(m_worker, &ConvertWorker::finished, this, &ConvertQueue::onFinished);
    m_state = QFFConverterWrapper::Converting;
    m_thread.start();
    QMetaObject::invokeMethod(m_worker, &ConvertWorker::run, Qt::QueuedConnection);
}

void ConvertQueue::join()
{
    // quit() takes effect once run() has returned to the thread's event loop. The worker may be
    // deleted from here only because its thread has ended by then.
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
    m_worker = nullptr;
}

void ConvertQueue::onFinished(bool error, bool canceled)
{
    join();
    // Idle is set before the listener is told, so that it can call init() or start() from within
    // stopped().
    m_state = QFFConverterWrapper::Idle;
    m_runningLength = 0;
    if (canceled)
        m_queue.clear();
    // The listener may delete the converter that owns this queue.
    const QPointer<ConvertQueue> self(this);
    m_listener->stopped(error, canceled);
    // A listener that has already started the next job leaves a worker and a busy state behind,
    // and a second start must not follow. A failed job does not hold up those behind it.
    if (self && m_state == QFFConverterWrapper::Idle && !m_worker && !m_queue.empty())
        startNext();
}

void ConvertQueue::pause()
{
    if (m_worker && m_state == QFFConverterWrapper::Converting)
        m_worker->setPaused(true);
}

void ConvertQueue::resume()
{
    // There is no check of the state, so this also takes back a pause the worker has not reached
    // yet.
    if (m_worker)
        m_worker->setPaused(false);
}

void ConvertQueue::stop()
{
    m_queue.clear();
    if (m_worker)
        m_worker->stop();
}

void ConvertQueue::togglePreview()
{
    m_preview = !m_preview;
    if (m_worker)
        m_worker->setPreview(m_preview);
    if (!m_preview)
        m_picture = QImage();
}

void ConvertQueue::onPicture(const QImage& image)
{
    // A picture may already be on its way when the preview is switched off; it must not bring back
    // the image just cleared.
    if (!m_preview)
        return;
    m_picture = image;
    m_listener->pictureReady();
}
