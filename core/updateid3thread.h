#pragma once

#include <QThread>

class IThreadRunnabl;

// Runs one job off the GUI thread; result holds what the job reported.
class UpdateID3Thread : public QThread
{
public:
    explicit UpdateID3Thread(IThreadRunnabl* job, QObject* parent = nullptr);

    bool result;
    IThreadRunnabl* job;  // not owned

protected:
    void run() override;
};
