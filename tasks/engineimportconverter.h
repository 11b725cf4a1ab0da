#pragma once

#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "codeclinerecords.h"

#include "core/importconverter.h"

class IIPod;
class PresetryItem;
class PresetryModel;
class QFFConverterWrapper;

// The conversions before an import, on the media engine: each file becomes
// one job with the profile the target device plays best (its video profile
// for a file with pictures, the audio profile otherwise), written into the My
// Cache folder under a name no file has yet. One engine per job, stopped and
// let go of once the job has ended.
class EngineImportConverter : public ImportConverter
{
    Q_OBJECT

public:
    EngineImportConverter(const QStringList& files, IIPod* target, QObject* parent = nullptr);
    ~EngineImportConverter() override;

    // Makes this the converter of every import.
    static void registerFactory();

    int jobCount() const override { return int(m_jobs.size()); }
    QString outputPath(int job) const override;
    QString sourceName(int job) const override;
    void startJob(int job) override;
    void stopJob() override;
    void pauseJob() override;
    void continueJob() override;

    // The profile a job uses; null when the file could not be read.
    const PresetryItem* profile(int job) const;

private:
    struct Job
    {
        QString source;
        QString output;
        CIInput input;
        COOutput record;
        const PresetryItem* profile = nullptr;
    };

    QModelIndex profileIndexFor(const AVFileMediaInfo& info, IIPod* target) const;
    QString freeOutputName(const QString& source, const QString& extension) const;
    void onEngineStopped(bool error, bool canceled);

    std::unique_ptr<PresetryModel> m_profiles;
    std::vector<std::unique_ptr<Job>> m_jobs;
    QFFConverterWrapper* m_engine = nullptr;
    double m_jobLength = 0;
};
