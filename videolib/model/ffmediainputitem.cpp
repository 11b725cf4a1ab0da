/*
 * Holds one media source as the record the engine works from, together with the crop and watermark
 * helpers that go with it. A source arrives by loadFile(), which probes it, by loadFromInfo(),
 * which takes a finished probe, or by copyFrom(), which duplicates another item; the first two end
 * in fillRecord(), which resets the editing settings to defaults. Later calls check the record
 * against an output, change the selected streams and place the watermark. The view's columns are
 * read from the same record, so what is shown follows what will be converted.
 */
#include "ffmediainputitem.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include "presetryitem.h"
#include "qffpreviewwrapper.h"
#include "zumessagebox.h"
#include "zusettings.h"

#include "ffvideomodel.h"

namespace {

constexpr int kAlignLeftVCenter = Qt::AlignLeft | Qt::AlignVCenter;
// Under this role the trimmed length column answers with plain seconds as a number, where the text
// roles give a clock string.
constexpr int kTrimmedLengthRole = Qt::UserRole;
const QSize kThumbnailBox(160, 120);

bool startsWithScheme(const QString& path, const char* scheme, Qt::CaseSensitivity cs)
{
    return path.startsWith(QLatin1String(scheme), cs);
}

// Fractions are cut, not rounded, and hours don't wrap into days: 3725.9 gives "01:02:05" and
// 360000 gives "100:00:00".
QString clockText(double seconds)
{
    const qint64 s = qint64(seconds);
    return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, s % 3600 / 60, s % 60);
}

QString textAfterLastSlash(const QString& path)
{
    // Without a slash lastIndexOf() gives -1, so the text is taken from 0 and comes back whole.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isKey(const QString& key, const char* name)
{
    return key == QLatin1String(name);
}

}  // namespace

FfMediaInputItem::FfMediaInputItem(FfVideoModel* model, QObject* parent)
    : FfVideoModelItem(model, parent)
{
}

FfMediaInputItem::~FfMediaInputItem() = default;

// Turns a path into the name stored in the record: "/a/b.mkv" becomes "ufile:/a/b.mkv", while a
// path that already carries one of the schemes below stays as it is. The result is UTF-8, so its
// size is in bytes and can exceed the number of characters.
QByteArray FfMediaInputItem::sourceNameFor(const QString& path)
{
    // The disc schemes the engine matches exactly; the others in any case.
    const bool keepsScheme = startsWithScheme(path, "udvd:", Qt::CaseSensitive)
        || startsWithScheme(path, "ubd:", Qt::CaseSensitive) || startsWithScheme(path, "ubf:", Qt::CaseInsensitive)
        || startsWithScheme(path, "apple:", Qt::CaseInsensitive);
    return keepsScheme ? path.toUtf8() : QByteArrayLiteral("ufile:") + path.toUtf8();
}

// Probes the file itself, so the path must exist in the file system. From the moment the path is
// remembered a failure no longer leaves the item as it was: the path and the media info are then
// those of the refused file, while the settings made by fillRecord() are still the earlier ones.
bool FfMediaInputItem::loadFile(const QString& path, QString& error, bool needAudio)
{
    if (!QFile::exists(path)) {
        error = tr("File doesn't exist.");
        return false;
    }
    // The length includes the added prefix, and the equal case is refused too, because the
    // terminating NUL needs the last byte of the buffer.
    if (sourceNameFor(path).size() >= kCodeclineSourceNameSize) {
        error = tr("The file path is too long.");
        return false;
    }
    rememberSourcePath(path);
    QImage picture;
    bool thumbnailValid = false;
    if (!QFFPreviewWrapper::GetFileInfoAndThumbnail(path, &m_input.mediaInfo, kThumbnailBox, picture, thumbnailValid)) {
        error = tr("Load file failed.");
        return false;
    }
    const AVFileMediaInfo& info = m_input.mediaInfo;
    // Set ahead of the checks, so the duration text matches the media info even when the file is
    // refused.
    m_durationText = clockText(info.duration);
    if (info.duration < 1.0) {
        error = tr("File duration is less than 1 second.");
        return false;
    }
    if (info.videoCount == 0 && info.audioCount == 0) {
        error = tr("No video and audio track found.");
        return false;
    }
    if (needAudio && info.audioCount == 0) {
        error = tr("No audio track found.");
        return false;
    }
    // The count is tested first because the stream entry means nothing for a source without video.
    // Just the first video stream is measured: 16 by 16 passes, 16 by 15 does not.
    if (info.videoCount > 0 && (info.video[0].width < 16 || info.video[0].height < 16)) {
        error = tr("Video width or height is less than 16.");
        return false;
    }
    return fillRecord(path, picture, thumbnailValid);
}

