#pragma once

#include <QFrame>
#include <QString>

#include <memory>

class BLongToolBarForm;
class BOptionToolBarForm;
class PictureDecoder;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The start page shown for the tip device node: how to use the program, step
// by step, over the skin's background picture, with a live tool bar below.
// The manager page has six steps and the long tool bar; the transfer-to-PC
// products get three steps, device pictures and the output-folder bar. The
// buttons in the steps start the commands of the bar's buttons they show.
class GettingStartForm : public QFrame
{
    Q_OBJECT

public:
    explicit GettingStartForm(QWidget* parent = nullptr);
    ~GettingStartForm() override;

    // Forms made while set leave the page they hide to ensureHiddenPage().
    static void setBuildHiddenPageLate(bool late);
    // Builds the page of the stack that is not shown, when it is not there yet.
    void ensureHiddenPage();

    // Edition texts and the localised picture of the checking step.
    void applyProductTexts();
    bool isTransferPage() const { return onTransferPage; }

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Step
    {
        QFrame* frame;
        QLabel* before;
        QToolButton* button;
        QLabel* after;
    };

    void setupUi(bool withTransferPage);
    void setupManagerPage();
    void setupTransferPage();
    // The transfer page's shown parts and its link to its bar.
    void finishTransferPage();
    void retranslateUi();
    void retranslateTransferPage();
    void applyTransferPageTexts();
    void setTransferPagePictures();
    void connectSteps();
    Step addStep(QWidget* parent, QVBoxLayout* layout, const char* frameName, const char* beforeName,
                 const char* buttonName, const char* afterName);
    QLabel* addTextStep(QWidget* parent, QVBoxLayout* layout, const char* frameName, const char* labelName);
    // Presses the bar's button, so the step follows the bar's enabling rules.
    static void pressBarButton(QWidget* bar, const char* name);

    QString resourceFolder;
    bool onTransferPage = false;
    bool m_picturesSet = false;
    // The background decodes while the rest of the main window is built.
    std::unique_ptr<PictureDecoder> m_background;

    QStackedWidget* m_stackedWidget = nullptr;
    QWidget* m_pgManager = nullptr;
    QWidget* m_pgToPC = nullptr;
    QFrame* m_frmViewZone = nullptr;
    QFrame* m_frmViewZone2 = nullptr;
    QToolButton* m_btnIco = nullptr;
    QLabel* m_lblGettingStart = nullptr;
    QLabel* m_lblConnectTip = nullptr;
    Step m_addStep = {};
    Step m_toDevStep = {};
    Step m_toPCStep = {};
    Step m_toiTunesStep = {};
    Step m_id3Step = {};
    BLongToolBarForm* m_frmWorkZone = nullptr;

    QLabel* m_lblGettingStart2 = nullptr;
    QLabel* m_lblConnectTip2 = nullptr;
    QLabel* m_lblConnectTip3 = nullptr;
    QLabel* m_lblDevicePic = nullptr;
    QLabel* m_lblCheckTip = nullptr;
    QLabel* m_lblCheckTip2 = nullptr;
    QLabel* m_lblNailPic = nullptr;
    QLabel* m_lblClickTip = nullptr;
    QToolButton* m_btnTransferTip = nullptr;
    BOptionToolBarForm* m_frmWorkZone2 = nullptr;
};
