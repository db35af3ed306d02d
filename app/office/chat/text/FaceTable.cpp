/*
 * Loads the face table and maps face numbers to file names and file names back to codes.
 */
#include "office/chat/text/FaceTable.h"

#include "Tool/BundlePlist.h"

QVariantMap FaceTable::load() { return BundlePlist::read(QStringLiteral("BiaoQing")).toMap(); }

QString FaceTable::fileName(int number)
{
    // Pads to three digits: 7 gives f007.gif, 42 gives f042.gif.
    if (number < 10)
        return QStringLiteral("f00%1.gif").arg(number);
    if (number < 100)
        return QStringLiteral("f0%1.gif").arg(number);
    return QStringLiteral("f%1.gif").arg(number);
}

QString FaceTable::codeForFileName(const QVariantMap &table, const QString &fileName)
{
    // Stays empty without a match; among duplicates the last key wins.
    QString code;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (it.value().toString() == fileName)
            code = it.key();
    }
    return code;
}
