#pragma once

#include "frameworkexport.h"

class QWidget;

// Shows or hides a widget as setVisible() does, without showing one that will
// appear with its window anyway: showing a widget before its window works out
// its style at once, and again when the window is put together or moved into
// its frame.
class FRAMEWORK_EXPORT ZuShowWithWindow
{
public:
    static void setShown(QWidget* widget, bool shown);
};
