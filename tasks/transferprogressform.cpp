#include "tasks/transferprogressform.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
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
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QThread>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "core/controller/devicemodel.h"
#include "core/importconverter.h"
#include "core/importtasklistbuilder.h"
#include "core/preferencevalues.h"
#include "core/sharedhelpers.h"
#include "transfertask.h"
#include "zumessagebox.h"
#include "zuresourcemgr.h"

namespace {

// The dialog constructed last; the callback falls back on it when the engine
// calls without a user pointer. Read on the engine's thread, hence atomic.
std::atomic<TransferProgressForm*> lastConstructedForm { nullptr };

// Truncates toward zero; a value that is not a number counts as 0.
int truncated(double value)
{
    if (!std::isfinite(value))
        return value > 0 ? 100 : 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

QString wideText(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

void freeProgress(percent_st* progress)
{
    failedfile_st* node = progress->failed_files;
    while (node) {
        failedfile_st* next = node->next;
        std::free(node);
        node = next;
    }
    std::free(progress);
}

bool closesWhenDone()
{
    return currentPreferences.promptInfo[0] != 0;
}

} // namespace

TransferProgressForm::TransferProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog)
{
    qRegisterMetaType<percent_st*>();
    qRegisterMetaType<tasklist_st*>();
    Q_INIT_RESOURCE(taskdialogs);

    m_task = new TransferTask;
    buildUi();
    retranslateUi();

    m_progressBar->setRange(0, 0);
    m_progressBar->setValue(-1);
    m_infoButton1->hide();
    m_frmTextBrowser->hide();
    m_btnOk->setEnabled(false);
    m_btnOk->hide();
    m_btnCancel->setEnabled(true);
    m_btnCancel->show();

    connect(this, &TransferProgressForm::receiveProgress, this, &TransferProgressForm::setProgress);
    connect(this, &TransferProgressForm::receiveProgressSucess, this, &TransferProgressForm::setProgressSucess);
    connect(this, &TransferProgressForm::receiveProgressFailed, this, &TransferProgressForm::setProgressFaled);
    connect(m_btnCancel, &QPushButton::clicked, this, &TransferProgressForm::onBtnCancelClicked);
    connect(m_infoButton, &QToolButton::clicked, this, &TransferProgressForm::onBtnInFo);
    connect(m_infoButton1, &QToolButton::clicked, this, &TransferProgressForm::onBtnInFo);
    connect(m_btnOk, &QPushButton::clicked, this, &TransferProgressForm::onBtnOkClicked);
    connect(this, &TransferProgressForm::updateDetails, this, &TransferProgressForm::onUpdateDetails);

    lastConstructedForm.store(this);
}

TransferProgressForm::~TransferProgressForm()
{
    TransferProgressForm* self = this;
    lastConstructedForm.compare_exchange_strong(self, nullptr);
    // The engine stops and waits for its thread, so no callback runs after
    // this; records it posted meanwhile are still freed, and nothing else.
    m_destroying = true;
    delete m_task;
    m_task = nullptr;
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    stopAnimation();
    delete m_movie;
}

void TransferProgressForm::buildUi()
{
    setObjectName(QStringLiteral("TransferProgressForm"));
    resize(396, 341);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setSizeConstraint(QLayout::SetFixedSize);

    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));

    m_pgTransfer = new QWidget;
    m_pgTransfer->setObjectName(QStringLiteral("pgTransfer"));
    auto* transferLayout = new QVBoxLayout(m_pgTransfer);
    transferLayout->setContentsMargins(0, 0, 0, 0);
    m_frmtranfer = new QFrame(m_pgTransfer);
    m_frmtranfer->setObjectName(QStringLiteral("frmtranfer"));
    auto* gridLayout = new QGridLayout(m_frmtranfer);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    m_lbl4GIF = new QLabel(m_frmtranfer);
    m_lbl4GIF->setObjectName(QStringLiteral("lbl4GIF"));
    gridLayout->addWidget(m_lbl4GIF, 1, 1, Qt::AlignCenter);
    gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    transferLayout->addWidget(m_frmtranfer);
    m_stackedWidget->addWidget(m_pgTransfer);

    // The conversion preview page; the converter widget joins its middle
    // frame when imports convert before they transfer.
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
    buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonLayout->addWidget(m_btnCancel);
    buttonLayout->addWidget(m_btnOk);
    verticalLayout->addWidget(frmButtons);
}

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

