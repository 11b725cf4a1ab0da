/*
 * Splits the option text of an output into lists for the video encoder, the audio encoder and the
 * muxer, and answers questions about them. parse() sorts the pairs by the ending of their name or
 * by asking the muxer, and the other methods only read the result. h264LevelLimits() looks up the
 * chosen level in a table and scales it by the profile. dictionary() turns a list into the form
 * FFmpeg takes.
 */
#include "outputoptions.h"

#include <QStringList>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

namespace {

bool muxerKnows(const AVOutputFormat* muxer, const QByteArray& name)
{
    if (!muxer)
        return false;
    // Options every muxer has (avformat's own) and those of this muxer.
    const AVClass* common = avformat_get_class();
    // AV_OPT_SEARCH_FAKE_OBJ lets the search work on a pointer to a class pointer, so no muxer
    // instance has to be created just to ask for a name.
    if (av_opt_find(&common, name.constData(), nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ))
        return true;
    const AVClass* own = muxer->priv_class;
    return own && av_opt_find(&own, name.constData(), nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ);
}

// The H.264 levels' largest video bit rate and coded picture buffer, in
// 1000 bits, for the Baseline, Main and Extended profiles.
struct H264Level
{
    int level;  // level_idc: 13 for 1.3
    int maxRate;
    int buffer;
};
constexpr H264Level kH264Levels[] = {
    {10, 64, 175},        {9, 128, 350},        {11, 192, 500},       {12, 384, 1000},      {13, 768, 2000},
    {20, 2000, 2000},     {21, 4000, 4000},     {22, 4000, 4000},     {30, 10000, 10000},   {31, 14000, 14000},
    {32, 20000, 20000},   {40, 20000, 25000},   {41, 50000, 62500},   {42, 50000, 62500},   {50, 135000, 135000},
    {51, 240000, 240000}, {52, 240000, 240000}, {60, 240000, 240000}, {61, 480000, 480000}, {62, 800000, 800000},
};

// "1.3", "13" and "1b" as level_idc; 0 when the text is no level.
int levelIdc(const QByteArray& text)
{
    // Single digits are whole levels: "4" gives 40, while "41" and "4.1" both give 41. Level 1b
    // has no number of its own and uses 9, as in the table.
    const QByteArray t = text.trimmed().toLower();
    if (t == "1b")
        return 9;
    bool ok = false;
    if (t.contains('.')) {
        const double value = t.toDouble(&ok);
        // Adding 0.5 rounds to the nearest whole number, so a product just below 41 is not cut
        // down to 40.
        return ok ? int(value * 10 + 0.5) : 0;
    }
    const int value = t.toInt(&ok);
    return !ok ? 0 : value < 10 ? value * 10 : value;
}

}  // namespace

OutputOptions OutputOptions::parse(const QString& text, const AVOutputFormat* muxer)
{
    OutputOptions options;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        // A lone dash, a word without a dash and a name at the very end with no value after it are
        // all stray.
        if (!word.startsWith(QLatin1Char('-')) || word.size() < 2 || i + 1 >= words.size()) {
            options.m_stray << word;
            continue;
        }
        QByteArray name = word.mid(1).toUtf8();
        // The next word is taken as the value even if it begins with a dash, so negative numbers
        // work.
        const QByteArray value = words.at(++i).toUtf8();
        if (name == "vtag") {
            options.m_videoTag = value;
        } else if (name == "atag") {
            options.m_audioTag = value;
        } else if (name.endsWith(":v")) {
            name.chop(2);
            options.m_video.append({name, value});
        } else if (name.endsWith(":a")) {
            name.chop(2);
            options.m_audio.append({name, value});
        } else if (muxerKnows(muxer, name)) {
            options.m_muxer.append({name, value});
        } else {
            options.m_video.append({name, value});
        }
    }
    return options;
}

bool OutputOptions::hasMuxerOption(const QByteArray& name) const
{
    for (const auto& pair : m_muxer)
        if (pair.first == name)
            return true;
    return false;
}

QByteArray OutputOptions::videoOption(const QByteArray& name) const
{
    QByteArray value;
    for (const auto& pair : m_video)
        if (pair.first == name)
            value = pair.second;
    return value;
}

bool OutputOptions::h264LevelLimits(qint64* maxRate, qint64* bufferSize) const
{
    const int level = levelIdc(videoOption("level"));
    const H264Level* found = nullptr;
    for (const H264Level& l : kH264Levels)
        if (l.level == level)
            found = &l;
    if (!found)
        return false;
    // The High profiles may use more: 5/4 of the table for High, 3 times for
    // High 10, 4 times for the 4:2:2 and 4:4:4 profiles.
    const QByteArray profile = videoOption("profile").toLower();
    // The factor is counted in quarters to stay in whole numbers. Level 4.0 with the high profile
    // gives 20000 * 1000 * 5 / 4 = 25000000 bits per second and a buffer of 31250000 bits.
    qint64 scale4 = 4;
    if (profile == "high")
        scale4 = 5;
    else if (profile == "high10")
        scale4 = 12;
    else if (profile == "high422" || profile == "high444" || profile == "high444p")
        scale4 = 16;
    *maxRate = qint64(found->maxRate) * 1000 * scale4 / 4;
    *bufferSize = qint64(found->buffer) * 1000 * scale4 / 4;
    return true;
}

AVDictionary* OutputOptions::dictionary(const Pairs& pairs)
{
    AVDictionary* dict = nullptr;
    // A later pair replaces an earlier one of the same name, which agrees with videoOption(). An
    // empty list gives a null dictionary, which FFmpeg takes as no options.
    for (const auto& pair : pairs)
        av_dict_set(&dict, pair.first.constData(), pair.second.constData(), 0);
    return dict;
}
