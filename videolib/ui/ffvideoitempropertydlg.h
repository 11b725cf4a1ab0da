#pragma once

#include <QDialog>
#include <QString>

#include "clipwright.h"

class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QModelIndex;
class QPushButton;

// "Properties" of one source row: the selected video and audio streams, and
// with the row's edit settings the text that "Export" writes as
// tab-separated key and value lines (property.txt).
class CLIPWRIGHT_EXPORT FfVideoItemPropertyDlg : public QDialog
{
    Q_OBJECT
public:
    explicit FfVideoItemPropertyDlg(QWidget* parent = nullptr);
    ~FfVideoItemPropertyDlg() override;

    // False for an index without an item or a row without a source; the
    // labels then keep "N/A" and an export writes empty values.
    bool init(const QModelIndex& index);

    // The 28 lines, UTF-8; false when the file cannot be written.
    bool exportProperty(const QString& path) const;

    // "29.970 fps", "25 fps"; empty for a zero denominator.
    static QString frameRateText(int numerator, int denominator);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void saveProperty();

private:
    enum Value {
        VideoCodec,
        Resolution,
        FrameRate,
        VideoBitrate,
        AudioCodec,
        SampleRate,
        Channels,
        AudioBitrate,
        InFile,
        TrimLength,
        TrimStart,
        TrimTimeOffset,
        Brightness,
        Contrast,
        Hue,
        Saturation,
        Volume,
        Deinterlace,
        CropHeight,
        CropWidth,
        CropLeft,
        CropTop,
        MarkTransparency,
        MarkWidth,
        MarkLeft,
        MarkTop,
        MarkFile,
        Zoom,
        ValueCount
    };

    void retranslateUi();
    QLabel* addRow(QGroupBox* group, int row, const char* tagName, const char* valueName, QLabel** tag);

    QString m_values[ValueCount];
    QFrame* m_frame = nullptr;
    QGroupBox* m_videoGroup = nullptr;
    QGroupBox* m_audioGroup = nullptr;
    QLabel* m_videoCodecTag = nullptr;
    QLabel* m_resolutionTag = nullptr;
    QLabel* m_frameRateTag = nullptr;
    QLabel* m_videoBitrateTag = nullptr;
    QLabel* m_aspectRatioTag = nullptr;
    QLabel* m_audioCodecTag = nullptr;
    QLabel* m_sampleRateTag = nullptr;
    QLabel* m_channelsTag = nullptr;
    QLabel* m_audioBitrateTag = nullptr;
    QLabel* m_videoCodec = nullptr;
    QLabel* m_resolution = nullptr;
    QLabel* m_frameRate = nullptr;
    QLabel* m_videoBitrate = nullptr;
    QLabel* m_aspectRatio = nullptr;
    QLabel* m_audioCodec = nullptr;
    QLabel* m_sampleRate = nullptr;
    QLabel* m_channels = nullptr;
    QLabel* m_audioBitrate = nullptr;
    QFrame* m_buttonBar = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_ok = nullptr;
};
