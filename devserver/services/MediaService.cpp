/*
 * Serves demo sounds, pictures, animations and a video for each content role by making the
 * requested file on first use and letting a FileFolder handler answer from disk. install() creates
 * one MediaStore shared by all its handlers, so a file made for one role is reused by the others.
 * In each request prepare() has to run before the folder handler, because it puts the file where
 * that handler looks. The store's mutex covers both the making of files and the lazily read
 * character table behind animations and tracing templates.
 */
#include "devserver/services/MediaService.h"

#include "devserver/DevServer.h"
#include "devserver/FileFolder.h"
#include "devserver/services/DemoGif.h"
#include "devserver/services/DemoPng.h"
#include "devserver/services/DemoWav.h"
#include "devserver/services/GlyphTemplate.h"
#include "devserver/services/ServiceData.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace devserver {

namespace {

constexpr int kLargestSide = 2048;
constexpr int kDefaultSide = 200;

struct CharacterStrokes {
    QString word;
    QList<DemoGif::Stroke> strokes;
    double templateSize = 600;
};

// Every object in the education demo data that describes a character ("wordCode" with
// "strokeOrderInfos"), wherever it sits in a file.
void collectCharacters(const QVariant &value, QHash<QString, CharacterStrokes> &out)
{
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : value.toList())
            collectCharacters(item, out);
        return;
    }
    if (value.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = value.toMap();
    const QString code = map.value(QStringLiteral("wordCode")).toString();
    const QVariant strokes = map.value(QStringLiteral("strokeOrderInfos"));
    // The first object found for a code wins, so reading order decides between duplicates. A map
    // without a code or a stroke list is not stored, but its children are still searched below.
    if (!code.isEmpty() && strokes.typeId() == QMetaType::QVariantList && !out.contains(code)) {
        CharacterStrokes character;
        character.word = map.value(QStringLiteral("word")).toString();
        for (const QVariant &stroke : strokes.toList())
            character.strokes.append(DemoGif::parseCoordinates(stroke.toMap().value(QStringLiteral("COORDINATES")).toString()));
        // The tracing template's size, when its address says it ("...-600x600.png").
        static const QRegularExpression sized(QStringLiteral("-(\\d+)x\\d+\\.png$"));
        // The last image that matches wins: an address ending in "-480x480.png" gives 480. qMax
        // keeps the size at least 1 when the digits are 0 or overflow an int, where toInt()
        // returns 0.
        for (const QVariant &image : map.value(QStringLiteral("imageInfos")).toList()) {
            const QVariantMap m = image.toMap();
            const QRegularExpressionMatch match = sized.match(m.value(QStringLiteral("IMAGEURL")).toString());
            if (m.value(QStringLiteral("IMAGETYPE")).toString() == QLatin1String("1") && match.hasMatch())
                character.templateSize = qMax(1, match.captured(1).toInt());
        }
        out.insert(code, character);
    }
    for (const QVariant &child : map)
        collectCharacters(child, out);
}

// Colours of a picture, from its stem: the same stem always looks the same.
DemoPng::Rgb colourOf(const QString &stem, int salt)
{
    // Each channel uses other bits of the hash and lies between 30 and 229. The salt changes the
    // hash seed, which gives picture() two colours from one stem.
    const size_t h = qHash(stem, size_t(salt) * 7919u + 17u);
    return DemoPng::Rgb{int(h % 200) + 30, int((h >> 8) % 200) + 30, int((h >> 16) % 200) + 30};
}

class MediaStore {
public:
    explicit MediaStore(QString dataDir) : m_dataDir(std::move(dataDir)) {}

    bool isValid() const { return m_dir.isValid(); }
    QString dir() const { return m_dir.path(); }

