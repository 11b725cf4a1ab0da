/*
 * Shows a transfer, delete or conversion task while it runs and lets the user stop it. The
 * TaskSession holds the task's state and talks to the engine; calls on the dialog are mostly
 * passed on to it, and its signals come back as counts, bar movements, pictures and lines in the
 * details pane. A stacked widget switches between the conversion preview and the transfer picture.
 * Cancelling or closing pauses the work, asks, and then either stops or resumes it. The engine
 * must have let go of the task list before the dialog ends, because the opener frees that list
 * afterwards.
 */
#include "tasks/transferprogressform.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>

#include "ffvideoconverter.h"
#include "ffvideomodel.h"
#include "zumessagebox.h"
#include "zuresourcemgr.h"

#include "core/controller/devicemodel.h"
#include "core/services/userprompter.h"
#include "core/settings/preferencevalues.h"
#include "tasks/videoitemconverter.h"
#include "videopages/optiondialog.h"

namespace {

// The dialog constructed last, for a report handed to the dialog's callback
// without naming a dialog. The session's engine always names its session and
// never comes here. Read on the engine's thread, hence atomic.
std::atomic<TransferProgressForm*> lastConstructedForm {nullptr};

// Asked afresh at each end of a task, so a setting changed while the dialog is open still counts.
// When it is true the dialog accepts itself without waiting for OK.
bool closesWhenDone()
{
    return currentPreferences.promptInfo[0] != 0;
}

}  // namespace

TransferProgressForm::TransferProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog)
    , m_session(new TaskSession(this))
{
    // Registers the compiled-in resources by hand, which Qt requires when they are linked in from
    // a static library.
    Q_INIT_RESOURCE(taskdialogs);

    buildUi();
    retranslateUi();

    // A range of 0 to 0 makes QProgressBar a busy indicator with no percentage. The dialog uses it
    // wherever progress is not known yet.
    m_progressBar->setRange(0, 0);
    m_progressBar->setValue(-1);
    m_infoButton1->hide();
    m_frmTextBrowser->hide();
    m_btnOk->setEnabled(false);
    m_btnOk->hide();
    m_btnCancel->setEnabled(true);
    m_btnCancel->show();

    m_videoConverter->setConvertThreadCount(OptionDialog::convertThreadCount());
    m_videoConverter->setTotalConvertLength(0);
    m_chkPreview->setChecked(true);
    // The box's signal is not connected until the next statement, so checking it above reached
    // nobody and the converter has to be told directly.
    m_videoConverter->showPreview(true);
    connect(m_chkPreview, &QCheckBox::stateChanged, this, &TransferProgressForm::showPreview);
    // Audio has no picture to show: the switch is off for such a job.
    connect(m_videoConverter, &FfVideoConverter::convertStarted, this,
            [this] { m_chkPreview->setEnabled(!m_videoConverter->isAudioPreview()); });

    connectSession();
    connect(m_btnCancel, &QPushButton::clicked, this, &TransferProgressForm::onBtnCancelClicked);
    connect(m_infoButton, &QToolButton::clicked, this, &TransferProgressForm::onBtnInFo);
    connect(m_infoButton1, &QToolButton::clicked, this, &TransferProgressForm::onBtnInFo);
    connect(m_btnOk, &QPushButton::clicked, this, &TransferProgressForm::onBtnOkClicked);
    // The dialog listens to its own signal, so every line of the details pane passes through one
    // slot. The connection is automatic: an emission from another thread would be queued to the
    // dialog's thread, where the text browser may be touched.
    connect(this, &TransferProgressForm::updateDetails, this, &TransferProgressForm::onUpdateDetails);

    // Comes last, because from here on the engine's thread can find the dialog through this
    // pointer and must meet it fully built and connected.
    lastConstructedForm.store(this);
}

TransferProgressForm::~TransferProgressForm()
{
    // compare_exchange_strong writes the value it found into its first argument when the
    // comparison fails, so it needs a variable of its own. The pointer is cleared just when it
    // still names this dialog: if A and then B were constructed, destroying A finds B there and
    // leaves it.
    TransferProgressForm* self = this;
    lastConstructedForm.compare_exchange_strong(self, nullptr);
    // The session goes first, while the dialog is whole: the engine may
    // still report into the dialog's signals until it has let go.
    delete m_session;
    m_session = nullptr;
    // Takes the movie off the label before it is deleted. The movie was created without a parent,
    // so the dialog must delete it itself.
    stopAnimation();
    delete m_movie;
}

