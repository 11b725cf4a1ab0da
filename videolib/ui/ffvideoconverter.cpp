/*
 * Runs one conversion job after another on an engine that lives only as long as its job. A caller
 * picks the job with setCurrentItem and starts it with onConvert, which collects the records,
 * makes the engine if there is none and starts it. The engine's signals come back to the slots
 * here, which update the item's state and pass the news on. Progress over the whole list is the
 * sum kept in m_finished plus the progress of the running job.
 */
#include "ffvideoconverter.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "formparts.h"
#include "qffconverterwrapper.h"
#include "zusettings.h"
#include "zuvideoviewer.h"

namespace {

const QSize kPreviewSize(400, 300);

// Equal minimum and maximum sizes pin the content to 400 by 300. Pages get their index from the
// order of these calls, and the rest of the class relies on it: 0 is the live picture, 1 the black
// one.
QWidget* previewPage(QStackedWidget* pages, const char* name, const char* layoutName, QWidget* content)
{
    auto* page = named(new QWidget(pages), name);
    auto* layout = tightLayout<QHBoxLayout>(page, layoutName);
    content->setParent(page);
    content->setMinimumSize(kPreviewSize);
    content->setMaximumSize(kPreviewSize);
    layout->addWidget(content);
    pages->addWidget(page);
    return page;
}

}  // namespace

FfVideoConverter::FfVideoConverter(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FfVideoConverter"));
    resize(402, 302);
    setMidLineWidth(3);
    auto* outer = tightLayout<QVBoxLayout>(this, "verticalLayout");
    auto* row = named(new QHBoxLayout, "horizontalLayout");
    outer->addLayout(row);
    m_pages = named(new QStackedWidget(this), "stackedWidget");
    row->addWidget(m_pages);
    m_viewer = named(new ZuVideoViewer, "wdgPreview");
    previewPage(m_pages, "page", "horizontalLayout_2", m_viewer);
    m_black = named(new QLabel, "wdgPreviewBlack");
    previewPage(m_pages, "page_2", "horizontalLayout_3", m_black);
    // previewPage has fixed the viewer's size by now, so the black picture is 400 by 300 as well.
    QImage black(m_viewer->size(), QImage::Format_ARGB32);
    black.fill(QColor(0, 0, 0, 255));
    m_black->setPixmap(QPixmap::fromImage(black));
    m_pages->setCurrentIndex(0);
}

FfVideoConverter::~FfVideoConverter()
{
    releaseEngine();
}

// Returns false and leaves the current job as it was if the index is invalid, belongs to another
// kind of model or has no item. On success only the job's own start and length are reset;
// m_finished stays, so progress over the list goes on from the earlier jobs.
bool FfVideoConverter::setCurrentItem(const QModelIndex& index, int outputNumber)
{
    const auto* model = qobject_cast<const FfVideoModel*>(index.model());
    FfVideoModelItem* item = model ? model->itemByModelIndex(index) : nullptr;
    if (!item)
        return false;
    m_item = item;
    m_outputNumber = outputNumber;
    m_start = 0;
    m_length = 0;
    // Handles events that are already queued before clearing, so a picture shown by one of them is
    // cleared too.
    QCoreApplication::processEvents();
    clearWidget();
    return true;
}

// Begins the count for a new list. The fraction is cut off: 90.7 seconds become 90.
void FfVideoConverter::setTotalConvertLength(double seconds)
{
    m_total = int(seconds);
    m_finished = 0;
}

void FfVideoConverter::clearWidget()
{
    m_viewer->ClearVideo();
}

void FfVideoConverter::showAudioPriview(bool audio)
{
    m_audioPreview = audio;
    if (audio) {
        m_pages->setCurrentIndex(1);
        return;
    }
    QCoreApplication::processEvents();
    clearWidget();
    // Leaving the audio preview brings the live page back only if the preview is switched on;
    // otherwise the black page stays.
    m_pages->setCurrentIndex(m_previewOn ? 0 : 1);
}

bool FfVideoConverter::prepareInputs(CIInput*, int, const COOutput*)
{
    return true;
}

void FfVideoConverter::onConvert()
{
    if (!m_item)
        return;
    // The first call, without a buffer, asks for the number of records; the second fills the
    // vector and must report the same number, or the job is not started.
    const int count = m_item->inputList(nullptr, 0);
    if (count <= 0)
        return;
    std::vector<CIInput> inputs(static_cast<size_t>(count));
    if (m_item->inputList(inputs.data(), count) != count)
        return;
    COOutput* output = m_item->output(m_outputNumber, true);
    if (!output)
        return;
    // The records are stored before createEngine, which hands their address to the engine. While
    // an engine exists m_inputs is left alone, because that engine may still point into it.
    if (!m_engine) {
        m_inputs = std::move(inputs);
        createEngine(output, count);
    }
    // Only an idle engine gets a new length. The sum is cut to a whole number after each input, so
    // trim lengths of 10.6 and 5.7 add up to 15.
    if (m_engine->ffConverterState() == QFFConverterWrapper::Idle) {
        m_start = 0;
        int length = 0;
        for (const CIInput& input : m_inputs)
            length = int(length + input.trimLength);
        m_length = length;
    }
    m_engine->Start();
}

