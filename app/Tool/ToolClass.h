#pragma once

#include "Tool/DatePattern.h"

#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>

class QLabel;

// Stateless tools shared by all subsystems: size, duration and date texts, colours from
// hexadecimal text, the home's folders, file checks and removal, JSON text, face codes,
// picture animation, stroke points and plain file downloads.
//
// "Nothing" is std::nullopt for texts and dates, and an invalid QVariant for JSON objects
// (JSON null itself is QVariant::fromValue(nullptr)).
class ToolClass {
public:
    // "%.1fB", "%.1fK", "%.1fM" or "%.1fG" in units of 1024.
    static QString formateFileSizeStringWithFileSize(quint64 fileSize);
    // Six hexadecimal digits, optionally after "#" or "0x"; black for anything else.
    static QColor hexStringToColor(const QString &text);
    // "hh:mm:ss" of the whole seconds; hours are not limited to two digits.
    static QString formateTimeWithDuration(double seconds);

    // Home + "Documents" + name, created with its parents when missing.
    static QString getFolderPathWithFolderNameAtDocuments(const QString &name);
    // Home + "Library/Caches" + name, created with its parents when missing.
    static QString getDownloadFolderPathWithName(const QString &name);
    static bool isFileExistAtFilePath(const QString &path);
    // Removes a plain file; true when it is gone. Anything else (a folder, a link, nothing)
    // is left as it is and answers false: a path built from outside data never takes a
    // folder with it.
    static bool removeFileAtFilePath(const QString &path);
    // Removes every entry of the folder; true when the folder ends empty (also for a missing,
    // unreadable or empty folder). An entry that vanished meanwhile is passed over.
    static bool removeAllFilesAtFolderPath(const QString &folderPath);

    // Unicode date patterns, device locale and time zone, a new formatter per call. The
    // patterns are constants of ours (DatePattern); one given as text must pass
    // DatePattern::isAllowed, else the answer is empty.
    static QString stringFromDate(const QDateTime &date, const QString &format);
    static std::optional<QDateTime> dateFromString(const QString &text, DatePattern format);
    // Milliseconds since 1970, cut to whole seconds, formatted like stringFromDate.
    static QString formateDateStringWithMInterval(qint64 milliseconds, const QString &format);
    // "前天", "昨天", "今天", "明天", "后天" for −2 … 2 whole days from now; else empty.
    static QString formateDate(const QDateTime &date);

    static QString putString(const QString &first, const QString &second);
    // The UTF-8 text parsed as JSON, a bare value at the top level allowed; nothing on errors.
    static QVariant jsonStringToObject(const QString &text);
    // Pretty-printed JSON of an array or dictionary of JSON values; nothing otherwise.
    static std::optional<QString> objectToJsonString(const QVariant &object);

    // Replaces every "[word]" face code found in the bundle's "emoticons" list with
    // "<image url = 'png'>"; without that list the text stays as it is.
    static QString parseFaceText(const QString &text);
    // The same over a given list of {"chs", "png"} dictionaries.
    static QString parseFaceText(const QString &text, const QVariantList &emoticons);

    // Shows the bundle images of those names in turn, one cycle in 0.9 s, without end, starting
    // at once. Names without an image are passed over; with no image at all nothing changes.
    // A new call on the same view replaces its animation.
    static void animateImageView(QLabel *imageView, const QStringList &imageNames);

    // "x_y;x_y..." to point texts "{x*scale, y*scale}"; a part without "_" adds nothing.
    static QStringList formateDotString(const QString &text, double scale);
    // A point text of that form ("{x, y}") read back into a point; (0, 0) for any other text.
    static QPointF pointFromString(const QString &text);

    // Marks an existing file or folder as excluded from backup (extended attribute
    // "user.anlan.excludedFromBackup"); false for a missing item or when it cannot be marked.
    static bool addSkipBackupAttributeToItemAtURL(const QUrl &url);

    // GET of the address into the file path; the block runs on the main thread once the whole
    // body of a 2xx answer is saved. Failures call nothing and leave the path as it was.
    static void downLoadFileWithURLString(const QString &urlString, const QString &filePath,
                                          std::function<void()> block);
    // The same, and `failed` runs on the main thread when the download fails (also for an
    // address that cannot be fetched at all).
    static void downLoadFileWithURLString(const QString &urlString, const QString &filePath,
                                          std::function<void()> block, std::function<void()> failed);

    // True unless the reachability probe of a fixed public host reports it not reachable.
    static bool isConnectionAvailable();
};
