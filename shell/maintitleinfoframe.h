#pragma once

#include <QFrame>
#include <QString>

class QLabel;

// The layer under the title bar's buttons: a brand icon and a title text,
// centred. The icon always fills its label.
class MainTitleInfoFrame : public QFrame
{
    Q_OBJECT

public:
    explicit MainTitleInfoFrame(QWidget* parent = nullptr);
    ~MainTitleInfoFrame() override;

    void setBrandIcon(const QString& path);
    QString brandIconPath() const { return m_brandIconPath; }
    void setTitleText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void showBrandIcon();

    QFrame* m_frmTitleMiddle = nullptr;
    QLabel* m_lblBrandIco = nullptr;
    QLabel* m_lblProductName = nullptr;
    QString m_brandIconPath;
};
