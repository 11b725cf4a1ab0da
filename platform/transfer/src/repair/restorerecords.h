#pragma once

#include <QString>

#include "restoreitem.h"

// Allocation of the found-file records and lists on the C heap, as their
// free functions expect.
namespace RestoreRecords {

RestoreItem* create();
// Replaces *field with a copy of text (null or empty: no value).
void setText(char** field, const char* text);
void setText(char** field, const QString& text);
QString text(const char* field);
void free(RestoreItem* item);
// Appends a node for item after *tail and moves *tail to it; *head is set for the first node.
void append(RestoreItemList** head, RestoreItemList** tail, RestoreItem* item);

}  // namespace RestoreRecords