bool TransferProgressForm::isTaskRunning() const
{
    return m_task && m_task->isRunning();
}

void TransferProgressForm::startTaskList(tasklist_st* list, bool toItunes)
{
    showTransferPage();
    m_toItunes = toItunes;
    m_taskStarted = true;
    m_taskEnded = false;
    m_listedFailures.clear();
    setTaskKind(list && list->item ? list->type : 0);
    int count = 0;
    for (tasklist_st* node = list; node && node->item; node = node->next) {
        node->item->to_itunes = toItunes ? 1 : 0;
        ++count;
    }
    showCounts(count, -1, -1, QString());
    if (count == 0) {
        // The engine has nothing to report on an empty list; it ends here.
        finishTask();
        return;
    }
    m_task->StartTask(list, &TransferProgressForm::taskProgressCallback, this);
    updateButtons();
}

int TransferProgressForm::taskProgressCallback(callback_st* info)
{
    if (!info)
        return 0;
    auto* progress = static_cast<percent_st*>(std::calloc(1, sizeof(percent_st)));
    if (!progress)
        return -1;
    const int firstType = info->list ? info->list->type : 0;
    if (!info->user) {
        if (TransferProgressForm* form = lastConstructedForm.load())
            emit form->receiveProgressSucess(firstType);
        std::free(progress);
        return -1;
    }

    failedfile_st* lastFailed = nullptr;
    for (const tasklist_st* node = info->list; node; node = node->next) {
        ++progress->count;
        const taskitem_st* item = node->item;
        if (!item)
            continue;
        if (item->status == TaskItemSucceeded)
            ++progress->succeeded;
        else if (item->status == TaskItemRunning)
            progress->current = item->name;
        else if (item->status == TaskItemFailed) {
            ++progress->failed;
            // Without memory the failure is still counted, only not listed.
            auto* failed = static_cast<failedfile_st*>(std::calloc(1, sizeof(failedfile_st)));
            if (!failed)
                continue;
            failed->name = item->name;
            failed->ordinal = progress->failed;
            if (lastFailed)
                lastFailed->next = failed;
            else
                progress->failed_files = failed;
            lastFailed = failed;
        }
    }
    const int percent = truncated(info->total_percent);
    progress->percent = percent >= 100 ? 99 : percent;
    progress->item_progress = info->item ? truncated(info->item->progress) : 0;

    auto* form = static_cast<TransferProgressForm*>(info->user);
    emit form->receiveProgress(progress);
    if (info->event == TaskEventFinished || info->event == TaskEventStopped)
        emit form->receiveProgressSucess(firstType);
    else if (info->event == TaskEventFailed)
        emit form->receiveProgressFailed();
    return 0;
}

