#pragma once

#include <QFrame>
#include <QString>

#include "repair/capacitydistribution.h"

class QRegion;

// The coloured bar of how a device's capacity is shared: one segment per
// share from the left, the free space last, all clipped to the rounded
// outline of the skin's mask picture.
class DistrubutionGraphForm : public QFrame
{
    Q_OBJECT

public:
    explicit DistrubutionGraphForm(QWidget* parent = nullptr);
    ~DistrubutionGraphForm() override;

    void setValues(const CapacityDistribution& values);
    CapacityDistribution values() const { return m_values; }

    // Folder of the mask and colour pictures; nothing is drawn while empty.
    QString pictureFolder;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString picture(const char* name) const;
    QRegion maskRegion(int width, int height) const;

    CapacityDistribution m_values;
};
