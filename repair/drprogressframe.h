#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QMovie;
class QVBoxLayout;

// What the repair wizard's scan and rebuild pages share: the animated picture,
// the progress line and the animated bar, whose files the skin sets.
class DRProgressFrame : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString scanImage READ scanImage WRITE setScanImage)
    Q_PROPERTY(QString progressImage READ progressImage WRITE setProgressImage)

public:
    ~DRProgressFrame() override;

    QString scanImage() const { return m_scanImage; }
    void setScanImage(const QString& path);
    QString progressImage() const { return m_progressImage; }
    void setProgressImage(const QString& path);

protected:
    explicit DRProgressFrame(QWidget* parent);

    // The picture beside the progress line, in a frame of its own: added to layout.
    void addProgressRow(QWidget* parent, QVBoxLayout* layout, const char* const names[5]);
    // The bar along the bottom, at least minimumWidth wide.
    void addProgressBar(QVBoxLayout* layout, int minimumWidth);
    // Sizes the picture and the bar for the screen's zoom; after the form is built.
    void applyZoom();
    void startMovies();
    void clearTexts();
    void showProgress(const QString& text);

private:
    QString m_scanImage;
    QString m_progressImage;
    QMovie* m_scanMovie = nullptr;
    QMovie* m_progressMovie = nullptr;
    QLabel* m_labelPicture = nullptr;
    QLabel* m_labelProgress = nullptr;
    QLabel* m_labelProgressBar = nullptr;
};
