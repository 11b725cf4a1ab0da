/*
 * Flattens queued video-list items into one job per output and runs a requested job on the
 * conversion panel. The panel's signals come back as the converter's own start, percentage and
 * stop signals. m_running joins both sides: startJob sets it, onPanelStopped clears it, and panel
 * signals that arrive in between jobs are dropped.
 */
#include "tasks/videoitemconverter.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>

#include "codeclinerecords.h"
#include "ffvideoconverter.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"

namespace {

// "ufile:/tmp/a.m4v" becomes "/tmp/a.m4v"; a name without the prefix comes back unchanged.
QString pathOfOutputName(const char* name)
{
    const QString text = QString::fromUtf8(name);
    return text.startsWith(QLatin1String("ufile:")) ? text.mid(6) : text;
}

}  // namespace

VideoItemConverter::VideoItemConverter(FfVideoModel* model, const QList<QModelIndex>& queue, FfVideoConverter* panel,
                                       QObject* parent)
    : ImportConverter(parent)
    , m_model(model)
    , m_panel(panel)
{
    for (const QModelIndex& index : queue) {
        FfVideoModelItem* item = m_model ? m_model->itemByModelIndex(index) : nullptr;
        if (!item || !m_model->isItemValid(item))
            continue;
        // Persistent indexes follow their rows if the model changes while jobs wait.
        for (int output = 0; output < item->outputCount(true); ++output)
            m_jobs.append({QPersistentModelIndex(index), output});
    }
    if (!m_panel)
        return;
    connect(m_panel, &FfVideoConverter::convertStarted, this, [this] {
        if (m_running)
            emit convertStarted();
    });
    connect(m_panel, &FfVideoConverter::progressChanged, this, &VideoItemConverter::onPanelProgress);
    connect(m_panel, &FfVideoConverter::convertStopped, this, &VideoItemConverter::onPanelStopped);
}

VideoItemConverter::~VideoItemConverter()
{
    if (m_panel && m_running) {
        // Disconnected before the cancel, so that a stop it reports cannot reach a half-destroyed
        // object.
        disconnect(m_panel, nullptr, this, nullptr);
        m_panel->onCancel();
    }
}

QString VideoItemConverter::outputPath(int job) const
{
    if (job < 0 || job >= jobCount())
        return QString();
    FfVideoModelItem* item = m_model->itemByModelIndex(m_jobs[job].index);
    const COOutput* output = item ? item->output(m_jobs[job].output, true) : nullptr;
    return output ? pathOfOutputName(output->outputName) : QString();
}

QString VideoItemConverter::sourceName(int job) const
{
    if (job < 0 || job >= jobCount())
        return QString();
    FfVideoModelItem* item = m_model->itemByModelIndex(m_jobs[job].index);
    return item ? item->name() : QString();
}

void VideoItemConverter::startJob(int job)
{
    if (m_running)
        return;
    m_running = true;
    // A job out of range gives a null item and takes the failure path below.
    FfVideoModelItem* item = job >= 0 && job < jobCount() ? m_model->itemByModelIndex(m_jobs[job].index) : nullptr;
    // The panel starts nothing for an item without inputs or without the
    // output; such a job fails here instead of leaving the session waiting.
    const COOutput* output = item ? item->output(m_jobs[job].output, true) : nullptr;
    const bool runnable = m_panel && item && item->inputList(nullptr, 0) > 0 && output
        && m_panel->setCurrentItem(m_jobs[job].index, m_jobs[job].output);
    if (!runnable) {
        // Deferred to the event loop, so the caller sees the failure after startJob has returned;
        // m_running stays set until then, as onPanelStopped requires.
        QTimer::singleShot(0, this, [this] { onPanelStopped(true, false); });
        return;
    }
    m_panel->showAudioPriview(output->audioOnly == 1);
    m_panel->onConvert();
}

void VideoItemConverter::stopJob()
{
    if (m_running && m_panel)
        m_panel->onCancel();
}

void VideoItemConverter::pauseJob()
{
    if (m_running && m_panel)
        m_panel->onPause();
}

void VideoItemConverter::continueJob()
{
    if (m_running && m_panel)
        m_panel->onContinue();
}

void VideoItemConverter::onPanelProgress(int position)
{
    if (!m_running || !m_panel)
        return;
    // A job under a second long has no fraction to show.
    const int length = m_panel->getm_nConvertLength();
    // With a start of 10 and a length of 40, position 20 gives 25 percent. Multiplying first keeps
    // the integer division from rounding to 0.
    if (length > 0)
        emit progressChanged(std::clamp((position - m_panel->getm_nConvertStart()) * 100 / length, 0, 100));
}

void VideoItemConverter::onPanelStopped(bool error, bool canceled)
{
    if (!m_running)
        return;
    // Cleared before the signal, because a slot may start the next job at once and startJob
    // refuses while this is set.
    m_running = false;
    emit convertStopped(error, canceled);
}
