#pragma once

// Rows of a real video list for the editor's tests: generated media probed by
// the engine, each with an output of an AVI profile (plainaviprofile.h), and
// waits on the widgets.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QModelIndex>
#include <QString>

#include <functional>
#include <memory>

#include "clipwright.h"

#include "../plainaviprofile.h"
#include "../videolistfixture.h"

namespace editorfixture {

// The row of the file, appended to the list; an invalid index (with a
// warning) when the file does not load.
inline QModelIndex addRow(FfVideoModel& model, const QString& path, const QModelIndex& profile)
{
    FfVideoItem* item = videolistfixture::addFile(model, path, profile);
    return item ? model.itemIndex(item) : QModelIndex();
}

// The editor at the size the tests read its views at, shown; the caller
// waits until it is exposed.
inline std::unique_ptr<Clipwright> shownEditor()
{
    auto editor = std::make_unique<Clipwright>();
    editor->resize(760, 520);
    editor->show();
    return editor;
}

inline bool waitFor(const std::function<bool()>& done, int ms = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

template <class T> T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

}  // namespace editorfixture
