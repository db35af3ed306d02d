#pragma once

#include <QString>
#include <QVariantMap>

// The face table: the bundle's "BiaoQing.plist", face code ("[微笑]") to the file name of
// its animated picture ("f001.gif"). Pictures are numbered from 0: "f", the number in three
// digits, ".gif".
class FaceTable {
public:
    static constexpr int kFaceCount = 108;

    FaceTable() = delete;
    // The table, empty when the bundle has none.
    static QVariantMap load();
    static QString fileName(int number);
    // The code whose picture is that file (the last in key order when several share it);
    // empty when none is.
    static QString codeForFileName(const QVariantMap &table, const QString &fileName);
};
