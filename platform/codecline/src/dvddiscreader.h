#pragma once

// The engine's DVD reader: libdvdread for the IFO tables, libdvdnav for the
// navigator's view of the titles.

#include <atomic>

#include <dvdread/ifo_types.h>

#include "enginedvdreader.h"

struct dvd_reader_s;
struct dvdnav_s;

class DvdDiscReader : public EngineDvdReader
{
public:
    DvdDiscReader(const std::atomic<bool>* canceled, MenuProgress progress, void* context);
    ~DvdDiscReader() override;

    bool open(const QString& root, QString* reason) override;
    bool readTitleSet(int number, int mode, EngineDvdTitleSet* set, QString* reason) override;

private:
    void close();
    bool canceled(QString* reason) const;
    void readStreams(const ifo_handle_t* vts, int titleInSet, EngineDvdTitle* title) const;
    // The navigator's chapter lengths of title `number`; false when it has none.
    bool navigatorTimes(int number, EngineDvdTitle* title);

    const std::atomic<bool>* m_canceled;
    MenuProgress m_progress;
    void* m_context;
    dvd_reader_s* m_dvd = nullptr;
    ifo_handle_t* m_vmg = nullptr;
    dvdnav_s* m_nav = nullptr;
    bool m_navTried = false;
    QString m_root;
};
