#pragma once

#include <QWidget>

class IIPod;
class QHBoxLayout;
class QLabel;
class QToolButton;

// The widget on an Apple device's top-level tree row: the device's name and
// an eject button that asks for the device to be removed.
class TreeRootNodeCell : public QWidget
{
    Q_OBJECT

public:
    explicit TreeRootNodeCell(QWidget* parent = nullptr);

    void setLabelText(const QString& text);
    void setLabelToolTip(const QString& text);
    void setDevice(IIPod* iPod);

    QString labelText() const;
    QString labelToolTip() const;
    IIPod* device() const;

signals:
    void removedevice(IIPod* iPod);

public slots:
    void removeclick();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QHBoxLayout* m_layout;
    QLabel* m_label;
    QToolButton* m_ejectButton;
    IIPod* m_iPod;
};
