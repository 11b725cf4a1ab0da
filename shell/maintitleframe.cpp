/*
 * Draws a window's title bar and turns its buttons into signals; the window itself is never moved
 * or resized here. An info frame with brand icon and title lies beneath a tool layer that holds
 * the system buttons and the search field. setHostWindow() ties the bar to a window, and an event
 * filter then copies its title changes into the info frame. The same filter watches the button
 * area to mark hovering on the buttons.
 */
#include "shell/maintitleframe.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/settings/productswitches.h"
#include "shell/filtermenutoolbar.h"
#include "shell/maintitleinfoframe.h"

namespace {

// With one of these above and one below the buttons the free height is shared, which centres them
// vertically.
QSpacerItem* verticalSpacer()
{
    return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

// indexOf() gives -1 for an item the layout does not hold.
bool ownsItem(QLayout* layout, QLayoutItem* item)
{
    return layout->indexOf(item) >= 0;
}

}  // namespace

MainTitleFrame::MainTitleFrame(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
    retranslateUi();
    m_frmTools->raise();

    m_infoFrame = new MainTitleInfoFrame(this);
    m_infoFrame->setObjectName(QStringLiteral("frmTitleInfo"));
    // The info frame is created last and would cover the buttons, so it is put at the bottom of
    // the stack. It is in no layout; resizeEvent() gives it its size.
    m_infoFrame->lower();

    m_frmTitleLeft->installEventFilter(this);
    // Without this attribute the frame would receive no hover events, and eventFilter() could not
    // notice the pointer entering.
    m_frmTitleLeft->setAttribute(Qt::WA_Hover);

    if (ProductType == ProductPhoneTransfer || ProductType == ProductRingtoneMaker
        || ProductType == ProductManagerNoITunes || ProductType == ProductContactsTransfer)
        m_frmSearchContainer->hide();

    connect(m_btnMinimize, &QToolButton::clicked, this, &MainTitleFrame::onBtnMinimizeClicked);
    connect(m_btnMaximize, &QToolButton::clicked, this, &MainTitleFrame::onBtnMaximizeClicked);
    connect(m_btnClose, &QToolButton::clicked, this, &MainTitleFrame::onBtnCloseClicked);
}

// The button layout still exists at this point, since child objects are deleted only after this
// body has run.
MainTitleFrame::~MainTitleFrame()
{
    // A spacer taken out of the layout is no longer deleted with it.
    if (!ownsItem(m_sysBtnVLayout, m_topSpacer))
        delete m_topSpacer;
    if (!ownsItem(m_sysBtnVLayout, m_bottomSpacer))
        delete m_bottomSpacer;
}

void MainTitleFrame::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainTitleFrame"));
    resize(225, 68);

    auto* verticalLayout3 = new QVBoxLayout(this);
    verticalLayout3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout3->setContentsMargins(0, 0, 0, 0);
    verticalLayout3->setSpacing(0);

    m_frmTools = new QFrame(this);
    m_frmTools->setObjectName(QStringLiteral("frmTools"));
    m_titleHLayout = new QHBoxLayout(m_frmTools);
    m_titleHLayout->setObjectName(QStringLiteral("titleHLayout"));
    m_titleHLayout->setContentsMargins(0, 0, 0, 0);

    m_frmTitleLeft = new QFrame(m_frmTools);
    m_frmTitleLeft->setObjectName(QStringLiteral("frmTitleLeft"));
    m_sysBtnVLayout = new QVBoxLayout(m_frmTitleLeft);
    m_sysBtnVLayout->setObjectName(QStringLiteral("sysBtnVLayout"));
    m_sysBtnVLayout->setContentsMargins(0, 0, 0, 0);
    m_topSpacer = verticalSpacer();
    m_sysBtnVLayout->addItem(m_topSpacer);
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_btnClose = new QToolButton(m_frmTitleLeft);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnMinimize = new QToolButton(m_frmTitleLeft);
    m_btnMinimize->setObjectName(QStringLiteral("btnMinimize"));
    m_btnMaximize = new QToolButton(m_frmTitleLeft);
    m_btnMaximize->setObjectName(QStringLiteral("btnMaximize"));
    horizontalLayout->addWidget(m_btnClose);
    horizontalLayout->addWidget(m_btnMinimize);
    horizontalLayout->addWidget(m_btnMaximize);
    // The button row lies between the spacers at index 1; setSysBtnAlign() counts on this order
    // when it looks at positions 0 and 2.
    m_sysBtnVLayout->addLayout(horizontalLayout);
    m_bottomSpacer = verticalSpacer();
    m_sysBtnVLayout->addItem(m_bottomSpacer);
    m_titleHLayout->addWidget(m_frmTitleLeft);