void TransferProgressForm::setProgress(percent_st* progress)
{
    if (!progress)
        return;
    if (m_destroying) {
        freeProgress(progress);
        return;
    }
    const int total = progress->count;
    const int succeeded = progress->succeeded;
    const int failed = progress->failed;

    int shown = 0;
    if (progress->percent > 0) {
        shown = progress->percent;
    } else if (progress->percent == 0 && m_taskKind == TaskPictureToAlbum && total > 0) {
        // Picture imports report no percentage; finished items move the bar.
        shown = static_cast<int>((static_cast<qint64>(succeeded) + failed) * 100 / total);
        if (shown >= 100)
            shown = 99;
    }
    if (shown > 0 && !m_stopping) {
        m_progressBar->setRange(0, 100);
        m_progressBar->setValue(shown);
    } else {
        m_progressBar->setRange(0, 0);
        m_progressBar->setValue(-1);
    }

    const QString name = wideText(progress->current);
    showCounts(total, succeeded, failed, name);
    // Once a stop is ordered the dialog keeps saying so, also while the
    // engine still reports the file it finishes.
    if (m_stopping)
        m_lblScanInfo->setText(tr("Stopping task ..."));
    else if (name.isEmpty() && succeeded == 0 && failed == 0)
        m_lblScanInfo->setText(tr("Processing data ..."));
    m_total = total;
    m_succeeded = succeeded;

    for (const failedfile_st* node = progress->failed_files; node && node->name; node = node->next) {
        if (m_listedFailures.contains(node->name))
            continue;
        m_listedFailures.insert(node->name);
        emit updateDetails(DetailItemFailed, wideText(node->name));
    }
    freeProgress(progress);
}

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
        const QFontMetrics metrics(QApplication::font());
        m_lblScanInfo->setText(tr("Analyzing file info:") + metrics.elidedText(name, Qt::ElideMiddle, 200));
    }
    if (m_lblScanInfo->text().isEmpty())
        m_lblScanInfo->setText(isDeleteKind() ? tr("Deleting files...") : tr("Transfering files..."));
}

void TransferProgressForm::setProgressSucess(int)
{
    if (m_destroying)
        return;
    finishTask();
}

void TransferProgressForm::finishTask()
{
    m_taskEnded = true;
    waitForEngineToSettle();
    const int unfinished = m_total - m_succeeded;
    if (unfinished > 0 && unfinished < m_total)
        showResult(1);
    else if (m_succeeded != 0)
        showResult(2);
    else
        showResult(0);
    updateButtons();
    m_failedFileLabel->setText(tr("Failed: %1").arg(unfinished));
    emit updateDetails(DetailSummary, QString());
    m_lblScanInfo->setText(tr("Completed!"));
    if (closesWhenDone())
        accept();
}

void TransferProgressForm::setProgressFaled()
{
    if (m_destroying)
        return;
    m_taskEnded = true;
    waitForEngineToSettle();
    showResult(0);
    updateButtons();
    ZuMessageBox::information(this, tr("Information"),
        tr("Unknown error occured:<br>please reconnect your device and make sure the validity of your files."),
        QDialogButtonBox::Ok, QDialogButtonBox::NoButton);
    if (closesWhenDone())
        accept();
}

void TransferProgressForm::waitForEngineToSettle()
{
    QElapsedTimer waited;
    waited.start();
    while (isTaskRunning() && waited.elapsed() < 5000)
        QThread::msleep(1);
}

