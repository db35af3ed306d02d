/*
 * Checks how the area tags of the current run are put together from a located list and a manually
 * chosen one, and what text is sent for them. AreaTags keeps the current list in memory for the
 * run and stores the two source lists in the user defaults under "baiduTags" and "manualTags". The
 * table test seeds both places, locates and then chooses, and compares the current list, its
 * comma-joined text and the stored values. The last test shows that the current list goes when the
 * shared instances are reset.
 */
#include "core/AreaTags.h"

#include "support/HomeTest.h"

#include "platform/app/SharedInstances.h"
#include "platform/app/UserDefaults.h"

namespace {

using AreaTagsTest = testsupport::HomeTest;

// The three lists share no tag, so a result shows which source each part came from.
const QStringList kLocated{"浙江省", "浙江省杭州市", "浙江省杭州市西湖区"};
const QStringList kChosen{"江苏省", "江苏省南京市", "江苏省南京市玄武区"};
const QStringList kEarlier{"广东省", "广东省广州市", "广东省广州市天河区"};

platform::UserDefaults &defaults() { return platform::UserDefaults::standardUserDefaults(); }

// Converts to a QVariantList, the form in which the table seeds the defaults and compares what
// arrayForKey() returns.
QVariant list(const QStringList &tags) { return QVariantList(tags.begin(), tags.end()); }

TEST_F(AreaTagsTest, LocatedThenManualFormTheCurrentTags)
{
    enum Step { Nothing, Locate, Choose, LocateThenChoose };
    struct Case {
        const char *name;
        // An invalid QVariant, written {} in the table, means the key is absent.
        QVariant storedLocated;                     // "baiduTags" left by an earlier run
        QVariant storedManual;                      // "manualTags"
        // nullopt means no tags are known yet in this run; an empty list is a known value and
        // behaves differently in the table below.
        std::optional<QStringList> currentBefore;   // tags already known in this run
        Step step;
        std::optional<QStringList> expectedCurrent;
        std::optional<QString> expectedText;        // nullopt: no tags to send
    };
    // Located tags come first and manual ones after, so locating with a stored choice gives six
    // tags. With no current list the text falls back to the stored manual tags while current()
    // stays nullopt. A stored "baiduTags" list is not joined in when a choice is made before any
    // location. In the last case the stored earlier choice is dropped and the new one takes its
    // place after the located tags.
    const Case cases[] = {
        {"nothing known", {}, {}, std::nullopt, Nothing, std::nullopt, std::nullopt},
        {"manual tags of an earlier run", {}, list(kChosen), std::nullopt, Nothing, std::nullopt,
         kChosen.join(',')},
        {"stored manual value that is not a list", {}, QString("x"), std::nullopt, Nothing, std::nullopt,
         QString("")},
        {"an empty current list wins over the manual tags", {}, list(kChosen), QStringList{}, Nothing,
         QStringList{}, QString("")},
        {"located, nothing chosen", {}, {}, std::nullopt, Locate, kLocated, kLocated.join(',')},
        {"located, manual tags kept from before", {}, list(kChosen), std::nullopt, Locate,
         kLocated + kChosen, (kLocated + kChosen).join(',')},
        {"located, stored manual value not a list", {}, QString("x"), std::nullopt, Locate, kLocated,
         kLocated.join(',')},
        {"chosen before any location this run", list(kEarlier), {}, std::nullopt, Choose, kChosen,
         kChosen.join(',')},
        {"chosen while the current list is empty", list(kEarlier), {}, QStringList{}, Choose, kChosen,
         kChosen.join(',')},
        {"chosen after a location", {}, {}, std::nullopt, LocateThenChoose, kLocated + kChosen,
         (kLocated + kChosen).join(',')},
        {"chosen again replaces the earlier choice", {}, list(kEarlier), std::nullopt, LocateThenChoose,
         kLocated + kChosen, (kLocated + kChosen).join(',')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so the current list and both keys are put back first;
        // otherwise the tags written by one case would leak into the next.
        AreaTags::setCurrent(c.currentBefore);
        defaults().removeObjectForKey("baiduTags");
        defaults().removeObjectForKey("manualTags");
        if (c.storedLocated.isValid())
            defaults().setObject(c.storedLocated, "baiduTags");
        if (c.storedManual.isValid())
            defaults().setObject(c.storedManual, "manualTags");

        // Locating runs before choosing, which the two LocateThenChoose cases depend on.
        if (c.step == Locate || c.step == LocateThenChoose)
            AreaTags::setLocated(kLocated);
        if (c.step == Choose || c.step == LocateThenChoose)
            AreaTags::setManual(kChosen);

        EXPECT_EQ(AreaTags::current(), c.expectedCurrent);
        EXPECT_EQ(AreaTags::currentText(), c.expectedText);
        // Each source is stored on its own: even when current() holds both lists joined,
        // "baiduTags" has just the located three.
        if (c.step == Locate || c.step == LocateThenChoose) {
            EXPECT_EQ(defaults().arrayForKey("baiduTags"), list(kLocated).toList());
            EXPECT_EQ(AreaTags::located(), kLocated);
        }
        if (c.step == Choose || c.step == LocateThenChoose) {
            EXPECT_EQ(defaults().arrayForKey("manualTags"), list(kChosen).toList());
            EXPECT_EQ(AreaTags::manual(), kChosen);
        }
    }
}

TEST_F(AreaTagsTest, CurrentTagsLastUntilTheSharedInstancesAreReset)
{
    AreaTags::setLocated(kLocated);
    ASSERT_EQ(AreaTags::current(), kLocated);
    // Stands in for a new run within one process: the list set above is gone and current() is
    // nullopt, not an empty list.
    platform::SharedInstances::resetAll();
    EXPECT_EQ(AreaTags::current(), std::nullopt);
}

} // namespace