// Connects the signals before Init and the task calls, so anything the engine emits from then on
// reaches this object. m_inputs must already hold count records.
void FfVideoConverter::createEngine(const COOutput* output, int count)
{
    m_engine = new QFFConverterWrapper(this);
    connect(m_engine, &QFFConverterWrapper::gotOutputPicture, this, &FfVideoConverter::onGotOutputPicture);
    connect(m_engine, &QFFConverterWrapper::gotOutputLog, this, &FfVideoConverter::gotOutputLog);
    connect(m_engine, &QFFConverterWrapper::convertStarted, this, &FfVideoConverter::onConvertStarted);
    connect(m_engine, &QFFConverterWrapper::convertPaused, this, &FfVideoConverter::onConvertPaused);
    connect(m_engine, &QFFConverterWrapper::convertStopped, this, &FfVideoConverter::onConvertStopped);
    connect(m_engine, &QFFConverterWrapper::progressChanged, this, &FfVideoConverter::onProgressChanged);
    const QSize preview = m_viewer->calcVideoHint(QSize(output->width, output->height), output->aspectNumerator,
                                                  output->aspectDenominator);
    m_viewer->setInputVideo(preview);
    // An engine that cannot begin, or a job it refuses, is reported by Start as
    // a failed job, so the caller never waits for a job that does not run.
    if (!m_engine->Init(ZuSettings::instance()->ffpresetDir(), m_previewOn, preview, m_threads)) {
        emit gotOutputLog(m_engine->lastError());
        return;
    }
    // Several inputs are merged into the one output; a single input is an ordinary task.
    const bool added =
        count > 1 ? m_engine->AddMergeTask(output, count, m_inputs.data()) : m_engine->AddTask(output, m_inputs.data());
    if (!added)
        emit gotOutputLog(m_engine->lastError());
}

// Clears m_engine before stopping, so slots that run meanwhile see no engine. The signals are cut
// first as well: Stop could otherwise lead back into onConvertStopped for the same job.
void FfVideoConverter::releaseEngine()
{
    if (!m_engine)
        return;
    QFFConverterWrapper* engine = m_engine;
    m_engine = nullptr;
    disconnect(engine, nullptr, this, nullptr);
    engine->Stop();
    // Called from the engine's own signal: it goes once that has returned.
    engine->deleteLater();
}

void FfVideoConverter::onPause()
{
    if (m_engine)
        m_engine->Pause();
}

void FfVideoConverter::onContinue()
{
    if (m_engine)
        m_engine->Continue();
}

void FfVideoConverter::onCancel()
{
    if (m_engine)
        m_engine->Stop();
}

void FfVideoConverter::onConvertStarted()
{
    if (!m_item)
        return;
    m_item->setProcessState(FfVideoModelItem::State_Process);
    emit convertStarted();
}

void FfVideoConverter::onConvertPaused()
{
    if (!m_item)
        return;
    m_item->setProcessState(FfVideoModelItem::State_Paused);
    emit convertPaused();
}

// Lets go of the engine before anything is emitted, so a slot connected to convertStopped can
// choose the next item and call onConvert, which then makes a new engine. m_finished has also
// grown by then, and the next job's progress counts from the new base.
void FfVideoConverter::onConvertStopped(bool bError, bool bCanceled)
{
    releaseEngine();
    if (!m_item)
        return;
    m_item->setProcessState(bError ? FfVideoModelItem::State_Error : FfVideoModelItem::State_Finish);
    m_finished += m_length;
    emit convertStopped(bError, bCanceled);
}

void FfVideoConverter::onProgressChanged(int nProgress)
{
    emit progressChanged(nProgress);
    // With 120 from finished jobs, a start of 0 and 30 from this job, 150 is reported.
    emit totalProgressChanged(m_finished + nProgress - m_start);
}

// The setting outlives the job: createEngine passes m_previewOn to the next engine, while one that
// exists is told at once.
void FfVideoConverter::showPreview(bool checked)
{
    m_previewOn = checked;
    m_pages->setCurrentIndex(checked ? 0 : 1);
    if (m_engine)
        m_engine->TogglePreview();
}

// The signal carries no picture; it is fetched here, and the viewer is left unchanged if the
// engine has none to give.
void FfVideoConverter::onGotOutputPicture()
{
    if (!m_engine)
        return;
    QImage picture;
    if (m_engine->retrieveOutputPicture(picture))
        m_viewer->onUpdateVideo(picture);
}

void FfVideoConverter::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
}
