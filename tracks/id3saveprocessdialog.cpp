/*
 * Builds a small dialog around one label that plays an animated picture. The constructor only lays
 * out the empty label; the animation starts when setMovieImage() is called, and each further call
 * replaces the movie. The title is set in retranslateUi(), which runs at construction and again on
 * a language change.
 */
#include "tracks/id3saveprocessdialog.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

ID3SaveProcessDialog::ID3SaveProcessDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ID3SaveProcessDialog"));
    resize(235, 50);
    auto* horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_frmgifshow = new QFrame(this);
    m_frmgifshow->setObjectName(QStringLiteral("frmgifshow"));
    auto* verticalLayout = new QVBoxLayout(m_frmgifshow);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_labelGif = new QLabel(m_frmgifshow);
    m_labelGif->setObjectName(QStringLiteral("labelGif"));
    m_labelGif->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(m_labelGif);
    horizontalLayout->addWidget(m_frmgifshow);
    retranslateUi();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

ID3SaveProcessDialog::~ID3SaveProcessDialog()
{
    // The movie is created without a parent and QLabel does not own the movie it shows, so it has
    // to be deleted here.
    delete m_movie;
}

void ID3SaveProcessDialog::setMovieImage(const QString& path)
{
    m_movieImage = path;
    if (m_movie) {
        // The old movie is stopped and taken off the label before it is deleted, so the label does
        // not keep showing an object that is gone.
        m_movie->stop();
        m_labelGif->setMovie(nullptr);
        delete m_movie;
        m_movie = nullptr;
    }
    m_movie = new QMovie(path);
    m_labelGif->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_labelGif->setScaledContents(true);
    m_labelGif->setGeometry(rect());
    // An unreadable picture leaves the label empty; the dialog works without it.
    const QSize frameSize = QImageReader(path).size();
    // An invalid size is not passed on, so the movie then keeps its own default scaling.
    if (frameSize.isValid())
        m_movie->setScaledSize(frameSize);
    m_labelGif->setMovie(m_movie);
    m_movie->start();
}

void ID3SaveProcessDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void ID3SaveProcessDialog::retranslateUi()
{
    setWindowTitle(tr("Saving..."));
}
