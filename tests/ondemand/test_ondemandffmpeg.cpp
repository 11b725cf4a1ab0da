#include <QtConcurrent>
#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include "fffileinputfilter.h"
#include "qffpreviewwrapper.h"

namespace {

bool mapped(const char* library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

bool ffmpegMapped()
{
    return mapped("libavformat");
}

// A second of 16-bit stereo PCM at 22,050 Hz in a plain RIFF header.
bool writeWave(const QString& path)
{
    const quint32 rate = 22050;
    const quint16 channels = 2;
    const quint16 bits = 16;
    const quint32 bytes = rate * channels * bits / 8;
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << channels << rate << quint32(rate * channels * bits / 8)
        << quint16(channels * bits / 8) << bits;
    out.writeRawData("data", 4);
    out << bytes;
    file.append(QByteArray(int(bytes), '\0'));
    QFile wave(path);
    return wave.open(QIODevice::WriteOnly) && wave.write(file) == file.size();
}

}  // namespace

class TestOnDemandFfmpeg : public QObject
{
    Q_OBJECT

private slots:
    void loadsOnTheFirstCall();
    void firstCallsFromManyThreadsAgree();
};

void TestOnDemandFfmpeg::loadsOnTheFirstCall()
{
    QVERIFY(!ffmpegMapped());
    // Built at start-up by the main window: still no FFmpeg.
    FfFileInputFilter filter;
    QVERIFY(filter.loadFileInputFilterFromDB(QString(), 1));
    QVERIFY(!ffmpegMapped());

    QVERIFY(filter.isInputFileExtSupported(QStringLiteral("MKV")));
    QVERIFY(!filter.isInputFileExtSupported(QStringLiteral("txt")));
    QVERIFY(ffmpegMapped());
}

void TestOnDemandFfmpeg::firstCallsFromManyThreadsAgree()
{
    // The media engine has made none of its own calls into FFmpeg yet: the
    // threads below race through the first call of each function it uses.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tone.wav"));
    QVERIFY(writeWave(path));
    QList<QFuture<AVFileMediaInfo>> probes;
    for (int i = 0; i < 8; ++i) {
        probes << QtConcurrent::run([path] {
            AVFileMediaInfo info;
            if (!QFFPreviewWrapper::GetFileInfo(path, &info))
                info.audioCount = -1;
            return info;
        });
    }
    // Probes play no sound: Qt's sound output stays unloaded.
    QVERIFY(!mapped("libQt6Multimedia"));
    for (QFuture<AVFileMediaInfo>& probe : probes) {
        const AVFileMediaInfo info = probe.result();
        QCOMPARE(info.audioCount, 1);
        QCOMPARE(info.videoCount, 0);
        QCOMPARE(info.audio[0].sampleRate, 22050);
        QCOMPARE(info.audio[0].channels, 2);
        QVERIFY(qAbs(info.duration - 1.0) < 0.01);
    }
    QVERIFY(!mapped("libQt6Multimedia"));
}

QTEST_GUILESS_MAIN(TestOnDemandFfmpeg)
#include "test_ondemandffmpeg.moc"