// Takes over a probe made elsewhere, for instance on a loader thread. It does not repeat the
// duration, stream and size checks of loadFile(), so the caller must have made them. When it
// returns false the item is unchanged, since both refusals come before the first assignment.
bool FfMediaInputItem::loadFromInfo(const QString& path, const AVFileMediaInfo* info, QImage thumbnail,
                                    bool thumbnailValid)
{
    if (!info || sourceNameFor(path).size() >= kCodeclineSourceNameSize)
        return false;
    // The info has to be in place before fillRecord(), which derives the trim, the crop and the
    // selected streams from it.
    m_input.mediaInfo = *info;
    rememberSourcePath(path);
    return fillRecord(path, thumbnail, thumbnailValid);
}

// Brings the record to its defaults for the media info already stored in it. Settings made earlier
// on the record, such as volume, trim or crop, are lost, so callers that want their own values
// must write them afterwards. The crop and watermark helpers and the extra track maps are not
// touched.
bool FfMediaInputItem::fillRecord(const QString& path, const QImage& thumbnail, bool thumbnailValid)
{
    // Always NUL-terminated: a name that does not fit was refused before.
    const QByteArray name = sourceNameFor(path);
    if (name.size() >= kCodeclineSourceNameSize)
        return false;
    std::memcpy(m_input.sourceName, name.constData(), size_t(name.size()));
    m_input.sourceName[name.size()] = '\0';

    AVFileMediaInfo& info = m_input.mediaInfo;
    m_durationText = clockText(info.duration);
    const bool video = info.videoCount > 0;
    m_input.brightness = 0.0;
    m_input.contrast = 0.0;
    m_input.hue = 0.0;
    m_input.saturation = 0.0;
    m_input.volume = 256;
    m_input.deinterlace = video && info.video[0].interlaced != 0 ? 1 : 0;
    m_input.trimTimeOffset = 0.0;
    m_input.trimStart = 0.0;
    // The trim starts out as the whole source, and the crop below as the whole frame of the first
    // video stream, or 0 by 0 without video.
    m_input.trimLength = info.duration;
    m_input.crop = CICrop {0, 0, video ? info.video[0].width : 0, video ? info.video[0].height : 0};
    m_input.zoomMode = ZoomLetterbox;
    m_input.watermark.picture = QImage();
    m_input.watermark.transparency = 50;
    m_input.inputOptions = kCodeclineInputOptions;
    // Selections hold stream ids, not positions in the arrays. With video id 0 and audio ids 1 and
    // 2 the audio selection becomes 1; -1 stands for no stream of that kind.
    m_input.selectedVideoId = video ? info.video[0].streamId : -1;
    m_input.selectedAudioId = info.audioCount > 0 ? info.audio[0].streamId : -1;
    m_input.selectedSubtitleId = info.subtitleCount > 0 ? info.subtitle[0].streamId : -1;

    FfVideoModel* owner = model();
    // A picture from the probe is used when there is video and the picture is valid. Otherwise the
    // model supplies a stock one for video or audio; without a model the thumbnails stay as they
    // were.
    if (video && thumbnailValid && !thumbnail.isNull()) {
        setThumbnail(thumbnail);
        setDecorationThumbnail(thumbnail);
    } else if (owner) {
        setThumbnail(video ? owner->imgThumbVideoImage() : owner->imgThumbAudioImage());
        setDecorationThumbnail(video ? owner->imgThumbVideoImageSmall() : owner->imgThumbAudioImageSmall());
    }
    return true;
}

