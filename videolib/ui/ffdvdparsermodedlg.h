#pragma once

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QEvent;
class QFrame;
class QLabel;
class QRadioButton;

// Asked before a DVD is read: which of the media engine's two analysis modes
// to use, and whether to ask again next time.
class FfDVDParserModeDlg : public QDialog
{
    Q_OBJECT

public:
    // The media engine's numbers for its DVD analysis modes.
    enum Mode {
        ParserMode = 2,
        NavigatorMode = 3
    };

    explicit FfDVDParserModeDlg(QWidget* parent = nullptr);
    ~FfDVDParserModeDlg() override;

    // ParserMode selects the parser; every other value the navigator.
    void setMode(int mode);
    int mode() const;
    bool isShowAgain() const { return m_showAgain; }

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onChkBoxHideClicked();

private:
    void setupUi();
    void retranslateUi();

    QFrame* frmContent = nullptr;
    QFrame* frmContentContainer = nullptr;
    QLabel* labelInfo = nullptr;
    QRadioButton* radNavMode = nullptr;
    QRadioButton* radParserMode = nullptr;
    QLabel* label = nullptr;
    QCheckBox* chkBoxHide = nullptr;
    QFrame* frmButtonBoxBackGround = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    bool m_showAgain = true;
};
