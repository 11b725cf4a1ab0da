#pragma once

#include <QFrame>
#include <QModelIndex>
#include <QString>

#include <vector>

#include "clipwright.h"
#include "codeclinerecords.h"

class FfVideoModelItem;
class QEvent;
class QFFConverterWrapper;
class QLabel;
class QStackedWidget;
class ZuVideoViewer;

// Converts one job of a video list at a time (an item and one of its checked
// outputs) on the media engine, showing the live output picture, and reports
// the job's progress and that of the whole job list. A new engine is made for
// every job and let go of once the job has stopped.
class CLIPWRIGHT_EXPORT FfVideoConverter : public QFrame
{
    Q_OBJECT
public:
    explicit FfVideoConverter(QWidget* parent = nullptr);
    ~FfVideoConverter() override;

    bool setCurrentItem(const QModelIndex& index, int outputNumber);
    void setConvertThreadCount(int threads) { m_threads = threads; }
    void setTotalConvertLength(double seconds);
    void clearWidget();
    void showAudioPriview(bool audio);
    bool isAudioPreview() const { return m_audioPreview; }

    FfVideoModelItem* getm_pFfVMItem() const { return m_item; }
    int getm_nConvertStart() const { return m_start; }
    int getm_nConvertLength() const { return m_length; }
    int getm_nConvertTotal() const { return m_total; }
    int getm_nConvertFinish() const { return m_finished; }

public slots:
    void onConvert();
    void onPause();
    void onContinue();
    void onCancel();
    void onConvertStarted();
    void onConvertPaused();
    void onConvertStopped(bool bError, bool bCanceled);
    void onProgressChanged(int nProgress);
    void showPreview(bool checked);
    void onGotOutputPicture();

signals:
    void convertStarted();
    void convertPaused();
    void convertStopped(bool bError, bool bCanceled);
    void progressChanged(int nProgress);
    void totalProgressChanged(int nProgress);
    void gotOutputLog(QString strLog);

protected:
    void changeEvent(QEvent* event) override;
    virtual bool prepareInputs(CIInput* inputs, int count, const COOutput* output);

private:
    void createEngine(const COOutput* output, int count);
    void releaseEngine();

    FfVideoModelItem* m_item = nullptr;
    int m_outputNumber = 0;
    QFFConverterWrapper* m_engine = nullptr;
    int m_threads = 0;
    int m_start = 0;
    int m_length = 0;
    int m_total = 0;
    int m_finished = 0;
    bool m_audioPreview = false;
    bool m_previewOn = true;
    // The engine copies the records it is given; kept until the job has
    // stopped all the same, as the engine holds them by pointer.
    std::vector<CIInput> m_inputs;
    QStackedWidget* m_pages = nullptr;
    ZuVideoViewer* m_viewer = nullptr;
    QLabel* m_black = nullptr;
};
