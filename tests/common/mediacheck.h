#pragma once

// Media fixtures made, and outputs judged, by FFmpeg's own programs (ffmpeg,
// ffprobe), so that what the media engine writes is read by another reader
// than the engine itself.

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cmath>

namespace mediacheck {

struct ToolRun
{
    bool ok = false;
    QByteArray out;
    QString error;
};

inline ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(10000)) {
        run.error = program + QStringLiteral(" did not start");
        return run;
    }
    process.waitForFinished(120000);
    run.out = process.readAllStandardOutput();
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!run.ok)
        run.error = QStringLiteral("%1 %2: %3")
                        .arg(program, arguments.join(QLatin1Char(' ')),
                             QString::fromUtf8(process.readAllStandardError()).trimmed());
    return run;
}

// Runs `ffmpeg -nostdin -y -loglevel error` with the arguments; false with
// the program's message in *error.
inline bool ffmpeg(const QStringList& arguments, QString* error)
{
    const ToolRun run =
        runTool(QStringLiteral("ffmpeg"), QStringList {"-nostdin", "-y", "-loglevel", "error"} + arguments);
    if (!run.ok && error)
        *error = run.error;
    return run.ok;
}

// What ffprobe reads of a file: its format and its streams.
struct Probe
{
    bool ok = false;
    QJsonObject format;
    QList<QJsonObject> streams;

    // The first stream of a kind ("video", "audio").
    QJsonObject stream(const QString& type) const
    {
        for (const QJsonObject& s : streams)
            if (s.value(QStringLiteral("codec_type")).toString() == type)
                return s;
        return {};
    }
    int count(const QString& type) const
    {
        int n = 0;
        for (const QJsonObject& s : streams)
            n += s.value(QStringLiteral("codec_type")).toString() == type ? 1 : 0;
        return n;
    }
    double duration() const { return format.value(QStringLiteral("duration")).toString().toDouble(); }
    QString tag(const QString& key) const
    {
        return format.value(QStringLiteral("tags")).toObject().value(key).toString();
    }
};

inline Probe probe(const QString& path)
{
    const ToolRun run = runTool(QStringLiteral("ffprobe"),
                                {"-v", "error", "-count_frames", "-show_format", "-show_streams", "-of", "json", path});
    Probe p;
    if (!run.ok)
        return p;
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    p.format = root.value(QStringLiteral("format")).toObject();
    for (const QJsonValue& s : root.value(QStringLiteral("streams")).toArray())
        p.streams << s.toObject();
    p.ok = !p.format.isEmpty();
    return p;
}

inline double number(const QJsonObject& object, const char* key)
{
    const QJsonValue v = object.value(QLatin1String(key));
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// The display rotation a stream's matrix asks for, in degrees, 0 without one.
inline int rotation(const QJsonObject& stream)
{
    for (const QJsonValue& d : stream.value(QStringLiteral("side_data_list")).toArray())
        if (d.toObject().contains(QStringLiteral("rotation")))
            return d.toObject().value(QStringLiteral("rotation")).toInt();
    return 0;
}

struct Picture
{
    double time = 0;  // seconds from the file's first timestamp
    QImage image;
};

// Every picture of the first video stream as the ffmpeg program shows it
// (turned by the display matrix), through the filters of `filter` when one
// is given ("scale=160:90,pad=160:120:0:15"), with its time.
inline QList<Picture> pictures(const QString& path, const QString& filter = QString(), QString* error = nullptr)
{
    const ToolRun start = runTool(QStringLiteral("ffprobe"),
                                  {"-v", "error", "-show_entries", "format=start_time", "-of", "csv=p=0", path});
    const double first = start.out.trimmed().toDouble();
    // The filter's report of each frame gives its size and time.
    const QStringList arguments {
        "-nostdin",
        "-loglevel",
        "info",
        "-copyts",
        "-i",
        path,
        "-vf",
        (filter.isEmpty() ? QString() : filter + QLatin1Char(',')) + QStringLiteral("format=rgb24,showinfo"),
        "-fps_mode",
        "passthrough",
        "-f",
        "rawvideo",
        "-"};
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), arguments);
    process.waitForFinished(60000);
    const QByteArray pixels = process.readAllStandardOutput();
    const QString log = QString::fromUtf8(process.readAllStandardError());
    QList<Picture> list;
    qsizetype offset = 0;
    const QRegularExpression report(QStringLiteral(" pts_time:(\\S+) .* s:(\\d+)x(\\d+) "));
    for (QRegularExpressionMatchIterator it = report.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QSize size(m.captured(2).toInt(), m.captured(3).toInt());
        const qsizetype bytes = qsizetype(size.width()) * size.height() * 3;
        if (offset + bytes > pixels.size())
            break;
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData() + offset), size.width(), size.height(),
                           size.width() * 3, QImage::Format_RGB888);
        list << Picture {m.captured(1).toDouble() - first, image.convertToFormat(QImage::Format_RGB32)};
        offset += bytes;
    }
    if (list.isEmpty() && error)
        *error = QStringLiteral("no pictures in %1: %2").arg(path, log.right(2000));
    return list;
}

