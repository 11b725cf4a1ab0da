#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>

class IIPod;

// The conversion page of the task dialog runs its jobs through this: one job
// per output file, one job at a time. The dialog converts the files of an
// import on its own conversion panel; a registered factory takes its place
// (a stand-in engine), and when it makes no converter, files that need
// conversion are reported as not imported and the rest of the import goes on.
class ImportConverter : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<ImportConverter*(const QStringList& files, IIPod* firstTarget, QObject* parent)>;

    explicit ImportConverter(QObject* parent = nullptr);
    ~ImportConverter() override;

    static void setFactory(const Factory& factory);
    static bool hasFactory();
    // Null without a factory.
    static ImportConverter* create(const QStringList& files, IIPod* firstTarget, QObject* parent);

    virtual int jobCount() const = 0;
    // Full path the job writes.
    virtual QString outputPath(int job) const = 0;
    // The source shown when a job fails without an output name.
    virtual QString sourceName(int job) const = 0;
    // Starts a job; it reports convertStarted(), progressChanged() and ends
    // with exactly one convertStopped().
    virtual void startJob(int job) = 0;
    // Stops the running job; it still ends with convertStopped(…, true).
    virtual void stopJob() = 0;
    // Holds the running job while the user is asked whether to stop it.
    virtual void pauseJob() { }
    virtual void continueJob() { }

signals:
    void convertStarted();
    void progressChanged(int percent);
    void convertStopped(bool error, bool canceled);
};
