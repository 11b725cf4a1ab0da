#pragma once

#include <QList>
#include <QString>

// A CUE sheet as the engine module reads it for QFFCUEInfoWrapper.
struct EngineCueSheet
{
    struct Track
    {
        QString path;  // empty for a refused track
        bool refused = false;
        double start = 0;
        double length = 0;
        QString title;
        QString performer;
    };

    QList<Track> tracks;  // none when the sheet could not be read
    QString title;
    QString performer;
    QString error;  // why there are no tracks; empty when the sheet was read
};
