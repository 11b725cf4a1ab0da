#pragma once

#include <QFrame>

// The My Cache page of the view zone. My Cache is shown on the device-data
// page, so this page is built but never made current.
class MyCacheForm : public QFrame
{
    Q_OBJECT

public:
    explicit MyCacheForm(QWidget* parent = nullptr);
    ~MyCacheForm() override;
};
