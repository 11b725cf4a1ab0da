#pragma once

// Real media files made with FFmpeg's libraries and Qt's painter, for virtual
// devices, the demo device, tests and benchmarks.

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace mediagen {

struct Tags
{
    QString title, artist, album, genre, comment;
    int year = 0;
    int track = 0;
    QImage cover;
    QString language;  // of the sound track, ISO 639-2 ("eng"); empty for none
};

// A sine tone. The container and codec follow the suffix:
//   .mp3 MP3 (ID3v2 tags, cover as APIC), .m4a/.m4b/.m4r/.mp4 AAC in MP4 (iTunes tags, cover as covr),
//   .wav PCM, .aac AAC in ADTS (no tags: the format has none), .flac FLAC, .ogg/.oga Vorbis in Ogg,
//   .opus Opus in Ogg (tags in the stream's comments).
// Returns false with *error set and no file left behind on failure.
bool writeTone(const QString& path, int durationMs, int frequencyHz, const Tags& tags, QString* error);

// A moving test pattern with a tone track: .mp4/.m4v/.mov, H.264 when an encoder
// is available, else MPEG-4 Visual; AAC sound. .ogv: Theora with Vorbis sound in Ogg.
// Frame sizes are rounded to even numbers.
bool writeVideo(const QString& path, int durationMs, QSize frameSize, int fps, const Tags& tags, QString* error);

// The same pattern as an .avi file: MPEG-4 Visual with MP3 sound.
bool writeAviVideo(const QString& path, int durationMs, QSize frameSize, int fps, const Tags& tags, QString* error);

// A test pattern of any frame size, odd ones too (lossless FFV1), with one FLAC
// tone track per entry of audioChannels (its channel count), in Matroska
// (.mkv). An empty frame size makes a file without a picture.
bool writeMultiTrack(const QString& path, int durationMs, QSize frameSize, int fps, const QList<int>& audioChannels,
                     QString* error);

// A still picture (.jpg/.jpeg/.png) filled with a colour, with a frame and optional text.
// Text needs a QGuiApplication (fonts); without one only the drawing is made.
bool writePicture(const QString& path, QSize size, const QColor& color, const QString& text, QString* error);

// Pictures and sound as discs carry them: MPEG-2 video at 25 frames a second
// and 48 kHz AC-3 tracks, track i a tone of 440 * (i + 1) Hz. The container
// follows the suffix:
//   .mpg  an MPEG program stream of 2048-byte packs, as dvdauthor takes it, with
//         the subtitle as a DVD subpicture stream
//   .m2ts a transport stream of 192-byte packets with Blu-ray PIDs: video
//         0x1011, sound tracks 0x1100 on (no subtitle)
struct DiscVideo
{
    QSize frameSize {720, 576};
    bool wide = true;               // 16:9 pictures, else 4:3
    QList<QString> audioLanguages;  // ISO 639-2 of each sound track
    bool subtitle = false;          // a subtitle shown from 0.5 s for a second
};
bool writeDiscVideo(const QString& path, int durationMs, const DiscVideo& video, QString* error);

// Which encoders this build can use; tests and callers choose formats with these.
bool hasMp3Encoder();
bool hasH264Encoder();

}  // namespace mediagen
