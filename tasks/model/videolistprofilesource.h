#pragma once

#include "tasks/model/scanprofilesource.h"

class FfVideoModel;
class FfVideoModelItem;

// The profile check of an import reads the items of a video list: each
// item's first checked output as the device is asked about it.
class VideoListProfileSource : public ScanProfileSource
{
public:
    explicit VideoListProfileSource(FfVideoModel* model);

    bool isItemValid(const QModelIndex& index) const override;
    QString itemName(const QModelIndex& index) const override;
    bool firstCheckedOutput(const QModelIndex& index, ProfileOutputSettings* settings) const override;

private:
    FfVideoModelItem* itemAt(const QModelIndex& index) const;

    FfVideoModel* m_model;
};
