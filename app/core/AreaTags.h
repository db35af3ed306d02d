#pragma once

#include <QStringList>
#include <optional>

// The area tags the device is known by, with one owner:
// - located: the three tags (AreaTagTriple) of the place the last location found, stored
//   under "baiduTags";
// - manual: the three tags of the place chosen by hand, stored under "manualTags";
// - current: the tags of this run, unknown (nullopt) until a location is found or a place
//   is chosen. The rule is written once, in compose(): the located tags, then the manual.
//
// A location found makes the current tags located + manual. A place chosen by hand makes
// them located + manual when a location has already given this run non-empty tags, else
// the manual tags alone. Requests send currentText(): the current tags joined with ",",
// else the stored manual tags, else nothing.
class AreaTags {
public:
    static QStringList compose(const QStringList &located, const QStringList &manual);

    static QStringList located();
    static void setLocated(const QStringList &tags);

    static std::optional<QStringList> manual();
    static void setManual(const QStringList &tags);

    static std::optional<QStringList> current();
    static void setCurrent(const std::optional<QStringList> &tags);

    static std::optional<QString> currentText();
};
