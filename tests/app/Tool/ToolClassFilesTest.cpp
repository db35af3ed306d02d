// Home folders, file checks and removal, backup exclusion.
#include "Tool/ToolClass.h"
#include "platform/app/ApplicationHome.h"
#include "support/HomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/xattr.h>

namespace {

// Exercises the folder, existence, removal and backup-marking functions on real files below the
// fixture's home, then looks at the disk as well as at the returned value. writeFile builds the
// starting state, and excludedFromBackup reads the mark straight from the file system, so the
// result does not rest on the code under test. Refused calls are followed by checks that nothing
// was removed or created.
class ToolClassFilesTest : public testsupport::HomeTest {
protected:
    // A failed open ends this helper but not the calling test, which goes on without the file. The
    // assertion also requires the helper to return void.
    static void writeFile(const QString &path, const QByteArray &content = "x")
    {
        // Opening a file for writing does not create missing folders, so the parents have to exist
        // first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static bool excludedFromBackup(const QString &path)
    {
        char value[8] = {};
        // The call returns the number of bytes in the value, or -1 if the file or the attribute is
        // missing, which then reads as not excluded. The value has no closing zero byte, so its
        // size is checked along with its one character.
        const ssize_t size = ::getxattr(QFile::encodeName(path).constData(),
                                        "user.anlan.excludedFromBackup", value, sizeof value);
        return size == 1 && value[0] == '1';
    }
};

TEST_F(ToolClassFilesTest, FoldersUnderTheHomeAreCreatedWithTheirParents)
{
    const QString attachments = ToolClass::getDownloadFolderPathWithName("Attachments");
    EXPECT_EQ(attachments, home() + "/Library/Caches/Attachments");
    EXPECT_TRUE(QFileInfo(attachments).isDir());
    EXPECT_EQ(ToolClass::getDownloadFolderPathWithName("[DataCaches]"), home() + "/Library/Caches/[DataCaches]");
    EXPECT_TRUE(QFileInfo(home() + "/Library/Caches/[DataCaches]").isDir());

    QDir(home()).removeRecursively(); // parents are created too
    const QString nested = ToolClass::getFolderPathWithFolderNameAtDocuments("voice/2024/");
    // The slash at the end of the argument is not part of the returned path.
    EXPECT_EQ(nested, home() + "/Documents/voice/2024");
    EXPECT_TRUE(QFileInfo(nested).isDir());

    // A name that cannot become a folder still gives its path, silently.
    writeFile(home() + "/Library/Caches/plain");
    // A plain file stands where the parent folder would have to be. The returned path therefore
    // does not prove that the folder exists.
    EXPECT_EQ(ToolClass::getDownloadFolderPathWithName("plain/sub"), home() + "/Library/Caches/plain/sub");
    EXPECT_FALSE(QFileInfo::exists(home() + "/Library/Caches/plain/sub"));
}

TEST_F(ToolClassFilesTest, ExistenceOfFilesAndFoldersAndRemovalOfPlainFilesOnly)
{
    const QString file = home() + "/Documents/a.txt";
    const QString folder = home() + "/Documents/tree";
    writeFile(file);
    writeFile(folder + "/deep/b.txt");

    EXPECT_TRUE(ToolClass::isFileExistAtFilePath(file));
    EXPECT_TRUE(ToolClass::isFileExistAtFilePath(folder));
    EXPECT_FALSE(ToolClass::isFileExistAtFilePath(home() + "/Documents/none"));
    EXPECT_FALSE(ToolClass::isFileExistAtFilePath(QString()));

    // A folder, and a link to one, are never removed: only a plain file goes.
    const QString link = home() + "/Documents/link";
    ASSERT_TRUE(QFile::link(folder, link));
    EXPECT_FALSE(ToolClass::removeFileAtFilePath(folder));
    // This path ends in ".." but leads back to the folder "tree", so it has to be refused like the
    // folder's own path.
    EXPECT_FALSE(ToolClass::removeFileAtFilePath(folder + "/deep/.."));
    EXPECT_FALSE(ToolClass::removeFileAtFilePath(link));
    // A refusal must leave the folder's contents and the link itself as they were.
    EXPECT_TRUE(QFileInfo::exists(folder + "/deep/b.txt"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    EXPECT_TRUE(ToolClass::removeFileAtFilePath(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(ToolClass::removeFileAtFilePath(file)); // already gone
    EXPECT_FALSE(ToolClass::removeFileAtFilePath(QString()));
}

TEST_F(ToolClassFilesTest, FolderWipeRemovesEveryEntryAndAnswersWhetherItEndsEmpty)
{
    // A missing folder has nothing left in it and counts as success.
    EXPECT_TRUE(ToolClass::removeAllFilesAtFolderPath(home() + "/missing"));
    const QString empty = home() + "/empty";
    QDir().mkpath(empty);
    EXPECT_TRUE(ToolClass::removeAllFilesAtFolderPath(empty));
    EXPECT_TRUE(QFileInfo(empty).isDir()); // the folder itself stays

    // The chat store folder with stores, a hidden file, a sub-folder, and first in listing
    // order an entry whose target vanished: the wipe goes on past it and removes the rest.
    const QString store = platform::ApplicationHome::applicationSupport();
    writeFile(store + "/XMPPRoster.sqlite");
    writeFile(store + "/XMPPRoster.sqlite-wal");
    writeFile(store + "/.hidden");
    writeFile(store + "/cards/avatar.png");
    writeFile(home() + "/target");
    // The link is made while its target exists, then the target is deleted. An existence check
    // follows links and would report this entry as absent, although it still occupies the folder.
    ASSERT_TRUE(QFile::link(home() + "/target", store + "/!vanished"));
    ASSERT_TRUE(QFile::remove(home() + "/target"));
    // Confirms the starting state: "!" sorts before "." and letters, so the dangling link is met
    // first. QDir lists such links only with the System filter, which the final check needs too,
    // or a link left behind would go unnoticed.
    ASSERT_EQ(QDir(store).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name).first(),
              "!vanished");

    EXPECT_TRUE(ToolClass::removeAllFilesAtFolderPath(store));
    EXPECT_TRUE(QDir(store).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QFileInfo(store).isDir());
}

TEST_F(ToolClassFilesTest, BackupExclusionMarksExistingItemsOnly)
{
    const QString file = home() + "/Library/Caches/Download/a.mp3";
    writeFile(file);
    // Shows that the mark is absent beforehand, so finding it later is the work of the call.
    EXPECT_FALSE(excludedFromBackup(file));
    EXPECT_TRUE(ToolClass::addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(file)));
    EXPECT_TRUE(excludedFromBackup(file));
    EXPECT_TRUE(ToolClass::addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(file))); // again

    EXPECT_FALSE(ToolClass::addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(home() + "/none.mp3")));
    // A failed call must not create the file it was asked to mark.
    EXPECT_FALSE(QFileInfo::exists(home() + "/none.mp3"));
    // Only an item in the local file system can carry the mark, so a web address is refused.
    EXPECT_FALSE(ToolClass::addSkipBackupAttributeToItemAtURL(QUrl("http://127.0.0.1/a.mp3")));
}

} // namespace
