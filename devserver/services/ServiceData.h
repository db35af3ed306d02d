#pragma once

#include <QString>
#include <QVariant>

namespace devserver {

// Demo data of the built-in services: a JSON file of the source tree's devserver/data
// (the services are installed before a server knows its data folder). Nothing (an
// invalid QVariant) when the file is missing or not JSON.
class ServiceData {
public:
    static QVariant load(const QString &relativePath);
    // The decoded form fields of a request, then its query fields for names the form lacks.
    static QString field(const struct Request &request, const QString &name);
};

} // namespace devserver
