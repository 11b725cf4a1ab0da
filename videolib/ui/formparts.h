#pragma once

#include <QBoxLayout>
#include <QLatin1String>
#include <QObject>

// Pieces of the dialogs' forms built in code. Object names are what the skin's
// style sheet and callers find the widgets by.

template <class T> T* named(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// A box layout without spacing or margins: the frame that holds a dialog's
// content and button frames, or a button row flush with its frame.
template <class Layout> Layout* tightLayout(QWidget* parent, const char* name, int spacing = 0)
{
    auto* layout = named(new Layout(parent), name);
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}
