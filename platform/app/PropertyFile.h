#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// One dictionary kept in one file: written atomically with owner-only permissions.
// A file whose content cannot be read is moved aside (never deleted) and the store
// starts empty, so a corrupt file costs the settings but not the application.
class PropertyFile {
public:
    static QVariantMap load(const QString &path);
    static bool save(const QString &path, const QVariantMap &values);
};

} // namespace platform
