#include "shell/gettingstartform.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/productswitches.h"
#include "zuresourcemgr.h"

GettingStartForm::GettingStartForm(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
    retranslateUi();
}

GettingStartForm::~GettingStartForm() = default;

QLabel* GettingStartForm::addStep(QWidget* parent, const char* frameName, const char* labelName)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(frameName));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(frame);
    label->setObjectName(QLatin1String(labelName));
    label->setProperty("gettingStartStep", true);
    row->addWidget(label);
    parent->layout()->addWidget(frame);
    return label;
}

void GettingStartForm::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("GettingStartForm"));
    resize(570, 424);
    m_resourceFolder = ZuResourceMgr::instance()->productResourceRoot() + QLatin1Char('/');

    auto* verticalLayout3 = new QVBoxLayout(this);
    verticalLayout3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout3->setContentsMargins(0, 0, 0, 0);
    verticalLayout3->setSpacing(0);

    auto* frmViewZone = new QFrame(this);
    frmViewZone->setObjectName(QStringLiteral("frmViewZone"));
    frmViewZone->setStyleSheet(
        QStringLiteral("QFrame#frmViewZone{border-image: url(%1/getting_start_bg.png);}").arg(m_resourceFolder));
    auto* gridLayout = new QGridLayout(frmViewZone);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);

    auto* frmGSInfo = new QFrame(frmViewZone);
    frmGSInfo->setObjectName(QStringLiteral("frmGSInfo"));
    auto* verticalLayout = new QVBoxLayout(frmGSInfo);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(10);
    m_lblGettingStart = new QLabel(frmGSInfo);
    m_lblGettingStart->setObjectName(QStringLiteral("lblGettingStart"));
    verticalLayout->addWidget(m_lblGettingStart);
    m_lblConnectTip = addStep(frmGSInfo, "frmConnectNote", "lblConnectTip");
    m_lblAddTip = addStep(frmGSInfo, "frmAddNote", "label_23");
    m_lblToDevTip = addStep(frmGSInfo, "frmToDevNote", "label_25");
    m_lblToPCTip = addStep(frmGSInfo, "frmToPCNote", "label_27");
    m_lblToiTunesTip = addStep(frmGSInfo, "frmToiTunesNote", "label_29");
    m_lblID3Tip = addStep(frmGSInfo, "frmID3Note", "label_31");
    gridLayout->addWidget(frmGSInfo, 1, 1);

    m_lblID3Tip->parentWidget()->setVisible(isSupportID3Edit);
    if (ProductType == ProductManagerNoITunes)
        m_lblToiTunesTip->parentWidget()->hide();

    verticalLayout3->addWidget(frmViewZone);
}

void GettingStartForm::retranslateUi()
{
    m_lblGettingStart->setText(tr("Getting Started"));
    m_lblConnectTip->setText(tr("1. Please connect iPod, iPhone or iPad."));
    m_lblAddTip->setText(tr("2. Click ") + tr("Add") + tr(" to import file(s) to iPod, iPhone or iPad."));
    m_lblToDevTip->setText(tr("3. Click ") + tr("To Dev")
                           + tr(" to export file(s) from iPod, iPhone or iPad to other devices."));
    m_lblToPCTip->setText(tr("4. Click ") + tr("To Pc")
                          + tr(" to export file(s) from iPod, iPhone or iPad to computer."));
    m_lblToiTunesTip->setText(tr("5. Click ") + tr("To iTunes")
                              + tr(" to export file(s) from iPod, iPhone or iPad to iTunes library."));
    m_lblID3Tip->setText(tr("6. Click ") + tr("ID3") + tr(" to edit the information of ID3."));
}

void GettingStartForm::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
