#pragma once

#include <QDialog>
#include <QImage>
#include <QModelIndex>

class PhotoTrackModel;
class SmsChartModel;
class QBuffer;
class QByteArray;
class QFrame;
class QLabel;
class QMovie;
class QStackedWidget;
class QToolButton;
class QWidget;

// "Photo Viewer": one device photo fitted to the window (never enlarged),
// turned in 90 degree steps, stepping through the photo list with
// wrap-around. Animated pictures play through a movie on their own page.
class ZuPhotoPreviewDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ZuPhotoPreviewDlg(QWidget* parent = nullptr);
    ~ZuPhotoPreviewDlg() override;

    void showPhotoImage(const QModelIndex& index);
    // A picture row of the SMS chat; the steps then go through the conversation's pictures.
    void showSmsImage(const QModelIndex& index);
    // Plays an animation at its own size; no data removes the movie from the label.
    void playGif(const char* data, int length);

    // Room for a photo: most of the screen, never less than the form's own size.
    QSize sizeHint() const override;

public slots:
    void onRotateCWImage();
    void onRotateCCWImage();
    void onPreviousImage();
    void onNextImage();
    void onPreviousSmsImage();
    void onNextSmsImage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Form
    {
        QFrame* framePhotoView = nullptr;
        QStackedWidget* stackedWidget = nullptr;
        QWidget* pgPictureView = nullptr;
        QFrame* framePhotoViewReal = nullptr;
        QWidget* pgGifView = nullptr;
        QLabel* lblGif = nullptr;
        QFrame* bottomBar = nullptr;
        QToolButton* btnPreviousPhoto = nullptr;
        QToolButton* btnNextPhoto = nullptr;
        QToolButton* btnRotateCCW = nullptr;
        QToolButton* btnRotateCW = nullptr;
    };

    void setupForm();
    void retranslateForm();
    QSize box() const;
    // Fits the size into the current box, never above the size itself.
    void fitShownSize(int width, int height);
    void showBasePicture(const QImage& picture, int rotation);
    void rotateTo(int rotation);
    void stepPhoto(int step);
    void stepSmsImage(int step);
    void releaseMovie();

    Form* m_form;
    QImage m_baseImage;
    int m_baseWidth = 0;
    int m_baseHeight = 0;
    int m_shownWidth = 0;
    int m_shownHeight = 0;
    QImage m_shownImage;
    int m_rotation = 0;
    QModelIndex m_currentIndex;
    PhotoTrackModel* m_photoModel = nullptr;
    SmsChartModel* m_chartModel = nullptr;
    int m_mode = 0;  // 0 photos, 1 SMS attachments
    QMovie* m_movie = nullptr;
    QBuffer* m_buffer = nullptr;
    QByteArray* m_bytes = nullptr;
};
