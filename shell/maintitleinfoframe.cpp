/*
 * Builds a row of one icon label and one text label, held in the centre by stretching spacers on
 * both sides, and keeps the icon scaled to its label. The path given to setBrandIcon is kept,
 * because the picture is loaded and scaled again whenever the icon label changes size. The frame
 * learns of those changes through an event filter on the label, so the filter can be installed
 * only after setupUi has made it.
 */
#include "shell/maintitleinfoframe.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>

namespace {

// Gives a new spacer on each call, since a layout takes ownership of the item added to it.
QSpacerItem* expanding()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

}  // namespace

MainTitleInfoFrame::MainTitleInfoFrame(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
    retranslateUi();
    m_lblBrandIco->installEventFilter(this);
}

MainTitleInfoFrame::~MainTitleInfoFrame() = default;

void MainTitleInfoFrame::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainTitleInfoFrame"));
    resize(70, 18);

    auto* horizontalLayout2 = new QHBoxLayout(this);
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->setContentsMargins(0, 0, 0, 0);
    horizontalLayout2->addItem(expanding());

    m_frmTitleMiddle = new QFrame(this);
    m_frmTitleMiddle->setObjectName(QStringLiteral("frmTitleMiddle"));
    auto* horizontalLayout3 = new QHBoxLayout(m_frmTitleMiddle);
    horizontalLayout3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout3->setContentsMargins(0, 0, 0, 0);
    horizontalLayout3->addItem(expanding());
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_lblBrandIco = new QLabel(m_frmTitleMiddle);
    m_lblBrandIco->setObjectName(QStringLiteral("lblBrandIco"));
    m_lblProductName = new QLabel(m_frmTitleMiddle);
    m_lblProductName->setObjectName(QStringLiteral("lblProductName"));
    horizontalLayout->addWidget(m_lblBrandIco);
    horizontalLayout->addWidget(m_lblProductName);
    horizontalLayout3->addLayout(horizontalLayout);
    horizontalLayout3->addItem(expanding());
    horizontalLayout2->addWidget(m_frmTitleMiddle);

    horizontalLayout2->addItem(expanding());
}

void MainTitleInfoFrame::retranslateUi()
{
    setWindowTitle(tr("Frame"));
}

void MainTitleInfoFrame::setBrandIcon(const QString& path)
{
    m_brandIconPath = path;
    showBrandIcon();
}

void MainTitleInfoFrame::showBrandIcon()
{
    const QPixmap picture(m_brandIconPath);
    // A path that does not load, or a label without area, clears the icon. The path stays stored,
    // so the next resize tries again.
    if (picture.isNull() || m_lblBrandIco->size().isEmpty()) {
        m_lblBrandIco->setPixmap(QPixmap());
        return;
    }
    // The proportions give way to the label: a 64 by 32 picture in an 18 by 18 label is drawn 18
    // by 18.
    m_lblBrandIco->setPixmap(picture.scaled(m_lblBrandIco->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void MainTitleInfoFrame::setTitleText(const QString& text)
{
    m_lblProductName->setText(text);
}

bool MainTitleInfoFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed here; passing it on lets the label handle its own resize.
    if (watched == m_lblBrandIco && event->type() == QEvent::Resize)
        showBrandIcon();
    return QFrame::eventFilter(watched, event);
}

void MainTitleInfoFrame::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
