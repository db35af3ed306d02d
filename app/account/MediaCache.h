#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// What the right menu's "清除缓存" counts and empties: every cache the application keeps and
// fetches again when a file is missing. Under the Caches folder of the home these are
// "DataCaches" (streamed audio, the literacy cards' pictures and second pronunciations),
// "[DataCaches]" (the picture cards' sounds and videos, the literacy cards' first
// pronunciations) and the picture cache's folder (every picture shown from an address).
// What a person asked to keep stays: downloaded chapters and teaching audio ("Download"),
// mail attachments ("Attachments") and recordings ("record").
class MediaCache {
public:
    // The media cache folder, home + "Library/Caches/DataCaches".
    static QString folderPath();
    // Every folder counted and emptied, the media cache folder first.
    static QStringList folderPaths();
    // The bytes the file system reports for every item below the folders, at any depth
    // (files and folders, a link as itself); 0 for a missing folder. Pictures still being
    // written are waited for, so that they count.
    static quint64 countCacheSize();
    // Deletes every entry of each folder (a sub-folder whole); the folders themselves stay.
    // The picture cache forgets its pictures in memory too, so a picture is fetched again.
    // Errors are ignored.
    static void clearCacheFiles();
};
