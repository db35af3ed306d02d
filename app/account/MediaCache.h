#pragma once

#include <QString>
#include <QtGlobal>

// The media cache folder (home + "Library/Caches/DataCaches") the right menu counts and empties.
class MediaCache {
public:
    static QString folderPath();
    // The bytes the file system reports for every item below the folder, at any depth
    // (files and folders); 0 for a missing folder.
    static quint64 countCacheSize();
    // Deletes every entry of the folder (a sub-folder whole); the folder itself stays.
    // Errors are ignored.
    static void clearCacheFiles();
};
