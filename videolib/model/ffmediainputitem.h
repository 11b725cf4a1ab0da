#pragma once

#include <QImage>
#include <QMap>
#include <QString>

#include "codeclinerecords.h"

#include "ffcrophelper.h"
#include "ffvideomodelitem.h"
#include "ffwatermarkhelper.h"

// The conversion source of one row: the engine's input record, the source
// as it was given, the crop and watermark settings and the disc track tables.
// Never a row of its own; the playable items own one and forward to it.
class CLIPWRIGHT_EXPORT FfMediaInputItem : public FfVideoModelItem
{
    Q_OBJECT
public:
    FfMediaInputItem(FfVideoModel* model, QObject* parent);
    ~FfMediaInputItem() override;

    bool loadFile(const QString& path, QString& error, bool needAudio);
    // Fills the record from a probe the caller made; false only when the
    // source name does not fit the record.
    bool loadFromInfo(const QString& path, const AVFileMediaInfo* info, QImage thumbnail, bool thumbnailValid);
    bool copyFrom(FfVideoModelItem* other);
    bool checkConvertProfile(FfVideoModelItem* output, QString& reason);
    bool isDVDSource() const;
    bool isBDSource() const;
    QString sourcePath() const { return m_sourcePath; }

    // The source name the record carries: a scheme and the UTF-8 path.
    static QByteArray sourceNameFor(const QString& path);

    ItemType itemType() const override;
    QString name() const override;
    bool checkProfileUsablity(PresetryItem* profile, bool autoSelectAudio, bool showMessage, QString& error) override;
    CIInput* input() override;
    FfCropHelper* ffCropHelper() override;
    FfWatermarkHelper* ffWatermarkHelper() override;
    int inputList(CIInput* buffer, int capacity) override;
    bool onPrevOutputItemChanged(FfVideoModelItem* output, PresetryItem* profile, bool autoSelectAudio, bool quiet,
                                 QString& error) override;
    int getKeepOriginalFrameRateValue() override;
    bool saveSnapshotPicture(QImage picture, bool useAsThumbnail) override;
    bool setAudioTrack(int streamId) override;
    bool setSubtitleTrack(int streamId) override;
    QVariant data(const QString& columnKey, int role) const override;
    bool setData(const QString& columnKey, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QString& columnKey) const override;
    void getAudioInputsEx(QMap<int, CI_AudioInfo>** out) override;
    void getSubtitleEx(QMap<int, CI_Subtitle>** out) override;

private:
    bool fillRecord(const QString& path, const QImage& thumbnail, bool thumbnailValid);
    bool hasVideo() const { return m_input.mediaInfo.videoCount > 0; }
    bool hasAudio() const { return m_input.mediaInfo.audioCount > 0; }
    int audioStreamCount() const;
    const AVAudioInfo* audioStreamById(int streamId) const;
    // The stream of the selected id, else the first one.
    const AVAudioInfo* selectedAudioOrFirst() const;
    // The rules shared by the profile check and the output check.
    bool checkAgainst(const FfOutputFacts& facts, bool autoSelectAudio, bool forOutput, QString& error);

    void rememberSourcePath(const QString& path);

    QString m_sourcePath;
    // Views ask for these on every paint and sort comparison; both follow
    // only the source path and the probe.
    QString m_fileName;
    QString m_durationText;
    CIInput m_input;
    QMap<int, CI_AudioInfo> m_audioTracks;
    QMap<int, CI_Subtitle> m_subtitleTracks;
    FfCropHelper m_crop;
    FfWatermarkHelper m_watermark;
};
