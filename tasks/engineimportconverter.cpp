/*
 * Converts files one job at a time on a media engine. The constructor does all the preparation: it
 * reads each file, picks a profile, reserves an output name and fills the engine's records.
 * startJob() then creates an engine for one job and relays its signals, and onEngineStopped() lets
 * that engine go before it reports the end. A set m_engine therefore means a job is under way:
 * another start is ignored, and stop, pause and continue act only then.
 */
#include "tasks/engineimportconverter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>

#include "iipod.h"
#include "presetrygroup.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "qffconverterwrapper.h"
#include "qffpreviewwrapper.h"
#include "zuproductinfo.h"
#include "zusettings.h"

#include "core/devicetables.h"
#include "core/preferencevalues.h"
#include "videopages/optiondialog.h"

namespace {

// Copies at most N - 1 bytes into a zeroed field, so the text stays terminated: ten bytes put into
// char[8] keep the first seven.
template <size_t N> void setField(char (&field)[N], const QByteArray& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.constData(), std::min<size_t>(size_t(text.size()), N - 1));
}

// The input record as the video list fills it for a file it loads.
void fillInput(const QString& path, const AVFileMediaInfo& info, CIInput* input)
{
    *input = CIInput();
    input->mediaInfo = info;
    // A path that already begins with "apple:", in any case, goes in unchanged; /tmp/a.avi becomes
    // ufile:/tmp/a.avi.
    setField(input->sourceName,
             path.startsWith(QLatin1String("apple:"), Qt::CaseInsensitive) ? path.toUtf8()
                                                                           : QByteArray("ufile:") + path.toUtf8());
    input->inputOptions = kCodeclineInputOptions;
    input->volume = 256;
    // Each look at video[0] is guarded by the stream count, here and below. A file without
    // pictures keeps the default crop and gets -1 as its video stream.
    input->deinterlace = info.videoCount > 0 && info.video[0].interlaced ? 1 : 0;
    input->trimLength = info.duration;
    if (info.videoCount > 0)
        input->crop = {0, 0, info.video[0].width, info.video[0].height};
    input->zoomMode = ZoomLetterbox;
    input->watermark.transparency = 50;
    input->selectedVideoId = info.videoCount > 0 ? info.video[0].streamId : -1;
    input->selectedAudioId = info.audioCount > 0 ? info.audio[0].streamId : -1;
    input->selectedSubtitleId = info.subtitleCount > 0 ? info.subtitle[0].streamId : -1;
}

// The output record as a conversion output fills it from its profile. The
// record has no field for the video bit rate: it goes with the options.
void fillOutput(const QString& path, const PresetryItem& p, COOutput* output)
{
    *output = COOutput();
    setField(output->outputName, QByteArray("ufile:") + path.toUtf8());
    // Format, codec and option texts go in the local 8-bit encoding, unlike the file names, which
    // are UTF-8.
    setField(output->formatName, p.formatName.trimmed().toLocal8Bit());
    output->audioOnly = p.audioOnly ? 1 : 0;
    setField(output->videoCodec, p.videoCodec.trimmed().toLocal8Bit());
    output->width = p.width;
    output->height = p.height;
    output->frameRate = p.frameRate;
    output->videoValue = p.keyFrameInterval;
    output->aspectNumerator = p.aspectNumerator;
    output->aspectDenominator = p.aspectDenominator;
    setField(output->audioCodec, p.audioCodec.trimmed().toLocal8Bit());
    output->audioValue1 = p.audioSampleRate;
    output->audioChannels = p.audioChannels;
    output->audioValue2 = p.audioBitrate;
    // A bit rate already written in the options wins over the profile's field. Otherwise options
    // "-g 50" with a rate of 800000 become "-g 50 -b:v 800000"; with empty options the final trim
    // removes the leading space.
    QString options = p.options.trimmed();
    if (!p.audioOnly && p.videoBitrate > 0 && !options.contains(QLatin1String("-b:v")))
        options += QStringLiteral(" -b:v %1").arg(p.videoBitrate);
    setField(output->extraOptions, options.trimmed().toLocal8Bit());
}

QString cacheFolder()
{
    if (!currentPreferences.cacheDirectory.isEmpty())
        return currentPreferences.cacheDirectory;
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

}  // namespace

EngineImportConverter::EngineImportConverter(const QStringList& files, IIPod* target, QObject* parent)
    : ImportConverter(parent)
    , m_profiles(std::make_unique<PresetryModel>())
{
    // No database of our own: the built-in catalogue.
    m_profiles->loadProfileFromDB(QString(), 0, QString(), QString(), QString());
    // Every file gets a job, even one that cannot be read, so job numbers match positions in the
    // file list. Such a job keeps a null profile and an empty output path.
    for (const QString& file : files) {
        auto job = std::make_unique<Job>();
        job->source = file;
        AVFileMediaInfo info;
        if (QFFPreviewWrapper::GetFileInfo(file, &info)) {
            fillInput(file, info, &job->input);
            job->profile = m_profiles->profileByModelIndex(profileIndexFor(info, target));
        }
        if (job->profile) {
            // The job is not in m_jobs yet, so its name is compared with those of the earlier jobs
            // only.
            job->output = freeOutputName(file, job->profile->extension);
            fillOutput(job->output, *job->profile, &job->record);
        }
        // Jobs are held by pointer, so the records whose addresses startJob() gives to the engine
        // stay where they are.
        m_jobs.push_back(std::move(job));
    }
}

EngineImportConverter::~EngineImportConverter()
{
    if (m_engine) {
        // Cut off first: a stop reported during Stop() would otherwise run onEngineStopped() and
        // send convertStopped from an object being destroyed.
        disconnect(m_engine, nullptr, this, nullptr);
        m_engine->Stop();
        delete m_engine;
    }
}

