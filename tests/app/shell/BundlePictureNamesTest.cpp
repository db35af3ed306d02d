#include "platform/ui/Images.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Every picture the code names by a literal ("快播.png") is in the bundle, on every screen,
// also those no test opens yet.
TEST(BundlePictureNamesTest, EveryPictureNamedInTheCodeIsInTheBundle)
{
    static const QRegularExpression literal(QStringLiteral("\"([^\"\\\\/]+\\.png)\""));
    QMap<QString, QString> named; // picture -> a file that names it
    QDirIterator it(QStringLiteral(ANLAN_SOURCE_DIR "/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &m : literal.globalMatch(text))
            named.insert(m.captured(1), file.fileName().mid(int(qstrlen(ANLAN_SOURCE_DIR)) + 1));
    }
    // The scan itself must see the code: the home menu's pictures are named there.
    ASSERT_TRUE(named.contains(QStringLiteral("快播.png")));
    QStringList missing;
    for (auto n = named.begin(); n != named.end(); ++n)
        if (platform::Images::named(n.key()).isNull())
            missing.append(n.key() + " (" + n.value() + ")");
    EXPECT_TRUE(missing.isEmpty()) << "not in the bundle: " << qPrintable(missing.join(", "));
}

} // namespace
