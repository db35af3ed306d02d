/*
 * Follows mail attachments from the address list in a reply to a copy on disk and on to the
 * viewer. A mail's detail screen is pushed on the inbox's stack and loads its attachments; a row's
 * buttons download and delete the copy, and tapping the row opens it in a web view.
 * AttachmentFiles::localPath ties these steps together: the tests use it to find the copy and
 * compare it with the server's own file. Outcomes are mostly read from toasts, so old toasts have
 * to be cleared before each new action. Address parsing and local naming are also tested on their
 * own, without the detail screen.
 */
#include "MailTest.h"
#include "support/HomeTest.h"

#include "office/mail/AttachDetailViewController.h"
#include "office/mail/AttachmentCell.h"
#include "office/mail/AttachmentFiles.h"
#include "office/mail/MessageDetailViewController.h"
#include "Tool/FileDownload.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <sys/xattr.h>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

class AttachmentTest : public MailTest {
protected:
    void SetUp() override
    {
        MailTest::SetUp();
        storeLogin();
        openOffice();
    }

    // The detail of a demo mail, opened from the inbox's list with its attachments loaded.
    MessageDetailViewController *openMail(const QString &code, int attachments)
    {
        // The count given here is also the number of rows waited for, so it has to match the
        // server's data for that mail.
        auto model = BaseModel::create<FileModel>(
            QVariantMap{{"fileCode", code}, {"fileType", "R"}, {"attachmentCount", attachments}});
        auto *d = new MessageDetailViewController;
        d->setFileModel(model);
        inboxNav()->pushViewController(d, false);
        ScreenDriver::settle();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(waitFor([&] { return d->attachmentModelArr().size() == attachments; }));
        detail = d;
        return d;
    }
    // Null when the table has no such cell at that row. Looked up anew on each call, so no cell is
    // held across a reload.
    AttachmentCell *row(int i)
    {
        return qobject_cast<AttachmentCell *>(detail->attachmentTableView()->cellForRowAtIndexPath({0, i}));
    }
    // Clears old toasts first, so that the toast waited for next belongs to this tap. Two
    // downloads in a row both say 下载完成, and the first message would otherwise pass for the second.
    void tapButton(QPushButton *b)
    {
        passToasts();
        ScreenDriver::tap(b);
    }
    bool waitForToast(const QString &t)
    {
        return waitFor([&] { return toasts().contains(t); });
    }
    static bool excludedFromBackup(const QString &path)
    {
        char value[8] = {};
        // The mark is exactly one byte, '1', with no terminator. A missing attribute makes
        // getxattr return -1, as does a value too long for the buffer, so both read as not
        // excluded.
        const ssize_t size =
            ::getxattr(QFile::encodeName(path).constData(), "user.anlan.excludedFromBackup", value, sizeof value);
        return size == 1 && value[0] == '1';
    }
    static QByteArray contentOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Keeps only the requests for attachment files. The log grows through the whole test, so
    // compare with an earlier count where more than one download is made.
    QList<devserver::Request> attachmentRequests()
    {
        QList<devserver::Request> out;
        for (const auto &r : server().requests())
            if (r.path.startsWith(devserver::MailEndpoints::kAttachments))
                out << r;
        return out;
    }

    MessageDetailViewController *detail = nullptr;
};

