#pragma once

#include <QString>
#include <QVariant>

namespace devserver {

struct Request;

// The data folder of the built-in services (the one the server was given: --data, the
// test fixture's, or the source tree's devserver/data): their demo files, read as JSON, and
// the place for what they keep across restarts.
class ServiceData {
public:
    explicit ServiceData(QString dataDir);

    QString dataDir() const { return m_dataDir; }
    // A path inside the data folder ("push/bindings.json").
    QString filePath(const QString &relativePath) const;
    // The JSON file's content; nothing (an invalid QVariant) when the file is missing or
    // not JSON.
    QVariant load(const QString &relativePath) const;

    // The decoded form fields of a request, then its query fields for names the form lacks.
    static QString field(const Request &request, const QString &name);

private:
    QString m_dataDir;
};

} // namespace devserver
