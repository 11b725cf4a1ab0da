#pragma once

// Where a DVD title lies in its title set: its chapters (parts of title),
// the cells each plays and their lengths, from the IFO tables. Every count
// and index taken from the tables is checked against what was read, so a
// damaged IFO gives no map rather than a read out of bounds.

#include <QList>
#include <QString>

#include <cstdint>

#include <dvdread/ifo_types.h>

class DvdTitleMap
{
public:
    struct Cell
    {
        uint32_t firstSector = 0;
        uint32_t lastSector = 0;
    };
    struct Chapter
    {
        double seconds = 0;
        QList<Cell> cells;
    };

    // Title `number` (of the disc, from 1) from the disc's VIDEO_TS.IFO;
    // false when the disc has no such title. `titleSet` and `titleInSet`
    // tell which VTS IFO holds it.
    static bool locate(const ifo_handle_t* vmg, int number, int* titleSet, int* titleInSet);
    // The titles of title set `titleSet`, by number.
    static QList<int> titlesOfSet(const ifo_handle_t* vmg, int titleSet);

    // The chapters of the `titleInSet`-th title (from 1) of an opened VTS IFO.
    bool read(const ifo_handle_t* vts, int titleInSet, QString* reason);

    const QList<Chapter>& chapters() const { return m_chapters; }
    // The playback time the title's program chains give, seconds.
    double seconds() const { return m_seconds; }
    // The cells of chapter `chapter` (from 1), or of the whole title for 0.
    QList<Cell> cells(int chapter) const;

    // Seconds of a BCD playback time; 0 for a malformed one.
    static double seconds(uint8_t hour, uint8_t minute, uint8_t second, uint8_t frames);

private:
    QList<Chapter> m_chapters;
    double m_seconds = 0;
};
