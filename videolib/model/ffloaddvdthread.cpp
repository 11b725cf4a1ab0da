/*
 * Builds a tree of DVD titles and their chapters on a worker thread. run() opens the disc through
 * the reader from setLoadParams, then loads each IFO before asking for its titles. loadTitle
 * matches the reader's streams with the probe's and fills one record, which loadChapters reuses
 * for the chapters. A disc with at least one title goes out by loadDVDItem, an empty one is
 * deleted. With a diagnostic folder present, title lengths and the time used are logged as well.
 */
#include "ffloaddvdthread.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QTime>

#include <algorithm>
#include <cstring>

#include "qffdvdinfowrapper.h"
#include "qffpreviewwrapper.h"
#include "zufileutils.h"
#include "zuproductinfo.h"
#include "zuresourcemgr.h"

#include "ffdvdchapteritem.h"
#include "ffdvdchapteritemcontainer.h"
#include "ffdvditem.h"
#include "ffdvdtitleitem.h"
#include "ffvideomodel.h"

namespace {

// Titles and chapters shorter than this are menus' stills and links, not films.
constexpr double kShortest = 1.0;
const QSize kThumbnailBox(160, 120);

bool productSwitch(const char* key)
{
    // Exactly 1 turns a switch on; text that is not a number reads as 0 and leaves it off.
    return ZuProductInfo::instance()->extendParam(QLatin1String(key)).toInt() == 1;
}

template <size_t N> void copyBytes(char (&to)[N], const char* from, size_t size)
{
    // Zeroed first, so a short source leaves zeros behind it; a longer one is cut to N bytes.
    std::memset(to, 0, N);
    std::memcpy(to, from, std::min(N, size));
}

void refillStreams(AVFileMediaInfo* record, const QList<AVAudioInfo>& audio, const QList<AVSubtitleInfo>& subtitles)
{
    // Blanked before copying, or probed streams that were not selected would stay. With three
    // probed and two selected, entries 0 and 1 are filled, the rest are blank and the count is 2.
    for (AVAudioInfo& a : record->audio)
        a = AVAudioInfo();
    for (int i = 0; i < audio.size() && i < kCodeclineMaxStreams; ++i)
        record->audio[i] = audio.at(i);
    // Capped like the loop above, so the count never exceeds the entries copied.
    record->audioCount = int(std::min<qsizetype>(audio.size(), kCodeclineMaxStreams));
    for (AVSubtitleInfo& t : record->subtitle)
        t = AVSubtitleInfo();
    for (int i = 0; i < subtitles.size() && i < kCodeclineMaxStreams; ++i)
        record->subtitle[i] = subtitles.at(i);
    record->subtitleCount = int(std::min<qsizetype>(subtitles.size(), kCodeclineMaxStreams));
}

}  // namespace

FfLoadDVDThread::FfLoadDVDThread(FfVideoModel* model)
    : QThread(model)
    , m_model(model)
{
    // Looked up once here; the worker and the destructor both depend on the stored result.
    m_diagnosticFolder = ZuResourceMgr::instance()->testOutputDir();
    m_diagnosticFolderExists = !m_diagnosticFolder.isEmpty() && QDir(m_diagnosticFolder).exists();
}

FfLoadDVDThread::~FfLoadDVDThread()
{
    // Exists only if run() began with a diagnostic folder. The line is appended, so it follows the
    // titles that writeLog() wrote: 61500 ms reads "00:01:01.500".
    if (m_timer) {
        QFile log(m_diagnosticFolder + QStringLiteral("/Log.txt"));
        if (log.open(QIODevice::Append | QIODevice::Text)) {
            QTextStream out(&log);
            out << QStringLiteral("Time used: %1")
                       .arg(QTime(0, 0).addMSecs(int(m_timer->elapsed())).toString(QStringLiteral("hh:mm:ss.zzz")))
                << '\n';
        }
        delete m_timer;
    }
}

void FfLoadDVDThread::setLoadParams(const QString& root, int loadingMode, const QStringList& ifoPaths,
                                    QFFDVDInfoWrapper* reader, FfVideoModel* model, bool flag,
                                    const QModelIndex& profileIndex)
{
    m_root = root;
    m_loadingMode = loadingMode;
    m_ifoPaths = ifoPaths;
    // Borrowed: the destructor does not delete it, so it has to stay alive until run() has ended.
    m_reader = reader;
    m_model = model;
    m_flag = flag;
    m_profileIndex = profileIndex;
}

