/*
 * Paints a video frame or a still picture centred in the widget, with a padding brush filling the
 * rest. Setters and incoming frames only store their value and call update(), so the drawing
 * itself happens in paintEvent, and several frames arriving between two paints show just the last.
 * A still that is switched on and has loaded wins over the frame. The frame's shape comes from the
 * chosen aspect, else from the announced input size, else from the frame itself.
 */
#include "zuvideoviewer.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// The largest rectangle of the shape that fits in the box, centred.
QRect fitted(const QSize& shape, const QRect& box)
{
    if (shape.isEmpty() || box.isEmpty())
        return box;
    // A 16x9 shape in a 400x400 box becomes 400x225, placed 87 pixels down.
    const QSize size = shape.scaled(box.size(), Qt::KeepAspectRatio);
    return QRect(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2, size.width(),
                 size.height());
}

}  // namespace

ZuVideoViewer::ZuVideoViewer(QWidget* parent)
    : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent has to fill the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ZuVideoViewer::~ZuVideoViewer() = default;

void ZuVideoViewer::setAspectRatio(int aspect)
{
    m_aspect = (aspect == Aspect4x3 || aspect == Aspect16x9) ? aspect : AspectSource;
    update();
}

int ZuVideoViewer::aspectRatio() const
{
    return m_aspect;
}

QSize ZuVideoViewer::calcVideoHint(const QSize& video, int aspectWidth, int aspectHeight) const
{
    if (video.isEmpty())
        return QSize();
    double width = video.width();
    double height = video.height();
    // Finds the largest area of the wanted aspect inside the video: 640x360 at 4:3 starts with e =
    // 160, but 3 * 160 = 480 is too high, so e becomes 120 and the area 480x360.
    if (aspectWidth > 0 && aspectHeight > 0) {
        double e = width / aspectWidth;
        if (aspectHeight * e > height)
            e = height / aspectHeight;
        width = aspectWidth * e;
        height = aspectHeight * e;
    }
    QSize box = size();
    if (box.isEmpty())
        box = minimumSize().isEmpty() ? QSize(320, 240) : minimumSize();
    double f = box.width() / width;
    if (height * f > box.height())
        f = box.height() / height;
    // Integer division rounds the width down to a multiple of 4 and the height to an even number,
    // so 322x181 becomes 320x180.
    const int fitWidth = int(width * f) / 4 * 4;
    const int fitHeight = int(height * f) / 2 * 2;
    return QSize(qMax(4, fitWidth), qMax(2, fitHeight));
}

void ZuVideoViewer::setInputVideo(const QSize& size)
{
    m_input = size;
    update();
}

QSize ZuVideoViewer::inputVideo() const
{
    return m_input;
}

void ZuVideoViewer::ClearVideo()
{
    // m_input stays, so the next frame is still laid out in the announced shape.
    m_frame = QImage();
    update();
}

QImage ZuVideoViewer::currentVideo() const
{
    return m_frame;
}

void ZuVideoViewer::setShowStaticPicture(bool show)
{
    m_showStill = show;
    update();
}

void ZuVideoViewer::setShowStaticPicture(bool show, const QImage& picture)
{
    m_still = picture;
    setShowStaticPicture(show);
}

void ZuVideoViewer::setShowStaticPicture(bool show, const QString& picturePath)
{
    // A file that fails to load gives a null image, and paintEvent then goes on drawing the video.
    setShowStaticPicture(show, QImage(picturePath));
}

bool ZuVideoViewer::isShowStaticPicture() const
{
    return m_showStill;
}

void ZuVideoViewer::setPaddingBrush(const QString& picturePath)
{
    const QImage picture(picturePath);
    m_padding = picture.isNull() ? QBrush(Qt::black) : QBrush(picture);
    update();
}

void ZuVideoViewer::onUpdateVideo(const QImage& image)
{
    m_frame = image;
    update();
}

QSize ZuVideoViewer::displayShape() const
{
    switch (m_aspect) {
    case Aspect4x3:
        return QSize(4, 3);
    case Aspect16x9:
        return QSize(16, 9);
    default:
        return m_input.isEmpty() ? m_frame.size() : m_input;
    }
}

QRect ZuVideoViewer::videoRect() const
{
    return fitted(displayShape(), contentsRect());
}

void ZuVideoViewer::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_padding);
    if (m_showStill && !m_still.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fitted(m_still.size(), contentsRect()), m_still);
    } else if (!m_frame.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(videoRect(), m_frame);
    }
}