QString TransferProgressForm::resourcePath(const QString& file) const
{
    QString root = ZuResourceMgr::instance()->productResourceRoot();
    if (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + QLatin1Char('/') + file;
}

void TransferProgressForm::showTransferPage()
{
    if (m_stackedWidget->currentWidget() == m_pgTransfer)
        return;
    m_stackedWidget->setCurrentWidget(m_pgTransfer);
    m_lbl4GIF->setAlignment(Qt::AlignCenter);
    m_lbl4GIF->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_lbl4GIF->setScaledContents(true);
}

void TransferProgressForm::stopAnimation()
{
    if (!m_movie)
        return;
    m_movie->stop();
    m_movie->jumpToFrame(0);
    if (m_lbl4GIF && m_lbl4GIF->movie() == m_movie)
        m_lbl4GIF->setMovie(nullptr);
}

void TransferProgressForm::showResult(int code)
{
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(100);
    showTransferPage();
    stopAnimation();
    QString picture;
    switch (code) {
    case 0:
        picture = QStringLiteral("wrong.png");
        break;
    case 1:
        picture = QStringLiteral("warning.png");
        break;
    default:
        picture = QStringLiteral("compeleted.png");
        break;
    }
    m_lbl4GIF->setStyleSheet(QStringLiteral("QLabel#lbl4GIF{border-image: url(%1);}").arg(resourcePath(picture)));
}

void TransferProgressForm::setTaskKind(int type)
{
    m_taskKind = m_toItunes ? TaskCacheToITunes : type;
    QString file;
    switch (m_taskKind) {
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
    stopAnimation();
    delete m_movie;
    m_movie = new QMovie(path);
    m_lbl4GIF->setAlignment(Qt::AlignCenter);
    m_lbl4GIF->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_lbl4GIF->setScaledContents(true);
    const QSize size = QImage(path).size();
    if (size.isValid()) {
        m_movie->setScaledSize(size);
        m_lbl4GIF->setFixedSize(size);
    }
    m_lbl4GIF->setMovie(m_movie);
    m_movie->setCacheMode(QMovie::CacheAll);
    m_movie->start();
}

void TransferProgressForm::updateButtons()
{
    if (!m_task) {
        m_btnOk->setEnabled(false);
        m_btnOk->hide();
        m_btnCancel->setEnabled(false);
        m_btnCancel->show();
    } else if (isTaskRunning() && !m_taskEnded) {
        m_btnOk->setEnabled(false);
        m_btnOk->hide();
        m_btnCancel->setEnabled(true);
        m_btnCancel->show();
    } else {
        m_btnOk->setEnabled(true);
        m_btnOk->show();
        m_btnCancel->setEnabled(false);
        m_btnCancel->hide();
    }
}

void TransferProgressForm::onBtnInFo()
{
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

void TransferProgressForm::onUpdateDetails(qint32 code, const QString& text)
{
    QString line;
    switch (code) {
    case DetailConversionFailed:
        line = tr("Conversion failed:") + text;
        break;
    case DetailConversionCompleted:
        line = tr("Conversion Completed \n") + text;
        m_taskStarted = true;
        break;
    case DetailItemFailed:
        line = (isDeleteKind() ? tr("Delete failed:") : tr("Transfer failed:")) + text;
        break;
    case DetailSummary:
        line = (isDeleteKind() ? tr("Delete Completed \n") : tr("Transfer Completed \n"))
            + m_sucessFileLabel->text() + QLatin1Char('\n') + m_failedFileLabel->text();
        break;
    case DetailServerUnreachable:
        line = tr("<font color=#FF0000>Could not connect to server.<br>Please make sure network connected and try "
                  "again. If there is still problem, please contact with our Support Team.</font>");
        if (m_frmTextBrowser->isHidden())
            m_infoButton->click();
        break;
    case DetailUnknownError:
        line = tr("(Unknow error!)");
        break;
    case DetailNotConverted:
        line = tr("Not imported, needs conversion:") + text;
        break;
    default:
        return;
    }
    if (line.isEmpty())
        return;
    QTextCursor cursor(m_textBrowser->document());
    cursor.movePosition(QTextCursor::End);
    if (code == DetailServerUnreachable)
        cursor.insertHtml(line);
    else
        cursor.insertText(line);
    cursor.insertText(QStringLiteral("\n"));
}

void TransferProgressForm::enterStopping()
{
    m_progressBar->setRange(0, 0);
    m_progressBar->setValue(-1);
    m_lblScanInfo->setText(tr("Stopping task ..."));
    m_btnOk->setEnabled(false);
    m_btnCancel->setEnabled(false);
    m_stopping = true;
}

bool TransferProgressForm::isDeleteKind() const
{
    return m_taskKind == TaskDeleteTrack || m_taskKind == TaskDeletePhoto;
}

bool TransferProgressForm::isDeleteList() const
{
    const tasklist_st* head = m_task ? m_task->tasks() : nullptr;
    return head && (head->type == TaskDeleteTrack || head->type == TaskDeletePhoto);
}

void TransferProgressForm::stopAndWait()
{
    m_task->StopTask();
    while (isTaskRunning()) {
        QThread::msleep(100);
        QCoreApplication::processEvents();
    }
}

void TransferProgressForm::onBtnCancelClicked()
{
    if (m_converting && m_converter) {
        // The stopped job ends through onItemConvertStopped; what was
        // converted so far and the direct files are still imported.
        m_conversionCancelled = true;
        m_converter->stopJob();
        return;
    }
    if (isTaskRunning()) {
        QString title = tr("Transfer");
        QString question = tr("Are you sure to cancel transferring?");
        m_task->PauseTask();
        if (m_movie)
            m_movie->setPaused(true);
        if (isDeleteList()) {
            title = tr("Delete File(s)");
            question = tr("Are you sure to cancel deleting?");
        }
        const auto answer = ZuMessageBox::warning(this, title, question,
            QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::NoButton);
        if (answer == QDialogButtonBox::Yes) {
            enterStopping();
            m_stopWaitInProgress = true;
            stopAndWait();
            stopAnimation();
            m_stopWaitInProgress = false;
            // The end of the task may have been handled inside the wait;
            // when it was not, the buttons follow the engine now.
            updateButtons();
            return;
        }
        m_task->RestartTask();
        if (m_movie)
            m_movie->setPaused(false);
    }
    updateButtons();
}

void TransferProgressForm::onBtnOkClicked()
{
    tasklist_st* list = m_pendingList;
    m_pendingList = nullptr;
    emit sendTransferedData(list);
    accept();
}

void TransferProgressForm::WillDeleteDeviceTree(IIPod* device)
{
    if (!m_task)
        return;
    for (const tasklist_st* node = m_task->tasks(); node; node = node->next) {
        if (!node->item || node->item->device != device)
            continue;
        if (isTaskRunning()) {
            // The opener frees the list once the dialog has ended, so the
            // dialog ends only after the engine has let go of it.
            enterStopping();
            m_stopWaitInProgress = true;
            stopAndWait();
            m_stopWaitInProgress = false;
            stopAnimation();
            accept();
        }
        return;
    }
}

void TransferProgressForm::reject()
{
    window()->close();
}

void TransferProgressForm::closeEvent(QCloseEvent* event)
{
    if (m_converting && m_converter) {
        // Closing ends the conversion with the dialog: nothing more is imported.
        m_converting = false;
        m_converter->stopJob();
        discardFailedOutput();
        event->accept();
        return;
    }
    if (m_stopWaitInProgress) {
        ZuMessageBox::warning(this, tr("Transfer"), tr("Stopping task ..."), QDialogButtonBox::Ok,
            QDialogButtonBox::NoButton);
        event->ignore();
        return;
    }
    if (isTaskRunning() && !m_taskEnded) {
        m_task->PauseTask();
        const QString title = isDeleteList() ? tr("Delete File(s)") : tr("Transfer");
        const auto answer = ZuMessageBox::warning(this, title, tr("Are you sure to cancel this task?"),
            QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QDialogButtonBox::NoButton);
        if (answer == QDialogButtonBox::Ok) {
            m_stopWaitInProgress = true;
            enterStopping();
            stopAndWait();
            stopAnimation();
            if (m_pendingList) {
                tasklist_st* list = m_pendingList;
                m_pendingList = nullptr;
                emit sendTransferedData(list);
            }
            m_stopWaitInProgress = false;
            event->accept();
            return;
        }
        m_task->RestartTask();
        event->ignore();
        return;
    }
    // A finished task still returning from its last report is let go of
    // before the window closes and the opener frees the list.
    waitForEngineToSettle();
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
    m_importTargets = targets;
    m_photoAlbum = album;
    m_targetPlaylistId = playlistId;
    m_isImport = true;
}

void TransferProgressForm::setTransferFiles(const QStringList& files)
{
    m_transferFiles = files;
}

void TransferProgressForm::setConvertFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    m_convertFiles = files;
}

void TransferProgressForm::setCacheMode()
{
    m_cacheMode = true;
}

void TransferProgressForm::setFileNameMap(QMap<QString, QString>* map)
{
    m_fileNameMap = map;
}

void TransferProgressForm::connectCacheTrackLoad()
{
    connect(DeviceModel::instance(), &DeviceModel::CacheTrackLoadDone, this,
            &TransferProgressForm::CacheNewTrackList2iTunes, Qt::UniqueConnection);
    m_iTunesAfterConversion = true;
}

void TransferProgressForm::convertNextItem()
{
    m_convertedFiles.clear();
    m_failedConversions.clear();
    m_notConverted.clear();
    m_convertDone = 0;
    m_conversionCancelled = false;
    if (m_convertFiles.isEmpty()) {
        if (!m_transferFiles.isEmpty())
            buildImportTaskList(m_transferFiles, m_importTargets, m_targetPlaylistId);
        else
            accept();
        return;
    }
    delete m_converter;
    m_converter = ImportConverter::create(m_convertFiles,
                                          m_importTargets ? m_importTargets->value(0) : nullptr, this);
    if (!m_converter || m_converter->jobCount() == 0) {
        // Nothing here can convert them: they are reported, the rest goes on.
        delete m_converter;
        m_converter = nullptr;
        m_notConverted = m_convertFiles;
        for (const QString& file : std::as_const(m_notConverted))
            emit updateDetails(DetailNotConverted, QFileInfo(file).fileName());
        buildImportTaskList(m_transferFiles, m_importTargets, m_targetPlaylistId);
        return;
    }
    startConversion();
}

void TransferProgressForm::startConversion()
{
    m_stackedWidget->setCurrentWidget(m_pgConvert);
    connect(m_converter, &ImportConverter::convertStarted, this, &TransferProgressForm::onItemConvertStarted);
    connect(m_converter, &ImportConverter::convertStopped, this, &TransferProgressForm::onItemConvertStopped);
    connect(m_converter, &ImportConverter::progressChanged, this, &TransferProgressForm::onProgressChanged);
    m_converting = true;
    m_taskKind = ConvertingKind;
    m_currentJob = 0;
    convertCurrentOutput();
}

void TransferProgressForm::convertCurrentOutput()
{
    const QString path = m_converter->outputPath(m_currentJob);
    m_outputExisted = QFileInfo::exists(path);
    m_convertedFiles.append(path);
    const QString name = QFileInfo(path).fileName();
    const QFontMetrics metrics(m_lblCreatingFile->font());
    m_lblCreatingFile->setText(
        tr("Creating File: %1").arg(metrics.elidedText(name, Qt::ElideMiddle, qMax(50, m_lblCreatingFile->width()))));
    m_lblCreatingFile->setToolTip(name);
    m_converter->startJob(m_currentJob);
}

void TransferProgressForm::onItemConvertStarted()
{
    if (!m_convertTimer)
        m_convertTimer = startTimer(200);
}

void TransferProgressForm::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_convertTimer) {
        QDialog::timerEvent(event);
        return;
    }
    showConversionCounts();
}

