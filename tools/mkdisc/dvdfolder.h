#pragma once

// DVD-Video folders (VIDEO_TS with IFO, BUP and VOB files) authored by
// dvdauthor from MPEG-2 program streams that FFmpeg's libraries write.

#include <QList>
#include <QString>
#include <QStringList>

class DvdFolder
{
public:
    struct Title
    {
        int durationMs = 0;
        QList<double> chapterStarts;  // seconds; the first is 0
    };
    struct Layout
    {
        QList<Title> titles;
        QStringList audioLanguages;  // ISO 639-1 ("en"), one AC-3 track each
        bool subtitle = false;       // one subpicture stream in the first audio's language
        bool wide = true;
    };

    // Two titles with chapter marks (the second with a chapter shorter than
    // a second between two longer ones), a title shorter than a second, two
    // sound languages and a subtitle: small and quick to make.
    static Layout standard();

    // Makes `root`/VIDEO_TS; `root` must not hold one yet. False with the
    // reason and nothing left in `root` on a failure.
    static bool make(const QString& root, const Layout& layout, QString* error);
};
