#pragma once

#include <QFrame>
#include <QString>

class QLabel;

// The start page shown while no device node is selected: how to use the
// program, step by step, over the skin's background picture.
class GettingStartForm : public QFrame
{
    Q_OBJECT

public:
    explicit GettingStartForm(QWidget* parent = nullptr);
    ~GettingStartForm() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    QLabel* addStep(QWidget* parent, const char* frameName, const char* labelName);

    QString m_resourceFolder;
    QLabel* m_lblGettingStart = nullptr;
    QLabel* m_lblConnectTip = nullptr;
    QLabel* m_lblAddTip = nullptr;
    QLabel* m_lblToDevTip = nullptr;
    QLabel* m_lblToPCTip = nullptr;
    QLabel* m_lblToiTunesTip = nullptr;
    QLabel* m_lblID3Tip = nullptr;
};
