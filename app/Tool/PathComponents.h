#pragma once

#include <QString>

// Joins paths the way the phone's path-component operation does.
class PathComponents {
public:
    // base + "/" + component with repeated and trailing slashes dropped; an empty component
    // leaves the base unchanged. ".." and "." are kept as written.
    static QString append(const QString &base, const QString &component);
};
