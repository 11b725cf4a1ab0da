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
    if (av_opt_find(&common, name.constData(), nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ))
        return true;
    const AVClass* own = muxer->priv_class;
    return own && av_opt_find(&own, name.constData(), nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ);
}

}  // namespace

OutputOptions OutputOptions::parse(const QString& text, const AVOutputFormat* muxer)
{
    OutputOptions options;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (!word.startsWith(QLatin1Char('-')) || word.size() < 2 || i + 1 >= words.size()) {
            options.m_stray << word;
            continue;
        }
        QByteArray name = word.mid(1).toUtf8();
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

AVDictionary* OutputOptions::dictionary(const Pairs& pairs)
{
    AVDictionary* dict = nullptr;
    for (const auto& pair : pairs)
        av_dict_set(&dict, pair.first.constData(), pair.second.constData(), 0);
    return dict;
}
