/*
 * Passes the row, page and volume on to the embedded editor and turns each way out of the dialog
 * into a result. OK accepts at once, while Cancel, Escape and closing the window first go through
 * askSaveChanges. There Yes ends the dialog as accepted, No ends it without the edits, and Cancel
 * leaves it open. Init belongs before the dialog's loop, since it binds the editor and queues the
 * start of the preview.
 */
#include "videopages/ffvideoeditdlg.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "clipwright.h"
#include "zumessagebox.h"
#include "zuproductinfo.h"

FfVideoEditDlg::FfVideoEditDlg(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    retranslateUi();
    buttonBox->button(QDialogButtonBox::Ok)->setDefault(true);
    // Restore Defaults has the reset role, for which the box sends neither accepted nor rejected.
    // The dialog therefore stays open, and clicked is the signal that tells of it.
    connect(buttonBox, &QDialogButtonBox::clicked, this, &FfVideoEditDlg::on_buttonBoxClicked);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &FfVideoEditDlg::reject);
}

FfVideoEditDlg::~FfVideoEditDlg() = default;

void FfVideoEditDlg::setupUi()
{
    setObjectName(QStringLiteral("FfVideoEditDlg"));
    resize(274, 35);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_editor = new Clipwright(this);
    layout->addWidget(m_editor, 1);
    frmButtonBoxBackGround = new QFrame(this);
    frmButtonBoxBackGround->setObjectName(QStringLiteral("frmButtonBoxBackGround"));
    auto* buttons = new QVBoxLayout(frmButtonBoxBackGround);
    buttons->setObjectName(QStringLiteral("verticalLayout_2"));
    // The box sits clear of the dialog's edge; the frame itself has none.
    buttons->setContentsMargins(6, 4, 6, 6);
    buttons->setSpacing(0);
    buttonBox = new QDialogButtonBox(frmButtonBoxBackGround);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults);
    buttons->addWidget(buttonBox);
    layout->addWidget(frmButtonBoxBackGround);
}

void FfVideoEditDlg::retranslateUi()
{
    setWindowTitle(tr("Edit"));
}

void FfVideoEditDlg::setPreviewVolume(bool soundOn, int volume)
{
    m_editor->setPreviewVolume(soundOn, volume);
}

bool FfVideoEditDlg::Init(const QModelIndex& index, int page)
{
    const bool ok = m_editor->Init(index, page);
    if (ZuProductInfo::instance()->extendParam(QStringLiteral("isOnlyAudioOutput")).trimmed().toInt() == 1)
        m_editor->setAudioMode();
    // Starts as soon as the dialog's loop runs; goes with the editor if it never does.
    QTimer::singleShot(1, m_editor, &Clipwright::on_play);
    return ok;
}

bool FfVideoEditDlg::previewVolume(int& volume)
{
    return m_editor->previewVolume(volume);
}

bool FfVideoEditDlg::GetEditParams(const QModelIndex& index, bool& applyAll)
{
    return m_editor->GetEditParams(index, applyAll);
}

void FfVideoEditDlg::on_buttonBoxClicked(QAbstractButton* button)
{
    if (button && buttonBox->standardButton(button) == QDialogButtonBox::RestoreDefaults)
        m_editor->resetCurrentPage();
}

QDialogButtonBox::StandardButton FfVideoEditDlg::askSaveChanges()
{
    // No doubles as "nothing to save": both callers take it as leaving without edits, so an
    // untouched editor closes without a question.
    if (!m_editor->isParamsChanged())
        return QDialogButtonBox::No;
    return ZuMessageBox::question(
        this, tr("Edit"), tr("You have changed some settings. Do you want to save the changes before exiting?"),
        QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel, QDialogButtonBox::Yes);
}

// Yes keeps the edits: the dialog ends Accepted and the caller takes them.
void FfVideoEditDlg::reject()
{
    const QDialogButtonBox::StandardButton answer = askSaveChanges();
    // The base methods are named in full here, because a plain reject() would come back into this
    // method and ask again. A Cancel answer matches neither branch, and the dialog stays.
    if (answer == QDialogButtonBox::Yes)
        QDialog::accept();
    else if (answer == QDialogButtonBox::No)
        QDialog::reject();
}

void FfVideoEditDlg::closeEvent(QCloseEvent* event)
{
    const QDialogButtonBox::StandardButton answer = askSaveChanges();
    if (answer == QDialogButtonBox::Yes) {
        // The close itself is refused and accept ends the dialog instead; letting the event
        // through would close it without the Accepted result, and the caller would not fetch the
        // edits.
        event->ignore();
        QDialog::accept();
    } else if (answer == QDialogButtonBox::No) {
        // QDialog's own close handler is not called, since it runs the virtual reject() and the
        // user would be asked a second time.
        event->accept();
    } else {
        event->ignore();
    }
}

void FfVideoEditDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_editor->setFocus(Qt::OtherFocusReason);
}

void FfVideoEditDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
