#include "tasks/model/videolistprofilesource.h"

#include "codeclinerecords.h"
#include "ffoutputfacts.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"

VideoListProfileSource::VideoListProfileSource(FfVideoModel* model)
    : m_model(model)
{
}

FfVideoModelItem* VideoListProfileSource::itemAt(const QModelIndex& index) const
{
    return m_model ? m_model->itemByModelIndex(index) : nullptr;
}

bool VideoListProfileSource::isItemValid(const QModelIndex& index) const
{
    FfVideoModelItem* item = itemAt(index);
    return item && m_model->isItemValid(item);
}

QString VideoListProfileSource::itemName(const QModelIndex& index) const
{
    FfVideoModelItem* item = itemAt(index);
    return item ? item->data(QString::fromLatin1(FfVideoModelItem::ffvideo_column_name), Qt::DisplayRole).toString()
                : QString();
}

bool VideoListProfileSource::firstCheckedOutput(const QModelIndex& index, ProfileOutputSettings* settings) const
{
    FfVideoModelItem* item = itemAt(index);
    COOutput* output = item ? item->output(0, true) : nullptr;
    FfOutputFacts facts;
    if (!output || !item->outputFacts(0, true, facts))
        return false;
    // Only the suffix of the name matters to the device; the full path is
    // known once the conversion is prepared.
    settings->fileName = QStringLiteral("output") + facts.extension;
    settings->audioOnly = output->audioOnly;
    settings->videoCodec = QByteArray(output->videoCodec);
    settings->width = output->width;
    settings->height = output->height;
    settings->videoParam = output->frameRate;
    settings->audioCodec = QByteArray(output->audioCodec);
    // The output holds the sample rate before the bit rate; the device's
    // check reads the bit rate first.
    settings->audioParam1 = output->audioValue2;
    settings->channels = output->audioChannels;
    settings->audioParam2 = output->audioValue1;
    return true;
}
