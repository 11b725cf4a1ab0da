#pragma once

// One conversion: the inputs of a task, joined in order, through the filters
// their records ask for into one output file. Runs on the converter's
// thread; it owns every FFmpeg context it uses. The output is written under a
// temporary name beside the target and takes the target's name only when
// whole; a failed or stopped job leaves nothing of its output behind.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "codeclinerecords.h"

struct AVFrame;

struct ConvertTask
{
    COOutput output;
    std::vector<CIInput> inputs;
    // The seconds taken of each input, from its trim or its duration.
    std::vector<double> lengths;
    QString outputPath;

    double length() const;
};

struct ConvertHooks
{
    // Asked between packets: waits while paused; false when the job is to stop.
    std::function<bool()> proceed;
    std::function<void(double seconds)> progress;
    // A frame as it goes to the video encoder.
    std::function<void(const AVFrame* frame)> picture;
    std::function<void(const QString& line)> log;
};

class ConvertJob
{
public:
    ConvertJob(const ConvertTask& task, int threads, const ConvertHooks& hooks);
    ~ConvertJob();
    ConvertJob(const ConvertJob&) = delete;
    ConvertJob& operator=(const ConvertJob&) = delete;

    // True when the output is whole under its name; else `error` says why
    // (empty when the job was stopped).
    bool run(QString* error);

private:
    class Pipeline;
    std::unique_ptr<Pipeline> m_pipeline;
};