void TransferProgressForm::connectSession()
{
    // The engine's reports are repeated as they come, on the engine's thread.
    connect(m_session, &TaskSession::receiveProgress, this, &TransferProgressForm::receiveProgress,
            Qt::DirectConnection);
    connect(m_session, &TaskSession::receiveProgressSucess, this, &TransferProgressForm::receiveProgressSucess,
            Qt::DirectConnection);
    connect(m_session, &TaskSession::receiveProgressFailed, this, &TransferProgressForm::receiveProgressFailed,
            Qt::DirectConnection);

    // From here on the connections are automatic. A signal emitted on another thread is queued to
    // the dialog's thread, which matters because these slots change widgets.
    connect(m_session, &TaskSession::taskListStarted, this, &TransferProgressForm::showTaskListStarted);
    connect(m_session, &TaskSession::progressUpdated, this, &TransferProgressForm::showProgress);
    // Items and files the session names become lines of the details pane.
    const auto addsDetail = [this](DetailCode code) {
        // The code is captured by value, since the parameter of addsDetail is gone by the time the
        // returned function runs.
        return [this, code](const QString& text) { emit updateDetails(code, text); };
    };
    connect(m_session, &TaskSession::itemFailed, this, addsDetail(DetailItemFailed));
    connect(m_session, &TaskSession::itemUnknown, this, [this](const QString& name, const QString& reason) {
        // Name and reason travel in one string, and onUpdateDetails splits it at the first line
        // break. The reason may therefore contain further breaks, but the name must not.
        emit updateDetails(DetailItemUnknown, name + QLatin1Char('\n') + reason);
    });
    connect(m_session, &TaskSession::taskFinished, this, &TransferProgressForm::showTaskFinished);
    connect(m_session, &TaskSession::taskFailed, this, &TransferProgressForm::showTaskFailed);
    connect(m_session, &TaskSession::stopOrdered, this, &TransferProgressForm::enterStopping);
    // The bar goes back to busy, as whatever it showed before says nothing about the transfer that
    // follows.
    connect(m_session, &TaskSession::importListBuilt, this, [this] { m_progressBar->setRange(0, 0); });
    connect(m_session, &TaskSession::nothingTransferred, this, &TransferProgressForm::showNothingTransferred);
    connect(m_session, &TaskSession::nothingToImport, this, &TransferProgressForm::accept);

    connect(m_session, &TaskSession::fileNotConverted, this, addsDetail(DetailNotConverted));
    connect(m_session, &TaskSession::fileUnreadable, this, addsDetail(DetailUnreadable));
    connect(m_session, &TaskSession::fileUnsupported, this, addsDetail(DetailUnsupported));
    connect(m_session, &TaskSession::conversionStarted, this,
            [this] { m_stackedWidget->setCurrentWidget(m_pgConvert); });
    connect(m_session, &TaskSession::convertingFile, this, &TransferProgressForm::showConvertingFile);
    connect(m_session, &TaskSession::conversionJobRunning, this, &TransferProgressForm::onItemConvertStarted);
    connect(m_session, &TaskSession::conversionFailed, this, addsDetail(DetailConversionFailed));
    connect(m_session, &TaskSession::totalProgressChanged, this, &TransferProgressForm::showConversionProgress);
    // These two repeat the session's progress to whoever listens to the dialog.
    // totalProgressChanged is connected twice on purpose: once above to move the bar, and once
    // here to be passed on.
    connect(m_session, &TaskSession::progressChanged, this, &TransferProgressForm::progressChanged);
    connect(m_session, &TaskSession::totalProgressChanged, this, &TransferProgressForm::totalProgressChanged);
    connect(m_session, &TaskSession::conversionEnded, this, &TransferProgressForm::showConversionEnd);
    connect(m_session, &TaskSession::conversionOnlyFinished, this, &TransferProgressForm::showConversionResult);
    connect(m_session, &TaskSession::Add2CacheSignal, this, &TransferProgressForm::Add2CacheSignal);
    // The session's own conversion list runs on this dialog's panel.
    connect(m_session, &TaskSession::conversionListReady, this,
            [this](FfVideoModel* model, const QList<QModelIndex>& jobs, const QString& folder, double totalLength) {
                // The session asks for its own list to be run, and setConvertItems answers by
                // giving it a converter that works on m_videoConverter. The job count it returns
                // is not needed here.
                setConvertItems(model, jobs, folder, totalLength);
            });
}

