#pragma once

#include <QIcon>

class QStyle;

// The pictures of the preview player's buttons: the style's media icons, and
// the skin's for the snapshot buttons, which no style has.
class FfPlayerIcons
{
public:
    enum Icon {
        Play,
        Pause,
        StepFrame,
        Stop,
        SpeakerOn,
        SpeakerOff,
        SnapFolder,
        Snap,
        Thumbnail,
        Restore,
        Previous,
        Next
    };

    static QIcon icon(const QStyle* style, Icon which);

private:
    FfPlayerIcons() = delete;
};
