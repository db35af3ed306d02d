#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// A file with that content, its folders made; false when it cannot be written.
bool writeFile(const QString &path, const QByteArray &content);
// The file's bytes; empty when it cannot be read.
QByteArray fileContent(const QString &path);

} // namespace testsupport
