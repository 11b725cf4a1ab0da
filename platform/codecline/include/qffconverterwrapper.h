#pragma once

// The media engine's converter: jobs of one output from one input, or from
// several inputs joined in order, run one after another on a thread of its
// own through FFmpeg's libraries.
//
// Every job that starts ends with exactly one convertStopped(error, canceled).
// A Start that cannot begin (no Init, no job) reports convertStopped(true,
// false) too, later, so nobody waits for a job that never runs. Delete a
// converter with deleteLater from a slot of its own signals; deleting one that
// still converts stops its job and joins its thread first. Making a converter
// loads nothing; its first Init loads the engine, and without the engine Init
// fails with a reason.

#include "codeclineexport.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

#include "codeclinerecords.h"

class CODECLINE_EXPORT QFFConverterWrapper : public QObject
{
    Q_OBJECT
public:
    enum State {
        Idle = 0,
        Converting = 1,
        Paused = 2
    };

    explicit QFFConverterWrapper(QObject* parent = nullptr);
    ~QFFConverterWrapper() override;

    // `threads` below 1 lets the engine choose. The live picture fits in
    // `previewSize`. False while a job runs.
    bool Init(const QString& presetDir, bool preview, QSize previewSize, int threads);
    // The records are copied; false, with lastError() set, for a job the
    // engine refuses before it starts: no output name, an unreadable input,
    // or less than a second to convert.
    bool AddTask(const COOutput* output, CIInput* input);
    bool AddMergeTask(const COOutput* output, int count, CIInput* inputs);
    // Runs the added jobs, one after another.
    bool Start();
    void Pause();
    void Continue();
    // Ends the running job (convertStopped(false, true)) and drops the rest.
    void Stop();
    void TogglePreview();
    int ffConverterState() const;
    // The latest live picture; false when there is none.
    bool retrieveOutputPicture(QImage& image) const;
    QString lastError() const;
    int threadCount() const;
    // Seconds the queued jobs take, the running one first.
    double queuedLength() const;

signals:
    void convertStarted();
    void convertPaused();
    void convertStopped(bool error, bool canceled);
    // Seconds of the running job converted so far.
    void progressChanged(int seconds);
    void gotOutputPicture();
    void gotOutputLog(const QString& text);

private:
    class Relay;

    // Makes the engine's converter on first use; false without the engine.
    bool loadEngine();
    void refuseStart(const QString& why);

    // The engine's converter, made on first use; null before and without the engine.
    std::unique_ptr<Relay> m_relay;
    QString m_error;
};
