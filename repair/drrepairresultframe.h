#pragma once

#include <QFrame>
#include <QString>

class DistrubutionGraphForm;
class IIPod;
class QLabel;
class QToolButton;

// The repair wizard's last page: the repaired device's picture and facts, how
// its capacity is shared, and "Complete".
class DRRepairResultFrame : public QFrame
{
    Q_OBJECT

public:
    explicit DRRepairResultFrame(QWidget* parent = nullptr);
    ~DRRepairResultFrame() override;

    void setResult(IIPod* device, bool repaired);

signals:
    void closeFromRepairResult(bool repaired);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void closeClicked();

private:
    struct Category
    {
        QFrame* box = nullptr;
        QLabel* icon = nullptr;
        QLabel* caption = nullptr;
        QLabel* size = nullptr;
    };
    enum {
        Audio,
        Video,
        Photos,
        Books,
        Others,
        Free,
        CategoryCount
    };

    void setupUi();
    void setupInformation();
    void setupCapacity();
    QLabel* addFactRow(QWidget* parent, const char* captionName, const char* valueName, QLabel** caption);
    Category addCategory(QWidget* parent, const char* box, const char* icon, const char* caption, const char* size);
    void retranslateUi();
    void showDeviceInfo();
    void showCapacity();
    static void showCategorySize(const Category& category, double kilobytes);

    IIPod* m_device = nullptr;
    bool m_repaired = false;
    QString m_pictureFolder;
    QLabel* m_lblDevicePicture = nullptr;
    QLabel* m_lblDeviceName = nullptr;
    QLabel* m_lblDeviceTypeTip = nullptr;
    QLabel* m_lblDeviceType = nullptr;
    QLabel* m_lblDeviceCapacityTip = nullptr;
    QLabel* m_lblDeviceCapacity = nullptr;
    QLabel* m_lblDeviceVersionTip = nullptr;
    QLabel* m_lblDeviceVersion = nullptr;
    QLabel* m_lblSNTip = nullptr;
    QLabel* m_lblSN = nullptr;
    QLabel* m_lblDeviceFormatTip = nullptr;
    QLabel* m_lblDeviceFormat = nullptr;
    QLabel* m_lblTotalCapTip = nullptr;
    QLabel* m_lblTotalCap = nullptr;
    QFrame* m_frmDistributionLabel = nullptr;
    DistrubutionGraphForm* m_frmGraph = nullptr;
    Category m_categories[CategoryCount];
    QToolButton* m_toolButtonClose = nullptr;
};
