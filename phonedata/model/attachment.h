#pragma once

#include <QObject>
#include <QString>

class AbstractPlaylist;
class AppleDevice;
class QWidget;

// Runs a slow device job on a worker thread while the controller's modal
// wait keeps the user from touching the device meanwhile.
class Attachment : public QObject
{
    Q_OBJECT

public:
    explicit Attachment(QObject* owner = nullptr);

    // Renames a device playlist or album on the device; true on success.
    bool renamePlaylist(AppleDevice* device, AbstractPlaylist* playlist, const QString& newName);

    // The window the wait is shown over; the controller keeps it up to date.
    static void setWaitParent(QWidget* parent);
};
