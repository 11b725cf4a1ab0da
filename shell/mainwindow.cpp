#include "mainwindow.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QSizeGrip>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

template<class Layout>
Layout* tightLayout(QWidget* owner, const QString& name)
{
    auto* layout = new Layout(owner);
    layout->setObjectName(name);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setupUi();
    onViewZoneDisplayPageChange(GettingStartPage);
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::addPage(const QString& pageName, const QString& layoutName)
{
    auto* page = new QWidget;
    page->setObjectName(pageName);
    tightLayout<QVBoxLayout>(page, layoutName);
    m_stackedWidget->addWidget(page);
    return page;
}

void MainWindow::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainWindow"));
    resize(635, 452);

    m_centralWidget = new QWidget(this);
    m_centralWidget->setObjectName(QStringLiteral("centralWidget"));
    auto* verticalLayout = tightLayout<QVBoxLayout>(m_centralWidget, QStringLiteral("verticalLayout"));

    m_frmWorkZone = new QFrame(m_centralWidget);
    m_frmWorkZone->setObjectName(QStringLiteral("frmWorkZone"));
    m_frmWorkZone->setMinimumSize(0, 0);
    auto* horizontalLayout = tightLayout<QHBoxLayout>(m_frmWorkZone, QStringLiteral("horizontalLayout"));

    m_frmViewZone = new QFrame(m_frmWorkZone);
    m_frmViewZone->setObjectName(QStringLiteral("frmViewZone"));
    auto* verticalLayout2 = tightLayout<QVBoxLayout>(m_frmViewZone, QStringLiteral("verticalLayout_2"));
    m_stackedWidget = new QStackedWidget(m_frmViewZone);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    verticalLayout2->addWidget(m_stackedWidget);
    horizontalLayout->addWidget(m_frmViewZone, 1);

    addPage(QStringLiteral("pgGettingStart"), QStringLiteral("verticalLayout_3"));
    addPage(QStringLiteral("pgDeviceKinds"), QStringLiteral("verticalLayout_4"));
    addPage(QStringLiteral("pgDeviceData"), QStringLiteral("verticalLayout_5"));
    addPage(QStringLiteral("pgRipperForm"), QStringLiteral("verticalLayout_9"));
    addPage(QStringLiteral("pgVideoForm"), QStringLiteral("verticalLayout_6"));
    addPage(QStringLiteral("pgRingtoneMaker"), QStringLiteral("verticalLayout_7"));
    addPage(QStringLiteral("pgMyCache"), QStringLiteral("verticalLayout_8"));
    verticalLayout->addWidget(m_frmWorkZone);

    m_frmStatusZone = new QFrame(m_centralWidget);
    m_frmStatusZone->setObjectName(QStringLiteral("frmStatusZone"));
    m_frmStatusZone->setMaximumHeight(30);
    auto* horizontalLayout3 = tightLayout<QHBoxLayout>(m_frmStatusZone, QStringLiteral("horizontalLayout_3"));
    auto* horizontalLayout2 = new QHBoxLayout;
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->setSpacing(6);
    m_lblDeviceoConnectedStateIco = new QLabel(m_frmStatusZone);
    m_lblDeviceoConnectedStateIco->setObjectName(QStringLiteral("lblDeviceoConnectedStateIco"));
    m_lblDeviceoConnectedStateIco->setFixedHeight(20);
    m_lblDeviceoDisconnectStateIco = new QLabel(m_frmStatusZone);
    m_lblDeviceoDisconnectStateIco->setObjectName(QStringLiteral("lblDeviceoDisconnectStateIco"));
    m_lblDeviceState = new QLabel(m_frmStatusZone);
    m_lblDeviceState->setObjectName(QStringLiteral("lblDeviceState"));
    m_lblDeviceState->setFixedHeight(20);
    horizontalLayout2->addWidget(m_lblDeviceoConnectedStateIco);
    horizontalLayout2->addWidget(m_lblDeviceoDisconnectStateIco);
    horizontalLayout2->addWidget(m_lblDeviceState);
    horizontalLayout3->addLayout(horizontalLayout2);
    horizontalLayout3->addItem(new QSpacerItem(176, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_lblDeviceInfo = new QLabel(m_frmStatusZone);
    m_lblDeviceInfo->setObjectName(QStringLiteral("lblDeviceInfo"));
    horizontalLayout3->addWidget(m_lblDeviceInfo);
    horizontalLayout3->addItem(new QSpacerItem(175, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* sizeGrip = new QSizeGrip(m_frmStatusZone);
    sizeGrip->setObjectName(QStringLiteral("sizeGrip"));
    horizontalLayout3->addWidget(sizeGrip);
    verticalLayout->addWidget(m_frmStatusZone);

    setCentralWidget(m_centralWidget);

    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    bar->setGeometry(0, 0, 634, 21);
    setMenuBar(bar);

    retranslateUi();
}

void MainWindow::retranslateUi()
{
    setWindowTitle(tr("MainWindow"));
    m_lblDeviceoConnectedStateIco->setText(QStringLiteral("0"));
    m_lblDeviceoDisconnectStateIco->setText(QStringLiteral("0"));
    m_lblDeviceState->setText(tr("No device detected."));
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QMainWindow::changeEvent(event);
}

void MainWindow::onViewZoneDisplayPageChange(int page)
{
    // My Cache shares the device-data page.
    const int index = page == MyCachePage ? DeviceDataPage : page;
    if (index < 0 || index >= m_stackedWidget->count())
        return;
    m_stackedWidget->setCurrentIndex(index);
    emit curDisplayPage(page);
}