// Makes this item a copy of another one with its own watermark files and track maps. Everything
// needed from the other item is fetched and tested first, so a refusal changes nothing. Copying an
// item onto itself is refused as well.
bool FfMediaInputItem::copyFrom(FfVideoModelItem* other)
{
    if (!other || other == this)
        return false;
    const CIInput* input = other->input();
    const FfCropHelper* crop = other->ffCropHelper();
    const FfWatermarkHelper* watermark = other->ffWatermarkHelper();
    if (!input || !crop || !watermark)
        return false;
    // An unnamed source leaves this item's stored name in place.
    if (!other->name().isEmpty())
        setName(other->name());
    // The name sits in a fixed buffer, so the read is bounded by the size of that buffer.
    rememberSourcePath(QString::fromUtf8(input->sourceName, int(qstrnlen(input->sourceName, kCodeclineSourceNameSize)))
                           .remove(QStringLiteral("ufile:")));
    m_input = *input;
    m_durationText = clockText(m_input.mediaInfo.duration);
    m_crop = *crop;
    if (!m_input.watermark.picture.isNull()) {
        m_watermark.enabled = true;
        m_watermark.textMode = watermark->textMode;
        m_watermark.font = watermark->font;
        m_watermark.colour = watermark->colour;
        m_watermark.text = watermark->text;
        m_watermark.removeTempPicture();
        m_watermark.copyTempPicture(*watermark);
        m_watermark.picturePath = watermark->picturePath;
        // Text watermarks are drawn from the temporary picture, others from the chosen file. This
        // must follow the copying of the temporary picture and of the path, since it reads one of
        // them.
        m_watermark.pictureBytes =
            (m_watermark.textMode ? m_watermark.tempPicturePath : m_watermark.picturePath).toUtf8();
        m_watermark.ratioLeft = watermark->ratioLeft;
        m_watermark.ratioTop = watermark->ratioTop;
        m_watermark.ratioWidth = watermark->ratioWidth;
        m_watermark.ratioHeight = watermark->ratioHeight;
        // The record shows this helper's own picture file.
        const QImage own(QString::fromUtf8(m_watermark.pictureBytes));
        // If the file can't be read, the picture that came with the copied record stays.
        if (!own.isNull())
            m_input.watermark.picture = own;
    }
    // Kept in a local so that the address passed on the next line stays valid during the call;
    // null says that the other item has no valid decoration picture.
    const QImage decoration = other->decorationThumbnail();
    storeThumbnails(other->thumbnail(), other->isDecorationThumbnailValid() ? &decoration : nullptr);
    QMap<int, CI_AudioInfo>* audio = nullptr;
    QMap<int, CI_Subtitle>* subtitles = nullptr;
    other->getAudioInputsEx(&audio);
    other->getSubtitleEx(&subtitles);
    // The getters give pointers into the other item, so the maps are copied by value here. A
    // pointer that is still null yields an empty map.
    m_audioTracks = audio ? *audio : QMap<int, CI_AudioInfo>();
    m_subtitleTracks = subtitles ? *subtitles : QMap<int, CI_Subtitle>();
    return true;
}

// The path and the file name change together here, because name() falls back to the file name
// while the source tests and the columns use the path.
void FfMediaInputItem::rememberSourcePath(const QString& path)
{
    m_sourcePath = path;
    m_fileName = QFileInfo(path).fileName();
}

bool FfMediaInputItem::isDVDSource() const
{
    return startsWithScheme(m_sourcePath, "udvd:", Qt::CaseInsensitive);
}

