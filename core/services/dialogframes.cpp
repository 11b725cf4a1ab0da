/*
 * Builds the common skeleton of a dialog: layDialogFrames() stacks the two frames and returns
 * them, and addOkCancelButtons() then needs that result to fill the strip. The dialog owns the
 * frames as their parent.
 */
#include "core/services/dialogframes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QVBoxLayout>

DialogFrames layDialogFrames(QDialog* dialog, const QString& contentName, QBoxLayout::Direction buttonDirection)
{
    DialogFrames frames;
    auto* outer = new QVBoxLayout(dialog);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    frames.content = new QFrame(dialog);
    frames.content->setObjectName(contentName);
    frames.contentLayout = new QVBoxLayout(frames.content);
    outer->addWidget(frames.content);

    frames.buttonStrip = new QFrame(dialog);
    frames.buttonStrip->setObjectName(QStringLiteral("frmButtonBoxBackGround"));
    // Fixed vertically, so extra height goes to the content frame.
    frames.buttonStrip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    frames.buttonLayout = new QBoxLayout(buttonDirection, frames.buttonStrip);
    frames.buttonLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frames.buttonStrip);
    return frames;
}

QDialogButtonBox* addOkCancelButtons(const DialogFrames& frames)
{
    // No signal is connected here; the caller ties accepted and rejected to its dialog.
    auto* box = new QDialogButtonBox(frames.buttonStrip);
    box->setObjectName(QStringLiteral("buttonBox"));
    box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    frames.buttonLayout->addWidget(box);
    return box;
}
