/*
 * Shows a waiting notice made of a line of text above a progress bar, which the user cannot
 * dismiss. The constructor builds the widgets first and then sets their texts; a later language
 * change runs only the second step. Because accept() and reject() do nothing, the owner has to
 * hide the dialog, call done() or delete it.
 */
#include "shell/loadingdevicedlg.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "zuwaitingbar.h"

LoadingDeviceDlg::LoadingDeviceDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowFlags())
{
    setupUi();
    retranslateUi();
    QMetaObject::connectSlotsByName(this);
    // Changing window flags hides a visible window, so this is done here, before the dialog is
    // first shown.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
}

LoadingDeviceDlg::~LoadingDeviceDlg() = default;

void LoadingDeviceDlg::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LoadingDeviceDlg"));
    resize(418, 56);

    auto* horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    m_frmLoadDevice = new QFrame(this);
    m_frmLoadDevice->setObjectName(QStringLiteral("frmLoadDevice"));
    auto* verticalLayout = new QVBoxLayout(m_frmLoadDevice);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(9, 9, 9, 9);

    m_lblLoadingTip = new QLabel(m_frmLoadDevice);
    m_lblLoadingTip->setObjectName(QStringLiteral("lblLoadingTip"));
    verticalLayout->addWidget(m_lblLoadingTip);

    m_lblLoadingGif = new ZuWaitingBar(m_frmLoadDevice);
    m_lblLoadingGif->setObjectName(QStringLiteral("lblLoadingGif"));
    m_lblLoadingGif->setMinimumSize(400, 20);
    verticalLayout->addWidget(m_lblLoadingGif);

    horizontalLayout->addWidget(m_frmLoadDevice);
}

void LoadingDeviceDlg::retranslateUi()
{
    setWindowTitle(tr("Connecting"));
    m_lblLoadingTip->setText(tr("The device is connecting. Please wait..."));
    m_lblLoadingGif->setText(QString());
}

// The notice stays until the main window removes it.
void LoadingDeviceDlg::accept()
{
}

// QDialog sends both Esc and a close request here; as the dialog stays visible, its close event is
// then ignored.
void LoadingDeviceDlg::reject()
{
}

void LoadingDeviceDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The texts are set again in place, so a notice that is already open changes language too.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