bool FfMediaInputItem::isBDSource() const
{
    return startsWithScheme(m_sourcePath, "ubd:", Qt::CaseInsensitive)
        || startsWithScheme(m_sourcePath, "ubf:", Qt::CaseInsensitive);
}

FfVideoModelItem::ItemType FfMediaInputItem::itemType() const
{
    return Type_MediaInput;
}

// A stored name wins; otherwise one is made from the source path. "udvd:/d/3:5" gives
// "Chapter_3_5", "udvd:/d/3" gives "Title_3", and a plain file gives its file name. The parts are
// translated, so the text is for display and must not be parsed.
QString FfMediaInputItem::name() const
{
    const QString stored = FfVideoModelItem::name();
    if (!stored.isEmpty())
        return stored;
    if (startsWithScheme(m_sourcePath, "udvd:", Qt::CaseInsensitive)) {
        const QString last = textAfterLastSlash(m_sourcePath);
        const int colon = int(last.indexOf(QLatin1Char(':')));
        if (colon >= 0)
            return tr("Chapter_%1_%2").arg(last.left(colon), last.mid(colon + 1));
        return tr("Title_%1").arg(last);
    }
    if (startsWithScheme(m_sourcePath, "ubd:", Qt::CaseInsensitive))
        return tr("Playlist_%1").arg(textAfterLastSlash(m_sourcePath));
    if (startsWithScheme(m_sourcePath, "ubf:", Qt::CaseInsensitive))
        return tr("m2ts_%1").arg(textAfterLastSlash(m_sourcePath));
    return m_fileName;
}

// The count is clamped to the size of the stream array, so loops over it stay inside the array
// whatever the record says.
int FfMediaInputItem::audioStreamCount() const
{
    return qBound(0, int(m_input.mediaInfo.audioCount), int(kCodeclineMaxStreams));
}

// The pointer leads into this item's own record. Its content changes with the next load or copy,
// so it should not be kept. Null means that no stream has this id.
const AVAudioInfo* FfMediaInputItem::audioStreamById(int streamId) const
{
    for (int i = 0; i < audioStreamCount(); ++i) {
        if (m_input.mediaInfo.audio[i].streamId == streamId)
            return &m_input.mediaInfo.audio[i];
    }
    return nullptr;
}

// Gives the profile checks a stream to judge even when the selection is -1 or names a stream the
// source does not have. Null is left for sources without audio.
const AVAudioInfo* FfMediaInputItem::selectedAudioOrFirst() const
{
    if (audioStreamCount() == 0)
        return nullptr;
    const AVAudioInfo* selected = audioStreamById(m_input.selectedAudioId);
    return selected ? selected : &m_input.mediaInfo.audio[0];
}

