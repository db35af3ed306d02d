#pragma once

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
    // Names asked of named() since the start (or the last forget) that found no image.
    static QSet<QString> missingNames();
    static void forgetMissingNames();
    // Where bundle images live among the compiled-in resources.
    static QString resourcePath(const QString &name);
};

} // namespace platform
