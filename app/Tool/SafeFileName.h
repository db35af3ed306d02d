#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// File names made from outside data: addresses and codes sent by a server or a chat peer.
// Such a name must stand for one file inside the folder it is joined to: a name that is
// empty, "." or "..", or that holds a separator ("/" or "\"), a NUL or another control
// character, or that is longer than a file name may be, is no name at all, and every
// function here answers the empty text for it rather than a path. The checks apply after
// percent escapes are resolved, so "%2e%2e" and "a%2Fb" are refused like ".." and "a/b".
class SafeFileName {
public:
    SafeFileName() = delete;

    // Whether the text can be one entry of a folder.
    static bool isSafe(QStringView name);
    // The last segment of the address's path, its escapes resolved; empty when that is no
    // safe name (also for an address that ends in "/").
    static QString lastSegment(const QString &address);
    // The text after the address's last "/" as it is written (escapes and any query kept, as
    // cached media have always been named); empty unless it is a safe name both as written
    // and with its escapes resolved.
    static QString lastSegmentAsWritten(const QString &address);
    // The suffix of lastSegment (after its last "."), when it is 1 to 8 ASCII letters or
    // digits; otherwise empty.
    static QString suffixOf(const QString &address);
    // A name made from identity texts (a kind, then codes), so that distinct lists of parts
    // never give one name: letters, digits and "-" stay, every other character becomes
    // "%XX" of its UTF-8 bytes, and the parts are joined by "_". A name that would be too
    // long is a digest of the parts ("~" and 40 hexadecimal digits). The suffix, when not
    // empty, follows after a ".". Empty when any part is empty.
    static QString fromParts(const QStringList &parts, const QString &suffix = {});
    // folder + "/" + name for a safe name; empty otherwise.
    static QString inFolder(const QString &folder, const QString &name);
};