    // Makes the file for a path after "upload/" in the store's folder, unless it is there.
    // False for a path that names no medium.
    bool prepare(const QString &relative)
    {
        // Exactly one folder and one file name are accepted. The pattern does not tie a folder to
        // its extension: "audio/a.png" passes here and falls through to the final return.
        static const QRegularExpression shape(QStringLiteral("^(audio|images|gif|video)/([^/]+)\\.(mp3|wav|png|gif|mp4)$"));
        const QRegularExpressionMatch m = shape.match(relative);
        if (!m.hasMatch())
            return false;
        const QString folder = m.captured(1);
        const QString stem = m.captured(2);
        const QString extension = m.captured(3);
        if (stem.startsWith(QLatin1Char('.')) || stem.contains(QChar(0)))
            return false;

        // Held from the existence check until the file is made, so two requests for the same new
        // file cannot both build it. There is one lock for the whole store, so a slow drawing also
        // delays other requests.
        QMutexLocker lock(&m_mutex);
        const QString target = QDir(dir()).filePath(relative);
        // An existing file counts as complete, which holds for generated files because write()
        // puts them in place only with commit().
        if (QFileInfo::exists(target))
            return true;
        QDir(dir()).mkpath(folder);
        if (folder == QLatin1String("audio") && extension == QLatin1String("mp3"))
            return MediaService::fixedSoundStems().contains(stem)
                && QFile::link(QDir(MediaService::encodedMediaDir()).filePath(relative), target);
        if (folder == QLatin1String("audio") && extension == QLatin1String("wav"))
            return write(target, DemoWav::tone(stem));
        if (folder == QLatin1String("video") && extension == QLatin1String("mp4"))
            return QFile::link(QDir(MediaService::encodedMediaDir()).filePath(QStringLiteral("video/demo.mp4")), target);
        // A name such as "template-X-300x300" whose glyph cannot be drawn also fits the size
        // pattern of picture(), so the fallback keeps the 300 x 300 size.
        if (folder == QLatin1String("images") && extension == QLatin1String("png"))
            return tracingTemplate(stem, target) || picture(stem, target);
        if (folder == QLatin1String("gif") && extension == QLatin1String("gif"))
            return animation(stem, target);
        return false;
    }

private:
    static bool write(const QString &path, const QByteArray &bytes)
    {
        // Empty bytes are treated as a failed drawing. QSaveFile writes to a temporary file and
        // renames it in commit(), so a failed or short write leaves nothing at the path.
        QSaveFile file(path);
        return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    }

    static bool picture(const QString &stem, const QString &target)
    {
        // Five digits always fit an int. "a-120x90" gives 120 by 90; a longer number does not
        // match, so the name counts as having no size and gives 200 by 200.
        static const QRegularExpression sized(QStringLiteral("^(.*)-(\\d{1,5})x(\\d{1,5})$"));
        const QRegularExpressionMatch m = sized.match(stem);
        int width = kDefaultSide;
        int height = kDefaultSide;
        if (m.hasMatch()) {
            width = m.captured(2).toInt();
            height = m.captured(3).toInt();
            if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide)
                return false;
        }
        return write(target, DemoPng::gradient(width, height, colourOf(stem, 1), colourOf(stem, 2)));
    }

    // "template-CODE-SIZExSIZE": the tracing template of the character whose wordCode is
    // CODE, drawn from its glyph. False for any other name, or without a CJK font (the
    // picture is then the stem's gradient).
    bool tracingTemplate(const QString &stem, const QString &target)
    {
        // The code may itself contain "-": "template-ab-12-300x300" yields the code "ab-12" and
        // the size 300. The two sides must be equal as text, since only one size is passed on.
        static const QRegularExpression named(QStringLiteral("^template-(.+)-(\\d{1,4})x(\\d{1,4})$"));
        const QRegularExpressionMatch m = named.match(stem);
        if (!m.hasMatch() || m.captured(2) != m.captured(3))
            return false;
        const int size = m.captured(2).toInt();
        loadCharacters();
        const auto it = m_characters.constFind(m.captured(1));
        if (it == m_characters.constEnd() || size < 8 || size > kLargestSide)
            return false;
        const QByteArray png = GlyphTemplate::png(it->word, size);
        return !png.isEmpty() && write(target, png);
    }

    bool animation(const QString &stem, const QString &target)
    {
        loadCharacters();
        const auto it = m_characters.constFind(stem);
        if (it == m_characters.constEnd())
            return write(target, DemoGif::strokes(DemoGif::standInStrokes()));
        return write(target, DemoGif::strokes(it->strokes, it->templateSize));
    }

    // The characters of the education demo data and of the application's trial words, read
    // once.
    void loadCharacters()
    {
        // Needs m_mutex held. The flag is set even if files were missing or did not parse, so
        // later changes on disk go unnoticed. The education files are read before the trial words
        // and therefore win for a code found in both.
        if (!m_charactersLoaded) {
            const QString education = QDir(m_dataDir).filePath(QStringLiteral("education"));
            QDirIterator files(education, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile file(files.next());
                if (file.open(QIODevice::ReadOnly))
                    collectCharacters(QJsonDocument::fromJson(file.readAll()).toVariant(), m_characters);
            }
            // The application's trial words (GB 18030) are served from here too.
            QFile trial(MediaService::trialWordsFile());
            if (trial.open(QIODevice::ReadOnly)) {
                // QJsonDocument reads UTF-8, hence the decoding and re-encoding. The error flag is
                // checked after decode() has run; one bad sequence drops the whole file.
                QStringDecoder gb18030("GB18030");
                const QString text = gb18030.decode(trial.readAll());
                if (!gb18030.hasError())
                    collectCharacters(QJsonDocument::fromJson(text.toUtf8()).toVariant(), m_characters);
            }
            m_charactersLoaded = true;
        }
    }

    QString m_dataDir;
    QTemporaryDir m_dir;
    QMutex m_mutex;
    bool m_charactersLoaded = false;
    QHash<QString, CharacterStrokes> m_characters;
};