// Tests the source against an output's demands and stops at the first one it can't meet, with the
// text in error. forOutput picks the wording and, for audio-only outputs, the strictness. With
// autoSelectAudio the call is more than a test: it can change the selected audio stream.
bool FfMediaInputItem::checkAgainst(const FfOutputFacts& facts, bool autoSelectAudio, bool forOutput, QString& error)
{
    const QString shown = name();
    if (facts.extension == QLatin1String(".mp4") && facts.formatName == QLatin1String("psp")
        && (!hasVideo() || !hasAudio())) {
        error = forOutput ? tr("\"%1\" doesn't have a video stream or audio stream, so it can't be converted with "
                               "PSP/PS3 mp4 profiles.")
                                .arg(shown)
                          : tr("\"%1\" doesn't have a video stream or audio stream, so it cann't be converted with "
                               "PSP/PS3 mp4 profiles.")
                                .arg(shown);
        return false;
    }
    if (const AVAudioInfo* audio = selectedAudioOrFirst()) {
        // The codec name is a fixed-size field, so the comparison is bounded by its size.
        if (qstrncmp(audio->codecName, "wmapro_dmo", kCodeclineCodecNameSize) == 0 && facts.audioChannels == 1) {
            error = forOutput ? tr("For \"%1\", its current audio stream codec is wmapro_dmo and its channel is 5.1 "
                                   "Channels, you cannot specify 1 Channel with the profile output audio. Please "
                                   "click Settings and make sure the Channel is not 1 Channel.")
                                    .arg(shown)
                              : tr("For \"%1\", its current audio stream codec is wmapro_dmo and its channel is 5.1 "
                                   "Channels, you cannot specify 1 Channel with the profile output audio.Please "
                                   "click \"Settings\" button and make sure the \"Channels\" option is not 1 "
                                   "Channel.")
                                    .arg(shown);
            return false;
        }
    }
    if (facts.extension == QLatin1String(".dv") && !hasVideo()) {
        error = tr("The file \"%1\" doesn't have video stream, DV Profile needs video stream exsiting, so it can't be "
                   "converted.")
                    .arg(shown);
        return false;
    }
    // A profile check takes a nonzero audioOnly as a demand for audio, an output check just the
    // value 1. A value of 2 without audio therefore fails the first and passes the second.
    if ((forOutput ? facts.audioOnly == 1 : facts.audioOnly != 0) && !hasAudio()) {
        error = forOutput
            ? tr("\"%1\" doesn't have a audio stream, so it can't be converted with a audio output profile.").arg(shown)
            : tr("\"%1\" doesn't have a audio stream, so it cann't be converted with a audio output profile.")
                  .arg(shown);
        return false;
    }
    const int channels = facts.audioChannels;
    // Outputs of 0 to 2 channels accept a source track of any layout, so the matching below is for
    // other counts.
    if (channels >= 0 && channels <= 2)
        return true;
    // Picks the first stream with the wanted count: for 6 channels, streams of 2 (id 1) and 6 (id
    // 2) select id 2. Without a match the selection stays and the check still passes.
    if (autoSelectAudio) {
        for (int i = 0; i < audioStreamCount(); ++i) {
            if (m_input.mediaInfo.audio[i].channels == channels) {
                m_input.selectedAudioId = m_input.mediaInfo.audio[i].streamId;
                break;
            }
        }
        return true;
    }
    const AVAudioInfo* selected = audioStreamById(m_input.selectedAudioId);
    // With no known stream selected there is nothing to compare, and the check passes. A selected
    // stereo track is refused for a 6 channel output.
    if (selected && selected->channels != channels) {
        error = forOutput ? tr("For \"%1\". make sure your selected audio track input has the same channels when "
                               "using 5.1 channels or higher audio output.")
                                .arg(shown)
                          : tr("For \"%1\". Make sure your selected audio track input has the same channels when "
                               "using 5.1 channels or higher audio output.")
                                .arg(shown);
        return false;
    }
    return true;
}

// May open a modal message box, so with showMessage set it belongs on the GUI thread. A null
// profile returns false without a box and without writing error.
bool FfMediaInputItem::checkProfileUsablity(PresetryItem* profile, bool autoSelectAudio, bool showMessage,
                                            QString& error)
{
    if (!profile)
        return false;
    FfOutputFacts facts;
    facts.extension = profile->extension;
    facts.formatName = profile->formatName;
    facts.audioOnly = profile->audioOnly;
    facts.audioChannels = profile->audioChannels;
    if (checkAgainst(facts, autoSelectAudio, false, error))
        return true;
    if (showMessage)
        ZuMessageBox::critical(nullptr, tr("Profile"), error, QDialogButtonBox::Ok);
    return false;
}

// The check made against an actual output item instead of a profile. It never selects a stream by
// itself, so the record stays unchanged. reason is written by checkAgainst() alone: when the
// output is null, of another type or has no facts to give, false comes back with reason untouched.
bool FfMediaInputItem::checkConvertProfile(FfVideoModelItem* output, QString& reason)
{
    FfOutputFacts facts;
    if (!output || output->itemType() != Type_MediaOutput || !output->outputFacts(0, false, facts))
        return false;
    return checkAgainst(facts, false, true, reason);
}

