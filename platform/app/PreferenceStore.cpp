#include "platform/app/PreferenceStore.h"

#include "platform/app/PropertyFile.h"
#include "platform/app/TaggedJson.h"
#include "platform/db/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcPreferences, "anlan.app.store")

namespace platform {

namespace {

// Rows: (key, -1) holds the value, or kArrayHead for an array whose elements are the rows
// (key, 0), (key, 1), ... A value is SQL NULL for JSON null, a blob for binary data, else
// the TaggedJson text of the value (always a JSON object).
const char kArrayHead[] = "[]";

bool isArray(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QByteArray:
        return a.toByteArray() == b.toByteArray();
    case QMetaType::QString:
        return a.toString() == b.toString();
    default:
        return TaggedJson::encode(a) == TaggedJson::encode(b);
    }
}

QByteArray encodedText(const QVariant &value)
{
    return QJsonDocument(TaggedJson::encode(value).toObject()).toJson(QJsonDocument::Compact);
}

// One stored value; nothing when it cannot be read.
std::optional<QVariant> decodeColumn(sqlite3_stmt *s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL:
        return TaggedJson::null();
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(s, column));
        return QByteArray(bytes, sqlite3_column_bytes(s, column));
    }
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(text, sqlite3_column_bytes(s, column)));
        if (!doc.isObject())
            return std::nullopt;
        bool ok = true;
        QVariant value = TaggedJson::decode(doc.object(), &ok);
        if (!ok)
            return std::nullopt;
        return value;
    }
    default:
        return std::nullopt;
    }
}

bool looksLikeADatabase(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.size() == 0)
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace

PreferenceStore::PreferenceStore(QString path, QString formerPath)
    : m_path(std::move(path))
    , m_formerPath(std::move(formerPath))
{
}

PreferenceStore::~PreferenceStore()
{
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_remove);
}

bool PreferenceStore::open()
{
    if (m_db)
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!looksLikeADatabase(m_path))
        PropertyFile::moveAside(m_path);
    if (!QFile::exists(m_path)) {
        // Created owner-only before SQLite opens it: its journal takes the same permissions.
        QFile create(m_path);
        if (!create.open(QIODevice::WriteOnly))
            return false;
        create.close();
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool hadContent = QFileInfo(m_path).size() > 0;
    m_db = SqliteConnection::open(m_path);
    // A database that holds no settings table is not ours to write into: kept aside whole
    // like an unreadable one, rather than given a table of ours.
    if (m_db && hadContent && !m_db->tableExists(QStringLiteral("defaults")))
        m_db.reset();
    if (m_db && prepareTable())
        return true;
    // Not a database we can use (unreadable, or its table of another shape, which no write
    // would ever fit): kept aside as it is, and a fresh store takes its place.
    m_db.reset();
    PropertyFile::moveAside(m_path);
    m_db = SqliteConnection::open(m_path);
    if (!m_db)
        return false;
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (prepareTable())
        return true;
    m_db.reset();
    return false;
}

bool PreferenceStore::prepareTable()
{
    // The rollback journal keeps every committed change in the file itself, and a kill
    // during a commit rolls it back at the next open, so a killed process loses nothing it
    // committed. No flush to the disk at each change: a setting costs well under a
    // millisecond instead of the disk's sync time (several milliseconds on a busy disk);
    // after a power cut a damaged file is moved aside like any unreadable one.
    m_db->executeScript(QStringLiteral("PRAGMA journal_mode=TRUNCATE; PRAGMA synchronous=OFF;"));
    return m_db->executeScript(QStringLiteral(
               "CREATE TABLE IF NOT EXISTS defaults(key TEXT NOT NULL, idx INTEGER NOT NULL, value, "
               "PRIMARY KEY(key, idx)) WITHOUT ROWID"))
        && m_db->columnNames(QStringLiteral("defaults"))
               == QStringList{QStringLiteral("key"), QStringLiteral("idx"), QStringLiteral("value")}
        // A file whose header asks for a newer writer opens read-only: no setting could be saved.
        && sqlite3_db_readonly(m_db->handle(), "main") == 0;
}

sqlite3_stmt *PreferenceStore::statement(sqlite3_stmt *&slot, const char *sql)
{
    if (!slot && sqlite3_prepare_v2(m_db->handle(), sql, -1, &slot, nullptr) != SQLITE_OK) {
        sqlite3_finalize(slot);
        slot = nullptr;
    }
    if (slot) {
        sqlite3_reset(slot);
        sqlite3_clear_bindings(slot);
    }
    return slot;
}

bool PreferenceStore::begin() { return m_db->executeScript(QStringLiteral("BEGIN IMMEDIATE")); }

bool PreferenceStore::commit()
{
    if (m_db->executeScript(QStringLiteral("COMMIT")))
        return true;
    rollback();
    return false;
}

void PreferenceStore::rollback() { m_db->executeScript(QStringLiteral("ROLLBACK")); }

bool PreferenceStore::removeRows(const QByteArray &key, qint64 fromIndex)
{
    sqlite3_stmt *s = statement(m_remove, "DELETE FROM defaults WHERE key = ? AND idx >= ?");
    if (!s)
        return false;
    sqlite3_bind_text(s, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, fromIndex);
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
    return ok;
}

bool PreferenceStore::writeRow(const QByteArray &key, qint64 index, const QVariant &value)
{
    sqlite3_stmt *s = statement(m_upsert, "INSERT OR REPLACE INTO defaults(key, idx, value) VALUES (?, ?, ?)");
    if (!s)
        return false;
    sqlite3_bind_text(s, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, index);
    QByteArray bytes;
    if (!value.isValid()) { // the head row of an array
        sqlite3_bind_text(s, 3, kArrayHead, -1, SQLITE_STATIC);
    } else if (TaggedJson::isNull(value)) {
        sqlite3_bind_null(s, 3);
    } else if (value.typeId() == QMetaType::QByteArray) {
        bytes = value.toByteArray();
        sqlite3_bind_blob64(s, 3, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_STATIC);
    } else {
        bytes = encodedText(value);
        sqlite3_bind_text64(s, 3, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_STATIC, SQLITE_UTF8);
    }
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
    return ok;
}

