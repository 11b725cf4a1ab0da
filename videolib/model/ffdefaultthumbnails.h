#pragma once

#include <QImage>

// The style pictures that stand for a source until a frame of it is known.
// The list view supplies them; a model without a source of them answers null
// images.
class FfDefaultThumbnails
{
public:
    enum Kind {
        Video,
        Audio,
        Merge,
        DVD,
        BD,
        Cue,
        Chapter
    };
    static constexpr int KindCount = Chapter + 1;

    virtual ~FfDefaultThumbnails() = default;
    virtual QImage defaultThumbnail(Kind kind, bool small) const = 0;
};
