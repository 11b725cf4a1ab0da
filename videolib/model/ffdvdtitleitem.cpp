/*
 * Extends a media row by one optional last child, the chapter container. The row methods agree
 * that it sits behind the base's rows, and check states travel both ways between it and the title.
 */
#include "ffdvdtitleitem.h"

#include "ffdvdchapteritemcontainer.h"

FfDVDTitleItem::FfDVDTitleItem(FfVideoModel* model, QObject* parent)
    : FfMediaItem(model, parent)
{
}

FfDVDTitleItem::~FfDVDTitleItem()
{
    delete m_chapters;
}

bool FfDVDTitleItem::loadFromInfo(const QString& prefix, const QString& source, const QModelIndex& profileIndex,
                                  const AVFileMediaInfo* info, QImage thumbnail, bool thumbnailValid)
{
    return loadTrackFromInfo(prefix, source, profileIndex, info, thumbnail, thumbnailValid);
}

FfDVDChapterItemContainer* FfDVDTitleItem::chapterContainer()
{
    if (!m_chapters) {
        // It gets the title's own QObject parent, so it is a sibling there; setParentItem makes
        // the title its parent in the tree.
        m_chapters = new FfDVDChapterItemContainer(model(), parent());
        m_chapters->setParentItem(this);
    }
    return m_chapters;
}

FfVideoModelItem::ItemType FfDVDTitleItem::itemType() const
{
    return Type_DVDTitle;
}

int FfDVDTitleItem::itemCount() const
{
    return FfMediaItem::itemCount() + (m_chapters ? 1 : 0);
}

FfVideoModelItem* FfDVDTitleItem::item(int row) const
{
    const int count = itemCount();
    if (row < 0 || row >= count)
        return nullptr;
    // If the base has one row, the count is 2: row 1 is the chapters and row 0 goes to the base.
    if (m_chapters && row == count - 1)
        return m_chapters;
    return FfMediaItem::item(row);
}

int FfDVDTitleItem::itemIndex(const FfVideoModelItem* child) const
{
    if (m_chapters && child == m_chapters)
        return itemCount() - 1;
    return FfMediaItem::itemIndex(child);
}

void FfDVDTitleItem::onItemCheckStateChanged(FfVideoModelItem* child, Qt::CheckState state)
{
    if (m_chapters && child == m_chapters)
        setCheckState(state);
}

void FfDVDTitleItem::setCheckState(Qt::CheckState state)
{
    // An unchanged state ends here, so one that comes back through onItemCheckStateChanged is not
    // passed on again.
    if (state == checkState())
        return;
    // A partial state stays on the title, as it does not say which chapters are meant.
    if (m_chapters && (state == Qt::Checked || state == Qt::Unchecked))
        m_chapters->setCheckState(state);
    FfMediaItem::setCheckState(state);
}

bool FfDVDTitleItem::checkOutputFileNameUsablity(FfVideoModelItem* asker, const QString& fileName) const
{
    if (!FfMediaItem::checkOutputFileNameUsablity(asker, fileName))
        return false;
    // A name must be free among the title's outputs and among its chapters.
    return !m_chapters || m_chapters->checkOutputFileNameUsablity(asker, fileName);
}