// A whole value into a key with no rows.
bool PreferenceStore::insertValue(const QByteArray &key, const QVariant &value)
{
    if (!isArray(value))
        return writeRow(key, -1, value);
    if (!writeRow(key, -1, QVariant()))
        return false;
    const QVariantList items = value.toList();
    for (qsizetype i = 0; i < items.size(); ++i)
        if (!writeRow(key, i, items[i]))
            return false;
    return true;
}

QVariantMap PreferenceStore::load()
{
    if (!open())
        return {};
    if (QFile::exists(m_formerPath)) {
        const QVariantMap former = PropertyFile::load(m_formerPath);
        if (writeAll(former)) {
            QFile::remove(m_formerPath);
            qCInfo(lcPreferences) << "settings taken over from" << m_formerPath;
        }
        return former;
    }

    QVariantMap values;
    QSet<QByteArray> damaged; // keys whose rows are rewritten from what could be read
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(m_db->handle(), "SELECT key, idx, value FROM defaults ORDER BY key, idx", -1, &s,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        qCWarning(lcPreferences) << "unreadable settings" << m_path << m_db->lastError();
        return {};
    }
    QByteArray key;
    QString keyText;
    bool inArray = false;
    bool keyLost = false;
    QVariantList items;
    qint64 expected = 0;
    const auto finishKey = [&] {
        if (inArray)
            values.insert(keyText, items);
        inArray = false;
        items.clear();
    };
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const QByteArray rowKey(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
        const qint64 index = sqlite3_column_int64(s, 1);
        if (rowKey != key) {
            finishKey();
            key = rowKey;
            keyText = QString::fromUtf8(key);
            keyLost = false;
            if (index != -1) { // elements without their array
                damaged.insert(key);
                keyLost = true;
                continue;
            }
            if (sqlite3_column_type(s, 2) == SQLITE_TEXT
                && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(s, 2)), kArrayHead) == 0) {
                inArray = true;
                expected = 0;
                continue;
            }
            if (const std::optional<QVariant> v = decodeColumn(s, 2)) {
                values.insert(keyText, *v);
            } else {
                qCWarning(lcPreferences) << "unreadable value of" << keyText << "left out";
                damaged.insert(key);
                keyLost = true;
            }
            continue;
        }
        if (keyLost)
            continue;
        if (!inArray || index != expected) {
            damaged.insert(key);
            continue;
        }
        ++expected;
        if (const std::optional<QVariant> v = decodeColumn(s, 2)) {
            items.append(*v);
        } else {
            qCWarning(lcPreferences) << "unreadable element" << index << "of" << keyText << "left out";
            damaged.insert(key);
        }
    }
    finishKey();
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        // The file itself is damaged: kept aside, the store starts empty.
        qCWarning(lcPreferences) << "unreadable settings" << m_path << m_db->lastError();
        m_db.reset();
        PropertyFile::moveAside(m_path);
        open();
        return {};
    }
    if (!damaged.isEmpty()) {
        // Everything written afresh, not the damaged keys alone: rows out of order in the file
        // are seen by a scan but missed by a keyed delete, and would come back at every start.
        PropertyFile::copyAside(m_path);
        writeAll(values);
    }
    return values;
}

bool PreferenceStore::write(const QString &key, const QVariant &previous, const QVariant &value)
{
    if (!open() || !begin())
        return false;
    const QByteArray k = key.toUtf8();
    bool ok = true;
    if (!value.isValid()) {
        ok = removeRows(k, -1);
    } else if (isArray(value) && isArray(previous)) {
        // Only the elements that differ, the new ones, and the end cut where it shrank.
        const QVariantList before = previous.toList();
        const QVariantList after = value.toList();
        const qsizetype common = std::min(before.size(), after.size());
        for (qsizetype i = 0; ok && i < common; ++i)
            if (!sameValue(before[i], after[i]))
                ok = writeRow(k, i, after[i]);
        for (qsizetype i = common; ok && i < after.size(); ++i)
            ok = writeRow(k, i, after[i]);
        if (ok && after.size() < before.size())
            ok = removeRows(k, after.size());
    } else {
        ok = removeRows(k, -1) && insertValue(k, value);
    }
    if (!ok) {
        qCWarning(lcPreferences) << "cannot store" << key << m_db->lastError();
        rollback();
        return false;
    }
    return commit();
}

bool PreferenceStore::writeAll(const QVariantMap &values)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!open())
            return false;
        bool ok = begin() && m_db->executeScript(QStringLiteral("DELETE FROM defaults"));
        for (auto it = values.cbegin(); ok && it != values.cend(); ++it)
            ok = insertValue(it.key().toUtf8(), it.value());
        if (ok && m_db->executeScript(QStringLiteral("COMMIT")))
            return true;
        const int code = sqlite3_errcode(m_db->handle());
        rollback();
        if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB)
            return false;
        // Damage that reading did not reach (a write needs pages a read never touches): the
        // file is kept aside and every value, all held here, goes into a fresh store.
        qCWarning(lcPreferences) << "damaged settings" << m_path << m_db->lastError();
        close();
        PropertyFile::moveAside(m_path);
    }
    return false;
}

void PreferenceStore::close()
{
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_remove);
    m_upsert = nullptr;
    m_remove = nullptr;
    m_db.reset();
}

} // namespace platform