// The picture nearest to `seconds` from the file's first timestamp, the one
// a change of frame rate shows at that time (FFmpeg's fps filter rounds to
// the nearest too).
inline QImage frameAt(const QString& path, double seconds, const QString& filter = QString(), QString* error = nullptr)
{
    QImage nearest;
    double distance = 1e9;
    for (const Picture& p : pictures(path, filter, error))
        if (std::abs(p.time - seconds) < distance - 1e-6) {
            distance = std::abs(p.time - seconds);
            nearest = p.image;
        }
    return nearest;
}

// The part of a picture brighter than black bars: its bounding rectangle.
inline QRect pictureArea(const QImage& image, int threshold = 24)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > threshold)
                area |= QRect(x, y, 1, 1);
    return area;
}

// Peak signal-to-noise ratio of two pictures of one size over their colour
// channels, in dB; 100 for equal pictures, 0 for pictures of different sizes.
inline double psnr(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int dr = qRed(p) - qRed(q), dg = qGreen(p) - qGreen(q), db = qBlue(p) - qBlue(q);
            sum += dr * dr + dg * dg + db * db;
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse <= 0 ? 100 : 10 * std::log10(255.0 * 255.0 / mse);
}

struct Sample
{
    double time = 0;  // seconds on the file's own timeline
    double value = 0;
};

// Lavfi's source filters take the file name as an option value.
inline QString filterPath(const QString& path)
{
    QString escaped = path;
    for (const char c : {'\\', ':', '\'', ',', ';', '[', ']'})
        escaped.replace(QLatin1Char(c), QStringLiteral("\\\\\\") + QLatin1Char(c));
    return escaped;
}

inline QList<Sample> lavfiSeries(const QString& graph, const QString& tag)
{
    const ToolRun run = runTool(QStringLiteral("ffprobe"),
                                {"-v", "error", "-f", "lavfi", "-i", graph, "-show_entries",
                                 "frame=pts_time:frame_tags=" + tag, "-of", "csv=p=0"});
    QList<Sample> series;
    for (const QByteArray& line : run.out.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() < 2)
            continue;
        bool ok = false;
        const double value = fields.at(1) == "-inf" ? -1000 : fields.at(1).toDouble(&ok);
        if (ok || fields.at(1) == "-inf")
            series << Sample {fields.at(0).toDouble(), value};
    }
    return series;
}

// Every picture of the first video stream with its time and mean luma (0..255).
inline QList<Sample> pictureLuma(const QString& path)
{
    return lavfiSeries(QStringLiteral("movie=%1,signalstats").arg(filterPath(path)),
                       QStringLiteral("lavfi.signalstats.YAVG"));
}

// The sound of the first audio stream in windows of `window` seconds, with
// the level of each (RMS, dB; -1000 for silence).
inline QList<Sample> soundLevel(const QString& path, double window = 0.01)
{
    return lavfiSeries(QStringLiteral("amovie=%1,aresample=48000,asetnsamples=n=%2:p=0,astats=metadata=1:reset=1")
                           .arg(filterPath(path))
                           .arg(int(std::lround(window * 48000))),
                       QStringLiteral("lavfi.astats.Overall.RMS_level"));
}

// The first time a series rises above `threshold`; -1 when it never does.
inline double firstAbove(const QList<Sample>& series, double threshold)
{
    for (const Sample& s : series)
        if (s.value > threshold)
            return s.time;
    return -1;
}

// Every time a series rises above `threshold` from below it.
inline QList<double> rises(const QList<Sample>& series, double threshold)
{
    QList<double> times;
    bool above = false;
    for (const Sample& s : series) {
        if (s.value > threshold && !above)
            times << s.time;
        above = s.value > threshold;
    }
    return times;
}

}  // namespace mediacheck
