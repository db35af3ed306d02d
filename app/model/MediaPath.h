#pragma once

#include <QString>
#include <QVariant>

// Completion of the relative media addresses that content replies carry. A path is joined
// to the base of the server that sent it by plain concatenation ("//" included: the servers
// serve their media under such joins). Which paths are completed differs per server:
//   ifRelative: only a path that is not empty and does not begin with "http" (education
//               icons and audio; news article, picture and banner addresses);
//   always:     every path, without a test (literacy media; audio-book covers, banners and
//               chapters), so an empty path becomes the base alone.
class MediaPath {
public:
    static QString ifRelative(const QString &base, const QString &path);
    static QString always(const QString &base, const QString &path);

    // The same over a reply value, read as text (a number becomes its decimal text;
    // null, containers and absent values are empty text).
    static QString ifRelative(const QString &base, const QVariant &path);
    static QString always(const QString &base, const QVariant &path);
};