// This is the live record, not a copy: what a caller writes through the pointer, such as the trim
// offset of a CUE track, takes effect at once.
CIInput* FfMediaInputItem::input()
{
    return &m_input;
}

FfCropHelper* FfMediaInputItem::ffCropHelper()
{
    return &m_crop;
}

FfWatermarkHelper* FfMediaInputItem::ffWatermarkHelper()
{
    return &m_watermark;
}

// The answer is 1 even when nothing was written, so a caller can ask for the count with a null
// buffer first and then pass one that is large enough.
int FfMediaInputItem::inputList(CIInput* buffer, int capacity)
{
    if (buffer && capacity >= 1)
        buffer[0] = m_input;
    return 1;
}

// Checks the new profile and then fits the watermark to its frame. The position is computed from
// the stored ratios each time, so repeated profile changes don't add up rounding errors. At 1280
// by 720, a ratioWidth of 0.25 gives 320 and a ratioTop of 0.5 gives 360.
bool FfMediaInputItem::onPrevOutputItemChanged(FfVideoModelItem* output, PresetryItem* profile, bool autoSelectAudio,
                                               bool quiet, QString& error)
{
    if (!output || !profile)
        return false;
    if (!checkProfileUsablity(profile, autoSelectAudio, !quiet, error))
        return false;
    const AVVideoInfo* video = getSelectedVideo(&m_input);
    if (video && !m_input.watermark.picture.isNull()) {
        // An audio-only profile is not used for the frame size; the source's own video size stands
        // in for it.
        const int width = profile->audioOnly ? video->width : profile->width;
        const int height = profile->audioOnly ? video->height : profile->height;
        m_input.watermark.left = int(width * m_watermark.ratioLeft);
        m_input.watermark.width = int(width * m_watermark.ratioWidth);
        m_input.watermark.top = int(height * m_watermark.ratioTop);
        m_input.watermark.height = int(height * m_watermark.ratioHeight);
    }
    return true;
}

// The rate in thousandths of a frame per second, cut to a whole number: 30000/1001 gives 29970.
// The answer is 0 without a selected video stream or with a zero denominator, which would
// otherwise be divided by.
int FfMediaInputItem::getKeepOriginalFrameRateValue()
{
    const AVVideoInfo* video = getSelectedVideo(&m_input);
    if (!video || video->frameRateDen == 0)
        return 0;
    return int(video->frameRateNum * 1000.0 / video->frameRateDen);
}

// Named after the item and the second it was taken; a second snapshot of
// the same second gets "-1", "-2" and so on rather than replacing the first.
bool FfMediaInputItem::saveSnapshotPicture(QImage picture, bool useAsThumbnail)
{
    const ZuSettings* settings = ZuSettings::instance();
    const QString format = settings->snapshotFormat();
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString stem = settings->snapshotDir() + QLatin1Char('/') + name() + QLatin1Char('_') + time;
    const QString extension = QLatin1Char('.') + format.toLower();
    QString path = stem + extension;
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(extension);
    if (!picture.save(path, format.toLocal8Bit().constData()))
        return false;
    // The thumbnails are read back from the saved file, so this has to wait until the save has
    // succeeded.
    if (useAsThumbnail) {
        setThumbnailByFile(path);
        setDecorationThumbnailByFile(path);
    }
    return true;
}

// False also covers a track that is already selected and an id the source does not have; neither
// changes the record. -1 removes the selection without asking the output.
bool FfMediaInputItem::setAudioTrack(int streamId)
{
    if (streamId == m_input.selectedAudioId)
        return false;
    if (streamId == -1) {
        m_input.selectedAudioId = -1;
        return true;
    }
    const AVAudioInfo* stream = audioStreamById(streamId);
    if (!stream)
        return false;
    m_input.selectedAudioId = streamId;
    FfVideoModelItem* owner = parentItem();
    FfOutputFacts facts;
    if (!owner || !owner->output(0, false) || !owner->outputFacts(0, false, facts))
        return false;
    // The same channel rule as in checkAgainst(): 0 to 2 output channels go with any track, other
    // counts need a track with exactly that many.
    if ((facts.audioChannels >= 0 && facts.audioChannels <= 2) || facts.audioChannels == stream->channels)
        return true;
    ZuMessageBox::critical(nullptr, tr("Warning"),
                           tr("Your current audio output is 5.1 channels or higher, conversion can't be performed."),
                           QDialogButtonBox::Ok);
    return false;
}

