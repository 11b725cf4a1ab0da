#pragma once

#include <QString>

class QWidget;
class TrackView;
class trackmetatableview;

// The main window of the application, in the full variant, with one device
// folder announced to the device layer: the real tree, track view, browser
// panes and check counts that a user sees.
class BenchWindow
{
public:
    BenchWindow(const QString& deviceFolder, const QString& settingsFile);
    ~BenchWindow();

    // Starts the device layer, and when the device arrives selects its All
    // list and lets the window paint what that marked; the time runs from the
    // arrival (taken on the layer's thread) until the track list has painted.
    bool open(int timeoutMs, double* readyMs, QString* error);

    // Runs what is queued, then paints the whole window.
    void paint();
    // Runs what is queued as the event loop does, the paint of what was
    // marked for repainting included; the whole window is painted on demand
    // only when the track list did not paint that way.
    void paintMarked();
    // Runs what is queued, the paint of what was marked for repainting
    // included, as the event loop does after a keystroke.
    void flushUpdates();

    QWidget* frame() const;
    TrackView* trackView() const;
    trackmetatableview* table() const;

private:
    QWidget* m_frame;
};
