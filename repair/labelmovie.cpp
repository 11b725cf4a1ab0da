/*
 * Gives the movie its file and frame size before the label starts using it.
 */
#include "repair/labelmovie.h"

#include <QLabel>
#include <QMovie>

void setLabelMovie(QLabel* label, QMovie* movie, const QString& path)
{
    movie->setFileName(path);
    movie->setScaledSize(QSize(label->width(), label->height()));
    label->setScaledContents(true);
    label->setMovie(movie);
}