// Builds the widget tree from top to bottom: the two pages, the counts with the bar, the details
// pane and the buttons. Captions are left to retranslateUi. The object names are part of the
// contract with style sheets; showResult selects the picture label by its name.
void TransferProgressForm::buildUi()
{
    setObjectName(QStringLiteral("TransferProgressForm"));
    resize(396, 341);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    // The window takes the size its layout asks for and cannot be resized by the user. Showing or
    // hiding the details pane thus makes the dialog grow or shrink by itself.
    verticalLayout->setSizeConstraint(QLayout::SetFixedSize);

    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));

    // Created without a parent; adding the page to the stacked widget below gives it one, and with
    // it an owner.
    m_pgTransfer = new QWidget;
    m_pgTransfer->setObjectName(QStringLiteral("pgTransfer"));
    auto* transferLayout = new QVBoxLayout(m_pgTransfer);
    transferLayout->setContentsMargins(0, 0, 0, 0);
    m_frmtranfer = new QFrame(m_pgTransfer);
    m_frmtranfer->setObjectName(QStringLiteral("frmtranfer"));
    auto* gridLayout = new QGridLayout(m_frmtranfer);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // The label sits in the middle cell of a three by three grid, and the expanding spacers on its
    // four sides keep it centred at whatever size the picture has.
    gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    m_lbl4GIF = new QLabel(m_frmtranfer);
    m_lbl4GIF->setObjectName(QStringLiteral("lbl4GIF"));
    gridLayout->addWidget(m_lbl4GIF, 1, 1, Qt::AlignCenter);
    gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    transferLayout->addWidget(m_frmtranfer);
    m_stackedWidget->addWidget(m_pgTransfer);

    // The conversion preview page: the dialog's converter between spacers,
    // the preview switch below it.
    m_pgConvert = new QWidget;
    m_pgConvert->setObjectName(QStringLiteral("pgConvert"));
    auto* convertLayout = new QVBoxLayout(m_pgConvert);
    convertLayout->setContentsMargins(0, 0, 0, 0);
    auto* frmConvertPreview = new QFrame(m_pgConvert);
    frmConvertPreview->setObjectName(QStringLiteral("frmConvertPreview"));
    auto* previewLayout = new QVBoxLayout(frmConvertPreview);
    auto* frmTop = new QFrame(frmConvertPreview);
    frmTop->setObjectName(QStringLiteral("frmConvertPreviewTop"));
    auto* topLayout = new QHBoxLayout(frmTop);
    m_lblCreatingFile = new QLabel(frmTop);
    m_lblCreatingFile->setObjectName(QStringLiteral("lblCreatingFile"));
    topLayout->addWidget(m_lblCreatingFile);
    auto* frmMiddle = new QFrame(frmConvertPreview);
    frmMiddle->setObjectName(QStringLiteral("frmConvertPreviewMiddle"));
    auto* middleLayout = new QHBoxLayout(frmMiddle);
    middleLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The converter is itself a widget that draws the preview, so it is created here as part of
    // the page. The constructor configures it later and setConvertItems puts jobs on it.
    m_videoConverter = new FfVideoConverter(frmMiddle);
    m_videoConverter->setObjectName(QStringLiteral("ffVideoConverter"));
    middleLayout->addWidget(m_videoConverter);
    middleLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* frmBottom = new QFrame(frmConvertPreview);
    frmBottom->setObjectName(QStringLiteral("frmConvertPreviewBottom"));
    auto* bottomLayout = new QHBoxLayout(frmBottom);
    m_chkPreview = new QCheckBox(frmBottom);
    m_chkPreview->setObjectName(QStringLiteral("chkPreview"));
    m_chkPreview->setChecked(false);
    m_chkPreview->setTristate(false);
    bottomLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottomLayout->addWidget(m_chkPreview);
    previewLayout->addWidget(frmTop);
    previewLayout->addWidget(frmMiddle);
    previewLayout->addWidget(frmBottom);
    convertLayout->addWidget(frmConvertPreview);
    m_stackedWidget->addWidget(m_pgConvert);
    // The conversion page is up first. The transfer page appears when showTransferPage is called
    // for the first time, which also sets up its label.
    m_stackedWidget->setCurrentWidget(m_pgConvert);
    verticalLayout->addWidget(m_stackedWidget);

    auto* frmTransferStatus = new QFrame(this);
    frmTransferStatus->setObjectName(QStringLiteral("frmTransferStatus"));
    auto* statusLayout = new QVBoxLayout(frmTransferStatus);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    m_totalFileLabel = new QLabel(frmTransferStatus);
    m_totalFileLabel->setObjectName(QStringLiteral("totalFileLabel"));
    m_sucessFileLabel = new QLabel(frmTransferStatus);
    m_sucessFileLabel->setObjectName(QStringLiteral("sucessFileLabel"));
    m_failedFileLabel = new QLabel(frmTransferStatus);
    m_failedFileLabel->setObjectName(QStringLiteral("failedFileLabel"));
    m_lblScanInfo = new QLabel(frmTransferStatus);
    m_lblScanInfo->setObjectName(QStringLiteral("lblScanInfo"));
    m_progressBar = new QProgressBar(frmTransferStatus);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(true);
    m_progressBar->setInvertedAppearance(false);
    statusLayout->addWidget(m_totalFileLabel);
    statusLayout->addWidget(m_sucessFileLabel);
    statusLayout->addWidget(m_failedFileLabel);
    statusLayout->addWidget(m_lblScanInfo);
    statusLayout->addWidget(m_progressBar);
    verticalLayout->addWidget(frmTransferStatus);

    m_frmTextBrowser = new QFrame(this);
    m_frmTextBrowser->setObjectName(QStringLiteral("frmTextBrowser"));
    auto* browserLayout = new QVBoxLayout(m_frmTextBrowser);
    m_textBrowser = new QTextBrowser(m_frmTextBrowser);
    m_textBrowser->setObjectName(QStringLiteral("textBrowser"));
    browserLayout->addWidget(m_textBrowser);
    verticalLayout->addWidget(m_frmTextBrowser);

    auto* frmButtons = new QFrame(this);
    frmButtons->setObjectName(QStringLiteral("frmButtonBoxBackGround"));
    auto* buttonLayout = new QHBoxLayout(frmButtons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_infoButton = new QToolButton(frmButtons);
    m_infoButton->setObjectName(QStringLiteral("infoButton"));
    m_infoButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_infoButton1 = new QToolButton(frmButtons);
    m_infoButton1->setObjectName(QStringLiteral("infoButton_1"));
    m_infoButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_btnCancel = new QPushButton(frmButtons);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnOk = new QPushButton(frmButtons);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    buttonLayout->addWidget(m_infoButton);
    buttonLayout->addWidget(m_infoButton1);
    // The spacer pushes Cancel and OK to the right edge. Each pair of buttons shares a place: one
    // info button and one of Cancel and OK show at a time.
    buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonLayout->addWidget(m_btnCancel);
    buttonLayout->addWidget(m_btnOk);
    verticalLayout->addWidget(frmButtons);
}

// Runs once from the constructor and again on a language change, so it needs the widgets of
// buildUi. The three count labels get bare captions here; their numbers come from showCounts and
// showConversionCounts.
void TransferProgressForm::retranslateUi()
{
    m_lblCreatingFile->setText(tr("Creating File:"));
    m_chkPreview->setText(tr("Show Preview"));
    m_totalFileLabel->setText(tr("Total Files:"));
    m_sucessFileLabel->setText(tr("Succeeded:"));
    m_failedFileLabel->setText(tr("Failed:"));
    m_lblScanInfo->clear();
    m_infoButton->setToolTip(tr("Show details"));
    m_infoButton->setText(tr("Show details"));
    m_infoButton1->setToolTip(tr("Hide details"));
    m_infoButton1->setText(tr("Hide details"));
    m_btnCancel->setText(tr("Cancel"));
    m_btnOk->setText(tr("OK"));
}

void TransferProgressForm::startTaskList(tasklist_st* list, bool toItunes)
{
    m_session->startTaskList(list, toItunes);
}

