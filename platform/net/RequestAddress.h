#pragma once

#include <QString>
#include <QUrl>

namespace platform {

// The address of a request whose text was made by joining a base and a path, built so
// that the path reaches the server exactly as joined.
//
// Qt's HTTP layer normalises a request's path before sending it, and in doing so drops the
// first slash of a path that begins with "//" (a site-root base "http://host/" joined with
// "/advice/x.action" went out as "/advice/x.action"). Such a path is given a "/." in front:
// the same address by the rules of dot segments, and the normalisation turns it back into
// "//", so both slashes go out. A "//" further inside a path ("/velt_oa//x") is sent as it
// is and needs nothing. The text is read leniently (QUrl::TolerantMode), as typed.
class RequestAddress {
public:
    static QUrl fromText(const QString &text);
};

} // namespace platform
