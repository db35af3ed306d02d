#pragma once

#include "model/ContentModel.h"

#include <QString>

// Where an item's files live in the Caches folder. The downloaded copy of its audio lies in
// "Download" under a name made from the item's own CONTENTCODE (DownloadFiles), so two items
// whose addresses end alike never share a copy; the read-aloud recording is
// "record/<CONTENTCODE>.caf". The player, the download list and the recorder all use these
// names.
//
// Both names come from server data: an item whose audio address names no file (its last
// segment, escapes resolved, is empty, ".", "..", or holds a separator), or whose code would
// leave the record folder, gives the empty path: such an item has no local file, and nothing
// is written, read or deleted for it.
class ItemFiles {
public:
    ItemFiles() = delete;

    // The file name of the downloaded copy, or empty.
    static QString downloadName(const ContentModel &item);
    // The full path of the downloaded copy (the folder is made when missing), or empty.
    static QString downloadPath(const ContentModel &item);
    // Removes the downloaded copy, also one kept under the address's last segment from before
    // copies were named after their item (DownloadFiles).
    static void removeDownload(const ContentModel &item);
    // The full path of the recording (the folder is made when missing), or empty.
    static QString recordPath(const ContentModel &item);
    // Whether a name stays inside its folder and names a file.
    static bool isSafeName(const QString &name);
};
