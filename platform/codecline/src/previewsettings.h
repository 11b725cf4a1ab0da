#pragma once

// What the player needs of a CIInput and of Init, copied in so that callers may
// change or free their record right after Init.

#include <QAudioDevice>
#include <QImage>
#include <QSize>
#include <QString>

#include "codeclinerecords.h"

struct PreviewPicture
{
    CIEffect effect;
    CICrop crop;
    int zoomMode = ZoomLetterbox;
    AVWaterMark watermark;
};

struct PreviewSettings
{
    QString sourceName;
    double start = 0;   // seconds from the start of the file
    double end = 0;     // 0 = to the end
    double offset = 0;  // positions are reported from here (a CUE track's start)
    int videoId = -1;
    int audioId = -1;
    bool hasVideo = true;
    QSize originalView;  // empty: no original frames
    QSize renderView;
    bool unpaced = false;
    QAudioDevice audioDevice;  // null: play without sound
    PreviewPicture picture;
};
