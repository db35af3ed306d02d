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
    // The home is private to its owner: the home and these folders are made owner-only
    // (0700, also when an earlier version left them open), and the process's file mode
    // mask becomes 077, so every file and folder created from then on, by our code, by
    // SQLite (databases and their journals) or by Qt, is owner-only (0600 and 0700).
    static bool ensureLayout();
};

} // namespace platform
