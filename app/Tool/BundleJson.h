#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// JSON resources of the application bundle written in GB 18030 ("words.json", the trial
// word list; "pics.json", the trial picture cards), decoded through ICU's GB 18030 codec.
// Objects become QVariantMap, arrays QVariantList. Bytes that are not GB 18030 (a byte the
// codec refuses, a character cut off at the end) or whose text is not JSON give an invalid
// value, so a caller asking for a list gets an empty one.
class BundleJson {
public:
    BundleJson() = delete;
    // The bundle's resource of that file name; invalid when it is absent or unreadable.
    static QVariant read(const QString &fileName);
    // The same from the bytes of such a file.
    static QVariant parse(const QByteArray &gb18030);
};
