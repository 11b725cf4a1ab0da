#pragma once

#include <QList>
#include <QStringList>

#include "core/controller/devicemodel.h"

class AbstractDevice;
class AppleDevice;
class CurrentSelection;
class QWidget;

// The controller's imports of PC files, folders and ringtones into devices:
// which files go to which devices, what the user is asked first, and the
// task session that converts and transfers them.
class ImportCommands
{
public:
    ImportCommands(DeviceModel& model, const CurrentSelection& selection);

    // The common entry of every import; see DeviceModel::onPrepareImport.
    void prepareImport(QStringList& files, qint32 kind, QList<AbstractDevice*>& targets, bool fromDevice);
    void importFilesToCurrentDevice(const QStringList& files, int kind);
    void runImport(DeviceModel::ImportRequest* request, const QList<AbstractDevice*>& targets, bool fromDevice,
                   bool toiTunes, bool removeConverted);
    bool confirmFilesNotInUse(QStringList& files);
    void confirmConversionList(QStringList& files, bool withNameMap);

    // Files the user picks for the current device: files or a folder's files
    // for the current list, files of every format, ringtones.
    void importPickedFiles();
    void importPickedFolder();
    void importPickedAllFormats();
    void importPickedRingtones();

    void setConvertedFilesToRemove(const QStringList& files);
    QStringList convertedFilesToRemove() const;

private:
    using Picker = QStringList (*)(QWidget* parent, int kind, int modelCode);
    void importPicked(Picker pick, bool allFormats);
    // The current device when it may take files for the current list; null
    // after telling the user why not.
    AppleDevice* importTarget();
    int currentListKind() const;
    // False (after telling the user) when a target has no room for the files.
    bool hasRoomForImport(const QStringList& files, const QList<AbstractDevice*>& targets, bool fromDevice);

    DeviceModel& m_model;
    const CurrentSelection& m_selection;
    QStringList m_convertedFilesToRemove;
    // Files of the folder being imported that the device does not take; the
    // next prepareImport reports them.
    QStringList m_pickedUnsupported;
    // What the scan left out, handed from prepareImport to the run.
    QStringList m_skippedUnreadable;
    QStringList m_skippedUnsupported;
};
