#pragma once

#include <QString>
#include <QStringList>

// The three area tags of one place, plain concatenations of the names without separators:
// province; province and city; province, city and district.
class AreaTagTriple {
public:
    static QStringList tags(const QString &province, const QString &city, const QString &district);
};
