#pragma once

#include <QTreeView>

// The device tree: a right click first selects the row under the pointer,
// unless that row is already part of the selection.
class DeviceTreeWidget : public QTreeView
{
    Q_OBJECT

public:
    explicit DeviceTreeWidget(QWidget* parent = nullptr);

protected:
    bool viewportEvent(QEvent* event) override;
};
