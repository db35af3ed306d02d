/*
 * Maps a flag to one of two badge pictures through two mirrored methods, so a caller picks the
 * reading that fits its data.
 */
#include "books/BookBadge.h"

#include "books/BookImage.h"

void BookBadge::showZeroFinished(QLabel *badge, qint64 isSend)
{
    if (isSend == 0)
        BookImage::set(badge, finished());
    else if (isSend == 1)
        BookImage::set(badge, serialising());
}

void BookBadge::showOneFinished(QLabel *badge, qint64 isSend)
{
    if (isSend == 1)
        BookImage::set(badge, finished());
    else if (isSend == 0)
        BookImage::set(badge, serialising());
}