void TransferProgressForm::showConversionCounts()
{
    const int total = m_converter ? m_converter->jobCount() : 0;
    m_totalFileLabel->setText(tr("Total Files: %1").arg(total));
    m_sucessFileLabel->setText(tr("Succeeded: %1").arg(m_convertDone));
    m_failedFileLabel->setText(tr("Failed: %1").arg(m_failedConversions.size()));
    if (m_taskKind == ConvertingKind)
        m_lblScanInfo->setText(tr("Converting files..."));
}

void TransferProgressForm::onProgressChanged(int position)
{
    if (!m_converter || !m_converting)
        return;
    const int total = m_converter->jobCount();
    const int overall = total > 0 ? (m_currentJob * 100 + qBound(0, position, 100)) / total : 0;
    if (overall > 0) {
        m_progressBar->setRange(0, 100);
        m_progressBar->setValue(overall);
    } else {
        m_progressBar->setRange(0, 0);
    }
    emit progressChanged(position);
    emit totalProgressChanged(overall);
}

void TransferProgressForm::discardFailedOutput()
{
    if (m_convertedFiles.isEmpty())
        return;
    const QString path = m_convertedFiles.takeLast();
    // A file that was there before the job is the user's, not the job's.
    if (!m_outputExisted)
        QFile::remove(path);
}

