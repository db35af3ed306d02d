#pragma once

#include <QColor>
#include <QPixmap>
#include <QSet>
#include <QString>

namespace platform {

// Images of the application bundle by file name ("快播.png"); a name without an extension
// finds its ".png". A missing image gives a null pixmap, a warning the first time, and is
// remembered, so a run can tell which pictures the bundle lacks.
class Images {
public:
    static QPixmap named(const QString &name);
    // The same picture at `size` (points, at the screen's pixel ratio), for a view that
    // shows it at that size: halved by averaging on the calling thread while it is at least
    // twice as large, what remains scaled smoothly. A large picture that the view scales
    // itself at its first paint is shared out over a pool of threads that the paint then
    // waits for, which on a busy machine holds the frame back longer than the work takes.
    static QPixmap named(const QString &name, const QSize &size);
    // A picture of one pixel in one colour: a plain background for a bar that stretches it.
    static QPixmap plain(const QColor &colour);
    // Names asked of named() since the start (or the last forget) that found no image.
    static QSet<QString> missingNames();
    static void forgetMissingNames();
    // Where bundle images live among the compiled-in resources.
    static QString resourcePath(const QString &name);
};

} // namespace platform