// -1 is a valid choice and means no subtitle; other ids must belong to a stream in the record. The
// output is not consulted, and choosing the current track again returns false.
bool FfMediaInputItem::setSubtitleTrack(int streamId)
{
    if (streamId == m_input.selectedSubtitleId)
        return false;
    bool known = streamId == -1;
    const int count = qBound(0, int(m_input.mediaInfo.subtitleCount), int(kCodeclineMaxStreams));
    for (int i = 0; i < count && !known; ++i)
        known = m_input.mediaInfo.subtitle[i].streamId == streamId;
    if (!known)
        return false;
    m_input.selectedSubtitleId = streamId;
    return true;
}

// Answers per column key, not per column number. A combination that is not handled gives an
// invalid QVariant, which Qt views treat as no data.
QVariant FfMediaInputItem::data(const QString& columnKey, int role) const
{
    const bool nameColumn = isKey(columnKey, ffvideo_column_name);
    if (role == Qt::TextAlignmentRole) {
        if (nameColumn || isKey(columnKey, ffvideo_column_resolution) || isKey(columnKey, ffvideo_column_duration)
            || isKey(columnKey, ffvideo_column_trimmed_length) || isKey(columnKey, ffvideo_column_filepath))
            return kAlignLeftVCenter;
        return {};
    }
    const bool text = role == Qt::DisplayRole || role == Qt::ToolTipRole;
    if (nameColumn) {
        if (role == Qt::DisplayRole)
            return name();
        if (role == Qt::DecorationRole)
            return decorationThumbnail();
        if (role == Qt::ToolTipRole)
            return isDVDSource() || isBDSource() ? name() : m_sourcePath;
        return {};
    }
    const AVFileMediaInfo& info = m_input.mediaInfo;
    if (isKey(columnKey, ffvideo_column_resolution) && text) {
        const AVVideoInfo* video = getSelectedVideo(&m_input);
        // A size with a zero in it is left blank rather than shown as "0*0".
        if (video && video->width != 0 && video->height != 0)
            return QStringLiteral("%1*%2").arg(video->width).arg(video->height);
        return {};
    }
    if (isKey(columnKey, ffvideo_column_duration) && text)
        return m_durationText;
    if (isKey(columnKey, ffvideo_column_trimmed_length)) {
        // A trim length under half a second counts as no trim: 0.3 shows the full duration, 0.5
        // shows itself.
        const double length = m_input.trimLength < 0.5 ? info.duration : m_input.trimLength;
        if (text)
            return clockText(length);
        if (role == kTrimmedLengthRole)
            return length;
        return {};
    }
    if (isKey(columnKey, ffvideo_column_filepath) && text)
        return m_sourcePath;
    return {};
}

// Nothing is edited through the view's interface; changes come through input(), the helpers and
// the track setters.
bool FfMediaInputItem::setData(const QString&, const QVariant&, int)
{
    return false;
}

Qt::ItemFlags FfMediaInputItem::flags(const QString&) const
{
    return Qt::NoItemFlags;
}

// The caller gets the item's own map and can change it in place; the pointer is good as long as
// the item lives. A null argument is ignored.
void FfMediaInputItem::getAudioInputsEx(QMap<int, CI_AudioInfo>** out)
{
    if (out)
        *out = &m_audioTracks;
}

void FfMediaInputItem::getSubtitleEx(QMap<int, CI_Subtitle>** out)
{
    if (out)
        *out = &m_subtitleTracks;
}
