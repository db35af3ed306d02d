#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// One dictionary kept in one file: written atomically with owner-only permissions.
// A file whose content cannot be read is moved aside (never deleted) and the store
// starts empty, so a corrupt file costs the settings but not the application; a value
// that cannot be read costs that value alone (a copy of the file is kept aside).
class PropertyFile {
public:
    static QVariantMap load(const QString &path);
    static bool save(const QString &path, const QVariantMap &values);

    // An unreadable file moved aside, or a copy of a partly readable one kept, under the
    // file's name followed by ".corrupt-" and the time (and a number when that name is taken).
    static void moveAside(const QString &path);
    static void copyAside(const QString &path);
};

} // namespace platform
