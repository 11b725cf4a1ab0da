#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

class FilterMenuToolBar;
class MainTitleInfoFrame;
class QHBoxLayout;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;

// Title bar for a frameless window: window buttons at the left, the search box
// at the right and the brand layer underneath. The bar acts on no window
// itself; its buttons only emit signals for a host window to connect.
class MainTitleFrame : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString iconPath READ iconPath WRITE setIconPath)
    Q_PROPERTY(SysBtnAlign sysBtnAlign READ sysBtnAlign WRITE setSysBtnAlign)

public:
    enum SysBtnAlign {
        SysBtnAlign_Undef = 0,
        SysBtnAlign_Top = 1,
        SysBtnAlign_Middle = 2,
        SysBtnAlign_Bottom = 3,
    };
    Q_ENUM(SysBtnAlign)

    explicit MainTitleFrame(QWidget* parent = nullptr);
    ~MainTitleFrame() override;

    QString iconPath() const { return m_iconPath; }
    void setIconPath(const QString& path);
    SysBtnAlign sysBtnAlign() const { return m_sysBtnAlign; }
    void setSysBtnAlign(SysBtnAlign align);

    // The window whose state the maximize button and the title follow; the
    // bar watches its title changes.
    void setHostWindow(QWidget* window);
    QWidget* hostWindow() const { return m_hostWindow.data(); }
    MainTitleInfoFrame* infoFrame() const { return m_infoFrame; }

signals:
    void sig_windowMinimize();
    void sig_windowRestore();
    void sig_windowMaximize();
    void sig_windowClose();

public slots:
    void onBtnMinimizeClicked();
    void onBtnMaximizeClicked();
    void onBtnCloseClicked();
    void updateSysBtn(Qt::WindowFlags flags);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void markHover(bool entered);

    QFrame* m_frmTools = nullptr;
    QHBoxLayout* m_titleHLayout = nullptr;
    QFrame* m_frmTitleLeft = nullptr;
    QVBoxLayout* m_sysBtnVLayout = nullptr;
    QSpacerItem* m_topSpacer = nullptr;
    QSpacerItem* m_bottomSpacer = nullptr;
    QToolButton* m_btnClose = nullptr;
    QToolButton* m_btnMinimize = nullptr;
    QToolButton* m_btnMaximize = nullptr;
    QFrame* m_frmSearchContainer = nullptr;
    FilterMenuToolBar* m_frmSearch = nullptr;
    MainTitleInfoFrame* m_infoFrame = nullptr;
    QPointer<QWidget> m_hostWindow;
    QString m_iconPath;
    SysBtnAlign m_sysBtnAlign = SysBtnAlign_Undef;
};
