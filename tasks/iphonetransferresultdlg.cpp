/*
 * Shows the outcome of an export as wrapped text above an Open Folder and an OK button. The
 * constructor builds the widgets and leaves the folder button disabled; the caller then fills the
 * dialog through setResult() and, when there is a folder to show, setFolder(). A click on the
 * folder button opens the stored path and leaves the dialog open, while OK accepts and closes it.
 * A language change at run time sets the button texts again.
 */
#include "tasks/iphonetransferresultdlg.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

IPhoneTransferResultDlg::IPhoneTransferResultDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("IPhoneTransferResultDlg"));
    resize(390, 91);
    auto* verticalLayout2 = new QVBoxLayout(this);
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout2->setSpacing(0);
    verticalLayout2->setContentsMargins(0, 0, 0, 0);

    auto* frmContent = new QFrame(this);
    frmContent->setObjectName(QStringLiteral("frmContent"));
    auto* verticalLayout = new QVBoxLayout(frmContent);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_labelResult = new QLabel(frmContent);
    m_labelResult->setObjectName(QStringLiteral("labelResult"));
    m_labelResult->setMinimumSize(360, 28);
    m_labelResult->setWordWrap(true);
    verticalLayout->addWidget(m_labelResult);
    verticalLayout2->addWidget(frmContent);

    auto* buttonFrame = new QFrame(this);
    buttonFrame->setObjectName(QStringLiteral("frmButtonBoxBackGround"));
    auto* horizontalLayout = new QHBoxLayout(buttonFrame);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_btnOpenFolder = new QPushButton(buttonFrame);
    m_btnOpenFolder->setObjectName(QStringLiteral("btnOpenFolder"));
    m_btnOK = new QPushButton(buttonFrame);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    horizontalLayout->addWidget(m_btnOpenFolder);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout->addWidget(m_btnOK);
    verticalLayout2->addWidget(buttonFrame);

    // Start-up and later language changes share this one place for the texts. The label and
    // buttons must exist by now, because they are used there without a null check.
    retranslateUi();
    // There is nothing to open yet; setFolder() lifts this.
    m_btnOpenFolder->setEnabled(false);
    connect(m_btnOpenFolder, &QPushButton::clicked, this, &IPhoneTransferResultDlg::onBtnOpenFolderClicked);
    connect(m_btnOK, &QPushButton::clicked, this, &IPhoneTransferResultDlg::accept);
}

IPhoneTransferResultDlg::~IPhoneTransferResultDlg() = default;

void IPhoneTransferResultDlg::setResult(const QString& title, const QString& text, bool hideOpenFolder)
{
    setWindowTitle(title);
    // From here on retranslateUi() leaves the label alone, since it has no way to translate a text
    // the caller composed.
    m_resultSet = true;
    m_labelResult->setText(text);
    if (hideOpenFolder)
        m_btnOpenFolder->hide();
}

void IPhoneTransferResultDlg::setFolder(const QString& folder)
{
    m_btnOpenFolder->setEnabled(true);
    m_folder = folder;
}

void IPhoneTransferResultDlg::onBtnOpenFolderClicked()
{
    // setFolder() enables the button whatever the path is, so an empty one is caught here.
    if (m_folder.isEmpty())
        return;
    // The folder may have been removed since the export; the user asked to
    // see it, so it is made again.
    if (!QDir(m_folder).exists())
        QDir().mkpath(m_folder);
    // The path has to become a file URL first: a bare C:/Music would be parsed as a URL with the
    // scheme c.
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder));
}

void IPhoneTransferResultDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void IPhoneTransferResultDlg::retranslateUi()
{
    // A language change keeps the result already shown.
    if (!m_resultSet)
        m_labelResult->clear();
    m_btnOpenFolder->setToolTip(QString());
    m_btnOpenFolder->setText(tr("Open Folder"));
    m_btnOK->setText(tr("OK"));
}