    m_titleHLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto* frmTitleRight = new QFrame(m_frmTools);
    frmTitleRight->setObjectName(QStringLiteral("frmTitleRight"));
    auto* verticalLayout = new QVBoxLayout(frmTitleRight);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_frmSearchContainer = new QFrame(frmTitleRight);
    m_frmSearchContainer->setObjectName(QStringLiteral("frmSearchContainer"));
    auto* horizontalLayout3 = new QHBoxLayout(m_frmSearchContainer);
    horizontalLayout3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout3->setContentsMargins(0, 0, 0, 0);
    horizontalLayout3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_frmSearch = new FilterMenuToolBar(m_frmSearchContainer);
    m_frmSearch->setObjectName(QStringLiteral("frmSearch"));
    horizontalLayout3->addWidget(m_frmSearch);
    verticalLayout->addWidget(m_frmSearchContainer);
    m_titleHLayout->addWidget(frmTitleRight);

    verticalLayout3->addWidget(m_frmTools);
}

void MainTitleFrame::retranslateUi()
{
    setWindowTitle(tr("Frame"));
}

void MainTitleFrame::setIconPath(const QString& path)
{
    m_iconPath = path;
    m_infoFrame->setBrandIcon(path);
}

// Restores both spacers first and then takes out the one on the aligned side, so every change
// starts from the same three items. From top to bottom, for instance, the layout goes from row,
// spacer to spacer, row, spacer and ends as spacer, row.
void MainTitleFrame::setSysBtnAlign(SysBtnAlign align)
{
    if (align == m_sysBtnAlign)
        return;
    m_sysBtnAlign = align;
    if (m_sysBtnVLayout->itemAt(0) != m_topSpacer)
        m_sysBtnVLayout->insertItem(0, m_topSpacer);
    // The upper spacer must be back before this test, because only then is the lower one expected
    // at index 2. With two items itemAt(2) is null, which also leads to the insertion.
    if (m_sysBtnVLayout->itemAt(2) != m_bottomSpacer)
        m_sysBtnVLayout->insertItem(2, m_bottomSpacer);
    if (align == SysBtnAlign_Top)
        m_sysBtnVLayout->removeItem(m_topSpacer);
    else if (align == SysBtnAlign_Bottom)
        m_sysBtnVLayout->removeItem(m_bottomSpacer);
    m_titleHLayout->update();
}

// The old window's filter is removed first, so its title changes no longer arrive here. Passing
// null only detaches: the title text last shown stays.
void MainTitleFrame::setHostWindow(QWidget* window)
{
    if (m_hostWindow)
        m_hostWindow->removeEventFilter(this);
    m_hostWindow = window;
    if (window) {
        window->installEventFilter(this);
        // The filter reports later changes only, so the present title is fetched once by hand.
        m_infoFrame->setTitleText(window->windowTitle());
    }
}

void MainTitleFrame::onBtnMinimizeClicked()
{
    emit sig_windowMinimize();
}

// One button serves both directions, and the host's state at the time of the click picks the
// signal. Without a host there is no state to ask, so nothing is emitted.
void MainTitleFrame::onBtnMaximizeClicked()
{
    if (!m_hostWindow)
        return;
    if (m_hostWindow->isMaximized())
        emit sig_windowRestore();
    else
        emit sig_windowMaximize();
}

void MainTitleFrame::onBtnCloseClicked()
{
    emit sig_windowClose();
}

// The buttons are shown or hidden as a group and enabled singly. If only the close flag is set,
// all three are visible but minimize and maximize are disabled; with none of the flags the whole
// group disappears.
void MainTitleFrame::updateSysBtn(Qt::WindowFlags flags)
{
    const bool minimize = flags.testFlag(Qt::WindowMinimizeButtonHint);
    const bool maximize = flags.testFlag(Qt::WindowMaximizeButtonHint);
    const bool close = flags.testFlag(Qt::WindowCloseButtonHint);
    const bool any = minimize || maximize || close;
    for (QToolButton* button : {m_btnClose, m_btnMinimize, m_btnMaximize})
        button->setVisible(any);
    m_btnMinimize->setEnabled(minimize);
    m_btnMaximize->setEnabled(maximize);
    m_btnClose->setEnabled(close);
}

// Entering the area marks every enabled button at once, not just the one under the pointer; a
// style sheet can select on the property value 1.
void MainTitleFrame::markHover(bool entered)
{
    const QString value = entered ? QStringLiteral("1") : QString();
    for (QToolButton* button : {m_btnClose, m_btnMinimize, m_btnMaximize}) {
        if (button->isEnabled())
            button->setProperty("enterHover", value);
    }
    // Setting a sheet makes the style read the buttons' properties again.
    setStyleSheet(QStringLiteral("foo{}"));
}

// The result comes from the base class, so the watched widgets still handle these events
// themselves.
bool MainTitleFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frmTitleLeft) {
        if (event->type() == QEvent::HoverEnter)
            markHover(true);
        else if (event->type() == QEvent::Leave)
            markHover(false);
    } else if (watched == m_hostWindow.data() && event->type() == QEvent::WindowTitleChange) {
        m_infoFrame->setTitleText(m_hostWindow->windowTitle());
    }
    return QFrame::eventFilter(watched, event);
}

void MainTitleFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Covers the whole bar, following each change of size, since no layout does this for the info
    // frame.
    m_infoFrame->setGeometry(0, 0, width(), height());
}

void MainTitleFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_hostWindow && m_hostWindow->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) {
        emit sig_windowMinimize();
        return;
    }
    QFrame::mouseDoubleClickEvent(event);
}

void MainTitleFrame::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
