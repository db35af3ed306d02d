/*
 * Follows the sharing kit from registration to the opened address: which targets the connect calls
 * yield, which web address a platform gets, and how the opener's answer becomes a target's result.
 * Two of the tests work on the one shared kit and count its targets, so they need it to start
 * without any. The last test puts a lambda in place of the opener, which records each address and
 * returns a chosen answer.
 */
#include "platform/kits/ShareKit.h"

#include "support/HomeTest.h"

#include <QUrlQuery>

using platform::ShareContent;
using platform::ShareKit;

namespace {

class ShareKitTest : public testsupport::HomeTest {};

ShareContent content()
{
    ShareContent c;
    c.text = "摘要 & 说明";
    c.title = "标题";
    // The link has its own ? and &. If it were put into a share address without percent-encoding,
    // the url value would end before &b=2 and the comparison with the full link would fail.
    c.url = "http://127.0.0.1:1/velt_oa/kuaibo/news/N1.html?a=1&b=2";
    c.description = "新闻信息";
    return c;
}

TEST_F(ShareKitTest, RegisteredConnectorsBecomeTheSheetsTargetsInOrder)
{
    ShareKit &kit = ShareKit::shared();
    EXPECT_TRUE(kit.targets().isEmpty());
    kit.registerApp("key");
    kit.connectTencentWeibo("tk", "ts", "http://example.invalid/");
    kit.connectQZone("qz", "qs");
    kit.connectQQ("qz");
    kit.connectWeChat("wx");
    QStringList names;
    for (const auto &t : kit.targets())
        names << t->name();
    // Five calls give six names: registerApp alone yields the first, and connectWeChat yields the
    // last two.
    EXPECT_EQ(names, (QStringList{"新浪微博", "腾讯微博", "QQ空间", "QQ", "微信好友", "微信朋友圈"}));
}

TEST_F(ShareKitTest, WebShareAddressesCarryTheLinkExactlyAndWeChatHasNone)
{
    struct Case {
        QString platform;
        QString host;
        QString titleKey;
    };
    for (const Case &c : QList<Case>{{"sinaweibo", "service.weibo.com", "title"},
                                     {"tencentweibo", "share.v.t.qq.com", "title"},
                                     {"qzone", "sns.qzone.qq.com", "title"},
                                     {"qq", "connect.qq.com", "title"}}) {
        SCOPED_TRACE(c.platform.toStdString());
        const QUrl url = ShareKit::webShareUrl(c.platform, "key", content());
        EXPECT_EQ(url.scheme(), "https");
        EXPECT_EQ(url.host(), c.host);
        const QUrlQuery q(url);
        // FullyDecoded turns %26 back into &, so the value can be compared with the plain link.
        EXPECT_EQ(q.queryItemValue("url", QUrl::FullyDecoded), content().url);
        // Only the start is compared, which leaves a platform free to add more text after the
        // title.
        EXPECT_TRUE(q.queryItemValue(c.titleKey, QUrl::FullyDecoded).startsWith("标题"));
    }
    EXPECT_TRUE(ShareKit::webShareUrl("wechat", "wx", content()).isEmpty());
    EXPECT_TRUE(ShareKit::webShareUrl("wechattimeline", "wx", content()).isEmpty());
}

TEST_F(ShareKitTest, ATargetSucceedsOnlyWhenTheOpenerTookTheAddress)
{
    ShareKit &kit = ShareKit::shared();
    QList<QUrl> opened;
    bool takes = true;
    kit.setUrlOpener([&](const QUrl &u) {
        opened << u;
        return takes;
    });
    kit.registerApp("key");
    kit.connectWeChat("wx");
    ASSERT_EQ(kit.targets().size(), 3);
    // Empty until a callback runs. No event loop runs between share and the check, so the first
    // target has to report before share returns.
    std::optional<bool> result;
    kit.targets()[0]->share(content(), [&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
    takes = false;
    kit.targets()[0]->share(content(), [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    EXPECT_EQ(opened.size(), 2);
    takes = true;
    // The opener would accept again, so the count staying at 2 shows that the WeChat target did
    // not call it.
    kit.targets()[1]->share(content(), [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    EXPECT_EQ(opened.size(), 2);
}

} // namespace
