/*
 * Turns the files chosen for an import into a linked list of tasks for the devices. The ending of
 * a file's name selects the node type, kind and media mask, and build() fills one node for each
 * pair of device and file. The strings in a node are heap copies, so they do not depend on the
 * arguments once the list is built.
 */
#include "core/library/importtasklistbuilder.h"

#include <QFileInfo>

#include <cstring>

#include "core/services/sharedhelpers.h"
#include "mediafacts.h"
#include "tasklist.h"
#include "zufileutils.h"

namespace {

struct SuffixClass
{
    QStringList suffixes;
    ImportTaskListBuilder::FileClass fileClass;
};

const QList<SuffixClass>& suffixClasses()
{
    // "m4v" has no dot on purpose: any name ending in those letters is video.
    static const QList<SuffixClass> classes {
        {{".mp3", ".wav", ".aiff", ".m4a"}, {TaskFileToDevice, TaskKindMusic, TaskMaskAudio}},
        {{".mp4", "m4v", ".mov"}, {TaskFileToDevice, TaskKindMovie, TaskMaskVideo}},
        {{".m4r"}, {TaskFileToDevice, TaskKindRingtone, TaskMaskRingtone}},
        {{".epub"}, {TaskFileToDevice, TaskKindBook, TaskMaskEpubBook}},
        {{".pdf"}, {TaskFileToDevice, TaskKindBook, TaskMaskPdfBook}},
        {{".jpg", ".png", ".bmp", ".gif", ".jpeg", ".tiff", ".ico", ".pcx", ".ras", ".tga", ".wbmp", ".xbm", ".xpm",
          ".artwork"},
         {TaskPictureToAlbum, TaskKindAlbumPicture, 0}},
    };
    return classes;
}

char* dupUtf8(const QString& text)
{
    // The UTF-8 bytes are a temporary that ends with this statement, so the node needs its own
    // copy, allocated with malloc.
    return strdup(text.toUtf8().constData());
}

}  // namespace

ImportTaskListBuilder::FileClass ImportTaskListBuilder::classify(const QString& file)
{
    // The first match wins: Clip.MOV matches .mov in the second entry and becomes a movie.
    for (const SuffixClass& entry : suffixClasses()) {
        for (const QString& suffix : entry.suffixes) {
            if (file.endsWith(suffix, Qt::CaseInsensitive))
                return entry.fileClass;
        }
    }
    return {TaskFileToDevice, 0, TaskMaskOther};
}

tasklist_st* ImportTaskListBuilder::build(const QStringList& files, const QList<IIPod*>& targets, qint64 playlistId,
                                          const QString& album, bool cacheMode)
{
    tasklist_st* head = nullptr;
    // Two devices and the files a and b give a, b for the first device, then a, b for the second.
    for (IIPod* target : targets) {
        if (!target)
            continue;
        for (const QString& file : files) {
            tasklist_st* node = appendTaskNode(&head);
            // Out of memory ends the build early; the nodes made so far still go to the caller,
            // who frees them.
            if (!node)
                return head;
            // Locations on another device keep their own form.
            const QString path = file.startsWith(QLatin1String("apple")) ? file : ZuFileUtils::makeOSLikePath(file);
            taskitem_st* item = node->item;
            const FileClass fileClass = classify(file);
            node->type = fileClass.nodeType;
            item->to_cache = cacheMode ? 1 : 0;
            item->device = target;
            item->status = TaskItemPending;
            item->name = dupWideString(path);
            item->file_size = fileSize(file.toUtf8().constData());
            item->media_mask = fileClass.mediaMask;
            item->kind = fileClass.kind;
            // Pictures are filed by album name, everything else by playlist id.
            if (fileClass.nodeType == TaskPictureToAlbum)
                item->album = dupUtf8(album);
            else
                item->playlist_id = playlistId;
            item->source = dupUtf8(path);
        }
    }
    return head;
}
