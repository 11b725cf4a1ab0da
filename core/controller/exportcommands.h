#pragma once

#include <QList>
#include <QModelIndexList>
#include <QString>
#include <QStringList>

class AbstractPlaylist;
class AbstractTrack;
class CurrentSelection;
class DeviceModel;
class HeldList;
class HeldTracks;
struct tasklist_st;

// The controller's exports of device tracks to the PC and to iTunes: which
// tracks go, to which folder, under which names, and the task that copies them.
// The tracks and the list are held by id across the questions on the way
// (iTunes, the folder, names taken), and the copy nodes are made from the
// objects found again after the last one.
class ExportCommands
{
public:
    ExportCommands(DeviceModel& model, const CurrentSelection& selection);

    // The checked or selected rows of the current list.
    void exportRows(bool checked, bool toiTunes);
    // One kind of the current device; to the PC it ignores the to-iTunes box.
    void exportKindToPC(int kind);
    void exportKindToITunes(int kind);
    // Every exportable kind of the current device.
    void exportAll(bool toiTunes);

    // False (after telling the user) when iTunes is not installed.
    bool requireITunes();
    // True while iTunes still runs (the user declined to close it).
    bool iTunesStillRunning();
    // The folder an export goes to: the iTunes folder, or one the user picks
    // (a playlist's export gets a subfolder of its name); empty when cancelled.
    QString chooseExportFolder(AbstractPlaylist* playlist, bool toiTunes);
    // The new My Cache files to iTunes; null when there are none or the user cancelled.
    tasklist_st* buildCacheToiTunesTaskList();

private:
    QString chooseExportFolder(const HeldList& playlist, bool toiTunes);
    bool exportTracks(const HeldList& playlist, const HeldTracks& tracks, bool toiTunes);
    bool runExportTaskList(const HeldTracks& tracks, const QString& folder, bool toiTunes);
    void showITunesResult(const tasklist_st* list, int leftOut, const QString& folder);
    // The nodes of the tracks still there, under their settled names; the
    // titles of those that are gone or cannot go this way join leftOut.
    // False when the user ended the export or the folder has no room.
    bool buildExportTaskList(const HeldTracks& tracks, tasklist_st** head, QStringList* leftOut, const QString& folder,
                             bool toiTunes);
    void appendCacheTracksToiTunes(const QList<AbstractTrack*>& tracks, tasklist_st** head);

    DeviceModel& m_model;
    const CurrentSelection& m_selection;
    // Set while one kind is exported to the PC: the export then ignores the
    // to-iTunes box, and a photo kind makes the export create its folders.
    bool m_byKindExport = false;
    int m_byKindExportKind = 0;
};
