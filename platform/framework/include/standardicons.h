#pragma once

#include <QIcon>
#include <QStyle>

#include "frameworkexport.h"

// The style's own icons, made once per style and shared: Qt decodes every size
// of a standard icon's pictures each time one is asked for, and the same few
// icons sit on several tool bars. An icon is kept for the style that made it
// and the icon theme it was looked up in; a new style or theme asks again.
// GUI thread only.
class FRAMEWORK_EXPORT StandardIcons
{
public:
    static QIcon icon(const QStyle* style, QStyle::StandardPixmap which);
};
