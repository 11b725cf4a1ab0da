#pragma once

#include <QList>
#include <QModelIndex>
#include <QPointer>

#include "core/library/importconverter.h"

class FfVideoConverter;
class FfVideoModel;

// The conversions of checked video-list items: one job per checked output of
// each queued item, in queue order, run by the dialog's conversion panel. The
// items must have been prepared (output names set) before.
class VideoItemConverter : public ImportConverter
{
    Q_OBJECT

public:
    // The model and the panel are borrowed and must outlive the converter.
    VideoItemConverter(FfVideoModel* model, const QList<QModelIndex>& queue, FfVideoConverter* panel,
                       QObject* parent = nullptr);
    ~VideoItemConverter() override;

    int jobCount() const override { return int(m_jobs.size()); }
    QString outputPath(int job) const override;
    QString sourceName(int job) const override;
    void startJob(int job) override;
    void stopJob() override;
    void pauseJob() override;
    void continueJob() override;

private:
    struct Job
    {
        QPersistentModelIndex index;
        int output = 0;
    };

    void onPanelProgress(int position);
    void onPanelStopped(bool error, bool canceled);

    FfVideoModel* m_model;
    QPointer<FfVideoConverter> m_panel;
    QList<Job> m_jobs;
    bool m_running = false;
};
