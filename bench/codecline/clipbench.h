#pragma once

// The command line and the generated 1080p clip the engine's clip
// benchmarks start from: --seconds, --runs and --folder, and whatever a
// benchmark adds to parser() before start().

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

class ClipBench
{
public:
    ClipBench(int defaultSeconds, int defaultRuns);

    QCommandLineParser& parser() { return m_parser; }
    // Parses the command line and makes the clip; false, with the reason
    // printed, when it cannot.
    bool start(const QCoreApplication& app, int fps);

    int seconds = 0;
    int runs = 0;
    QString folder;
    QString clip;

private:
    QCommandLineParser m_parser;
    QTemporaryDir m_temp;
};
