#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class IIPod;
class QFileInfo;
class QImage;
struct objlist_st;
struct tasklist_st;

// Free functions shared across the application: pictures, file names and
// paths, the task-list and object-chain nodes handed to the device layer,
// free space and capacity text. None keeps state of its
// own; the node functions may run on any thread.

// Folder chosen in the output-folder tool bar; the export commands read it.
extern QString toolbarOutputFolder;

// Root of the skin pictures (no trailing slash needed). Until set, the
// framework's product resource root; the device controller sets its own.
QString productResourceRoot();
void setProductResourceRoot(const QString& root);

// A new image the caller owns, or null. Without a buffer, the default
// picture of the media type; with one, width x height packed pixels
// (RGB32 for type 8, RGB888 for 1-7, 10, 11) laid into the image row by row.
QImage* artworkImage(int mediaType, const uchar* buffer, int width, int height);

// One of the device's text facts (name, type, version, serial number,
// format); empty when the device has none.
QString deviceText(IIPod* iPod, bool (IIPod::*fact)(wchar_t*, int));

// A single file-name component made from any text: the characters no file
// system takes become "_", and a name of nothing but dots (and blanks) never
// stands for the current or parent folder.
QString makeValidFileName(const QString& text);

// Appends "/" and the cleaned, trimmed part to path, or "/" and the fallback
// when the part comes out empty, or nothing; returns the extended path.
QString appendPathPart(QString& path, const QString& part, const QString& fallback);

// Appends a zeroed node with a zeroed, pending item; null (list unchanged)
// when memory runs out.
tasklist_st* appendTaskNode(tasklist_st** head);
// Frees every node, its item and the item's strings; never the objects the
// items point at. A null head does nothing. Returns 0.
int freeTaskList(tasklist_st* head);

// Appends a zeroed node to an object chain; null (chain unchanged) when
// memory runs out.
objlist_st* appendObjectNode(objlist_st** chain);
// Frees the nodes of a chain built here, never the objects. Returns null.
objlist_st* freeObjectList(objlist_st* chain);

// Bytes available to the user on the volume holding path (the nearest
// existing folder of it); 0 when it cannot be queried.
qint64 freeDiskSpace(const QString& path);
// True below the 50 MiB an export leaves free on its target.
bool belowSpaceReserve(qint64 bytes);

// Picture file name of a device, by its colour and model codes.
QString deviceIconFile(IIPod* device);

// Capacity in kilobytes as "n.nn GB", at least 0.01.
QString formatCapacityGB(double kilobytes);

// What the entries that send files to iTunes add for the user: iTunes does
// not run here, and the files go into the iTunes folder of the preferences.
QString iTunesAbsentNote();

// A malloc'ed wide copy (free with free()); null when memory runs out.
wchar_t* dupWideString(const QString& text);

// The path itself when free, else "<folder>/<base>_<n>.<suffix>" with the
// first n from 0 that names no file.
QString makeUniqueFilePath(const QString& path);

// Default output profile of a device; 0 without a device or a listed model.
int videoProfileForDevice(IIPod* device);

// Appends the files under folder in native form: the folder's files by name,
// then each sub folder's in name order. Hidden entries are skipped and no
// folder is entered twice (link loops). False when the folder does not exist.
bool scanFolderFiles(const QString& folder, QStringList& files);

// Deletes a file, or a folder with everything in it. Links are removed as
// links, never followed; the folder's parents are left alone.
void removeRecursively(const QFileInfo& entry);
