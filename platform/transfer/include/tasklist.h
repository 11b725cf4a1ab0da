#pragma once

// Task lists handed to the device layer's task engine: a singly linked chain
// of C records that the caller allocates with malloc (zeroed), hands to the
// engine and frees after the task has ended, strings included. While a task
// runs the engine writes only `progress` and `status` of the items.
//
// Both sides are built together, so the records use the platform's own
// widths; the fields keep their agreed order. Wide strings are wchar_t
// (NUL-terminated), narrow ones UTF-8; all are malloc'ed by the builder.

#include <stdint.h>
#include <wchar.h>

class IIPod;

extern "C" {

struct taskitem_st;
struct contact_node_st;
struct contact_list_st;
struct contact_record_st;
struct contact_value_node_st;
struct csv_field_map_st;

// One node of a task list. The first node's type is the type of the task.
struct tasklist_st
{
    int32_t type;       // TaskType
    taskitem_st* item;  // owned by the node; a built list has one on every node
    tasklist_st* next;  // null at the end
    int32_t param;      // 0; contact tasks keep a value of their own here (-1 unset)
};

// The per-file item. Every field a task type does not list stays 0.
struct taskitem_st
{
    double progress;            // the item's own progress, written by the engine
    int32_t status;             // TaskItemStatus; built as pending
    IIPod* device;              // device the item goes to or is deleted from
    wchar_t* name;              // text shown as current or failed file
    int32_t kind;               // TaskMediaKind (or the import's media kind)
    char* target;               // export: target file path on the PC, native form
    int32_t to_itunes;          // 1 when the files also go to iTunes
    void* media_object;         // device-side track, photo or camera item
    int64_t playlist_id;        // import: playlist the file is added to (0 none)
    int32_t media_mask;         // import: TaskMediaMask of the file
    char* album;                // import: photo album a picture goes to
    char* source;               // import: source path, native form
    int64_t file_size;          // import: size of the file in bytes
    int32_t to_cache;           // import: 1 for a My Cache import
    int64_t item_id;            // delete: id of the track or photo
    int64_t owner_playlist_id;  // playlist the item is deleted from or belongs to
    char* owner_album;          // delete: album a deleted photo belongs to
    wchar_t* cache_path;        // My Cache to iTunes: the file
    wchar_t* cache_target;      // My Cache to iTunes: target path given to the builder
    wchar_t* cache_title;       // My Cache to iTunes: track title
    int32_t cache_duration_ms;  // My Cache to iTunes: duration (low 32 bits)
    wchar_t* cache_name;        // My Cache to iTunes: track title again
    int32_t cache_media_class;  // My Cache to iTunes: TaskCacheMediaClass
    int64_t cache_file_size;    // My Cache to iTunes: size in bytes
    // Contact tasks. A contact of a list is the contact_node_st that the
    // contact list model keeps for its row (device list or backup list).
    int32_t contact_csv_format;             // contact export: TaskCsvFormat (0 for vCard)
    char* contact_export_path;              // contact export: target file (.vcf or .csv)
    contact_node_st* contact_entry;         // contact export: the contact
    int32_t contact_import_flag;            // contact import: 1
    char* contact_import_path;              // contact import: vCard or CSV file
    csv_field_map_st* contact_csv_map;      // contact import: CSV field map (null for vCard);
                                            // shared by the items, owned by the caller
    contact_node_st* contact_delete_entry;  // contact delete: the contact
    contact_list_st* contact_restore_list;  // contact restore: the backup's loaded contacts
    int32_t backup_csv_format;              // backup export: TaskCsvFormat
    char* backup_export_path;               // backup export: target file
    contact_record_st* backup_record;       // backup export: the contact's record
    contact_value_node_st* backup_values;   // backup export: the contact's values
    char* backup_text;                      // backup export: folder of the contacts backup
    int32_t replace_target;                 // export: 1 when an existing target file is to be
                                            // replaced (the caller's name-conflict rule); without
                                            // it an existing target fails the item
};

// What the engine hands to the task callback, on its own thread; read only.
struct callback_st
{
    int32_t event;         // TaskEvent
    taskitem_st* item;     // the current item; always set
    tasklist_st* list;     // head of the running list
    double total_percent;  // progress of the whole task
    void* user;            // the user pointer given to StartTask
};

// One failed item of a progress record.
struct failedfile_st
{
    wchar_t* name;     // the item's name; borrowed, never freed with the node
    int32_t ordinal;   // position among the failed items, from 1
    int32_t reserved;  // 0
    failedfile_st* next;
};

// Progress of a task as the callback reports it to the GUI thread. Allocated
// zeroed by the callback, freed with its failed chain by the receiver.
struct percent_st
{
    int32_t percent;              // total_percent truncated; 99 when that is 100 or more
    int32_t item_progress;        // the current item's progress truncated
    int32_t count;                // nodes in the list
    int32_t succeeded;            // items with TaskItemSucceeded
    int32_t failed;               // items with TaskItemFailed
    wchar_t* current;             // name of the last item with TaskItemRunning, or null; borrowed
    failedfile_st* failed_files;  // one node per failed item in list order; owned
    int32_t unknown;              // items with TaskItemUnknown: neither succeeded nor failed
};

// tasklist_st::type. A list holds one type throughout; 14 is not used.
enum TaskType : int32_t {
    TaskTrackToPC = 1,       // media track to the PC or iTunes
    TaskAlbumPhotoToPC = 2,  // photo of a device album to the PC
    TaskCameraShotToPC = 3,  // camera shot or voice memo to the PC
    TaskCameraRollToPC = 4,  // camera-roll photo to the PC
    TaskFileToDevice = 5,    // PC file to a device
    TaskPictureToAlbum = 6,  // PC picture to a device photo album
    TaskDeleteTrack = 7,
    TaskDeletePhoto = 8,
    TaskCacheToITunes = 9,  // My Cache file to iTunes
    TaskImportContacts = 10,
    TaskDeleteContacts = 11,
    TaskExportContacts = 12,
    TaskRestoreContacts = 13,
    TaskExportBackupContacts = 15
};

// taskitem_st::status. The engine owns other values; only these are tested.
enum TaskItemStatus : int32_t {
    TaskItemPending = 0,
    TaskItemSucceeded = 3,
    TaskItemFailed = 6,
    TaskItemRunning = 7,
    // Ended, but the device could not be read back after a write libgpod
    // reported as failed: whether the change reached it is unknown (the
    // engine's failureReason says why). The next open reads what it holds.
    TaskItemUnknown = 8
};

// callback_st::event. 3 and 4 end the task, 5 ends an item, 6 says the task
// could not run; every call also carries progress.
enum TaskEvent : int32_t {
    TaskEventProgress = 1,      // the current item moved on
    TaskEventItemStarted = 2,   // the current item is TaskItemRunning now
    TaskEventFinished = 3,      // every item was worked on
    TaskEventStopped = 4,       // ended by a stop after the current item
    TaskEventItemFinished = 5,  // the current item succeeded or failed
    TaskEventFailed = 6         // the list could not be run
};

// taskitem_st::kind of the copy-to-PC and My Cache items.
enum TaskMediaKind : int32_t {
    TaskKindMusic = 1,
    TaskKindMovie = 2,
    TaskKindPodcast = 3,
    TaskKindTVShow = 4,
    TaskKindBook = 5,
    TaskKindITunesU = 6,
    TaskKindRingtone = 7,
    TaskKindVoiceMemo = 8,
    TaskKindAlbumPicture = 9,
    TaskKindCameraVideo = 10,
    TaskKindCameraRollPicture = 11
};

// taskitem_st::media_mask of an imported file.
enum TaskMediaMask : int32_t {
    TaskMaskOther = 0,
    TaskMaskAudio = 0x1,
    TaskMaskVideo = 0x2,
    TaskMaskRingtone = 0x4000,
    TaskMaskEpubBook = 0x400000,
    TaskMaskPdfBook = 0x800000
};

// taskitem_st::cache_media_class.
enum TaskCacheMediaClass : int32_t {
    TaskCacheVideo = 2,
    TaskCacheOther = 4,
    TaskCacheRingtone = 6
};

// taskitem_st::contact_csv_format and backup_csv_format: the CSV flavour of
// an export. A vCard export carries 0 too; the target's suffix tells them apart.
enum TaskCsvFormat : int32_t {
    TaskCsvHotmail = 0,
    TaskCsvGoogle = 1,
    TaskCsvYahoo = 2,
    TaskCsvOutlook = 3
};
}
