#pragma once

#include <QPixmap>
#include <QString>

namespace platform {

// Images of the application bundle by file name ("快播.png"); a name without an extension
// finds its ".png". A missing image gives a null pixmap.
class Images {
public:
    static QPixmap named(const QString &name);
    // Where bundle images live among the compiled-in resources.
    static QString resourcePath(const QString &name);
};

} // namespace platform
