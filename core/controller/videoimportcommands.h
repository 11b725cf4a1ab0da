#pragma once

#include <QList>
#include <QModelIndex>

class AbstractDevice;
class AppleDevice;
class CurrentSelection;
class DeviceModel;
class FfVideoModel;
class ImportCommands;

// The controller's conversions of the checked items of the current video
// page: into My Cache (and on to iTunes), or on to devices in the same task
// dialog. The pages never convert; their short tool bars call these.
class VideoImportCommands
{
public:
    VideoImportCommands(DeviceModel& model, const CurrentSelection& selection, ImportCommands& imports);

    // The targets the user picks among the connected devices.
    void importCheckedToChosenDevices();
    // Every target must take imports; see DeviceModel::importFromVideoModelToDevices.
    void importToDevices(const QList<AppleDevice*>& devices, bool toiTunes, bool deviceOnly);
    void convertAndImport(const QList<AbstractDevice*>& targets, bool toiTunes, bool deviceOnly);
    void convertToCache(bool toiTunes);
    // The items the device plays once converted; empty when the user goes
    // back to change the profiles of the others.
    QList<QModelIndex> checkProfilesForDevice(const QList<QModelIndex>& items, AbstractDevice* device);

private:
    // The current page's list when it has checked outputs and every item can
    // be converted (the list says which cannot); else null.
    FfVideoModel* convertibleList();
    // The folder conversions write to, made when missing; empty (after
    // telling the user) when it cannot be made.
    QString outputFolder();
    bool refusesITunes();
    bool permitsImport(const QList<AbstractDevice*>& targets);

    DeviceModel& m_model;
    const CurrentSelection& m_selection;
    ImportCommands& m_imports;
};