TEST_F(AttachmentTest, AddressesAreMadeWholeAndBadListsGiveNoRows)
{
    const QString base = "http://127.0.0.1:1/velt_oa/";
    struct Case {
        const char *name;
        QVariant list;
        QStringList addresses;
    };
    // The base ends in a slash and is simply put in front: "/attachments/a.txt" gives
    // "velt_oa//attachments/a.txt", while "c.png" gives "velt_oa/c.png". An address that already
    // has its scheme is left alone. A list that is not text, does not parse or is no array gives
    // no rows, and a bad element drops out without taking its neighbours along.
    const Case cases[] = {
        {"relative gets the base with both slashes",
         R"([{"relativePath":"/attachments/a.txt","attachmentCode":"A1","attachmentName":"a.txt"}])",
         {"http://127.0.0.1:1/velt_oa//attachments/a.txt"}},
        {"http stays whole", R"([{"relativePath":"https://x.example/b.pdf","attachmentName":"b.pdf"}])", {"https://x.example/b.pdf"}},
        {"empty list", "[]", {}},
        {"does not parse", "[{", {}},
        {"not a list", R"({"relativePath":"/a"})", {}},
        {"not text", 7, {}},
        {"other elements skipped", R"([1, "x", {"relativePath":"c.png"}])", {base + "c.png"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const auto &m : AttachmentFiles::parse(c.list, base))
            got << JsonValue::text(m->relativePath());
        EXPECT_EQ(got, c.addresses);
    }
}

// Addresses whose last segment names no file give no local copy: nothing is written for
// them and nothing of the folder is taken as theirs.
class AttachmentFilesTest : public testsupport::HomeTest {};

TEST_F(AttachmentFilesTest, AddressesThatNameNoFileHaveNoLocalCopy)
{
    // The last segment is judged after unescaping: "%2e%2e" becomes ".." and "a%2F.." becomes
    // "a/..", so neither can lead out of the folder. An escaped name that is a plain file name,
    // such as "%E5%80%BC.txt", still gets its copy.
    const struct {
        const char *name;
        const char *address;
        bool copy;
    } cases[] = {
        {"plain", "http://h/velt_oa//attachments/duty/duty.txt", true},
        {"escaped name", "http://h/velt_oa//attachments/%E5%80%BC.txt", true},
        {"dot dot", "http://h/velt_oa//attachments/..", false},
        {"escaped dot dot", "http://h/velt_oa//attachments/%2e%2e", false},
        {"escaped slash", "http://h/velt_oa//attachments/a%2F..", false},
        {"escaped backslash", "http://h/velt_oa//attachments/..%5C..", false},
        {"folder", "http://h/velt_oa//attachments/", false},
    };
    const QString folder = home() + "/Library/Caches/Attachments";
    for (const auto &c : cases) {
        auto model = BaseModel::create<AttachMentModel>(QVariantMap{{"relativePath", c.address}, {"attachmentCode", "A1"}});
        const QString path = AttachmentFiles::localPath(*model);
        // An empty path is how localPath says that there is no local copy.
        EXPECT_EQ(!path.isEmpty(), c.copy) << c.name << ": " << qPrintable(path);
        if (c.copy) {
            // Copies lie directly in the folder: the "duty/" of the address does not become a
            // subfolder.
            EXPECT_EQ(QFileInfo(path).absolutePath(), folder) << c.name;
        } else {
            EXPECT_FALSE(AttachmentFiles::isDownloaded(*model)) << c.name;
        }
    }
}

TEST_F(AttachmentTest, DownloadOpenAndDeleteACopy)
{
    openMail("F0001", 5);
    EXPECT_EQ(detail->attachmentLabel()->text(), "5个附件");
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->titleLabel()->text(), "值班安排.txt");
    // The base's closing slash and the path's leading one both stay, which is why the request
    // logged below has "//" in it.
    EXPECT_EQ(JsonValue::text(detail->attachmentModelArr()[0]->relativePath()),
              ServerConfig::OABaseURL() + "/attachments/duty/duty.txt");
    const QString path = AttachmentFiles::localPath(*detail->attachmentModelArr()[0]);
    EXPECT_EQ(QFileInfo(path).absolutePath(), home() + "/Library/Caches/Attachments");

    // Not downloaded yet: opening and deleting ask for the download first.
    passToasts();
    ScreenDriver::tapRow(detail->attachmentTableView(), {0, 0});
    EXPECT_TRUE(waitForToast("请先下载"));
    // Without a copy, the tap must not push the viewer.
    EXPECT_EQ(topScreen(), detail);
    tapButton(row(0)->deleteBtn());
    EXPECT_TRUE(waitForToast("请先下载"));

    tapButton(row(0)->downloadBtn());
    ASSERT_TRUE(waitForToast("下载完成"));
    EXPECT_EQ(contentOf(path), contentOf(server().dataDir() + "/oa/attachments/duty/duty.txt"));
    EXPECT_TRUE(excludedFromBackup(path));
    // Exactly one: the earlier tries to open and delete did not start a download of their own.
    ASSERT_EQ(attachmentRequests().size(), 1);
    EXPECT_EQ(attachmentRequests().first().path, "/velt_oa//attachments/duty/duty.txt") << "the literal path in the log";

    tapButton(row(0)->downloadBtn());
    EXPECT_TRUE(waitForToast("已下载"));
    // Leaves time for a second request to reach the log, so that the unchanged count means
    // something.
    testsupport::settle(100);
    EXPECT_EQ(attachmentRequests().size(), 1) << "nothing sent again";

    passToasts();
    ScreenDriver::tapRow(detail->attachmentTableView(), {0, 0});
    auto *viewer = qobject_cast<AttachDetailViewController *>(topScreen());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->title(), "值班安排.txt");
    ASSERT_NE(viewer->webView(), nullptr);
    // The page comes from the copy on disk, not from the server.
    EXPECT_TRUE(waitFor([&] { return viewer->webView()->url() == QUrl::fromLocalFile(path); }));
    // The viewer itself may be gone after the pop: watch the web view, not the viewer.
    QPointer<QObject> web = viewer->webView();
    inboxNav()->popViewControllerAnimated(false);
    ScreenDriver::settle();
    EXPECT_TRUE(web.isNull()) << "the web view goes when the viewer leaves";

    tapButton(row(0)->deleteBtn());
    EXPECT_TRUE(waitForToast("删除成功"));
    EXPECT_FALSE(QFileInfo::exists(path));
    passToasts();
    // Deleting puts the row back to its first state, so opening asks for the download again.
    ScreenDriver::tapRow(detail->attachmentTableView(), {0, 0});
    EXPECT_TRUE(waitForToast("请先下载"));
}

