#pragma once

#include <QPixmap>
#include <QString>

// The bundle pictures of the quick-broadcast pages. A picture the bundle lacks is drawn
// here instead (a plain stand-in of the same size and purpose), so that the pages never
// show an empty place where the placeholder, the block background or a button belongs.
class KuaiboImages {
public:
    KuaiboImages() = delete;
    static QPixmap named(const QString &name);
};
