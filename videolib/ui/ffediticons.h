#pragma once

#include <QColor>
#include <QIcon>

#include "clipwrightexport.h"

class QStyle;

// The pictures of the editor's buttons that the player has no use for: the
// section play and trim marks, the text font, the text colour (a swatch of
// the colour chosen) and the picture file. The others come from the player's.
class CLIPWRIGHT_EXPORT FfEditIcons
{
public:
    enum Icon {
        PlaySection,
        TrimStart,
        TrimEnd,
        TextFont,
        PictureFile
    };

    static QIcon icon(const QStyle* style, Icon which);
    static QIcon colourSwatch(const QColor& colour);

private:
    FfEditIcons() = delete;
};
