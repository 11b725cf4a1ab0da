/*
 * Builds two labels that play animations and a text line beside one of them, for pages that derive
 * from this frame. A page calls addProgressRow and addProgressBar while it builds its form, and
 * these create the labels. The other protected methods and both image setters use the labels
 * unchecked, so they must come later. The movies exist from construction on, and the setters hand
 * them their files.
 */
#include "repair/drprogressframe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

#include "zuresourcemgr.h"

#include "repair/labelmovie.h"
#include "repair/repairformparts.h"

using repairform::bare;
using repairform::horizontalGap;
using repairform::named;
using repairform::verticalGap;

// The movies get no parent, so the destructor has to delete them.
DRProgressFrame::DRProgressFrame(QWidget* parent)
    : QFrame(parent)
    , m_scanMovie(new QMovie)
    , m_progressMovie(new QMovie)
{
}

DRProgressFrame::~DRProgressFrame()
{
    // The labels are child widgets and outlive this destructor body, so each lets go of its movie
    // before that is deleted. A label is null if the page never built it.
    if (m_labelPicture)
        m_labelPicture->setMovie(nullptr);
    if (m_labelProgressBar)
        m_labelProgressBar->setMovie(nullptr);
    delete m_scanMovie;
    delete m_progressMovie;
}

// The first four names become object names. The fifth is only a switch: any non-null pointer turns
// on word wrap, and its text is not used.
void DRProgressFrame::addProgressRow(QWidget* parent, QVBoxLayout* layout, const char* const names[5])
{
    auto* middle = named(parent, names[0]);
    auto* middleRow = bare(new QHBoxLayout(middle), names[1]);
    auto* left = named(middle, names[2]);
    auto* leftRow = bare(new QHBoxLayout(left), "horizontalLayout_2");
    leftRow->addItem(horizontalGap());
    m_labelPicture = named<QLabel>(left, "labelPicture");
    m_labelPicture->setMinimumSize(119, 120);
    leftRow->addWidget(m_labelPicture);
    auto* right = named(middle, names[3]);
    auto* rightRow = bare(new QHBoxLayout(right), "horizontalLayout_3");
    m_labelProgress = named<QLabel>(right, "labelProgress");
    if (names[4]) {
        m_labelProgress->setWordWrap(true);
        m_labelProgress->setMinimumWidth(200);
    }
    rightRow->addWidget(m_labelProgress);
    rightRow->addItem(horizontalGap());
    // Equal stretch gives both halves the same width, while the outer gaps push picture and text
    // towards the middle.
    middleRow->addWidget(left, 1);
    middleRow->addWidget(right, 1);
    layout->addWidget(middle);
}

void DRProgressFrame::addProgressBar(QVBoxLayout* layout, int minimumWidth)
{
    auto* bottom = named(this, "bottomToolBar");
    auto* bottomLayout = bare(new QVBoxLayout(bottom), "verticalLayout_3");
    bottomLayout->addItem(verticalGap());
    m_labelProgressBar = named<QLabel>(bottom, "labelProgressBar");
    m_labelProgressBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_labelProgressBar->setMinimumSize(minimumWidth, 20);
    m_labelProgressBar->setMaximumSize(16777215, 20);
    bottomLayout->addWidget(m_labelProgressBar);
    bottomLayout->addItem(verticalGap());
    layout->addWidget(bottom);
}

void DRProgressFrame::applyZoom()
{
    // Equal minimum and maximum fix the size, with fractions cut off: a zoom of 1.5 gives a
    // picture of 178 by 180 and a bar 30 high.
    const double zoom = ZuResourceMgr::getZoomDPI();
    const QSize picture(int(zoom * 119), int(zoom * 120));
    m_labelPicture->setMinimumSize(picture);
    m_labelPicture->setMaximumSize(picture);
    m_labelProgressBar->setMinimumHeight(int(zoom * 20));
    m_labelProgressBar->setMaximumHeight(int(zoom * 20));
}

void DRProgressFrame::startMovies()
{
    m_scanMovie->start();
    m_progressMovie->start();
}

void DRProgressFrame::clearTexts()
{
    m_labelPicture->setText(QString());
    m_labelProgress->setText(QString());
}

void DRProgressFrame::showProgress(const QString& text)
{
    m_labelProgress->setText(text);
}

void DRProgressFrame::setScanImage(const QString& path)
{
    m_scanImage = path;
    setLabelMovie(m_labelPicture, m_scanMovie, path);
}

void DRProgressFrame::setProgressImage(const QString& path)
{
    m_progressImage = path;
    setLabelMovie(m_labelProgressBar, m_progressMovie, path);
}
