/*
 * Shows the main properties of a row's selected video and audio streams, and writes a longer list,
 * with trim, effect, crop and watermark settings, to a text file. The constructor builds the
 * labels and gives them placeholder text; init() then reads the item's input and fills both the
 * labels and m_values. The export reads m_values alone, never the labels, so init() has to succeed
 * first for the file to hold real data. A stream the input lacks leaves its labels at the
 * placeholder and its values unset.
 */
#include "ffvideoitempropertydlg.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringConverter>
#include <QTextStream>
#include <QVBoxLayout>

#include "codeclinerecords.h"

#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffwatermarkhelper.h"
#include "zuresourcemgr.h"

namespace {

// Each key names the m_values entry of the same position, so this order must follow the constants
// that index m_values. The keys are not translated, which keeps exported files alike in all
// interface languages. The aspect ratio is shown in the dialog but has no key here, so it is not
// exported.
const char* const kKeys[] = {"Video Encoder",
                             "Resolution",
                             "Frame Rate",
                             "Video Bitrate",
                             "Audio Encoder",
                             "Sample Rate",
                             "Channels",
                             "Audio Bitrate",
                             "In File",
                             "Trim Length",
                             "Trim Time Start",
                             "Trim Time Offset",
                             "Effect Brightness",
                             "Effect Contrast",
                             "Effect Hue",
                             "Effect Saturation",
                             "Effect Volume",
                             "Effect Deinterlace",
                             "Crop H",
                             "Crop W",
                             "Crop X",
                             "Crop Y",
                             "Mark Transparency",
                             "Mark W",
                             "Mark X",
                             "Mark Y",
                             "Mark File",
                             "Zoom"};

// Codec names fill their field without a terminator when they are long.
QString fieldText(const char* field, int size)
{
    // The length stops at the terminator or at size, whichever comes first, so a full field is
    // read to its last byte and no further.
    return QString::fromUtf8(field, int(qstrnlen(field, size_t(size))));
}

QString number(double value)
{
    // A plain %1 formats in the C locale, so the decimal sign is a point whatever the user's
    // settings: 0.5 is written as 0.5, not 0,5.
    return QStringLiteral("%1").arg(value);
}

QString number(int value)
{
    return QStringLiteral("%1").arg(value);
}

}  // namespace

FfVideoItemPropertyDlg::FfVideoItemPropertyDlg(QWidget* parent)
    : QDialog(parent)
{
    // Catches a key or value added on one side only. It cannot notice two entries in the wrong
    // order, which would put values under the wrong names.
    static_assert(sizeof kKeys / sizeof kKeys[0] == ValueCount, "one key per value");
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FfVideoItemPropertyDlg"));
    resize(390, 457);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frmProperty"));
    auto* frameLayout = new QVBoxLayout(m_frame);
    m_videoGroup = new QGroupBox(m_frame);
    m_videoGroup->setObjectName(QStringLiteral("groupBox"));
    // The grid installs itself as the group's layout, and addRow() fetches it from there with an
    // unchecked cast. It must therefore exist before the first row is added.
    new QGridLayout(m_videoGroup);
    m_videoCodec = addRow(m_videoGroup, 0, "lblVideoCodecTag", "lblVideoCodec", &m_videoCodecTag);
    m_resolution = addRow(m_videoGroup, 1, "lblResolutionTag", "lblResolution", &m_resolutionTag);
    m_frameRate = addRow(m_videoGroup, 2, "lblFrameRateTag", "lblFrameRate", &m_frameRateTag);
    m_videoBitrate = addRow(m_videoGroup, 3, "lblVideoBitrateTag", "lblVideoBitrate", &m_videoBitrateTag);
    m_aspectRatio = addRow(m_videoGroup, 4, "lblAspectRatioTag", "lblAspectRatio", &m_aspectRatioTag);
    m_audioGroup = new QGroupBox(m_frame);
    m_audioGroup->setObjectName(QStringLiteral("groupBox_2"));
    new QGridLayout(m_audioGroup);
    m_audioCodec = addRow(m_audioGroup, 0, "lblAudioCodecTag", "lblAudioCodec", &m_audioCodecTag);
    m_sampleRate = addRow(m_audioGroup, 1, "lblSampleRateTag", "lblSampleRate", &m_sampleRateTag);
    m_channels = addRow(m_audioGroup, 2, "lblChannelsTag", "lblChannels", &m_channelsTag);
    m_audioBitrate = addRow(m_audioGroup, 3, "lblAudioBitrateTag", "lblAudioBitrate", &m_audioBitrateTag);
    frameLayout->addWidget(m_videoGroup);
    frameLayout->addWidget(m_audioGroup);
    frameLayout->addStretch();
    layout->addWidget(m_frame, 1);

    m_buttonBar = new QFrame(this);
    m_buttonBar->setObjectName(QStringLiteral("frmButtonBoxBackGround"));
    auto* buttons = new QHBoxLayout(m_buttonBar);
    buttons->addStretch();
    m_export = new QPushButton(m_buttonBar);
    m_export->setObjectName(QStringLiteral("btnExport"));
    m_ok = new QPushButton(m_buttonBar);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    buttons->addWidget(m_export);
    buttons->addWidget(m_ok);
    layout->addWidget(m_buttonBar);

    // A grid column is as wide as its widest cell, so a minimum on the codec row is enough for the
    // whole column. Giving it to both groups lines up their columns; a zoom of 1.5 makes it 225.
    const int labelWidth = int(150 * ZuResourceMgr::getZoomDPI());
    for (QLabel* label : {m_videoCodecTag, m_videoCodec, m_audioCodecTag, m_audioCodec})
        label->setMinimumWidth(labelWidth);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_export, &QPushButton::clicked, this, &FfVideoItemPropertyDlg::saveProperty);
    retranslateUi();
}

