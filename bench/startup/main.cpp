// Start-up: from starting a fresh process to its main window painted, the
// application against a trivial Qt window of the same size. Run by hand:
//   bench_startup [--runs N]
// Both draw on an X display: the one of the session when there is one, else
// an Xvfb of the benchmark's own; only without either (or when
// QT_QPA_PLATFORM says so) on Qt's offscreen platform, whose start costs
// nothing of a display server's. The report says which.
// Both report their first paint on the standard output (FirstPaintReport);
// the trivial window is a program of its own that links Qt Widgets only;
// the clock runs in this process from the start of the child until that line
// arrives, and then the child is ended. The application runs with a private
// home, no device and a single-instance key of its own. The two take turns at
// going first in a round, and every start waits a moment after the end of the
// one before, so that the display server's clean-up of an ended client's
// windows falls on neither side.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "benchmedian.h"

namespace {

// Milliseconds from the start of the process to its report; negative on failure.
double timeToPaint(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    // A key of its own for every start: a killed instance leaves its key behind.
    static int starts = 0;
    QProcessEnvironment own = environment;
    own.insert(QStringLiteral("HARBORLINE_INSTANCE_KEY"),
               QStringLiteral("bench-startup-%1-%2").arg(QCoreApplication::applicationPid()).arg(++starts));
    QProcess child;
    child.setProcessEnvironment(own);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    double ms = -1;
    QByteArray output;
    while (child.waitForReadyRead(30000)) {
        output += child.readAllStandardOutput();
        if (output.contains("PAINTED\n")) {
            ms = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    // Its teardown is no part of the figure, nor is the display server's.
    child.kill();
    child.waitForFinished();
    QThread::msleep(150);
    return ms;
}

// An Xvfb server for the benchmark's run, on a display number it picks itself.
class PrivateDisplay
{
public:
    ~PrivateDisplay()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

    // The display's name (":N"), or empty when no server could be started.
    QString start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return {};
        m_server.setStandardErrorFile(QProcess::nullDevice());
        // -displayfd writes the number chosen once the server accepts clients.
        m_server.start(program,
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        if (!number.contains('\n'))
            return {};
        return QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }

private:
    QProcess m_server;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"runs", "Runs of each side.", "N", "11"});
    parser.process(app);
    const int runs = qMax(1, parser.value("runs").toInt());
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString application = bin.filePath(QStringLiteral("harborline"));
    const QString window = bin.filePath(QStringLiteral("bench_startup_window"));
    for (const QString& program : {application, window}) {
        if (!QFile::exists(program)) {
            std::fprintf(stderr, "no program at %s\n", qPrintable(program));
            return 1;
        }
    }

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HARBORLINE_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("TRANSFER_DEVICE_PATHS"), home.filePath(QStringLiteral("no-device")));

    std::unique_ptr<PrivateDisplay> privateDisplay;
    QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (platform.isEmpty()) {
        QString display = environment.value(QStringLiteral("DISPLAY"));
        QString origin = QStringLiteral("the session's");
        if (display.isEmpty()) {
            privateDisplay = std::make_unique<PrivateDisplay>();
            display = privateDisplay->start();
            origin = QStringLiteral("an Xvfb of the benchmark's own");
        }
        if (display.isEmpty()) {
            platform = QStringLiteral("offscreen (no X display, no Xvfb)");
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            platform = QStringLiteral("xcb on display %1, %2").arg(display, origin);
            environment.insert(QStringLiteral("DISPLAY"), display);
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
    }

    // One start of each beforehand: the first start writes the settings and
    // fills the system's file caches.
    QVector<double> harborline, trivial, ratio;
    for (int run = -1; run < runs; ++run) {
        double appMs = 0;
        double trivialMs = 0;
        if (run % 2 == 0) {
            appMs = timeToPaint(application, {}, environment);
            trivialMs = timeToPaint(window, {}, environment);
        } else {
            trivialMs = timeToPaint(window, {}, environment);
            appMs = timeToPaint(application, {}, environment);
        }
        if (appMs < 0 || trivialMs < 0) {
            std::fprintf(stderr, "a start reported no painted window (application %.1f, trivial %.1f)\n", appMs,
                         trivialMs);
            return 1;
        }
        if (run < 0)
            continue;
        harborline << appMs;
        trivial << trivialMs;
        ratio << appMs / trivialMs;
    }
    std::printf("medians over %d fresh starts of each (platform %s)\n", runs, qPrintable(platform));
    std::printf("  start to main window painted   %8.1f ms\n", median(harborline));
    std::printf("  start to trivial window painted %7.1f ms\n", median(trivial));
    std::printf("  ratio run by run: median %.2f, worst %.2f  (goal <= 2.0)\n", median(ratio),
                *std::max_element(ratio.begin(), ratio.end()));
    return 0;
}
