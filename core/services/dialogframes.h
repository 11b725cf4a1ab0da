#pragma once

#include <QBoxLayout>
#include <QString>

class QDialog;
class QDialogButtonBox;
class QFrame;
class QVBoxLayout;

// The two frames the pickers and prompts are laid out in: their own widgets
// in a content frame above, the buttons in a strip below.
struct DialogFrames
{
    QFrame* content = nullptr;
    QVBoxLayout* contentLayout = nullptr;
    // "frmButtonBoxBackGround": keeps its height when the dialog grows.
    QFrame* buttonStrip = nullptr;
    QBoxLayout* buttonLayout = nullptr;
};

// Stacks a content frame named contentName over the button strip in dialog,
// with neither spacing nor margins around them and none inside the strip; the
// content layout keeps the style's margins.
DialogFrames layDialogFrames(QDialog* dialog, const QString& contentName, QBoxLayout::Direction buttonDirection);

// OK and Cancel, as "buttonBox", added to the strip.
QDialogButtonBox* addOkCancelButtons(const DialogFrames& frames);