FfVideoItemPropertyDlg::~FfVideoItemPropertyDlg() = default;

// Puts the tag in column 0 and the value in column 1, returning the value label and handing the
// tag back through the pointer. The group owns both labels. Callers keep the tag because its text
// is set later, in retranslateUi().
QLabel* FfVideoItemPropertyDlg::addRow(QGroupBox* group, int row, const char* tagName, const char* valueName,
                                       QLabel** tag)
{
    auto* grid = static_cast<QGridLayout*>(group->layout());
    *tag = new QLabel(group);
    (*tag)->setObjectName(QLatin1String(tagName));
    auto* value = new QLabel(group);
    value->setObjectName(QLatin1String(valueName));
    // Lets the user select a value with the mouse and copy it.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(*tag, row, 0);
    grid->addWidget(value, row, 1);
    return value;
}

void FfVideoItemPropertyDlg::retranslateUi()
{
    setWindowTitle(tr("Properties"));
    m_videoGroup->setTitle(tr("Video Information"));
    m_audioGroup->setTitle(tr("Audio Information"));
    m_videoCodecTag->setText(tr("Encoder:"));
    m_resolutionTag->setText(tr("Resolution:"));
    m_frameRateTag->setText(tr("Frame Rate:"));
    m_videoBitrateTag->setText(tr("Video Bitrate:"));
    m_aspectRatioTag->setText(tr("Aspect Ratio:"));
    m_audioCodecTag->setText(tr("Encoder:"));
    m_sampleRateTag->setText(tr("Sample Rate:"));
    m_channelsTag->setText(tr("Channels:"));
    m_audioBitrateTag->setText(tr("Audio Bitrate:"));
    // The placeholder remains wherever init() finds no data. It is only label text and does not
    // get into m_values, so the export shows an empty value there instead.
    for (QLabel* value : {m_videoCodec, m_resolution, m_frameRate, m_videoBitrate, m_aspectRatio, m_audioCodec,
                          m_sampleRate, m_channels, m_audioBitrate})
        value->setText(tr("N/A"));
    m_export->setText(tr("Export"));
    m_ok->setText(tr("OK"));
}

void FfVideoItemPropertyDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// Gives whole rates without decimals and others with three. For 25/1, 25000 equals 25 * 1000 and
// the result is "25 fps"; for 30000/1001, 29970 differs from 29000 and the result is "29.970 fps".
// The comparison truncates to thousandths, so a rate of 25.0004 also counts as whole.
QString FfVideoItemPropertyDlg::frameRateText(int numerator, int denominator)
{
    if (denominator == 0)
        return QString();
    const int whole = numerator / denominator;
    if (int(double(numerator) / denominator * 1000.0) == whole * 1000)
        return QStringLiteral("%1 fps").arg(whole);
    return QStringLiteral("%1 fps").arg(double(numerator) / denominator, 0, 'f', 3);
}

