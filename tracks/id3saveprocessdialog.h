#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QMovie;

// Small modal wait dialog with an animated picture, shown while tags are
// written or while the device controller waits on a worker. The picture comes
// from the skin through the movieImage property.
class ID3SaveProcessDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString movieImage READ movieImage WRITE setMovieImage)

public:
    explicit ID3SaveProcessDialog(QWidget* parent = nullptr);
    ~ID3SaveProcessDialog() override;

    QString movieImage() const { return m_movieImage; }
    void setMovieImage(const QString& path);

    QMovie* movie() const { return m_movie; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QString m_movieImage;
    QFrame* m_frmgifshow = nullptr;
    QLabel* m_labelGif = nullptr;
    QMovie* m_movie = nullptr;
};
