#include "picturedecoder.h"

#include <QImageReader>

PictureDecoder::PictureDecoder(const QString& path)
    : m_thread([this, path] { m_picture = QImageReader(path).read(); })
{
}

PictureDecoder::~PictureDecoder()
{
    if (m_thread.joinable())
        m_thread.join();
}

QImage PictureDecoder::picture()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_picture;
}
