#pragma once

#include "model/ContentModel.h"

#include <QString>

// Where an item's files live in the Caches folder. The downloaded copy of its audio is
// "Download/<last path component of CONTENTAUDIO, percent escapes resolved>" (the folder the
// audio books share); the read-aloud recording is "record/<CONTENTCODE>.caf". The player,
// the download list and the recorder all use these names.
//
// Both names come from the server, so a name that would leave its folder or name no file
// ("", ".", "..", anything with a "/" or a NUL) gives the empty path: such an item has no
// local file, and nothing is written, read or deleted for it.
class ItemFiles {
public:
    ItemFiles() = delete;

    // The file name of the downloaded copy, or empty.
    static QString downloadName(const ContentModel &item);
    // The full path of the downloaded copy (the folder is made when missing), or empty.
    static QString downloadPath(const ContentModel &item);
    // The full path of the recording (the folder is made when missing), or empty.
    static QString recordPath(const ContentModel &item);
    // Whether a name stays inside its folder and names a file.
    static bool isSafeName(const QString &name);
};
