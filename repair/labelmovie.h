#pragma once

#include <QString>

class QLabel;
class QMovie;

// Plays the animation file in the label, scaled to the label's size at this moment.
void setLabelMovie(QLabel* label, QMovie* movie, const QString& path);