void TransferProgressForm::onItemConvertStopped(bool error, bool canceled)
{
    if (!m_converting)
        return;
    canceled = canceled || m_conversionCancelled;
    if (error || canceled) {
        if (error) {
            QString name = QFileInfo(m_converter->outputPath(m_currentJob)).fileName();
            if (name.isEmpty())
                name = m_converter->sourceName(m_currentJob);
            m_failedConversions.append(name);
            emit updateDetails(DetailConversionFailed, name);
        }
        discardFailedOutput();
    } else {
        ++m_convertDone;
    }
    if (canceled) {
        m_conversionCancelled = true;
        endConversion();
        return;
    }
    ++m_currentJob;
    if (m_currentJob < m_converter->jobCount())
        convertCurrentOutput();
    else
        endConversion();
}

void TransferProgressForm::endConversion()
{
    m_converting = false;
    if (m_convertTimer) {
        killTimer(m_convertTimer);
        m_convertTimer = 0;
    }
    const int total = m_converter->jobCount();
    const bool partial = !m_failedConversions.isEmpty() || m_conversionCancelled;
    const QString success = tr("Succeeded: %1").arg(partial ? m_convertDone : total);
    const QString failure = tr("Failed: %1").arg(m_conversionCancelled ? total - m_convertDone
                                                                        : int(m_failedConversions.size()));
    if (!partial)
        m_sucessFileLabel->setText(success);
    m_failedFileLabel->setText(failure);
    emit updateDetails(DetailConversionCompleted, success + QLatin1Char('\n') + failure);
    m_lblScanInfo->setText(tr("Completed!"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(100);

    const QStringList files = m_convertedFiles + m_transferFiles;
    if (m_isImport) {
        buildImportTaskList(files, m_importTargets, m_targetPlaylistId);
    } else if (!m_iTunesAfterConversion) {
        m_btnOk->setEnabled(true);
        m_btnOk->show();
        m_btnCancel->setEnabled(false);
        m_btnCancel->hide();
        showResult(m_failedConversions.isEmpty() ? 2 : 1);
        if (closesWhenDone())
            accept();
    }
    emit Add2CacheSignal(m_convertedFiles);
}

void TransferProgressForm::buildImportTaskList(const QStringList& files, QList<IIPod*>* targets, qint64 playlistId)
{
    tasklist_st* list = targets ? ImportTaskListBuilder::build(files, *targets, playlistId, m_photoAlbum, m_cacheMode)
                                : nullptr;
    m_pendingList = list;
    if (list && list->item) {
        m_progressBar->setRange(0, 0);
        startTaskList(list, false);
        return;
    }
    // Nothing could be transferred: the result says what was left out.
    showTransferPage();
    m_taskStarted = true;
    m_total = int(m_notConverted.size());
    m_succeeded = 0;
    showCounts(m_total, 0, m_total, QString());
    finishTask();
}

void TransferProgressForm::releasePendingList()
{
    if (!m_pendingList)
        return;
    waitForEngineToSettle();
    if (isTaskRunning())
        return;
    tasklist_st* list = m_pendingList;
    m_pendingList = nullptr;
    emit sendTransferedData(list);
}

void TransferProgressForm::CacheNewTrackList2iTunes()
{
    showTransferPage();
    tasklist_st* list = DeviceModel::instance()->buildCacheToiTunesTaskList();
    if (!list) {
        m_sucessFileLabel->setText(tr("Succeeded: %1").arg(0));
        finishTask();
        return;
    }
    m_pendingList = list;
    startTaskList(list, true);
}
