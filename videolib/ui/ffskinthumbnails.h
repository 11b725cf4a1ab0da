#pragma once

#include <QImage>
#include <QMutex>
#include <QString>

#include "clipwright.h"
#include "ffdefaultthumbnails.h"

// The default pictures of the skin ("<skin>/Clipwright/video.png" and so on)
// for the rows whose source has given no frame yet. Models read them on
// their loader threads too, so one instance lives for the whole process,
// every read is locked and only the GUI thread asks the resource manager for
// the skin folder. A picture that does not load is tried again at the next
// read; chapters have none.
class CLIPWRIGHT_EXPORT FfSkinThumbnails : public FfDefaultThumbnails
{
public:
    static FfSkinThumbnails* instance();

    // The path below the skin folder, empty for a kind without a picture.
    static QString skinFile(Kind kind);

    // Large and small share one file and one decoded picture.
    QImage defaultThumbnail(Kind kind, bool small) const override;

private:
    FfSkinThumbnails();

    mutable QMutex m_mutex;
    mutable QImage m_images[KindCount];
    mutable QString m_roots[KindCount];
    mutable QString m_skinRoot;
};
