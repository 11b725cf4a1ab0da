#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

#include <thread>

#include "frameworkexport.h"

// Decodes one picture file on a thread of its own from the moment it is made,
// for a picture the GUI thread needs a little later (the splash's, while the
// splash's window is made). QImage decoding is safe off the GUI thread; the
// picture is the one the file gives QPixmap, already in the layout a pixmap of
// the screen keeps. Joined when taken or destroyed.
class FRAMEWORK_EXPORT PictureDecoder
{
public:
    explicit PictureDecoder(const QString& path);
    ~PictureDecoder();

    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Waits for the decode; null when the file does not read as a picture.
    QImage picture();

    // Waits for the decode and leaves the picture in QPixmap's own cache under
    // the file, where a QPixmap of the same file made later on the GUI thread
    // (a style sheet's picture) finds it instead of decoding the file again.
    // GUI thread only; null when the file does not read as a picture.
    QPixmap keepAsPixmapOfFile();

private:
    const QString m_path;
    QImage m_picture;
    std::thread m_thread;
};