// Entry point for the engine's reports, called on its thread. A report without content is answered
// with 0. One that names no dialog goes to the dialog constructed last and is answered with -1.
// Any other is passed on to the session of the dialog it names, and the session's answer is
// returned.
int TransferProgressForm::taskProgressCallback(callback_st* info)
{
    if (!info)
        return 0;
    if (!info->user) {
        if (TransferProgressForm* form = lastConstructedForm.load()) {
            // The type is read now and captured by value, because the call queued below may run
            // after the engine has moved on from this list. Without a list the type counts as 0.
            const int firstType = info->list ? info->list->type : 0;
            emit form->receiveProgressSucess(firstType);
            // The signal above is emitted on the calling thread, while the session is updated on
            // the dialog's. With the form as context object, Qt drops a queued call whose dialog
            // has been destroyed.
            QMetaObject::invokeMethod(form, [form, firstType] { form->setProgressSucess(firstType); });
        }
        return -1;
    }
    // A copy is changed, so the engine's own structure keeps the user pointer it was given.
    callback_st forwarded = *info;
    // The void pointer is cast straight back to TransferProgressForm, so whoever fills it in must
    // have stored a pointer of exactly that type. The session's callback in turn expects a session
    // in this place.
    forwarded.user = static_cast<TransferProgressForm*>(info->user)->m_session;
    return TaskSession::taskProgressCallback(&forwarded);
}

void TransferProgressForm::setProgress(percent_st* progress)
{
    m_session->setProgress(progress);
}

void TransferProgressForm::setProgressSucess(int taskType)
{
    m_session->setProgressSucess(taskType);
}

void TransferProgressForm::setProgressFaled()
{
    m_session->setProgressFaled();
}

// The session must know its task kind by now, because showAnimation picks the picture by it. With
// 8 files to transfer and 2 left out, the label says 10; the two values of -1 leave the other
// counts as they are.
void TransferProgressForm::showTaskListStarted(int count)
{
    showTransferPage();
    showAnimation();
    // The import's files left out before the transfer are part of its total.
    showCounts(count + m_session->leftOutCount(), -1, -1, QString());
    updateButtons();
}

// Turns one report into a bar position, counts and a status text. A positive percentage is shown
// as it is. For pictures without one, 3 succeeded and 1 failed out of 8 give 4 * 100 / 8 = 50; the
// sum is widened to 64 bits before it is multiplied. Anything else leaves the bar busy.
void TransferProgressForm::showProgress(int percent, int total, int succeeded, int failed, const QString& name)
{
    int shown = 0;
    if (percent > 0) {
        shown = percent;
    } else if (percent == 0 && m_session->taskKind() == TaskPictureToAlbum && total > 0) {
        // Picture imports report no percentage; finished items move the bar.
        shown = static_cast<int>((static_cast<qint64>(succeeded) + failed) * 100 / total);
        // 100 is kept for the real end, where showResult sets it. With 8 of 8 items reported the
        // bar stands at 99, since the engine has not yet said it is finished.
        if (shown >= 100)
            shown = 99;
    }
    // Asked once, so the bar and the status text of one report agree with each other.
    const bool stopping = m_session->isStopping();
    if (shown > 0 && !stopping) {
        m_progressBar->setRange(0, 100);
        m_progressBar->setValue(shown);
    } else {
        m_progressBar->setRange(0, 0);
        m_progressBar->setValue(-1);
    }

    // showCounts rewrites the status line, so the texts for stopping and for processing have to be
    // set after it.
    showCounts(total, succeeded, failed, name);
    // Once a stop is ordered the dialog keeps saying so, also while the
    // engine still reports the file it finishes.
    if (stopping)
        m_lblScanInfo->setText(tr("Stopping task ..."));
    else if (name.isEmpty() && succeeded == 0 && failed == 0)
        m_lblScanInfo->setText(tr("Processing data ..."));
}

// A negative count means not known and leaves its label unchanged, while 0 is shown. The status
// line is rewritten at every call, so callers wanting another text there set it afterwards.
void TransferProgressForm::showCounts(int total, int succeeded, int failed, const QString& name)
{
    if (total >= 0)
        m_totalFileLabel->setText(tr("Total Files: %1").arg(total));
    if (succeeded >= 0)
        m_sucessFileLabel->setText(tr("Succeeded: %1").arg(succeeded));
    if (failed >= 0)
        m_failedFileLabel->setText(tr("Failed: %1").arg(failed));
    m_lblScanInfo->clear();
    if (!name.isEmpty()) {
        // The name is cut in the middle to 200 pixels, which keeps its beginning and its extension
        // readable. As the window follows its contents' size, a long name would otherwise widen
        // the dialog.
        const QFontMetrics metrics(QApplication::font());
        m_lblScanInfo->setText(tr("Analyzing file info:") + metrics.elidedText(name, Qt::ElideMiddle, 200));
    }
    // Still empty just when no name was given; then a general text by task kind is used.
    if (m_lblScanInfo->text().isEmpty())
        m_lblScanInfo->setText(isDeleteKind() ? tr("Deleting files...") : tr("Transfering files..."));
}

