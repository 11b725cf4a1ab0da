#pragma once

// The device-access layer: devices (folders holding an iPod file system) with
// their databases, lists and items, and the PC-file services.

#include "convertcheck.h"
#include "id3info.h"
#include "iipod.h"
#include "ipodcameraitem.h"
#include "ipodlistener.h"
#include "ipodmediaitem.h"
#include "ipodmedium.h"
#include "ipodphotoitem.h"
#include "ipodplaylist.h"
#include "mediafacts.h"
#include "records.h"
#include "restoreitem.h"
#include "supportlist.h"
#include "transferexport.h"
#include "transferversion.h"

extern "C" {

// Starts the layer (its thread runs from here on). `callbacks` holds the
// three support-data functions in order: cached data, fetch data, free; it
// may be null. The layer asks for cached data first and fetches only when
// there is none, when a device needs data it does not carry itself. The log folder is read from the environment variable
// "LOG_PATH_TRANSFER" (no log without it). Calling it again is harmless.
TRANSFER_EXPORT void Initialize_IPodBase(const SupportDataCallbacks* callbacks);
// The device layer; null before Initialize_IPodBase or after Uninitialize_IPodBase.
TRANSFER_EXPORT IPodMedium* GetIPodMedium();
// Stops the layer's thread and deletes every device object; no event or
// callback arrives after it returns.
TRANSFER_EXPORT void Uninitialize_IPodBase();

// The PC's media library folder (the setting "Preferences/iTunes Directory"
// of the application), UTF-8. Until it is set, the environment variable
// TRANSFER_MEDIA_LIBRARY is used.
TRANSFER_EXPORT void setMediaLibraryFolder(const char* utf8Folder);
// True when the media library folder exists or can be created, and is writable.
TRANSFER_EXPORT bool isiTunesExist();
}
