// Pictures of play on the GL back end (under Xvfb): level 1-1 with its HUD overlay, and the same level with
// the build menu of a spot open (hardcore, so every tower is offered) and an item hovered, showing its range.
// Each picture is kept in the test's build folder and compared with the reference stored beside this file;
// set CORV_UPDATE_REFERENCES=1 to write new references instead.
#include "Core/Base/MathUtil.h"
#include "Framework/GameApplication.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Game.h"
#include "Source/TD/Harness/TDPicture.h"
#include "tests/Source/TD/Play/PlayFixture.h"

#include <cstdlib>
#include <filesystem>

namespace
{
using tdtest::GameHarness;
using tdtest::Picture;

// One window per program: both pictures come from one game.
class PlayGLTest : public tdtest::PlayFixture
{
protected:
    PlayGLTest() : PlayFixture(GameHarness::Backend::GL) {}

    // Keeps the picture and compares it with its reference (at most 2% of the pixels may differ: the
    // butterflies and the glow do not stand still).
    void compareWithReference(const std::string& name)
    {
        const Picture shot = tdtest::takePicture(mHarness);
        ASSERT_GT(shot.width, 0);
        ASSERT_TRUE(shot.save(std::string(CORV_SHOT_DIR) + "/" + name));
        const std::string reference = std::string(CORV_REFERENCE_DIR) + "/" + name;
        if (std::getenv("CORV_UPDATE_REFERENCES"))
        {
            ASSERT_TRUE(shot.save(reference));
            return;
        }
        Picture stored;
        ASSERT_TRUE(stored.load(reference)) << reference;
        EXPECT_LT(tdtest::differingShare(shot, stored), 0.02) << name;
    }
    // The world stands still so that only what the test does changes the picture; the level's name banner,
    // which keeps its own time (3 s), is let pass so that it covers nothing.
    void standStill()
    {
        mMap->mSpeed = 0.0f;
        mMap->updateSpeedButtons();
        mHarness.step(200);
    }
};

TEST_F(PlayGLTest, TheHudOverLevelOneAndAnOpenBuildMenu)
{
    math::SetRandomCounter(0);
    if (!mHarness.start())
        GTEST_SKIP() << "needs a display with OpenGL 4.5 (run under xvfb-run)";
    ASSERT_TRUE(startLevel());
    standStill();
    mHarness.step(30);
    compareWithReference("hud_level_01_01.png");

    ASSERT_TRUE(startLevel(kModeHardcore));
    standStill();
    // A spot of the hardcore level 1-1 away from the edges.
    openMenuAt(517.0f, 424.0f);
    ASSERT_NE(menu(), nullptr);
    ASSERT_GE(menu()->mItems.size(), 4u);
    float x = 0.0f;
    float y = 0.0f;
    ASSERT_TRUE(itemPoint(20000, x, y));
    mHarness.move(x, y);
    mHarness.step(10);
    EXPECT_EQ(menu()->mHoveredKey, 20000);
    compareWithReference("build_menu_hardcore.png");

    // The cannon bought from that menu, then its own menu opened and closed again: its range shows while
    // the menu is up and goes with it.
    mMap->mEconomy->mMoney = 5000;
    mHarness.click(x, y);
    mHarness.step(120); // past the tower's fade-in, which runs while the world stands still
    ASSERT_EQ(menu(), nullptr);
    const Picture built = tdtest::takePicture(mHarness);
    openMenuAt(517.0f, 424.0f);
    ASSERT_NE(menu(), nullptr);
    ASSERT_TRUE(menu()->mKind == kMenuTower || menu()->mKind == kMenuTowerTier) << menu()->mKind;
    mHarness.step(10);
    // Points of a grid every 2 units over 240 x 240 around the spot: 14400.
    EXPECT_GT(tdtest::takePicture(mHarness).changedAround(built, 517.0f, 424.0f, 120.0f), 2000)
        << "the open menu shows its ring";
    // Grass far from every spot and the road: the click closes the ring and opens no other.
    mHarness.click(150.0f, 330.0f);
    mHarness.step(30);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_LT(tdtest::takePicture(mHarness).changedAround(built, 517.0f, 424.0f, 120.0f), 150)
        << "a ring stayed on the map";
}

// On a 1024 x 768 display (full screen, the narrowest logical screen) a tower upgraded by the right edge shows
// its figures whole: moved in at their scale, not cut by the edge.
TEST_F(PlayGLTest, UpgradeFiguresByTheRightEdgeOfANarrowScreen)
{
    math::SetRandomCounter(0);
    if (!mHarness.start())
        GTEST_SKIP() << "needs a display with OpenGL 4.5 (run under xvfb-run)";
    ASSERT_TRUE(startLevel());
    framework::GameApplication* app = framework::GetGameApplication();
    ASSERT_NE(app, nullptr);
    // Windowed on a large desktop first (the test display starts the game full screen), then full screen on
    // the narrow one.
    if (!app->IsWindowed())
    {
        mHarness.useDesktop(1920, 1080);
        ASSERT_EQ(mHarness.game()->SwitchScreenMode(), VN_OK);
        mHarness.step(5);
    }
    mHarness.useDesktop(1024, 768);
    ASSERT_EQ(mHarness.game()->SwitchScreenMode(), VN_OK);
    mHarness.step(5);
    const math::Rect visible = app->GetVisibleRect();
    ASSERT_FLOAT_EQ(visible.x, 0.0f);
    ASSERT_FLOAT_EQ(visible.width, 1024.0f);
    standStill();

    TDFrameEntry* spot = spotFrameAt(tdtest::kOwnedSpotX, tdtest::kOwnedSpotY);
    ASSERT_NE(spot, nullptr);
    spot->mRect.x = 1004.0f - spot->mRect.width * 0.5f;
    spot->mRect.y = 300.0f - spot->mRect.height * 0.5f;
    TDTower* tower = mMap->buildTower(mMap->mProtoTable->find(10000), spot);
    ASSERT_NE(tower, nullptr);
    mHarness.step(120); // past the tower's fade-in
    mMap->mEconomy->mMoney = 1000;
    ASSERT_TRUE(tower->upgrade(1, 0.0f));
    ASSERT_EQ(mMap->mPopups->getNotices().size(), 1u);
    mHarness.step();
    const math::Rect wanted = mMap->mPopups->getNotices()[0]->extent(mMap->mPopups->mFont);
    const Picture with = tdtest::takePicture(mHarness);
    ASSERT_GT(with.width, 0);
    ASSERT_TRUE(with.save(std::string(CORV_SHOT_DIR) + "/upgrade_figures_1024.png"));
    mMap->mPopups->clear();
    mHarness.step();
    const Picture without = tdtest::takePicture(mHarness);

    // Where the two frames differ around the tower's row: the figures (and the upgrade's burst at the tower).
    float left = 2000.0f;
    float right = -1.0f;
    for (float y = wanted.y - 100.0f; y < wanted.y + wanted.height + 100.0f; y += 1.0f)
        for (float x = 0.0f; x < 1024.0f; x += 1.0f)
            if (with.at(x, y) != without.at(x, y))
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0.0f) << "the figures show";
    EXPECT_GT(right, 1024.0f - 40.0f) << "moved in to the edge";
    EXPECT_GT(right - left, (wanted.width - HUDPopupNotice::kTextOffsetX) * 0.9f) << "whole, at their scale";
}
} // namespace
