/*
 * Builds a bare frame with an object name and default size.
 */
#include "repair/drstatusframe.h"

DRStatusFrame::DRStatusFrame(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("DRStatusFrameClass"));
    resize(400, 300);
}
