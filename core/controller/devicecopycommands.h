#pragma once

#include <QList>
#include <QModelIndexList>
#include <QStringList>

class AbstractDevice;
class AbstractPlaylist;
class AbstractTrack;
class AppleDevice;
class CurrentSelection;
class DeviceModel;

// Device-to-device copies: tracks of the current device (or My Cache) go to
// other connected devices without a stop on the PC; each command records in
// the controller's fileNameMap() the title every copy is to bear.
class DeviceCopyCommands
{
public:
    DeviceCopyCommands(DeviceModel& model, const CurrentSelection& selection);

    // One kind of the current device, or every kind it holds tracks in.
    void copyKind(qint32 kind);
    void copyAll();
    // The checked or selected rows of the current list, into devices the user picks.
    void copyRowsToChosenDevices(bool checked);
    void copyCheckedTo(const QList<AppleDevice*>& targets);
    QStringList collectTrackSources(AbstractPlaylist* playlist, const QModelIndexList& indexes);
    // The other connected devices; the user picks among more than one.
    QList<AbstractDevice*> chooseTargetDevices();

private:
    // Empties fileNameMap() and maps each track's location to its title; the
    // locations once each, in first-seen order.
    QStringList mapTrackSources(const QList<AbstractTrack*>& tracks);
    // False (after canNotInput()) at the first target that may not import.
    bool targetsMayImport(const QList<AbstractDevice*>& targets);
    void copyToDevices(QStringList& files, qint32 kind, QList<AbstractDevice*>& targets, bool checkTargets);

    DeviceModel& m_model;
    const CurrentSelection& m_selection;
};
