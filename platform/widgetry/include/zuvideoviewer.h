#pragma once

#include <QBrush>
#include <QImage>
#include <QWidget>

#include "widgetryexport.h"

// Shows the latest video frame scaled into the widget at the display aspect,
// with bars of the padding brush (black unless a picture is given) around it.
// A still picture can stand in for the video (before playback, for audio).
class WIDGETRY_EXPORT ZuVideoViewer : public QWidget
{
    Q_OBJECT

public:
    // The display shape of the picture: the input video's own, 4:3 or 16:9.
    enum AspectRatio {
        AspectSource = 0,
        Aspect4x3 = 1,
        Aspect16x9 = 2
    };

    explicit ZuVideoViewer(QWidget* parent = nullptr);
    ~ZuVideoViewer() override;

    void setAspectRatio(int aspect);
    int aspectRatio() const;

    // The size to render a video into for this view: the video reshaped to
    // the display aspect (when both terms are above 0), fitted into the
    // widget, width a multiple of 4 and height a multiple of 2.
    QSize calcVideoHint(const QSize& video, int aspectWidth, int aspectHeight) const;

    // The size of the frames that will arrive; its shape is the display
    // aspect when the viewer keeps the source's.
    void setInputVideo(const QSize& size);
    QSize inputVideo() const;

    void ClearVideo();
    QImage currentVideo() const;

    void setShowStaticPicture(bool show);
    void setShowStaticPicture(bool show, const QImage& picture);
    void setShowStaticPicture(bool show, const QString& picturePath);
    bool isShowStaticPicture() const;

    // A picture tiled into the bars beside the video.
    void setPaddingBrush(const QString& picturePath);

    // Where the video is drawn inside the widget.
    QRect videoRect() const;

public slots:
    void onUpdateVideo(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize displayShape() const;

    int m_aspect = AspectSource;
    QSize m_input;
    QImage m_frame;
    QImage m_still;
    bool m_showStill = false;
    QBrush m_padding = QBrush(Qt::black);
};
