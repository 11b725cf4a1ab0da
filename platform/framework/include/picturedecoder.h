#pragma once

#include <QImage>
#include <QString>

#include <thread>

#include "frameworkexport.h"

// Decodes one picture file on a thread of its own from the moment it is made,
// for a picture the GUI thread needs a little later (the splash's, while the
// splash's window is made). QImage decoding is safe off the GUI thread; the
// picture is the one the file gives QPixmap. Joined when taken or destroyed.
class FRAMEWORK_EXPORT PictureDecoder
{
public:
    explicit PictureDecoder(const QString& path);
    ~PictureDecoder();

    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Waits for the decode; null when the file does not read as a picture.
    QImage picture();

private:
    QImage m_picture;
    std::thread m_thread;
};
