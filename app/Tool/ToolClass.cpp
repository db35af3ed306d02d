/*
 * Turns sizes, durations, dates, colours, JSON, face codes and stroke points into or out of text,
 * and handles small file jobs, label animation and downloads. The methods share no state;
 * animateImageView keeps its timer id on the label itself, where the next call finds it.
 * formateDotString and pointFromString belong together: the first writes the point texts that the
 * second reads, so their format must change in both. Date formatting and the download itself are
 * handed to DeviceDateFormat and FileDownload once the input has been prepared here.
 */
#include "Tool/ToolClass.h"

#include "Tool/BundlePlist.h"
#include "Tool/DeviceDateFormat.h"
#include "Tool/FileDownload.h"
#include "Tool/PathComponents.h"
#include "data/DOVDataService.h"
#include "model/JsonValue.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/Scheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sys/xattr.h>

namespace {

// ---- files ----

// A dangling link is still an entry that can be removed.
bool entryExists(const QString &path)
{
    // exists() follows a link and is false when its target is missing, so the link itself has to
    // be asked about too.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Any entry, a whole folder included: only for emptying a folder the application owns.
bool removeEntry(const QString &path)
{
    const QFileInfo info(path);
    // isDir() follows links as well. A link to a folder must go through remove(), which takes the
    // link only; the recursive branch would be working on the folder behind it.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

QString createdFolder(const QString &path)
{
    QDir().mkpath(path); // creation failures are silent: the path is answered in any case
    return path;
}

// ---- JSON ----

bool isJsonValue(const QVariant &value)
{
    // Containers are checked recursively, so one unsupported value at any depth fails the whole
    // tree. An invalid QVariant ends in the default branch; a JSON null has to be a Nullptr value.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Nullptr:
    case QMetaType::QStringList:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // JSON has no notation for NaN or infinity.
        return std::isfinite(value.toDouble());
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.begin(), list.end(), isJsonValue);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        return std::all_of(map.begin(), map.end(), isJsonValue);
    }
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        return std::all_of(hash.begin(), hash.end(), isJsonValue);
    }
    default:
        return false;
    }
}

// ---- bundle resources ----

QPixmap bundleImage(const QString &name)
{
    // The exact name goes before the name with ".png", and the resource root before the images
    // folder: "a" is looked up as ":/a", ":/a.png", ":/images/a", then ":/images/a.png". A name
    // with a suffix is tried only as given.
    for (const QString &folder : {QStringLiteral(":/"), QStringLiteral(":/images/")}) {
        QPixmap image(folder + name);
        if (image.isNull() && QFileInfo(name).suffix().isEmpty())
            image = QPixmap(folder + name + QStringLiteral(".png"));
        if (!image.isNull())
            return image;
    }
    return {};
}

// ---- numbers ----