QString FfLoadDVDThread::resultText() const
{
    // Success hides any stored text; a failure without a text gets the general one.
    if (m_succeeded)
        return tr("Succeed.");
    return m_resultText.isEmpty() ? tr("Fail to load DVD.") : m_resultText;
}

const char* FfLoadDVDThread::audioFormatName(int code)
{
    static const char* const names[] = {"NONE", "AC3", "MPEG1", "MPEG2", "LPCM", "DTS"};
    // The code is the index: 1 gives "AC3", 5 gives "DTS", and -1 or 6 gives "N/A".
    return code >= 0 && code < int(std::size(names)) ? names[code] : "N/A";
}

void FfLoadDVDThread::userCanceled()
{
    m_canceled = true;
    // The reader is told too, because no flag is checked here while loadDVD is still working.
    if (m_reader)
        m_reader->setUserCanceled(true);
}

void FfLoadDVDThread::dvdParserMenu(int nCur, int nTotal)
{
    emit dvdParserInfo(
        tr("Analyzing DVD ...\n\nAnalyzing DVD menu entry...   ( Current: %1 / Total: %2 )").arg(nCur).arg(nTotal));
}

void FfLoadDVDThread::run()
{
    if (m_diagnosticFolderExists) {
        m_timer = new QElapsedTimer;
        m_timer->start();
    }
    // Both switches are read once, so all titles of a run are treated alike.
    const bool titleThumbnails = productSwitch("isShowTitleThumbnail");
    const bool chapterThumbnails = productSwitch("isShowChapterThumbnail");
    m_succeeded = true;
    m_resultText.clear();
    if (!m_reader || !m_model) {
        // No text is set, so resultText() gives its general one.
        m_succeeded = false;
        return;
    }
    // Queued to this object on the GUI thread, which owns it.
    connect(m_reader, &QFFDVDInfoWrapper::displayDVDMenu, this, &FfLoadDVDThread::dvdParserMenu, Qt::UniqueConnection);
    // A cancel is not a failure: the run ends with m_succeeded still true and no tree sent.
    if (m_canceled)
        return;
    emit dvdParserInfo(tr("Loading DVD..."));
    if (!m_reader->loadDVD(m_root)) {
        // A load that stops after a cancel is not reported as an error.
        if (!m_canceled) {
            m_succeeded = false;
            m_resultText = tr("Failed to load DVD.");
        }
        return;
    }
    m_reader->set_parse_mode(m_loadingMode);
    if (m_canceled)
        return;

    // Built without a QObject parent, because moveToThread refuses an object that has one.
    auto* disc = new FfDVDItem(m_model, nullptr);
    const QString label = ZuFileUtils::getCDVolumeName(m_root);
    // Without a label the root loses its last character, so "D:/" is shown as "D:".
    disc->setName(label.isEmpty() ? m_root.left(m_root.size() - 1) : label);
    for (int n = 0; n < m_ifoPaths.size() && !m_canceled; ++n) {
        const QString ifoName =
            QString(m_ifoPaths.at(n)).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
        // "VTS_<number>_0.IFO": what follows the number is not looked at.
        if (!ifoName.startsWith(QLatin1String("VTS_")))
            continue;
        // Starts behind the four characters of "VTS_". For "VTS_02_0.IFO" it stops at 6, and the
        // two characters from 4 on give the number 2.
        int digits = 4;
        while (digits < ifoName.size() && ifoName.at(digits).isDigit())
            ++digits;
        bool ok = false;
        const int number = ifoName.mid(4, digits - 4).toInt(&ok);
        // The order matters: load_ifo is asked only for a usable number, and the title calls that
        // follow depend on its success.
        if (!ok || number <= 0 || !m_reader->load_ifo(number))
            continue;
        const int titleCount = m_reader->get_title_num();
        // The flag is checked before each title, so a cancel lets the title in work return first.
        for (int i = 0; i < titleCount && !m_canceled; ++i)
            loadTitle(disc, i, ifoName, n, titleCount, label, titleThumbnails, chapterThumbnails);
    }
    if (m_diagnosticFolderExists)
        writeLog();
    // Titles loaded before a cancel are still handed over.
    if (disc->itemCount() > 0) {
        m_treeHandedOver = true;
        // Done on this thread, where the tree was made. Titles, chapter containers and chapters
        // are QObject children of the disc, so they move with it.
        disc->moveToThread(m_model->thread());
        emit loadDVDItem(disc, m_root);
    } else {
        delete disc;
        if (!m_canceled) {
            m_succeeded = false;
            m_resultText = tr("No valid title found.");
        }
    }
}