void EngineImportConverter::registerFactory()
{
    ImportConverter::setFactory([](const QStringList& files, IIPod* target, QObject* parent) -> ImportConverter* {
        return new EngineImportConverter(files, target, parent);
    });
}

// Goes from the most specific choice to the most general, taking a profile only if its kind, video
// or audio, matches. For pictures that is the model's own video profile, then the model's default,
// then the general video default. A file with pictures for a target without video support takes
// the audio route; a null target counts as supporting video, with model code 0.
QModelIndex EngineImportConverter::profileIndexFor(const AVFileMediaInfo& info, IIPod* target) const
{
    const int modelCode = target ? target->modelCode() : 0;
    const auto fits = [this](const QModelIndex& index, bool audioOnly) {
        const PresetryItem* p = m_profiles->profileByModelIndex(index);
        return p && bool(p->audioOnly) == audioOnly;
    };
    if (info.videoCount > 0 && (!target || target->supportsVideo())) {
        if (const int id = videoProfileForModel(modelCode); id > 0) {
            // A missing or non-numeric setting converts to 0 and falls back to the group that
            // groupAll() returns.
            int group = ZuProductInfo::instance()->extendParam(QStringLiteral("video_profile_group_id")).toInt();
            if (group <= 0 && m_profiles->groupAll())
                group = m_profiles->groupAll()->groupID();
            const QModelIndex index = m_profiles->indexByGroupIDAndProfileID(group, id);
            if (fits(index, false))
                return index;
        }
        const QModelIndex byModel = m_profiles->defaultIndexByModelCode(modelCode);
        return fits(byModel, false) ? byModel : m_profiles->defaultVideoIndex();
    }
    const QModelIndex byModel = m_profiles->defaultIndexByModelCode(modelCode);
    return fits(byModel, true) ? byModel : m_profiles->defaultAudioIndex();
}

QString EngineImportConverter::freeOutputName(const QString& source, const QString& extension) const
{
    const QDir folder(cacheFolder());
    // Only the last suffix is cut: show.part1.avi keeps show.part1 as its base. The extension is
    // appended as it is, so it must bring its own dot.
    const QString base = QFileInfo(source).completeBaseName();
    const auto taken = [this](const QString& path) {
        if (QFileInfo::exists(path))
            return true;
        // The outputs do not exist yet while names are being chosen, so the disk check alone is
        // not enough: a/clip.avi and b/clip.mov would both get clip.mp4. With this check the
        // second becomes clip (1).mp4.
        return std::any_of(m_jobs.begin(), m_jobs.end(), [&](const auto& job) { return job->output == path; });
    };
    QString candidate = folder.filePath(base + extension);
    for (int n = 1; taken(candidate); ++n)
        candidate = folder.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension));
    return candidate;
}

// Empty both for a number out of range and for a job that has no profile.
QString EngineImportConverter::outputPath(int job) const
{
    return job >= 0 && job < jobCount() ? m_jobs[size_t(job)]->output : QString();
}

QString EngineImportConverter::sourceName(int job) const
{
    return job >= 0 && job < jobCount() ? QFileInfo(m_jobs[size_t(job)]->source).fileName() : QString();
}

const PresetryItem* EngineImportConverter::profile(int job) const
{
    return job >= 0 && job < jobCount() ? m_jobs[size_t(job)]->profile : nullptr;
}

void EngineImportConverter::startJob(int index)
{
    if (m_engine)
        return;
    m_engine = new QFFConverterWrapper(this);
    connect(m_engine, &QFFConverterWrapper::convertStarted, this, &ImportConverter::convertStarted);
    // The engine reports seconds, turned here into percent: 30 of 120 gives 25, and 130 of 120 is
    // held at 100.
    connect(m_engine, &QFFConverterWrapper::progressChanged, this, [this](int seconds) {
        // A job shorter than a second never starts, so the length is not 0 here.
        if (m_jobLength >= 1.0)
            emit progressChanged(std::clamp(int(seconds * 100 / m_jobLength), 0, 100));
    });
    connect(m_engine, &QFFConverterWrapper::convertStopped, this, &EngineImportConverter::onEngineStopped);
    // Stays 0 if a setup step below fails, which also keeps progress from being reported.
    m_jobLength = 0;
    // A number out of range becomes a null job and takes the same failing path as an unreadable
    // file.
    Job* job = index >= 0 && index < jobCount() ? m_jobs[size_t(index)].get() : nullptr;
    // A file that could not be read or has no profile: Start reports the failure.
    if (job && job->profile
        && m_engine->Init(ZuSettings::instance()->ffpresetDir(), false, QSize(), OptionDialog::convertThreadCount())
        && m_engine->AddTask(&job->record, &job->input))
        m_jobLength = m_engine->queuedLength();
    // Last on purpose: if the engine reports its stop within this call, onEngineStopped() has
    // already cleared m_engine.
    m_engine->Start();
}

void EngineImportConverter::stopJob()
{
    // Leaves m_engine set; it is cleared once the engine reports that it has stopped.
    if (m_engine)
        m_engine->Stop();
}

void EngineImportConverter::pauseJob()
{
    if (m_engine)
        m_engine->Pause();
}

void EngineImportConverter::continueJob()
{
    if (m_engine)
        m_engine->Continue();
}

void EngineImportConverter::onEngineStopped(bool error, bool canceled)
{
    // Out of the engine's own signal before it goes.
    QFFConverterWrapper* engine = m_engine;
    // Cleared before the signal goes out, so a listener may call startJob() for the next job
    // straight from convertStopped. The old engine is deleted later because its own signal is
    // still being delivered.
    m_engine = nullptr;
    engine->deleteLater();
    emit convertStopped(error, canceled);
}
