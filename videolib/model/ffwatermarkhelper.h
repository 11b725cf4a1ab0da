#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>

#include "clipwright.h"

// Watermark settings of one source. A text watermark is rendered into a
// temporary PNG that belongs to this helper alone: it is deleted with the
// helper, and copies get a file of their own (copyTempPicture).
struct CLIPWRIGHT_EXPORT FfWatermarkHelper
{
    FfWatermarkHelper();
    ~FfWatermarkHelper();
    FfWatermarkHelper(const FfWatermarkHelper&) = delete;
    FfWatermarkHelper& operator=(const FfWatermarkHelper&) = delete;

    // Creates the temporary picture file in the user's temporary folder once.
    void ensureTempPicture();
    void removeTempPicture();
    // Gives this helper a copy of the other's picture file.
    void copyTempPicture(const FfWatermarkHelper& other);

    bool enabled = false;
    bool textMode = true;
    QString text;
    QFont font;
    QColor colour;
    QString tempPicturePath;
    QString picturePath;
    QByteArray pictureBytes;  // UTF-8 of the picture path in use
    double ratioLeft = 0;
    double ratioTop = 0;
    double ratioWidth = 1;
    double ratioHeight = 1;
};