int hexDigit(QChar c)
{
    // Only capital letters count, so the caller has to upper-case the text first, as
    // hexStringToColor does.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// The decimal number at the start of the text (after white space), as single precision; 0 when
// the text does not begin with one.
float leadingFloat(const QString &text)
{
    // Reads as far as the number goes: " 12.5abc" gives 12.5 and ".5" gives 0.5.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toFloat() : 0.0f;
}

QString pointNumber(double value)
{
    // The shortest digits that read back as the same double, so pointFromString loses nothing.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

const char *const animationTimerProperty = "anlanAnimationTimer";
// Linux lets ordinary processes set their own attributes only under the "user." prefix.
const char *const backupExclusionAttribute = "user.anlan.excludedFromBackup";

} // namespace

QString ToolClass::formateFileSizeStringWithFileSize(quint64 fileSize)
{
    // The unit is chosen before rounding: 1536 bytes give "1.5K", while 1048575 bytes are still
    // under the megabyte limit and give "1024.0K".
    constexpr double unit = 1024.0;
    const double size = double(fileSize);
    if (fileSize < 1024ULL)
        return QString::asprintf("%.1fB", size);
    if (fileSize < 1024ULL * 1024ULL)
        return QString::asprintf("%.1fK", size / unit);
    if (fileSize < 1024ULL * 1024ULL * 1024ULL)
        return QString::asprintf("%.1fM", size / (unit * unit));
    return QString::asprintf("%.1fG", size / (unit * unit * unit));
}

QColor ToolClass::hexStringToColor(const QString &text)
{
    QString hex = text.trimmed().toUpper();
    if (hex.size() < 6)
        return QColor(Qt::black);
    // The text is already upper-cased, so "0x" is found as "0X". After the prefixes exactly six
    // digits must remain: "#ff8000" becomes "FF8000" and then 255, 128, 0, while "0xFFFF" passes
    // the first length test but ends black here.
    if (hex.startsWith(QLatin1String("0X")))
        hex.remove(0, 2);
    if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
    if (hex.size() != 6)
        return QColor(Qt::black);
    // Each pair counts from its start: "1G" is 1, a pair that begins with no hex digit is 0.
    const auto pair = [&hex](int at) {
        int value = 0;
        for (int i = at; i < at + 2; ++i) {
            const int digit = hexDigit(hex.at(i));
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        return value;
    };
    return QColor(pair(0), pair(2), pair(4));
}

QString ToolClass::formateTimeWithDuration(double seconds)
{
    // Cut toward zero to whole seconds; what no int can hold is clamped.
    const double clamped = std::isfinite(seconds)
        ? std::clamp(seconds, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()))
        : 0.0;
    // Converting a double outside the int range is undefined, hence the clamp above. Example:
    // 3725.9 becomes 3725, which is 1 hour, 2 minutes and 5 seconds, "01:02:05".
    const int d = int(clamped);
    return QString::asprintf("%02d:%02d:%02d", d / 3600, (d % 3600) / 60, d % 60);
}

QString ToolClass::getFolderPathWithFolderNameAtDocuments(const QString &name)
{
    return createdFolder(PathComponents::append(platform::ApplicationHome::documents(), name));
}

QString ToolClass::getDownloadFolderPathWithName(const QString &name)
{
    return createdFolder(PathComponents::append(platform::ApplicationHome::caches(), name));
}

bool ToolClass::isFileExistAtFilePath(const QString &path)
{
    // A folder counts as existing too; a link counts only when its target exists.
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool ToolClass::removeFileAtFilePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    // The paths given here are made from server data: whatever they turn out to name, only a
    // plain file goes. A folder, or a link that may stand for one, stays.
    const QFileInfo info(path);
    // isFile() follows links, so without the link test a link to a file would pass.
    if (info.isSymLink() || !info.isFile())
        return false;
    return QFile::remove(path);
}

bool ToolClass::removeAllFilesAtFolderPath(const QString &folderPath)
{
    // QDir takes an empty path as the current directory, so without this return the working
    // directory would be emptied.
    if (folderPath.isEmpty())
        return true;
    const QDir folder(folderPath);
    // Hidden adds dot files, System adds dangling links, sockets and the like; without them the
    // folder could look empty while entries remain. NoDotAndDotDot keeps the folder itself and its
    // parent out of the removal.
    constexpr QDir::Filters everything =
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList entries = folder.entryList(everything, QDir::Name);
    for (const QString &entry : entries) {
        const QString path = folder.filePath(entry);
        // Someone else may have removed it since the listing; the rest still goes.
        if (!entryExists(path))
            continue;
        removeEntry(path);
    }
    // The answer comes from a fresh listing, not from the single removals: an entry removed by
    // someone else counts as gone, and one added meanwhile makes the answer false.
    return folder.entryList(everything).isEmpty();
}

QString ToolClass::stringFromDate(const QDateTime &date, const QString &format)
{
    return DeviceDateFormat::format(date, format);
}

std::optional<QDateTime> ToolClass::dateFromString(const QString &text, DatePattern format)
{
    return DeviceDateFormat::parse(text, format);
}

QString ToolClass::formateDateStringWithMInterval(qint64 milliseconds, const QString &format)
{
    const qint64 seconds = milliseconds / 1000; // toward zero: the remainder is dropped
    return DeviceDateFormat::format(QDateTime::fromSecsSinceEpoch(seconds), format);
}

QString ToolClass::formateDate(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    constexpr qint64 dayMs = 24LL * 60 * 60 * 1000;
    // Counts spans of 24 hours, not calendar dates, and the division cuts toward zero: 30 hours
    // ahead gives 1, while anything less than 24 hours before or after now gives 0.
    const qint64 days = (date.toMSecsSinceEpoch() - platform::Scheduler::instance().nowMs()) / dayMs;
    switch (days) {
    case -2: return QStringLiteral("前天");
    case -1: return QStringLiteral("昨天");
    case 0: return QStringLiteral("今天");
    case 1: return QStringLiteral("明天");
    case 2: return QStringLiteral("后天");
    default: return QStringLiteral("");
    }
}

QString ToolClass::putString(const QString &first, const QString &second)
{
    return first + second;
}

QVariant ToolClass::jsonStringToObject(const QString &text)
{
    if (text.isNull())
        return {};
    return JsonValue::parse(text.toUtf8());
}

std::optional<QString> ToolClass::objectToJsonString(const QVariant &object)
{
    const int type = object.typeId();
    // Only containers may stand at the top level here, whereas jsonStringToObject also accepts a
    // bare value. This is also why the document below needs to tell apart just objects and arrays.
    const bool container = type == QMetaType::QVariantMap || type == QMetaType::QVariantHash
        || type == QMetaType::QVariantList || type == QMetaType::QStringList;
    if (!container || !isJsonValue(object))
        return std::nullopt;
    const QJsonValue value = QJsonValue::fromVariant(object);
    const QJsonDocument document = value.isObject() ? QJsonDocument(value.toObject())
                                                    : QJsonDocument(value.toArray());
    return QString::fromUtf8(document.toJson(QJsonDocument::Indented));
}

QString ToolClass::parseFaceText(const QString &text)
{
    const QVariant emoticons = BundlePlist::read(QStringLiteral("emoticons"));
    return parseFaceText(text, emoticons.toList());
}

QString ToolClass::parseFaceText(const QString &text, const QVariantList &emoticons)
{
    // With Unicode properties \w also matches Chinese characters; without the option a code such
    // as "[微笑]" would not be found.
    static const QRegularExpression faceCode(QStringLiteral("\\[\\w+\\]"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    QString result = text;
    // The matches run over the original text while the replacements go into the copy, so changed
    // lengths cannot disturb the search.
    auto matches = faceCode.globalMatch(text);
    while (matches.hasNext()) {
        const QString code = matches.next().captured(0);
        for (const QVariant &entry : emoticons) {
            const QVariantMap face = entry.toMap();
            if (face.value(QStringLiteral("chs")).toString() == code) {
                // Replaces all occurrences of the code at once; a later match of the same code
                // then finds nothing left to replace. The first list entry with that "chs" wins.
                result.replace(code, QStringLiteral("<image url = '%1'>")
                                         .arg(face.value(QStringLiteral("png")).toString()));
                break;
            }
        }
    }
    return result;
}

void ToolClass::animateImageView(QLabel *imageView, const QStringList &imageNames)
{
    if (!imageView)
        return;
    auto frames = std::make_shared<QList<QPixmap>>();
    for (const QString &name : imageNames) {
        const QPixmap image = bundleImage(name);
        if (!image.isNull())
            frames->append(image);
    }
    // Has to come before the old timer is cancelled, so that a call without a usable image leaves
    // a running animation alone.
    if (frames->isEmpty())
        return;

    auto &scheduler = platform::Scheduler::instance();
    // Without cancelling the earlier timer, two timers would set pictures on the same label in
    // turn.
    const QVariant previous = imageView->property(animationTimerProperty);
    if (previous.isValid())
        scheduler.cancel(previous.value<platform::Scheduler::TimerId>());

    constexpr int cycleMs = 900;
    // Four images give 225 ms each; seven give 128.6, rounded to 129. The lower limit of 1 matters
    // only beyond 1800 images, where rounding would give 0.
    const int frameMs = std::max(1, int(std::lround(double(cycleMs) / frames->size())));
    // Shared by the successive timer calls. Image 0 is shown right away, so the first tick moves
    // on to image 1, or back to 0 when there is only one.
    auto index = std::make_shared<qsizetype>(0);
    imageView->setPixmap(frames->first());
    QLabel *view = imageView;
    const auto timer = scheduler.every(frameMs, imageView, [view, frames, index] {
        *index = (*index + 1) % frames->size();
        view->setPixmap(frames->at(*index));
    });
    imageView->setProperty(animationTimerProperty, QVariant::fromValue(timer));
}

QStringList ToolClass::formateDotString(const QString &text, double scale)
{
    QStringList points;
    if (text.isEmpty())
        return points;
    const QStringList pieces = text.split(QLatin1Char(';'));
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char('_'));
        // Skips the empty piece after a closing ";" too. With scale 0.5, "10_20;5" gives the
        // single text "{5, 10}"; parts after a second "_" are ignored.
        if (parts.size() < 2)
            continue;
        // The number is read in single precision and scaled in double, so "0.1" at scale 1 is
        // written as 0.10000000149011612.
        const double x = double(leadingFloat(parts.at(0))) * scale;
        const double y = double(leadingFloat(parts.at(1))) * scale;
        points.append(QLatin1Char('{') + pointNumber(x) + QStringLiteral(", ") + pointNumber(y)
                      + QLatin1Char('}'));
    }
    return points;
}

QPointF ToolClass::pointFromString(const QString &text)
{
    // Read by hand: the drawing pad reads every point of every stroke at each redraw.
    const QStringView t = QStringView(text).trimmed();
    // Five characters is the shortest point text, "{1,2}". The size test must stay first, because
    // front() and back() need a non-empty view.
    if (t.size() < 5 || t.front() != QLatin1Char('{') || t.back() != QLatin1Char('}'))
        return {};
    const QStringView inner = t.mid(1, t.size() - 2);
    const qsizetype comma = inner.indexOf(QLatin1Char(','));
    // Exactly one comma and no inner brace are allowed, so nested texts such as "{{1, 2}, {3, 4}}"
    // give (0, 0).
    if (comma < 0 || inner.indexOf(QLatin1Char(','), comma + 1) >= 0 || inner.contains(QLatin1Char('{'))
        || inner.contains(QLatin1Char('}')))
        return {};
    const QStringView x = inner.left(comma).trimmed();
    const QStringView y = inner.mid(comma + 1).trimmed();
    if (x.isEmpty() || y.isEmpty())
        return {};
    return {x.toDouble(), y.toDouble()};
}

bool ToolClass::addSkipBackupAttributeToItemAtURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    if (!QFileInfo::exists(path))
        return false;
    const QByteArray nativePath = QFile::encodeName(path);
    // The value is the single byte "1" without a terminator. Flags of 0 create or replace the
    // attribute, so marking an item again succeeds; a file system without such attributes makes
    // the answer false.
    return ::setxattr(nativePath.constData(), backupExclusionAttribute, "1", 1, 0) == 0;
}

void ToolClass::downLoadFileWithURLString(const QString &urlString, const QString &filePath,
                                          std::function<void()> block)
{
    downLoadFileWithURLString(urlString, filePath, std::move(block), {});
}

void ToolClass::downLoadFileWithURLString(const QString &urlString, const QString &filePath,
                                          std::function<void()> block, std::function<void()> failed)
{
    // Strict mode rejects a malformed address instead of repairing it, and an address without a
    // scheme is relative and refused as well.
    const QUrl url(urlString, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || filePath.isEmpty()) {
        // Queued, so `failed` runs from the event loop after this method has returned, not inside
        // the caller's own call. The application object must exist by then; `block` is dropped
        // unused.
        if (failed)
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(failed), Qt::QueuedConnection);
        return;
    }
    FileDownload::start(url, filePath, std::move(block), std::move(failed));
}

bool ToolClass::isConnectionAvailable()
{
    return DOVDataService::isConnectionAvailable();
}