void FfLoadDVDThread::loadTitle(FfDVDItem* disc, int title, const QString& ifoName, int ifoIndex, int titleCount,
                                const QString& label, bool titleThumbnails, bool chapterThumbnails)
{
    AVFileMediaInfo record;
    // The index serves the reader's calls, the id goes into the source name and the messages.
    const int id = m_reader->get_title_id(title);
    emit dvdParserInfo(tr("Loading %1    ( Finished: %2 / Total: %3 )\n\nLoading title %4    ( Finished: %5 / "
                          "Total: %6 )")
                           .arg(ifoName)
                           .arg(ifoIndex)
                           .arg(m_ifoPaths.size())
                           .arg(id)
                           .arg(title)
                           .arg(titleCount));
    const double length = m_reader->get_title_time(title);
    if (m_diagnosticFolderExists) {
        // Logged before the length check, so titles too short to load appear in the log too.
        ++m_logTitleCount;
        const int seconds = int(length);
        m_log.append({seconds,
                      QStringLiteral("Title %1 , %2.")
                          .arg(id)
                          .arg(QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss.zzz")))});
    }
    if (length < kShortest)
        return;
    // Root "/mnt/dvd" and id 3 give "udvd:/mnt/dvd/3".
    const QString source = QStringLiteral("udvd:%1/%2").arg(m_root).arg(id);
    QImage picture;
    bool thumbnailMade = false;
    // Without thumbnails the picture stays null and thumbnailMade false.
    const bool probed = titleThumbnails
        ? QFFPreviewWrapper::GetFileInfoAndThumbnail(source, &record, kThumbnailBox, picture, thumbnailMade)
        : QFFPreviewWrapper::GetFileInfo(source, &record);
    if (!probed)
        return;
    dvd_audio_info_s audio;
    dvd_video_info_s video;
    // Asking for stream 0 tests whether there is sound at all. The probe has to have found some as
    // well.
    const bool hasAudio = m_reader->get_audio_stream_info(title, 0, &audio) && record.audioCount != 0;
    const bool hasVideo = m_reader->get_video_info(&video) && record.videoCount != 0;
    if (!hasAudio && !hasVideo)
        return;
    // The reader's length replaces the one from the probe.
    record.duration = length;
    if (m_canceled)
        return;

    // Only streams that both the disc's tables and the probe know: the
    // converter finds them by the probe's ids.
    QList<AVAudioInfo> selectedAudio;
    QList<CI_AudioInfo> audioTracks;
    for (int k = 0; k < m_reader->get_audio_stream_cnt(title); ++k) {
        if (!m_reader->get_audio_stream_info(title, k, &audio))
            continue;
        // The first probed stream with the same id wins, and the result follows the reader's
        // order.
        for (int r = 0; r < record.audioCount && r < kCodeclineMaxStreams; ++r) {
            if (record.audio[r].streamId != audio.streamId)
                continue;
            copyBytes(record.audio[r].language, audio.language, sizeof audio.language);
            selectedAudio.append(record.audio[r]);
            CI_AudioInfo track;
            track.streamId = audio.streamId;
            const char* codec = audioFormatName(audio.format);
            // The name is a pointer, so its length has to come from strlen; sizeof would give the
            // pointer's size.
            copyBytes(track.codecName, codec, std::strlen(codec));
            copyBytes(track.language, audio.language, sizeof audio.language);
            audioTracks.append(track);
            break;
        }
    }
    QList<AVSubtitleInfo> selectedSubtitles;
    QList<CI_Subtitle> subtitleTracks;
    dvd_subtitle_info_s subtitle;
    // Subtitles are matched in the same way, only without a codec name.
    for (int j = 0; j < m_reader->get_subp_stream_cnt(title); ++j) {
        if (!m_reader->get_subp_stream_info(title, j, &subtitle))
            continue;
        for (int r = 0; r < record.subtitleCount && r < kCodeclineMaxStreams; ++r) {
            if (record.subtitle[r].streamId != subtitle.streamId)
                continue;
            copyBytes(record.subtitle[r].language, subtitle.language, sizeof subtitle.language);
            selectedSubtitles.append(record.subtitle[r]);
            CI_Subtitle track;
            track.streamId = subtitle.streamId;
            copyBytes(track.language, subtitle.language, sizeof subtitle.language);
            subtitleTracks.append(track);
            break;
        }
    }
    // Has to precede loadFromInfo, which is given this record.
    refillStreams(&record, selectedAudio, selectedSubtitles);

    // A QObject child of the disc, so it changes threads together with it.
    auto* titleItem = new FfDVDTitleItem(m_model, disc);
    titleItem->setParentItem(disc);
    titleItem->loadFromInfo(label, source, m_profileIndex, &record, picture, thumbnailMade);

    // Chapters are worth a row only if at least two are long enough; a single one would add little
    // to the title. Lengths 0.5, 600 and 700 count 2 and are loaded, 0.4 and 1300 count 1 and are
    // not.
    int longChapters = 0;
    const int parts = m_reader->get_title_parts_num(title);
    for (int k = 0; k < parts; ++k)
        longChapters += m_reader->get_title_part_time(title, k) >= kShortest ? 1 : 0;
    if (longChapters > 1)
        loadChapters(disc, titleItem, title, id, &record, picture, selectedAudio, selectedSubtitles, label,
                     chapterThumbnails);

    // The getter sets this to the item's own map. Keys are stream ids, so a repeated id replaces
    // the earlier entry.
    QMap<int, CI_AudioInfo>* audioMap = nullptr;
    titleItem->getAudioInputsEx(&audioMap);
    for (const CI_AudioInfo& track : std::as_const(audioTracks))
        if (audioMap)
            audioMap->insert(track.streamId, track);
    QMap<int, CI_Subtitle>* subtitleMap = nullptr;
    titleItem->getSubtitleEx(&subtitleMap);
    for (const CI_Subtitle& track : std::as_const(subtitleTracks))
        if (subtitleMap)
            subtitleMap->insert(track.streamId, track);
    // Appended last, when chapters and streams are in place; the disc's row count then decides
    // whether it is handed over.
    disc->appendItem(titleItem);
}

void FfLoadDVDThread::loadChapters(FfDVDItem* disc, FfDVDTitleItem* titleItem, int title, int id,
                                   AVFileMediaInfo* record, const QImage& titlePicture, const QList<AVAudioInfo>& audio,
                                   const QList<AVSubtitleInfo>& subtitles, const QString& label, bool chapterThumbnails)
{
    // This call makes the container, so titles with fewer than two long chapters have none.
    FfDVDChapterItemContainer* chapters = titleItem->chapterContainer();
    const int parts = m_reader->get_title_parts_num(title);
    for (int k = 0; k < parts && !m_canceled; ++k) {
        const double chapterLength = m_reader->get_title_part_time(title, k);
        if (chapterLength < kShortest)
            continue;
        record->duration = chapterLength;
        // Chapters are numbered over all of the title's, short ones too.
        const QString source = QStringLiteral("udvd:%1/%2:%3").arg(m_root).arg(id).arg(k + 1);
        // The title's picture is the starting value and is what loadFromInfo gets when chapter
        // thumbnails are off.
        QImage picture = titlePicture;
        bool thumbnailMade = false;
        if (chapterThumbnails
            && !QFFPreviewWrapper::GetFileInfoAndThumbnail(source, record, kThumbnailBox, picture, thumbnailMade))
            continue;
        auto* chapter = new FfDVDChapterItem(m_model, disc);
        // The probe above writes into the same record, so the selected streams are put back before
        // each chapter is loaded.
        refillStreams(record, audio, subtitles);
        chapter->setParentItem(disc);
        chapter->loadFromInfo(label, source, m_profileIndex, record, picture, thumbnailMade);
        // Comes after loadFromInfo, which was given the title's picture; a chapter without a
        // picture of its own shows the model's chapter images.
        if (!thumbnailMade) {
            chapter->setThumbnail(m_model->imgThumbChapterImage());
            chapter->setDecorationThumbnail(m_model->imgThumbChapterImageSmall());
        }
        chapters->appendItem(chapter);
    }
}

void FfLoadDVDThread::writeLog()
{
    // Truncating starts a new log for this run; the destructor later appends the time used.
    QFile log(m_diagnosticFolder + QStringLiteral("/Log.txt"));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&log);
    out << QStringLiteral("Find %1 titles.").arg(m_logTitleCount) << '\n';
    // A copy is sorted, so m_log keeps the order of loading.
    QList<LogEntry> entries = m_log;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LogEntry& a, const LogEntry& b) { return a.seconds < b.seconds; });
    // Sorted upwards but written from the back, so the longest title comes first. Equal lengths
    // appear in reverse order of loading.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        out << it->text << '\n';
}
