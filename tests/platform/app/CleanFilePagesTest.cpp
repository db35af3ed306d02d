#include "platform/app/CleanFilePages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr qint64 kSize = 4 << 20;

// A file of kSize bytes written to the disk (its pages clean) in a folder beside the test,
// on the build's file system (a file in memory, as on tmpfs, has no disk to drop pages to).
QString writtenFile(const QTemporaryDir &dir, const QString &name, char fill)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QByteArray(kSize, fill));
    file.flush();
    ::fsync(file.handle());
    return path;
}

// Maps the file, reads (or writes) every page, and gives the mapping.
char *mapped(const QString &path, bool write)
{
    const int fd = ::open(QFile::encodeName(path).constData(), write ? O_RDWR : O_RDONLY);
    if (fd < 0)
        return nullptr;
    void *at = ::mmap(nullptr, kSize, write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (at == MAP_FAILED)
        return nullptr;
    auto *bytes = static_cast<char *>(at);
    volatile char sum = 0;
    for (qint64 i = 0; i < kSize; i += 4096) {
        if (write)
            bytes[i] = 'w';
        sum = char(sum + bytes[i]);
    }
    return bytes;
}

} // namespace

TEST(CleanFilePagesTest, UnchangedPagesOfFilesNotKeptAreHandedBackAndReadAgainOnUse)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/clean-pages-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString readOnly = writtenFile(dir, QStringLiteral("read-only.bin"), 'r');
    const QString written = writtenFile(dir, QStringLiteral("written.bin"), 'x');
    const QString kept = writtenFile(dir, QStringLiteral("kept.bin"), 'k');
    ASSERT_FALSE(readOnly.isEmpty());
    char *reading = mapped(readOnly, false);
    char *writing = mapped(written, true);
    char *keeping = mapped(kept, false);
    ASSERT_NE(reading, nullptr);
    ASSERT_NE(writing, nullptr);
    ASSERT_NE(keeping, nullptr);
    EXPECT_GE(platform::CleanFilePages::residentKiB(readOnly), kSize / 1024 * 9 / 10);

    // Everything mapped before the three files stays; of the three, the kept one too.
    QSet<QString> keep = platform::CleanFilePages::mappedFiles();
    ASSERT_TRUE(keep.contains(readOnly));
    keep.remove(readOnly);
    keep.remove(written);
    const QStringList advised = platform::CleanFilePages::pageOut(keep);
    EXPECT_EQ(advised, QStringList{readOnly}) << "a written mapping or a kept file was handed back";
    EXPECT_LT(platform::CleanFilePages::residentKiB(readOnly), kSize / 1024 / 10);
    EXPECT_GE(platform::CleanFilePages::residentKiB(kept), kSize / 1024 * 9 / 10);
    // What was written is still there; what was handed back reads as before.
    for (qint64 i = 0; i < kSize; i += 4096) {
        ASSERT_EQ(writing[i], 'w') << i;
        ASSERT_EQ(writing[i + 1], 'x') << i;
        ASSERT_EQ(reading[i], 'r') << i;
    }
    EXPECT_GE(platform::CleanFilePages::residentKiB(readOnly), kSize / 1024 * 9 / 10);
    ::munmap(reading, kSize);
    ::munmap(writing, kSize);
    ::munmap(keeping, kSize);
    EXPECT_EQ(platform::CleanFilePages::residentKiB(readOnly), 0);
}