// Returns false, with labels and values untouched, when the index is invalid, belongs to another
// model class, or leads to no item or input. Once there is an input it returns true, even if that
// has neither a video nor an audio stream.
bool FfVideoItemPropertyDlg::init(const QModelIndex& index)
{
    const auto* model = qobject_cast<const FfVideoModel*>(index.model());
    FfVideoModelItem* item = index.isValid() && model ? model->itemByModelIndex(index) : nullptr;
    const CIInput* input = item ? item->input() : nullptr;
    if (!input)
        return false;

    // These settings have no label in the dialog and are kept only for the export, as raw numbers
    // without units.
    m_values[TrimLength] = number(input->trimLength);
    m_values[TrimStart] = number(input->trimStart);
    m_values[TrimTimeOffset] = number(input->trimTimeOffset);
    m_values[Brightness] = number(input->brightness);
    m_values[Contrast] = number(input->contrast);
    m_values[Hue] = number(input->hue);
    m_values[Saturation] = number(input->saturation);
    m_values[Volume] = number(input->volume);
    m_values[Deinterlace] = number(input->deinterlace);
    m_values[CropHeight] = number(input->crop.height);
    m_values[CropWidth] = number(input->crop.width);
    m_values[CropLeft] = number(input->crop.left);
    m_values[CropTop] = number(input->crop.top);
    m_values[MarkTransparency] = number(input->watermark.transparency);
    m_values[MarkWidth] = number(input->watermark.width);
    m_values[MarkLeft] = number(input->watermark.left);
    m_values[MarkTop] = number(input->watermark.top);
    m_values[Zoom] = number(input->zoomMode);
    // A name that fills its field has no terminator.
    m_values[InFile] = fieldText(input->sourceName, kCodeclineSourceNameSize).remove(QStringLiteral("ufile:"));
    const FfWatermarkHelper* watermark = item->ffWatermarkHelper();
    // A path is written only when the input has a picture set and the item has a helper to supply
    // it; otherwise the entry is empty.
    m_values[MarkFile] =
        watermark && !input->watermark.picture.isNull() ? QString::fromUtf8(watermark->pictureBytes) : QString();

    if (const AVVideoInfo* video = FfVideoModelItem::getSelectedVideo(input)) {
        m_values[VideoCodec] = fieldText(video->codecName, kCodeclineCodecNameSize);
        m_videoCodec->setText(m_values[VideoCodec]);
        m_values[Resolution] = QStringLiteral("%1*%2").arg(video->width).arg(video->height);
        m_resolution->setText(m_values[Resolution]);
        // A zero on either side means there is no usable ratio, so the label keeps its
        // placeholder.
        if (video->aspectNum != 0 && video->aspectDen != 0)
            m_aspectRatio->setText(QStringLiteral("%1:%2").arg(video->aspectNum).arg(video->aspectDen));
        if (video->frameRateDen != 0) {
            m_values[FrameRate] = frameRateText(video->frameRateNum, video->frameRateDen);
            m_frameRate->setText(m_values[FrameRate]);
        }
        // Rates are in units of 1000 bits, not 1024: 1500000 is shown as 1500 kbps.
        m_values[VideoBitrate] = QStringLiteral("%1 kbps").arg(video->bitRate / 1000);
        m_videoBitrate->setText(m_values[VideoBitrate]);
    }

    const AVFileMediaInfo& info = input->mediaInfo;
    // The count is limited to the size of the stream array, so a wrong number in the media info
    // cannot take the loop past its end.
    const int audioCount = qBound(0, int(info.audioCount), int(kCodeclineMaxStreams));
    if (audioCount > 0) {
        // The first stream is the default. It stays in use when the selected id is -1, and also
        // when no stream carries that id. The search compares stream ids, not positions in the
        // array.
        const AVAudioInfo* audio = &info.audio[0];
        if (input->selectedAudioId != -1) {
            for (int i = 0; i < audioCount; ++i) {
                if (info.audio[i].streamId == input->selectedAudioId) {
                    audio = &info.audio[i];
                    break;
                }
            }
        }
        m_values[AudioCodec] = fieldText(audio->codecName, kCodeclineCodecNameSize);
        m_values[SampleRate] = QStringLiteral("%1 Hz").arg(audio->sampleRate);
        m_values[Channels] = fieldText(audio->channelText, int(sizeof audio->channelText));
        m_values[AudioBitrate] = QStringLiteral("%1 kbps").arg(audio->bitRate / 1000);
        m_audioCodec->setText(m_values[AudioCodec]);
        m_sampleRate->setText(m_values[SampleRate]);
        m_channels->setText(m_values[Channels]);
        m_audioBitrate->setText(m_values[AudioBitrate]);
    }
    return true;
}

bool FfVideoItemPropertyDlg::exportProperty(const QString& path) const
{
    QFile file(path);
    // An empty path, as a cancelled file dialog gives, is refused before anything is opened. An
    // existing file is emptied on opening, and text mode writes line ends in the platform's form.
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    // One line per key, with a tab before the value. Keys without a value are written as well, so
    // the file has the same lines in the same order for any input.
    for (int i = 0; i < ValueCount; ++i)
        stream << kKeys[i] << '\t' << m_values[i] << '\n';
    // The stream buffers its output, so a full disk may show only when the data is pushed out.
    // Flushing first lets the checks below see such an error.
    stream.flush();
    return stream.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
}

// The file dialog asks before an existing file is replaced, so the truncation in exportProperty()
// comes after the user's consent. The properties dialog stays open afterwards.
void FfVideoItemPropertyDlg::saveProperty()
{
    // A cancelled choice or a place that cannot be written leaves no file and no message.
    exportProperty(QFileDialog::getSaveFileName(this, tr("Save"), QStringLiteral("property.txt"), QString()));
}