// Two attachments with one file name in different folders keep copies of their own, so each
// opens its own document.
TEST_F(AttachmentTest, AttachmentsThatShareAFileNameKeepTheirOwnCopies)
{
    openMail("F0009", 2);
    const auto first = detail->attachmentModelArr()[0];
    const auto second = detail->attachmentModelArr()[1];
    // The premise of the test: the two addresses differ only in their folders, duty and duty2. If
    // the names differed, separate copies would prove nothing.
    ASSERT_EQ(QUrl(JsonValue::text(first->relativePath())).fileName(), QUrl(JsonValue::text(second->relativePath())).fileName());
    EXPECT_EQ(row(0)->titleLabel()->text(), row(1)->titleLabel()->text()) << "the rows show the names as given";
    EXPECT_NE(AttachmentFiles::localPath(*first), AttachmentFiles::localPath(*second));

    tapButton(row(0)->downloadBtn());
    ASSERT_TRUE(waitForToast("下载完成"));
    EXPECT_TRUE(AttachmentFiles::isDownloaded(*first));
    // Checked between the two downloads, since the first copy must not count as the second's.
    EXPECT_FALSE(AttachmentFiles::isDownloaded(*second));
    tapButton(row(1)->downloadBtn());
    ASSERT_TRUE(waitForToast("下载完成")) << "the second is fetched, not taken as downloaded";
    EXPECT_EQ(contentOf(AttachmentFiles::localPath(*first)), contentOf(server().dataDir() + "/oa/attachments/duty/duty.txt"));
    EXPECT_EQ(contentOf(AttachmentFiles::localPath(*second)), contentOf(server().dataDir() + "/oa/attachments/duty2/duty.txt"));
}

TEST_F(AttachmentTest, ACutOrRefusedDownloadKeepsNothingAndSaysSo)
{
    openMail("F0001", 5);
    const auto model = detail->attachmentModelArr()[2];
    const QString servedAs = "/velt_oa//attachments/maps/campus.png";
    // The first reply breaks off after 1000 bytes, so part of the picture has already arrived; the
    // second is complete but has an error status, and its body must not be kept as the file.
    const std::pair<const char *, Reply> failures[] = {
        {"cut short", Reply::file(server().dataDir() + "/oa/attachments/maps/campus.png", "image/png").withDropAfter(1000)},
        {"not found", Reply::json(QVariantMap{{"error", 1}}, 404)},
    };
    for (const auto &[name, reply] : failures) {
        SCOPED_TRACE(name);
        // The override has to name the path just as it is requested, double slash included.
        server().setReply("oa", "GET", servedAs, reply);
        // The log also holds the requests of the case before, so the failure message reports only
        // those sent since this point.
        const qsizetype sent = attachmentRequests().size();
        tapButton(row(2)->downloadBtn());
        // Should it ever hang, say where: no request (the tap was lost), or one still under way.
        ASSERT_TRUE(waitForToast("下载失败，请重试"))
            << "requests sent: " << attachmentRequests().size() - sent << ", downloads under way: "
            << FileDownload::liveCount() << ", on show: " << qPrintable(toasts().join(" | "));
        EXPECT_FALSE(AttachmentFiles::isDownloaded(*model));
        EXPECT_FALSE(toasts().contains("下载完成"));
    }
    // With the real file served again, the same row must recover. Equal sizes show that the copy
    // is whole and that no bytes of the failed tries are left in it.
    server().clearOverrides();
    tapButton(row(2)->downloadBtn());
    ASSERT_TRUE(waitForToast("下载完成"));
    EXPECT_EQ(QFileInfo(AttachmentFiles::localPath(*model)).size(),
              QFileInfo(server().dataDir() + "/oa/attachments/maps/campus.png").size());
}

TEST_F(AttachmentTest, AWordFileShowsAMessageInThePageNotABlankScreen)
{
    // Decided by the extension, whatever its case; a name without one cannot be shown.
    EXPECT_TRUE(AttachDetailViewController::canShowInPage("a.PDF"));
    EXPECT_TRUE(AttachDetailViewController::canShowInPage("a.txt"));
    EXPECT_FALSE(AttachDetailViewController::canShowInPage("a.docx"));
    EXPECT_FALSE(AttachDetailViewController::canShowInPage("noextension"));

    openMail("F0001", 5);
    tapButton(row(4)->downloadBtn());
    ASSERT_TRUE(waitForToast("下载完成"));
    passToasts();
    ScreenDriver::tapRow(detail->attachmentTableView(), {0, 4});
    auto *viewer = qobject_cast<AttachDetailViewController *>(topScreen());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->title(), "会议纪要.docx");
    // Declared outside the wait because the script's callback writes to it by reference, possibly
    // on a later turn than the one that asked.
    QString shown;
    // The script answers asynchronously, so each turn asks once the page has loaded, gives the
    // answer 50 ms to arrive and then looks at the text. Loading a web page gets four times the
    // usual limit.
    ASSERT_TRUE(waitFor(
        [&] {
            if (!viewer->webView()->isLoading())
                viewer->webView()->evaluateJavaScript("document.body ? document.body.innerText : ''",
                                                      [&](const QString &t) { shown = t; });
            testsupport::settle(50);
            return shown.contains("无法在此预览该类型的文件");
        },
        testsupport::waitLimitMs() * 4));
    EXPECT_TRUE(shown.contains("会议纪要.docx"));
}

} // namespace
