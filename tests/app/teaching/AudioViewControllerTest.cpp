#include "teaching/AudioViewController.h"

#include "support/HomeTest.h"

namespace {

class AudioViewControllerTest : public testsupport::HomeTest {};

TEST_F(AudioViewControllerTest, SharedPlayerIsMadeOnceAndControlsDoNothingWithoutAnItem)
{
    EXPECT_FALSE(AudioViewController::hasSharedPlayer());
    AudioViewController *player = AudioViewController::shareAudioViewPlayer();
    EXPECT_TRUE(AudioViewController::hasSharedPlayer());
    EXPECT_EQ(AudioViewController::shareAudioViewPlayer(), player);
    player->play();
    player->next();
    player->previous();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentItem(), nullptr);
}

TEST_F(AudioViewControllerTest, ControlsWalkTheListAndStopAtItsEnds)
{
    AudioViewController *player = AudioViewController::shareAudioViewPlayer();
    AudioViewController::Items items{std::make_shared<ContentModel>(), std::make_shared<ContentModel>(),
                                     std::make_shared<ContentModel>()};
    player->setItems(items, 0);
    player->play();
    EXPECT_TRUE(player->isPlaying());
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    player->previous();
    EXPECT_EQ(player->playIndex(), 0) << "nothing before the first";
    player->next();
    EXPECT_EQ(player->playIndex(), 1);
    EXPECT_TRUE(player->isPlaying()) << "the next item starts";
    player->next();
    player->next();
    EXPECT_EQ(player->playIndex(), 2) << "nothing after the last";
    player->previous();
    EXPECT_EQ(player->currentItem(), items.at(1));
}

} // namespace