qint64 positiveField(const Request &request, const char *name)
{
    // A missing, non-numeric, zero or negative value gives 0, which the callers take as not asked
    // for.
    bool ok = false;
    const qint64 n = request.query.value(QLatin1String(name)).toString().toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

const QStringList &MediaService::roles()
{
    static const QStringList list{QStringLiteral("education"), QStringLiteral("mainsite"), QStringLiteral("book"),
                                  QStringLiteral("store"),     QStringLiteral("card"),     QStringLiteral("cms")};
    return list;
}

const QStringList &MediaService::fixedSoundStems()
{
    // Numbers are padded to two digits, so n = 3 gives "lesson-03". The list has 8 + 10 + 3 x 12 =
    // 54 stems.
    static const QStringList list = [] {
        QStringList out;
        for (int n = 1; n <= 8; ++n)
            out << QStringLiteral("lesson-%1").arg(n, 2, 10, QLatin1Char('0'));
        for (int n = 1; n <= 10; ++n)
            out << QStringLiteral("chapter-%1").arg(n, 2, 10, QLatin1Char('0'));
        for (int n = 1; n <= 12; ++n)
            out << QStringLiteral("word-%1").arg(n, 2, 10, QLatin1Char('0'))
                << QStringLiteral("word-%1b").arg(n, 2, 10, QLatin1Char('0'))
                << QStringLiteral("card-%1").arg(n, 2, 10, QLatin1Char('0'));
        return out;
    }();
    return list;
}

QString MediaService::encodedMediaDir() { return QStringLiteral(ANLAN_DEVSERVER_MEDIA); }

QString MediaService::trialWordsFile() { return QStringLiteral(ANLAN_TRIAL_WORDS); }

void MediaService::install(DevServer &server, const ServiceData &data)
{
    // Each handler captures this pointer, so the temporary folder lives as long as the last
    // handler and is deleted with it.
    auto store = std::make_shared<MediaStore>(data.dataDir());
    if (!store->isValid())
        return;
    for (const QString &role : roles()) {
        // The base joined with "upload/..." or "/upload/...": on a base without a final "/"
        // (cms) the first gives no slash at all.
        const QString part = Roles::pathPart(role);
        QString base = part;
        if (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        // For a part that ends in "/" the first two forms are equal and removeDuplicates() leaves
        // two prefixes; otherwise all three differ.
        QStringList prefixes{part + QStringLiteral("upload/"), base + QStringLiteral("/upload/"), base + QStringLiteral("//upload/")};
        prefixes.removeDuplicates();
        for (const QString &prefix : std::as_const(prefixes)) {
            const Handler folder = FileFolder::handler(prefix, store->dir());
            server.setBuiltin(role, QStringLiteral("GET"), prefix + QLatin1Char('*'), [store, prefix, folder](const Request &request) {
                // Decoding comes before the shape check, so a "%2F" in the name turns into "/" and
                // is refused there as a further folder level.
                const QString relative = QUrl::fromPercentEncoding(request.path.mid(prefix.size()).toUtf8());
                if (!store->prepare(relative))
                    return Router::notFound(request);
                Reply reply = folder(request);
                if (const qint64 rate = positiveField(request, "rate"))
                    reply = reply.withThrottle(rate);
                if (const qint64 drop = positiveField(request, "dropAfter"))
                    reply = reply.withDropAfter(drop);
                return reply;
            });
        }
    }
}

} // namespace devserver
