#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A folder on a file system of its own: a fresh ext4 image mounted through a loop device, so
// that a test can take writing away from under a running application as the system does to a
// home, every file and folder of it at once made immutable (chattr +i). Needs root, a free
// loop device, mkfs.ext4 and chattr; whyNot() says what failed.
//
//   LoopHome home;
//   if (!home.whyNot().isEmpty()) GTEST_SKIP() << qPrintable(home.whyNot());
//   ... the application's home at home.path() ...
//   ASSERT_TRUE(home.makeImmutable());
class LoopHome {
public:
    LoopHome();
    // Everything writable again, unmounted (lazily when files are still open), the image gone.
    ~LoopHome();
    LoopHome(const LoopHome &) = delete;
    LoopHome &operator=(const LoopHome &) = delete;

    // Empty once mounted.
    QString whyNot() const { return m_whyNot; }
    QString path() const { return m_dir.path() + QStringLiteral("/home"); }
    // Every file and folder under path() immutable, and what the page cache held written out
    // (the memory a program mapped from a file is then written to only through the file
    // system again, which refuses it).
    bool makeImmutable();
    bool makeWritable();

private:
    bool run(const QString &program, const QStringList &args);
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};

} // namespace testsupport
