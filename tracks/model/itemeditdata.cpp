/*
 * Allocates photo records without throwing and frees them along with the thumbnail they own.
 */
#include "tracks/model/itemeditdata.h"

#include <QImage>

#include <new>

ItemEditData* newItemEditData()
{
    return new (std::nothrow) ItemEditData;
}

void freeItemEditData(ItemEditData* record)
{
    if (!record)
        return;
    delete record->thumbnail;
    delete record;
}
