#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class IIPod;
struct tasklist_st;

// Builds the to-device task list of an import: one node per file and target,
// the files of the first target first. Files are classed by their suffix.
class ImportTaskListBuilder
{
public:
    struct FileClass
    {
        int nodeType;
        int kind;
        int mediaMask;
    };

    // The class of a file name (the end of the name, any case).
    static FileClass classify(const QString& file);

    // The head of the new list, or null when no node was made (no target,
    // no file, or no memory). The caller frees it with freeTaskList.
    static tasklist_st* build(const QStringList& files, const QList<IIPod*>& targets, qint64 playlistId,
                              const QString& album, bool cacheMode);
};
