#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// XML property lists of the application bundle ("emoticons", "BiaoQing"): dictionaries
// become QVariantMap, arrays QVariantList, true and false bool, integers qlonglong, reals
// double, everything else its text.
class BundlePlist {
public:
    BundlePlist() = delete;
    // The bundle's property list of that name; an invalid value when it is absent or
    // unreadable.
    static QVariant read(const QString &name);
    // The same from the bytes of a property list.
    static QVariant parse(const QByteArray &bytes);
};
