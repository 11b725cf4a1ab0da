#pragma once

// The titles of a DVD, read from its IFO files: their lengths, chapters and
// streams. A title is named to the engine as "udvd:<root>/<title id>", a
// chapter as "udvd:<root>/<title id>:<chapter>"; stream ids are those the
// probe of such a source reports, so callers pair the two by id.
//
// Everything on a disc is outside input: counts and indexes read from it are
// bounded, and a damaged IFO gives a failure with a reason, never a crash.
// Titles and streams are counted from 0 within the title set last loaded.

#include "codeclineexport.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>

#include "codeclinerecords.h"

struct dvd_audio_info_s
{
    int32_t format = 0;  // 0 none, 1 AC-3, 2 MPEG-1, 3 MPEG-2, 4 LPCM, 5 DTS
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t streamId = 0;
    char language[kCodeclineLanguageSize] = {};  // ISO 639-1, not always ended by NUL
};

struct dvd_subtitle_info_s
{
    int32_t streamId = 0;
    char language[kCodeclineLanguageSize] = {};
};

struct dvd_video_info_s
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t aspectNum = 0;  // display aspect: 4:3 or 16:9
    int32_t aspectDen = 0;
    int32_t pal = 0;  // 1 for 625-line discs
};

class EngineDvdReader;
struct EngineDvdTitleSet;

class CODECLINE_EXPORT QFFDVDInfoWrapper : public QObject
{
    Q_OBJECT
public:
    // How load_ifo reads a title set: through the navigator (the disc's own
    // chapter times) or straight from the IFO tables.
    enum ParseMode {
        NavigatorModeDefault = 1,
        ParserMode = 2,
        NavigatorMode = 3
    };

    // The operations are virtual so that a loader can be driven by a reader
    // of another disc, such as a test's.
    explicit QFFDVDInfoWrapper(QObject* parent = nullptr);
    ~QFFDVDInfoWrapper() override;

    // `root` is the folder holding VIDEO_TS (or a drive). Reads the disc's
    // title table; false when it is no readable DVD or canceled.
    virtual bool loadDVD(const QString& root);
    virtual void set_parse_mode(int mode);
    int parseMode() const { return m_mode; }
    // Reads title set `number` (VTS_<number>_0.IFO) and makes its titles
    // current; false when the disc has no such set or it cannot be read.
    virtual bool load_ifo(int number);

    virtual int get_title_num() const;
    virtual int get_title_id(int title) const;
    virtual double get_title_time(int title) const;  // seconds
    virtual int get_title_parts_num(int title) const;
    virtual double get_title_part_time(int title, int part) const;
    virtual bool get_video_info(dvd_video_info_s* info) const;
    virtual int get_audio_stream_cnt(int title) const;
    virtual bool get_audio_stream_info(int title, int stream, dvd_audio_info_s* info) const;
    virtual int get_subp_stream_cnt(int title) const;
    virtual bool get_subp_stream_info(int title, int stream, dvd_subtitle_info_s* info) const;

    // Why the last call failed.
    QString errorString() const { return m_error; }

    // May be called from any thread while another is inside a call of this
    // reader: that call ends as soon as it can, failing.
    void setUserCanceled(bool canceled);
    bool isUserCanceled() const { return m_canceled.load(); }
    // Closes the disc; the reader can load another one afterwards.
    virtual void releaseSrc();

signals:
    // While the navigator looks at the menus of title set `current` of `total`.
    // Emitted on the thread that called load_ifo.
    void displayDVDMenu(int current, int total);

private:
    static void menuProgress(void* self, int current, int total);

    EngineDvdReader* m_reader = nullptr;
    EngineDvdTitleSet* m_set = nullptr;
    std::atomic<bool> m_canceled {false};
    int m_mode = NavigatorMode;
    QString m_error;
};