// Works from the session's totals. With 10 items, 7 succeeded and 1 unknown, unfinished is 3 and
// failed is 2; the warning picture is shown and the text reads "7 of 10 file(s) transferred. The
// result of 1 is unknown."
void TransferProgressForm::showTaskFinished()
{
    const int total = m_session->total();
    const int succeeded = m_session->succeeded();
    // An item whose outcome is unknown did not fail: the device may hold it.
    const int unknown = m_session->unknown();
    const int unfinished = total - succeeded;
    const int failed = unfinished - unknown;
    // One unknown outcome is enough for the warning, even if nothing succeeded. Without unknowns,
    // some items left undone give the warning, and the failure picture is for the case where none
    // succeeded.
    if (unknown > 0 || (unfinished > 0 && unfinished < total))
        showResult(ResultWarning);
    else if (succeeded != 0)
        showResult(ResultCompleted);
    else
        showResult(ResultWrong);
    updateButtons();
    // Must be set before the summary is emitted, because the summary line copies the text of the
    // count labels.
    m_failedFileLabel->setText(tr("Failed: %1").arg(failed));
    if (unknown > 0)
        emit updateDetails(DetailOutcomeUnknown, QString());
    emit updateDetails(DetailSummary, QString());
    // "Completed!" only when everything the user asked for was done.
    QString done;
    // An import is checked first, so its wording wins; a delete comes next, and every other kind
    // counts as a transfer.
    if (unfinished > 0 && m_session->isImport())
        done = tr("%1 of %2 file(s) imported.").arg(succeeded).arg(total);
    else if (unfinished > 0 && isDeleteKind())
        done = tr("%1 of %2 file(s) deleted.").arg(succeeded).arg(total);
    else if (unfinished > 0)
        done = tr("%1 of %2 file(s) transferred.").arg(succeeded).arg(total);
    else
        done = tr("Completed!");
    if (unknown > 0)
        done += QLatin1Char(' ') + tr("The result of %1 is unknown.").arg(unknown);
    m_lblScanInfo->setText(done);
    // Last of all, so labels and details are complete before the dialog ends.
    if (closesWhenDone())
        accept();
}

void TransferProgressForm::showTaskFailed()
{
    // The picture and the buttons are set before the message box opens, so the dialog behind it
    // already shows that the task is over.
    showResult(ResultWrong);
    updateButtons();
    ZuMessageBox::information(
        this, tr("Information"),
        tr("Unknown error occured:<br>please reconnect your device and make sure the validity of your files."),
        QDialogButtonBox::Ok, QDialogButtonBox::NoButton);
    if (closesWhenDone())
        accept();
}

// Every file was left out before the transfer, so they all count as failed: 3 files show as total
// 3, succeeded 0, failed 3.
void TransferProgressForm::showNothingTransferred(int leftOut)
{
    showTransferPage();
    showCounts(leftOut, 0, leftOut, QString());
}

