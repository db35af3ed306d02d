#pragma once

#include "devserver/Reply.h"

#include <QString>

namespace devserver {

// Serves a folder of files under a prefix route, for media and attachments:
//
//   server.setHandler("oa", "GET", "/velt_oa/media/*", FileFolder::handler("/velt_oa/media/", dir));
//
// answers "/velt_oa/media/a/b.mp3" with Reply::file(dir + "/a/b.mp3") (byte ranges and HEAD
// included; see Reply). Percent escapes in the rest of the path are decoded; a path that
// climbs out of the folder ("..") or names no file answers 404. The content type follows
// the file name's extension.
class FileFolder {
public:
    static Handler handler(const QString &prefix, const QString &dir);
};

} // namespace devserver
