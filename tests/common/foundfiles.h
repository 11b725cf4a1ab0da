#pragma once

#include <QtGlobal>

#include <cstdlib>
#include <cstring>

#include "restoreitem.h"

namespace foundfiles {

// A found-file list as the device layer hands it over: records and nodes on the C heap.
class FoundFiles
{
public:
    ~FoundFiles() { freeRestoreItemList(head); }

    RestoreItem* add(const char* title, qint64 size, bool inITunes, bool inDevice, qint64 duration = 1000)
    {
        auto* item = static_cast<RestoreItem*>(std::calloc(1, sizeof(RestoreItem)));
        item->title = strdup(title);
        item->path = strdup("/nowhere/file.m4a");
        item->size = size;
        item->duration = duration;
        item->inITunesDatabase = inITunes;
        item->inDeviceDatabase = inDevice;
        item->mediaType = 1;
        addEmptyNode()->item = item;
        return item;
    }

    // A node whose record the caller took out.
    RestoreItemList* addEmptyNode()
    {
        auto* node = static_cast<RestoreItemList*>(std::calloc(1, sizeof(RestoreItemList)));
        *tail = node;
        tail = &node->next;
        return node;
    }

    // Hands the list over; the caller frees it.
    RestoreItemList* take()
    {
        RestoreItemList* list = head;
        head = nullptr;
        tail = &head;
        return list;
    }

    RestoreItemList* head = nullptr;
    RestoreItemList** tail = &head;
};

}  // namespace foundfiles
