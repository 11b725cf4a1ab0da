#pragma once

#include <QByteArray>
#include <QString>

// Databases already shown to parse safely, by the digest of their files:
// those the record walk or the damage probe passed and those this program
// wrote itself. Kept in "proven-databases" in the application's cache
// folder, newest last, so that a device whose databases have not changed
// opens without a walk or a probe.
class ProvenDatabases
{
public:
    // Entries kept; older ones are dropped when a new one is recorded.
    static constexpr int capacity = 400;

    static QString recordPath();
    static bool contains(const QByteArray& digest);
    // Does nothing for an invalid (empty) digest.
    static void record(const QByteArray& digest);
};
