/*
 * Builds a small dialog in code and ties its check box to a stored setting of the opposite sense:
 * the box says hide, the setting says show. The constructor reads the setting into the box once
 * the widgets and texts exist, and accept writes it back before the dialog closes. A language
 * change sets the texts and the link again on the same widgets, so a tick the user has already
 * made stays.
 */
#include "videopages/atisupportnotifydlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "zuproductinfo.h"

#include "videopages/optiondialog.h"

ATISupportNotifyDlg::ATISupportNotifyDlg(QWidget* parent)
    : QDialog(parent)
{
    // This has to run first: the calls below reach the widgets through pointers that are null
    // until it has created them.
    setupUi();
    retranslateUi();
    updateLinkText();
    chkHideThisMsg->setChecked(!OptionDialog::isATISupportShowAtStartUp());
    connect(buttonBox, &QDialogButtonBox::accepted, this, &ATISupportNotifyDlg::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ATISupportNotifyDlg::~ATISupportNotifyDlg() = default;

void ATISupportNotifyDlg::setupUi()
{
    setObjectName(QStringLiteral("ATISupportNotifyDlg"));
    resize(478, 89);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* content = new QFrame(this);
    content->setObjectName(QStringLiteral("frmContent"));
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* container = new QFrame(content);
    container->setObjectName(QStringLiteral("frmContentContainer"));
    auto* texts = new QVBoxLayout(container);
    texts->setObjectName(QStringLiteral("verticalLayout"));
    label = new QLabel(container);
    label->setObjectName(QStringLiteral("label"));
    label->setWordWrap(true);
    label->setMinimumSize(460, 24);
    texts->addWidget(label);
    labelATISupport = new QLabel(container);
    labelATISupport->setObjectName(QStringLiteral("labelATISupport"));
    // Rich text turns the anchor made by updateLinkText into a link, and the label opens it by
    // itself, so no slot for the click is needed.
    labelATISupport->setTextFormat(Qt::RichText);
    labelATISupport->setOpenExternalLinks(true);
    texts->addWidget(labelATISupport);
    contentLayout->addWidget(container);
    outer->addWidget(content);

    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("frmButtonBoxBackGround"));
    strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(strip);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    chkHideThisMsg = new QCheckBox(strip);
    chkHideThisMsg->setObjectName(QStringLiteral("chkHideThisMsg"));
    row->addWidget(chkHideThisMsg);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, strip);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    row->addWidget(buttonBox);
    outer->addWidget(strip);
}

void ATISupportNotifyDlg::retranslateUi()
{
    label->setText(tr("In order to use the AMD APP technology, you have to install AMD Graphics Driver first. More "
                      "info, please visit:"));
    chkHideThisMsg->setText(tr("Do not show this message again"));
}

// The address is its own link text; an empty one gives no link.
void ATISupportNotifyDlg::updateLinkText()
{
    const QString url = ZuProductInfo::instance()->extendParam(QStringLiteral("aboutATIUrl")).toHtmlEscaped();
    // Both places are filled in one pass, so a "%20" inside the address is not mistaken for the
    // marker %2, as it would be with two chained arg calls.
    labelATISupport->setText(url.isEmpty() ? QString() : QStringLiteral("<a href=\"%1\">%2</a>").arg(url, url));
}

void ATISupportNotifyDlg::accept()
{
    // A ticked box stores false, and the next dialog reads false and starts ticked. The write
    // comes before the base call, so code that reacts to the dialog's end already reads the new
    // value.
    OptionDialog::setATISupportShowAtStartUp(!chkHideThisMsg->isChecked());
    QDialog::accept();
}

void ATISupportNotifyDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        updateLinkText();
    }
}
