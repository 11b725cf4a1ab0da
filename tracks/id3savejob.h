#pragma once

#include <QCoreApplication>
#include <QString>

#include "tracks/id3fieldvalues.h"
#include "tracks/id3tagaccess.h"

class IIPod;

// The save of one track, run on the save worker: the values go through the
// media item (and one database write of the device) or the file's tag
// handle. A track whose write fails gets its old values back, so a later
// write (of the database, or of the handle when it is released) cannot carry
// edits the user was told failed.
class ID3SaveJob
{
    Q_DECLARE_TR_FUNCTIONS(ID3SaveJob)

public:
    ID3SaveJob() = default;
    ID3SaveJob(const ID3TagAccess& target, IIPod* device, const ID3FieldValues& values);

    // True when everything was written; otherwise error() says why.
    bool run();
    const QString& error() const { return m_error; }
    bool wroteDatabase() const { return m_wroteDatabase; }

private:
    struct Snapshot
    {
        QString texts[int(ID3Text::Count)];
        int numbers[int(ID3Number::Count)] = {};
    };

    bool writeFields(const ID3FieldValues& values);
    bool writeText(ID3Text field, const QString& value);
    bool writeArtwork();
    bool commitDevice();
    Snapshot read() const;
    void restore(const Snapshot& old);
    bool fail(const QString& reason);

    ID3TagAccess m_target;
    IIPod* m_device = nullptr;
    ID3FieldValues m_values;
    QString m_error;
    bool m_wroteDatabase = false;
};
