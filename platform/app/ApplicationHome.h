#pragma once

#include <QString>

namespace platform {

// The application's home folder, laid out like the phone's sandbox:
// Documents/, Library/Caches/, Library/Preferences/ and "Library/Application Support/禾木安澜".
class ApplicationHome {
public:
    // ANLAN_HOME, else ~/.local/share/anlan, unless a path was set.
    static QString path();
    static void setPath(const QString &path);

    static QString documents();
    static QString caches();
    static QString preferences();
    static QString library();
    static QString applicationSupport();

    // Creates the folders above when missing; answers whether they all exist afterwards.
    static bool ensureLayout();
};

} // namespace platform
