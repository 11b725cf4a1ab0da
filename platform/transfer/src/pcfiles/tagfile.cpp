/*
 * Passes each TagFile call on to the table from TagModule::ops(), using a handle opened in the
 * constructor and closed in the destructor. The handle is opened only when the table is there, so
 * a non-null file also proves ops usable, and the methods test file alone.
 */
#include "pcfiles/tagfile.h"

#include "pcfiles/tagmodule.h"
#include "pcfiles/tagops.h"

// Without the module every file reads as one TagLib does not recognise.

TagFile::TagFile(const std::string& path)
    : ops(TagModule::ops())
    , file(ops ? ops->open(path.c_str()) : nullptr)
{
}

TagFile::~TagFile()
{
    if (file)
        ops->close(file);
}

bool TagFile::isValid() const
{
    return file && ops->isValid(file);
}

// Without a handle the values are reset, so the caller does not keep old contents.
void TagFile::read(TagValues* values) const
{
    if (file)
        ops->read(file, values);
    else
        *values = TagValues();
}

QByteArray TagFile::picture() const
{
    return file ? ops->picture(file) : QByteArray();
}

std::string TagFile::id3Version() const
{
    return file ? ops->id3Version(file) : std::string();
}

bool TagFile::apply(const TagValues& values, const TagChanges& changes)
{
    return file && ops->apply(file, values, changes);
}

bool TagFile::save()
{
    return file && ops->save(file);
}
