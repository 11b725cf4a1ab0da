/*
 * Creates, fills, links and releases found-file records with the C allocator, so that strdup,
 * calloc and free match throughout.
 */
#include "repair/restorerecords.h"

#include <cstdlib>
#include <cstring>

namespace RestoreRecords {

RestoreItem* create()
{
    // Zeroed memory makes each text field null, which setText and free rely on.
    return static_cast<RestoreItem*>(std::calloc(1, sizeof(RestoreItem)));
}

void setText(char** field, const char* text)
{
    // The old value goes first, so text must not point into *field.
    std::free(*field);
    *field = text && *text ? strdup(text) : nullptr;
}

void setText(char** field, const QString& text)
{
    setText(field, text.isEmpty() ? nullptr : text.toUtf8().constData());
}

QString text(const char* field)
{
    return field ? QString::fromUtf8(field) : QString();
}

void free(RestoreItem* item)
{
    if (!item)
        return;
    // A text field added to RestoreItem has to be listed here too, or it leaks.
    for (char** field : {&item->path, &item->title, &item->artist, &item->album, &item->genre, &item->composer,
                         &item->albumArtist, &item->comments, &item->grouping, &item->ipodPath})
        std::free(*field);
    std::free(item);
}

void append(RestoreItemList** head, RestoreItemList** tail, RestoreItem* item)
{
    auto* node = static_cast<RestoreItemList*>(std::calloc(1, sizeof(RestoreItemList)));
    node->item = item;
    if (*tail)
        (*tail)->next = node;
    else
        *head = node;
    *tail = node;
}

}  // namespace RestoreRecords