QString TransferProgressForm::resourcePath(const QString& file) const
{
    QString root = ZuResourceMgr::instance()->productResourceRoot();
    // The root may come with or without its final slash; "res/" and "res" both lead to
    // "res/wrong.png".
    if (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + QLatin1Char('/') + file;
}

void TransferProgressForm::showTransferPage()
{
    // Repeated calls are cheap: the label is set up just when the page really changes.
    if (m_stackedWidget->currentWidget() == m_pgTransfer)
        return;
    m_stackedWidget->setCurrentWidget(m_pgTransfer);
    m_lbl4GIF->setAlignment(Qt::AlignCenter);
    m_lbl4GIF->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_lbl4GIF->setScaledContents(true);
}

// Stops the movie and takes it off the label but does not delete it, so m_movie stays usable for
// the pausing in onBtnCancelClicked. Without a movie it does nothing. Call it before deleting the
// movie or putting a still picture on the label.
void TransferProgressForm::stopAnimation()
{
    if (!m_movie)
        return;
    m_movie->stop();
    m_movie->jumpToFrame(0);
    if (m_lbl4GIF && m_lbl4GIF->movie() == m_movie)
        m_lbl4GIF->setMovie(nullptr);
}

void TransferProgressForm::showResult(ResultPicture picture)
{
    // Leaves the busy state and fills the bar whatever the outcome; the picture tells success from
    // failure.
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(100);
    showTransferPage();
    stopAnimation();
    QString file;
    switch (picture) {
    case ResultWrong:
        file = QStringLiteral("wrong.png");
        break;
    case ResultWarning:
        file = QStringLiteral("warning.png");
        break;
    case ResultCompleted:
        file = QStringLiteral("compeleted.png");
        break;
    }
    // The picture is a style sheet border image, stretched over the label. The selector matches
    // the object name given in buildUi, so a change to one needs a change to the other.
    m_lbl4GIF->setStyleSheet(QStringLiteral("QLabel#lbl4GIF{border-image: url(%1);}").arg(resourcePath(file)));
}

void TransferProgressForm::setTaskKind(int type)
{
    // The session must have the new kind first, because showAnimation reads it from there.
    m_session->setTaskKind(type);
    showAnimation();
}

// Chooses the moving picture by the session's task kind and starts it from the beginning. Kinds
// not listed, among them conversions, fall to the default picture. Each call replaces the previous
// movie.
void TransferProgressForm::showAnimation()
{
    QString file;
    switch (m_session->taskKind()) {
    case TaskFileToDevice:
    case TaskPictureToAlbum:
        file = QStringLiteral("ToDev_task.gif");
        break;
    case TaskDeleteTrack:
    case TaskDeletePhoto:
        file = QStringLiteral("Del_task.gif");
        break;
    case TaskCacheToITunes:
        file = QStringLiteral("ToiTunes_task.gif");
        break;
    default:
        file = QStringLiteral("ToPC_task.gif");
        break;
    }
    const QString path = resourcePath(file);
    // The label has to let go of the old movie before it is deleted; on the first call there is
    // none and both statements do nothing.
    stopAnimation();
    delete m_movie;
    m_movie = new QMovie(path);
    m_lbl4GIF->setAlignment(Qt::AlignCenter);
    m_lbl4GIF->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_lbl4GIF->setScaledContents(true);
    // The file is also loaded as a still image, to learn its size before the movie has played a
    // frame. Label and movie then get the same fixed size.
    const QSize size = QImage(path).size();
    if (size.isValid()) {
        m_movie->setScaledSize(size);
        m_lbl4GIF->setFixedSize(size);
    }
    m_lbl4GIF->setMovie(m_movie);
    // Decoded frames are kept in memory, so later rounds of the animation need no new decoding.
    m_movie->setCacheMode(QMovie::CacheAll);
    m_movie->start();
}

void TransferProgressForm::updateButtons()
{
    // A task that has reported its end can still count as running while the engine returns from
    // that last report. Both are checked, so OK appears as soon as the end is known. Exactly one
    // of the two buttons is left visible.
    const bool running = m_session->isTaskRunning() && !m_session->isTaskEnded();
    m_btnOk->setEnabled(!running);
    m_btnOk->setHidden(running);
    m_btnCancel->setEnabled(running);
    m_btnCancel->setHidden(!running);
}

void TransferProgressForm::onBtnInFo()
{
    // Both info buttons lead here, and the pane's own state decides the direction. isHidden tells
    // whether the pane itself was hidden; isVisible would also be false for an open pane in a
    // dialog that is not on screen.
    if (!m_frmTextBrowser->isHidden()) {
        m_infoButton->show();
        m_infoButton1->hide();
        m_frmTextBrowser->hide();
    } else {
        m_infoButton->hide();
        m_infoButton1->show();
        m_frmTextBrowser->show();
        m_textBrowser->repaint();
    }
}

// Turns a code and its text into one line at the end of the details pane. A code it does not know
// adds nothing. Some codes ignore the text and take their content from the session or the labels.
void TransferProgressForm::onUpdateDetails(qint32 code, const QString& text)
{
    QString line;
    switch (code) {
    case DetailConversionFailed:
        line = tr("Conversion failed:") + text;
        break;
    case DetailConversionCompleted:
        line = tr("Conversion Completed \n") + text;
        // This code does more than write a line: it also changes the session, so it must be
        // emitted once per finished conversion, as showConversionEnd does.
        m_session->markTaskStarted();
        break;
    case DetailItemFailed:
        line = (isDeleteKind() ? tr("Delete failed:") : tr("Transfer failed:")) + text;
        break;
    case DetailSummary:
        // The counts are taken from the labels as they stand, which is why showTaskFinished
        // updates the failed label before it emits this code.
        line = (isDeleteKind() ? tr("Delete Completed \n") : tr("Transfer Completed \n")) + m_sucessFileLabel->text()
            + QLatin1Char('\n') + m_failedFileLabel->text();
        if (m_session->unknown() > 0)
            line += QLatin1Char('\n') + tr("Result unknown: %1").arg(m_session->unknown());
        break;
    case DetailItemUnknown: {
        // The first line is the name and everything after it the reason: "a.mp3" and "timeout" on
        // two lines become "Result unknown: a.mp3 (timeout)". Without a reason the brackets are
        // left out.
        const QString name = text.section(QLatin1Char('\n'), 0, 0);
        const QString reason = text.section(QLatin1Char('\n'), 1);
        line = tr("Result unknown: %1").arg(name);
        if (!reason.isEmpty())
            line += QStringLiteral(" (") + reason + QLatin1Char(')');
        break;
    }
    case DetailOutcomeUnknown:
        line = tr("The device could not be read back after it was written, so whether it holds these changes is "
                  "not known. The next time the device is connected, its lists show what it holds.");
        break;
    case DetailServerUnreachable:
        line = tr("<font color=#FF0000>Could not connect to server.<br>Please make sure network connected and try "
                  "again. If there is still problem, please contact with our Support Team.</font>");
        // This message should not stay unseen, so a hidden pane is opened by the same click the
        // user would make, which also swaps the info buttons.
        if (m_frmTextBrowser->isHidden())
            m_infoButton->click();
        break;
    case DetailUnknownError:
        line = tr("(Unknow error!)");
        break;
    case DetailNotConverted:
        line = tr("Not imported, needs conversion:") + text;
        break;
    case DetailUnreadable:
        line = tr("Not imported, unreadable:") + text;
        break;
    case DetailUnsupported:
        line = tr("Not imported, unsupported kind:") + text;
        break;
    default:
        return;
    }
    if (line.isEmpty())
        return;
    // A cursor of its own on the document appends the text without moving the browser's cursor or
    // changing what the user has selected.
    QTextCursor cursor(m_textBrowser->document());
    cursor.movePosition(QTextCursor::End);
    // Just this message carries markup. The others may contain file names and go in as plain text,
    // so a name with angle brackets appears as it is written.
    if (code == DetailServerUnreachable)
        cursor.insertHtml(line);
    else
        cursor.insertText(line);
    cursor.insertText(QStringLiteral("\n"));
}

// Both buttons are disabled so that the stop cannot be ordered twice. The next updateButtons, once
// the task is over, enables the right one again.
void TransferProgressForm::enterStopping()
{
    m_progressBar->setRange(0, 0);
    m_progressBar->setValue(-1);
    m_lblScanInfo->setText(tr("Stopping task ..."));
    m_btnOk->setEnabled(false);
    m_btnCancel->setEnabled(false);
}

bool TransferProgressForm::isDeleteKind() const
{
    // Read from the session at each call, so the wording follows the kind of the current task.
    const int kind = m_session->taskKind();
    return kind == TaskDeleteTrack || kind == TaskDeletePhoto;
}

// Conversion and transfer are handled apart, conversion first. In both, the work is paused before
// the question and must be resumed on any answer but Yes, otherwise it would stand still for good.
void TransferProgressForm::onBtnCancelClicked()
{
    if (m_session->isConverting()) {
        m_session->pauseConversion();
        const auto answer =
            UserPrompter::instance()->question(this, tr("Conversion"), tr("Are you sure to cancel conversion?"),
                                               QDialogButtonBox::Yes | QDialogButtonBox::No);
        // What was converted so far and the direct files are still imported. A job that
        // ended while the question was up has moved the session on; both calls then do nothing.
        if (answer == QDialogButtonBox::Yes)
            m_session->cancelConversion();
        else
            m_session->continueConversion();
        return;
    }
    if (m_session->isTaskRunning()) {
        QString title = tr("Transfer");
        QString question = tr("Are you sure to cancel transferring?");
        m_session->pause();
        // The animation stands still with the task while the question is open. m_movie is null as
        // long as no animation has been shown.
        if (m_movie)
            m_movie->setPaused(true);
        if (m_session->isDeleteList()) {
            title = tr("Delete File(s)");
            question = tr("Are you sure to cancel deleting?");
        }
        const auto answer = ZuMessageBox::warning(this, title, question, QDialogButtonBox::Yes | QDialogButtonBox::No,
                                                  QDialogButtonBox::NoButton);
        // Anything but Yes, including closing the box, lets the task go on.
        if (answer == QDialogButtonBox::Yes) {
            m_session->stopAndWait();
            stopAnimation();
            // The end of the task may have been handled inside the wait;
            // when it was not, the buttons follow the engine now.
            updateButtons();
            return;
        }
        m_session->restart();
        if (m_movie)
            m_movie->setPaused(false);
    }
    // Reached after the task was resumed, or when nothing was running at all. In the second case
    // it replaces Cancel with OK.
    updateButtons();
}

void TransferProgressForm::onBtnOkClicked()
{
    // The list is given to the opener before the dialog is accepted, so a directly connected
    // receiver has it by the time the dialog ends.
    emit sendTransferedData(m_session->takePendingList());
    accept();
}

// Called when a device is about to go. There is no question to the user: a running task whose list
// uses that device is stopped and the dialog accepted. For another device, or with no task
// running, nothing happens.
void TransferProgressForm::WillDeleteDeviceTree(IIPod* device)
{
    // The opener frees the list once the dialog has ended, so the dialog
    // ends only after the engine has let go of it.
    if (!m_session->listUsesDevice(device) || !m_session->isTaskRunning())
        return;
    m_session->stopAndWait();
    stopAnimation();
    accept();
}

void TransferProgressForm::reject()
{
    // Escape ends in reject, and sending it through close gives closeEvent the chance to ask.
    // There is no loop, because closeEvent does not call QDialog's version, which would call
    // reject again.
    window()->close();
}

// The states are checked in order: converting, waiting for a stop, running, idle. Each branch must
// accept or ignore the event, and one that ignores it after a pause has to resume the work first.
void TransferProgressForm::closeEvent(QCloseEvent* event)
{
    if (m_session->isConverting()) {
        m_session->pauseConversion();
        const auto answer =
            UserPrompter::instance()->question(this, tr("Conversion"), tr("Are you sure to cancel this task?"),
                                               QDialogButtonBox::Yes | QDialogButtonBox::No);
        // Anything but Yes keeps the dialog open and the conversion going.
        if (answer != QDialogButtonBox::Yes) {
            m_session->continueConversion();
            event->ignore();
            return;
        }
        // Closing ends the conversion with the dialog: nothing more is imported.
        m_session->abandonConversion();
        // A list the session still holds goes to the opener now, as OK will not be pressed any
        // more.
        if (m_session->hasPendingList())
            emit sendTransferedData(m_session->takePendingList());
        event->accept();
        return;
    }
    // The wait for the engine can handle events, so a close may arrive in the middle of it. It is
    // refused, because the waiting call still needs the dialog when it returns.
    if (m_session->isStopWaitInProgress()) {
        ZuMessageBox::warning(this, tr("Transfer"), tr("Stopping task ..."), QDialogButtonBox::Ok,
                              QDialogButtonBox::NoButton);
        event->ignore();
        return;
    }
    // The same test as in updateButtons: a task that has reported its end needs no question and
    // falls through to the settling below.
    if (m_session->isTaskRunning() && !m_session->isTaskEnded()) {
        m_session->pause();
        const QString title = m_session->isDeleteList() ? tr("Delete File(s)") : tr("Transfer");
        const auto answer =
            ZuMessageBox::warning(this, title, tr("Are you sure to cancel this task?"),
                                  QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QDialogButtonBox::NoButton);
        if (answer == QDialogButtonBox::Ok) {
            // Returns once the engine has stopped; after that the list can be handed over and the
            // window may close.
            m_session->stopAndWait();
            stopAnimation();
            if (m_session->hasPendingList())
                emit sendTransferedData(m_session->takePendingList());
            event->accept();
            return;
        }
        m_session->restart();
        event->ignore();
        return;
    }
    // A finished task still returning from its last report is let go of
    // before the window closes and the opener frees the list.
    m_session->waitForEngineToSettle();
    event->accept();
}

void TransferProgressForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void TransferProgressForm::setImportTargets(QList<IIPod*>* targets, const QString& album, qint64 playlistId)
{
    m_session->setImportTargets(targets, album, playlistId);
}

void TransferProgressForm::setTransferFiles(const QStringList& files)
{
    m_session->setTransferFiles(files);
}

void TransferProgressForm::setConvertFiles(const QStringList& files)
{
    m_session->setConvertFiles(files, this);
}

// Prepares a conversion on the dialog's own preview widget and returns the number of jobs in the
// queue. The total length is set before the session gets the converter, so overall progress has
// its base from the first job. The dialog keeps no pointer to the converter it creates.
int TransferProgressForm::setConvertItems(FfVideoModel* model, const QList<QModelIndex>& queue, const QString& folder,
                                          double totalLength)
{
    m_videoConverter->setTotalConvertLength(totalLength);
    m_convertFolder = folder;
    m_session->setItemConverter(new VideoItemConverter(model, queue, m_videoConverter));
    m_stackedWidget->setCurrentWidget(m_pgConvert);
    return int(queue.size());
}

void TransferProgressForm::showPreview(int state)
{
    // The box has no third state, so whatever is not Checked means the preview is off.
    m_videoConverter->showPreview(state == Qt::Checked);
}

void TransferProgressForm::setSkippedFiles(const QStringList& unreadable, const QStringList& unsupported)
{
    m_session->setSkippedFiles(unreadable, unsupported);
}

void TransferProgressForm::setCacheMode()
{
    m_session->setCacheMode();
}

void TransferProgressForm::setFileNameMap(QMap<QString, QString>* map)
{
    m_session->setFileNameMap(map);
}

void TransferProgressForm::connectCacheTrackLoad()
{
    // With a unique connection a second call adds nothing. A double connection would run the slot
    // twice for one load and start the list twice.
    connect(DeviceModel::instance(), &DeviceModel::CacheTrackLoadDone, this,
            &TransferProgressForm::CacheNewTrackList2iTunes, Qt::UniqueConnection);
    m_session->setITunesAfterConversion();
}

void TransferProgressForm::convertNextItem()
{
    m_session->convertNextItem();
}

void TransferProgressForm::buildImportTaskList(const QStringList& files, QList<IIPod*>* targets, qint64 playlistId)
{
    m_session->buildImportTaskList(files, targets, playlistId);
}

void TransferProgressForm::releasePendingList()
{
    // With no pending list the session returns null and no signal is sent.
    if (tasklist_st* list = m_session->releasePendingList())
        emit sendTransferedData(list);
}

void TransferProgressForm::showConvertingFile(const QString& output)
{
    const QString name = QFileInfo(output).fileName();
    // The name is cut to the label's current width, but never below 50 pixels, since the label can
    // be very narrow before it is laid out: a width of 30 still gives 50. The tooltip carries the
    // full name.
    const QFontMetrics metrics(m_lblCreatingFile->font());
    m_lblCreatingFile->setText(
        tr("Creating File: %1").arg(metrics.elidedText(name, Qt::ElideMiddle, qMax(50, m_lblCreatingFile->width()))));
    m_lblCreatingFile->setToolTip(name);
}

void TransferProgressForm::onItemConvertStarted()
{
    // One timer serves all jobs; an id of 0 means none is running, as Qt never gives out 0 for a
    // started timer. It refreshes the counts every 200 milliseconds until showConversionEnd stops
    // it.
    if (!m_convertTimer)
        m_convertTimer = startTimer(200);
}

void TransferProgressForm::onItemConvertStopped(bool error, bool canceled)
{
    m_session->onItemConvertStopped(error, canceled);
}

void TransferProgressForm::onProgressChanged(int position)
{
    m_session->onProgressChanged(position);
}

void TransferProgressForm::timerEvent(QTimerEvent* event)
{
    // Other timers, such as any started by the base class, must still reach its handler.
    if (event->timerId() != m_convertTimer) {
        QDialog::timerEvent(event);
        return;
    }
    showConversionCounts();
}

void TransferProgressForm::showConversionCounts()
{
    m_totalFileLabel->setText(tr("Total Files: %1").arg(m_session->conversionJobCount()));
    m_sucessFileLabel->setText(tr("Succeeded: %1").arg(m_session->conversionsDone()));
    m_failedFileLabel->setText(tr("Failed: %1").arg(m_session->failedConversions().size()));
    // The text is changed just while the session is in its converting kind, so a tick does not
    // overwrite the status of another phase.
    if (m_session->taskKind() == ConvertingKind)
        m_lblScanInfo->setText(tr("Converting files..."));
}

void TransferProgressForm::showConversionProgress(int overall)
{
    // At 0 the bar stays busy, because an empty bar would look as if nothing were happening.
    if (overall > 0) {
        m_progressBar->setRange(0, 100);
        m_progressBar->setValue(overall);
    } else {
        m_progressBar->setRange(0, 0);
    }
}

void TransferProgressForm::showConversionEnd(int succeeded, int failed, bool partial)
{
    // The timer is stopped first, so that no later tick overwrites the final counts. The id is
    // reset to let a following conversion start a new one.
    if (m_convertTimer) {
        killTimer(m_convertTimer);
        m_convertTimer = 0;
    }
    const QString success = tr("Succeeded: %1").arg(succeeded);
    const QString failure = tr("Failed: %1").arg(failed);
    // For a partial end the succeeded label is left as it is; the count still goes into the
    // details line below.
    if (!partial)
        m_sucessFileLabel->setText(success);
    m_failedFileLabel->setText(failure);
    emit updateDetails(DetailConversionCompleted, success + QLatin1Char('\n') + failure);
    // "Completed!" only when every file converted.
    if (failed > 0)
        m_lblScanInfo->setText(tr("%1 of %2 file(s) converted.").arg(succeeded).arg(succeeded + failed));
    else
        m_lblScanInfo->setText(tr("Completed!"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(100);
}

void TransferProgressForm::showConversionResult(bool allConverted)
{
    // The buttons are set by hand, as updateButtons goes by the state of a transfer task and this
    // job ends with the conversion.
    m_btnOk->setEnabled(true);
    m_btnOk->show();
    m_btnCancel->setEnabled(false);
    m_btnCancel->hide();
    showResult(allConverted ? ResultCompleted : ResultWarning);
    if (closesWhenDone())
        accept();
}

void TransferProgressForm::CacheNewTrackList2iTunes()
{
    showTransferPage();
    tasklist_st* list = DeviceModel::instance()->buildCacheToiTunesTaskList();
    // Nothing to send on: the count shows 0 and the session is told that the task is over, so it
    // does not wait for a list that never starts.
    if (!list) {
        m_sucessFileLabel->setText(tr("Succeeded: %1").arg(0));
        m_session->finishTask();
        return;
    }
    m_session->startPendingList(list, true);
}
