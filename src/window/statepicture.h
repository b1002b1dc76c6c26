// The open save state's picture as the window shows it: the core's pixels
// (Core::Picture) made into an image, and the whole number of times its
// size that it is shown at, so that pixel art stays sharp.
#pragma once

#include "core/savestate.h"

#include <QImage>
#include <QSize>

// The picture as an image; a null image when the pixels cannot be read
// (a PNG file that is damaged, say), which the window takes for no picture.
QImage pictureImage(const Core::Picture &picture);

// How many times its own size a picture of `size` is shown in an area of
// `room`: the most that fits, and never less than once (the area grows to
// hold it instead).
int pictureScale(QSize size, QSize room);

// The image `scale` times its size, each pixel a square of pixels, never smoothed.
QImage scaledPicture(const QImage &image, int scale);
