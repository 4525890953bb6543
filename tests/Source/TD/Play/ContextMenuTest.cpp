// The context menu on level 1-1: which menu a release opens, what it offers and at which price, where its
// items stand (away from and near the screen's edges), what a press on an item does, and how it closes.
#include "Source/TD/HUD/Play/AttributedString.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "tests/Source/TD/Play/PlayFixture.h"

#include <cmath>

namespace
{
using tdtest::PlayFixture;

class ContextMenuTest : public PlayFixture
{
protected:
    // A menu of n items around a centre, arranged as its first draw does.
    TDContextMenu& menuOf(int kind, int n, float x, float y)
    {
        auto* made = new TDContextMenu(*mMap);
        made->mKind = kind;
        made->mStartAngle = kind == kMenuBuild ? 90.0f : 0.0f;
        made->mEndAngle = kind == kMenuBuild ? 270.0f : 360.0f;
        for (int i = 0; i < n; ++i)
            made->addItem(i + 1, i + 1);
        made->mCenterX = x;
        made->mCenterY = y;
        made->arrangeItems();
        mMenus.emplace_back(made);
        return *made;
    }
    std::vector<std::unique_ptr<TDContextMenu>> mMenus;
};

TEST_F(ContextMenuTest, AReleaseOnAnOwnedSpotOpensTheBuildMenuOfTheUnlockedTowers)
{
    ASSERT_TRUE(startLevel());
    openMenuAt(tdtest::kOwnedSpotX, tdtest::kOwnedSpotY);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->mKind, kMenuBuild);
    EXPECT_EQ(menu()->mState, kMenuOpen);
    EXPECT_EQ(count(L"context_in"), 1u);
    EXPECT_EQ(menu()->mSpot, spotFrameAt(tdtest::kOwnedSpotX, tdtest::kOwnedSpotY));
    // Level 1-1 unlocks the first tower only; its price has the bought upgrades in it.
    ASSERT_EQ(menu()->mItems.size(), 1u);
    const TDContextMenuItem& item = *menu()->mItems[0];
    EXPECT_EQ(item.mKey, 10000);
    EXPECT_EQ(item.mIndex, 1);
    ASSERT_NE(item.mPreview, nullptr);
    EXPECT_FLOAT_EQ(item.mValue, item.mPreview->cost);
    EXPECT_FLOAT_EQ(item.mValue, mMap->mProtoTable->find(10000)->cost);
    // The base tower always stands left of its spot.
    EXPECT_FLOAT_EQ(item.mAngle, 270.0f);
    EXPECT_FALSE(menu()->isShortOf(item));

    // A release on the same spot closes it; on another spot that spot's menu takes its place in the same
    // click.
    mHarness.click(tdtest::kOwnedSpotX, tdtest::kOwnedSpotY);
    EXPECT_EQ(menu()->mState, kMenuClosing);
    mHarness.step(15);
    EXPECT_EQ(menu(), nullptr);
    openMenuAt(tdtest::kOwnedSpotX, tdtest::kOwnedSpotY);
    mHarness.click(tdtest::kOtherSpotX, tdtest::kOtherSpotY);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->mSpot, spotFrameAt(tdtest::kOtherSpotX, tdtest::kOtherSpotY));
    EXPECT_NE(menu()->mState, kMenuClosing);
}

TEST_F(ContextMenuTest, AHoveredBuildItemShowsItsRangeAndAPressElsewhereOnlyCloses)
{
    ASSERT_TRUE(startLevel());
    openMenuAt(tdtest::kOwnedSpotX, tdtest::kOwnedSpotY);
    float x = 0.0f;
    float y = 0.0f;
    ASSERT_TRUE(itemPoint(10000, x, y));
    mHarness.move(x + 31.0f, y);
    EXPECT_EQ(menu()->mHoveredKey, 10000) << "within 32 of the item";
    mHarness.move(x + 32.0f, y);
    EXPECT_EQ(menu()->mHoveredKey, -1);
    const int money = mMap->mEconomy->mMoney;
    mHarness.click(x + 40.0f, y + 40.0f);
    EXPECT_EQ(menu()->mState, kMenuClosing);
    EXPECT_EQ(mMap->mEconomy->mMoney, money);
}

TEST_F(ContextMenuTest, AnUnownedSpotShowsItsPriceRedWhileShortAndIsBoughtByAPress)
{
    ASSERT_TRUE(startLevel());
    TDFrameEntry* frame = spotFrameAt(tdtest::kBoughtSpotX, tdtest::kBoughtSpotY);
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->mLink->mOwned);
    openMenuAt(tdtest::kBoughtSpotX, tdtest::kBoughtSpotY);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->mKind, kMenuBuySpot);
    ASSERT_EQ(menu()->mItems.size(), 1u);
    TDContextMenuItem& item = *menu()->mItems[0];
    EXPECT_EQ(item.mKey, 1);
    EXPECT_EQ(item.mText, "$40");
    EXPECT_FLOAT_EQ(item.mAngle, 90.0f);
    EXPECT_FALSE(menu()->isShortOf(item));
    mMap->mEconomy->mMoney = 39;
    EXPECT_TRUE(menu()->isShortOf(item));

    // Short: the press closes the menu and buys nothing.
    ASSERT_TRUE(chooseItem(1));
    EXPECT_FALSE(frame->mLink->mOwned);
    EXPECT_EQ(count(L"buySpot"), 0u);
    mHarness.step(15);

    mMap->mEconomy->mMoney = 100;
    openMenuAt(tdtest::kBoughtSpotX, tdtest::kBoughtSpotY);
    ASSERT_TRUE(chooseItem(1));
    EXPECT_TRUE(frame->mLink->mOwned);
    EXPECT_EQ(mMap->mEconomy->mMoney, 60);
    EXPECT_EQ(count(L"buySpot"), 1u);
    EXPECT_EQ(frame->mTexture, mMap->mLevelArt->getSpotImage(TDLevelArt::kSpotOwned));
    EXPECT_TRUE(mMap->mProfile->isSpotOwned(frame->mName, 0, 0)) << "kept for good";
    // Now it is a build spot.
    mHarness.step(15);
    openMenuAt(tdtest::kBoughtSpotX, tdtest::kBoughtSpotY);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->mKind, kMenuBuild);
}

TEST_F(ContextMenuTest, BuySpotTextsNameEachCurrencyThatCosts)
{
    ASSERT_TRUE(startLevel());
    TDFrameEntry* frame = spotFrameAt(tdtest::kBoughtSpotX, tdtest::kBoughtSpotY);
    ASSERT_NE(frame, nullptr);
    struct Case
    {
        int gold;
        int gems;
        const char* text;
    };
    for (const Case& c : {Case{50, 3, "$50; #3"}, Case{0, 3, "#3"}, Case{50, 0, "$50"}, Case{0, 0, ""}})
    {
        frame->mLink->mCostGold = c.gold;
        frame->mLink->mCostReal = c.gems;
        TDContextMenu buy(*mMap);
        buy.openBuySpotMenu(frame);
        ASSERT_EQ(buy.mItems.size(), 1u);
        EXPECT_EQ(buy.mItems[0]->mText, c.text);
    }
    // Red while either currency is short.
    frame->mLink->mCostGold = 50;
    frame->mLink->mCostReal = 3;
    TDContextMenu buy(*mMap);
    buy.openBuySpotMenu(frame);
    mMap->mEconomy->mMoney = 50;
    mMap->mEconomy->mGems = 2;
    EXPECT_TRUE(buy.isShortOf(*buy.mItems[0]));
    mMap->mEconomy->mGems = 3;
    EXPECT_FALSE(buy.isShortOf(*buy.mItems[0]));
}

TEST_F(ContextMenuTest, ItemsSpreadOnTheRingAndTurnAwayFromTheEdges)
{
    ASSERT_TRUE(startLevel());
    struct Case
    {
        int kind;
        int n;
        float x, y;
        std::vector<float> angles;
    };
    const Case cases[] = {
        // Away from the edges: a build menu from 90 to 270 in n steps (its last item short of 270).
        {kMenuBuild, 1, 500, 400, {90}},
        {kMenuBuild, 2, 500, 400, {90, 180}},
        {kMenuTower, 4, 500, 400, {0, 90, 180, 270}},
        // Near the top: 270 to 450 inclusive; the order is kept (the centre is not past both 150 lines).
        {kMenuBuild, 3, 500, 100, {270, 360, 450}},
        // Near the bottom: 90 to 270, in reversed order.
        {kMenuBuild, 3, 500, 700, {90, 180, 270}},
        // Near the left edge, and near both the top and the left: 0 to 180.
        {kMenuTower, 3, 100, 400, {0, 90, 180}},
        {kMenuTower, 3, 100, 100, {0, 90, 180}},
        // Near the right edge: 180 to 360.
        {kMenuTower, 2, 900, 400, {180, 360}},
    };
    for (const Case& c : cases)
    {
        TDContextMenu& m = menuOf(c.kind, c.n, c.x, c.y);
        ASSERT_EQ(m.mItems.size(), c.angles.size());
        for (std::size_t i = 0; i < c.angles.size(); ++i)
            EXPECT_FLOAT_EQ(m.mItems[i]->mAngle, c.angles[i]) << c.x << "," << c.y << " item " << i;
    }
    // Near the bottom edge the order of the items is reversed once; near the top (x, y not past 150) not.
    EXPECT_EQ(menuOf(kMenuBuild, 3, 500, 700).mItems[0]->mKey, 3);
    EXPECT_EQ(menuOf(kMenuBuild, 3, 500, 100).mItems[0]->mKey, 1);
    TDContextMenu& again = menuOf(kMenuBuild, 3, 500, 700);
    again.arrangeItems();
    EXPECT_EQ(again.mItems[0]->mKey, 3) << "reversed only on the first draw";
}

TEST_F(ContextMenuTest, TheBaseTowersStandLeftAboveBelowAndRightAwayFromTheEdges)
{
    ASSERT_TRUE(startLevel());
    TDContextMenu m(*mMap);
    m.mKind = kMenuBuild;
    m.mStartAngle = 90.0f;
    m.mEndAngle = 270.0f;
    const int ids[] = {10000, 20000, 30000, 40000};
    const float angles[] = {270.0f, 180.0f, 0.0f, 90.0f};
    for (int id : ids)
    {
        TDContextMenuItem* item = m.addItem(1, id);
        item->mPreview = new TDUnitProto;
        item->mPreview->id = id;
    }
    m.mCenterX = 500.0f;
    m.mCenterY = 400.0f;
    m.arrangeItems();
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(m.mItems[static_cast<std::size_t>(i)]->mAngle, angles[i]) << ids[i];
    // Angle 0 is below the centre, 90 to its right (with the ring's own 3.14 / 180).
    float x = 0.0f;
    float y = 0.0f;
    TDContextMenu::ringPoint(500.0f, 400.0f, 0.0f, 80.0f, x, y);
    EXPECT_FLOAT_EQ(x, 500.0f);
    EXPECT_FLOAT_EQ(y, 480.0f);
    TDContextMenu::ringPoint(500.0f, 400.0f, 90.0f, 80.0f, x, y);
    EXPECT_NEAR(x, 500.0f + 80.0f * std::sin(90.0f * 3.14f / 180.0f), 1e-4f);
}

TEST_F(ContextMenuTest, HitsAnswerOnlyWhileOpenWithinReachOnTheWiderRingNearEdges)
{
    ASSERT_TRUE(startLevel());
    TDContextMenu& away = menuOf(kMenuBuild, 1, 500, 400);
    EXPECT_EQ(away.hitTest(580, 400), -1) << "still opening";
    away.mState = kMenuOpen;
    EXPECT_EQ(away.hitTest(580, 400), 1);
    EXPECT_NE(away.mHovered, nullptr);
    EXPECT_EQ(away.hitTest(580, 433), -1) << "32 or more away is outside";
    EXPECT_EQ(away.mHovered, nullptr);
    TDContextMenu& near = menuOf(kMenuBuild, 1, 500, 700);
    near.mState = kMenuOpen;
    EXPECT_EQ(near.hitTest(500 + 104, 700), 1) << "80 x 1.3 from the centre";
    EXPECT_EQ(near.hitTest(560, 700), -1);
    near.close();
    EXPECT_EQ(near.hitTest(500 + 104, 700), -1);
}

TEST_F(ContextMenuTest, APriceStandsAboveItsIconOnTheRingAwayFromAndNearTheEdges)
{
    ASSERT_TRUE(startLevel());
    struct Case
    {
        float x, y;
        float radius; // of the icons' ring, open
    };
    // Near the bottom edge the ring is 1.3 times wider: the price moves out with its icon.
    const Case cases[] = {{500, 400, 80}, {500, 700, 104}};
    for (const Case& c : cases)
    {
        TDContextMenu& m = menuOf(kMenuBuild, 1, c.x, c.y);
        m.mState = kMenuOpen;
        const TDContextMenuItem& item = *m.mItems[0];
        float iconX = 0.0f, iconY = 0.0f, priceX = 0.0f, priceY = 0.0f;
        m.iconPoint(item, iconX, iconY);
        m.pricePoint(item, priceX, priceY);
        EXPECT_NEAR(std::hypot(iconX - c.x, iconY - c.y), c.radius, 0.01f) << c.y;
        EXPECT_FLOAT_EQ(priceX, iconX) << c.y;
        EXPECT_FLOAT_EQ(priceY, iconY - 30.0f) << c.y;
    }
}

TEST_F(ContextMenuTest, AnEmptyBuildMenuAndAMissingTowerPrototypeDoNoHarm)
{
    ASSERT_TRUE(startLevel());
    // No tower of type 1 unlocked: no items, and the menu goes in its first frame, before it is drawn.
    TDFrameEntry* frame = spotFrameAt(tdtest::kOwnedSpotX, tdtest::kOwnedSpotY);
    mMap->mLevel = 12;
    auto* empty = new TDContextMenu(*mMap);
    empty->openBuildMenu(frame);
    mMap->mLevel = 0;
    EXPECT_TRUE(empty->mItems.empty());
    mMap->mContextMenu = empty;
    mHarness.step();
    EXPECT_EQ(menu(), nullptr);

    // A tower whose prototype is not in the table (nor any prototype at all) can only be sold.
    TDUnitProto stranger;
    stranger.id = 99999;
    TDTower lost(&stranger, frame, frame->mRect.x, frame->mRect.y);
    TDContextMenu m(*mMap);
    m.openTowerMenu(&lost);
    ASSERT_EQ(m.mItems.size(), 1u);
    EXPECT_EQ(m.mItems[0]->mKey, 0);
    TDTower bare(nullptr, frame, 0.0f, 0.0f);
    TDContextMenu n(*mMap);
    n.openTowerMenu(&bare);
    EXPECT_EQ(n.mItems.size(), 1u);
}
TEST_F(ContextMenuTest, APressOnABuildItemBuildsAndTheTowerOpensItsSellAndUpgradeMenu)
{
    ASSERT_TRUE(startLevel());
    TDFrameEntry* spot = spotFrameAt(tdtest::kOwnedSpotX, tdtest::kOwnedSpotY);
    openMenuAt(tdtest::kOwnedSpotX, tdtest::kOwnedSpotY);
    const int money = mMap->mEconomy->mMoney;
    const float price = menu()->getItemValue(10000);
    ASSERT_TRUE(chooseItem(10000));
    ASSERT_EQ(mMap->mTowers.size(), 1u);
    TDTower* tower = mMap->mTowers[0];
    EXPECT_EQ(mMap->mEconomy->mMoney, money - static_cast<int>(price));
    EXPECT_EQ(count(L"buildTower"), 1u);
    EXPECT_FALSE(spot->mVisible) << "the tower stands on it";
    EXPECT_EQ(menu()->mState, kMenuClosing);
    mHarness.step(15);
    EXPECT_EQ(menu(), nullptr);

    // The tower's menu: sell first, then the tier update while one is left, else the branch upgrades.
    openMenuAt(tower->mX, tower->mY);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->mTower, tower);
    ASSERT_GE(menu()->mItems.size(), 1u);
    EXPECT_EQ(menu()->mItems[0]->mKey, 0);
    const TDUnitProto& base = *mMap->mProtoTable->find(10000);
    if (base.tierUpdates > tower->mTierCount)
    {
        EXPECT_EQ(menu()->mKind, kMenuTowerTier);
        ASSERT_EQ(menu()->mItems.size(), 2u);
        EXPECT_FLOAT_EQ(menu()->shownPrice(*menu()->mItems[1]), base.tierCost);
        mMap->mEconomy->mMoney = 1000;
        ASSERT_TRUE(chooseItem(1));
        EXPECT_EQ(tower->mTierCount, 1);
        mHarness.step(15);
        openMenuAt(tower->mX, tower->mY);
    }
    EXPECT_EQ(menu()->mKind, kMenuTower);

    // Sell: the spot is free again and the money comes back.
    const int before = mMap->mEconomy->mMoney;
    const int refund = tower->sellValue();
    ASSERT_TRUE(chooseItem(0));
    EXPECT_TRUE(mMap->mTowers.empty());
    EXPECT_TRUE(spot->mVisible);
    EXPECT_EQ(count(L"sellTower"), 1u);
    EXPECT_EQ(mMap->mEconomy->mMoney, before + refund);
}

// A dart tower led up its whole path with the ring, as a player does: its tier update, its first and second
// star, then a branch. Each ring offers what the tower can still become, at the catalogue's prices (a later
// step pays every step of its chain), and each choice takes the price it showed and leaves the tower it
// showed. Hardcore, where every branch is unlocked.
TEST_F(ContextMenuTest, ATowerGoesUpItsPathTierUpdateStarsThenABranchEachForWhatItsItemShowed)
{
    ASSERT_TRUE(startLevel(kModeHardcore));
    // A free spot of the level, in the middle of the screen.
    const float spotX = 517.0f;
    const float spotY = 424.0f;
    mMap->mEconomy->mMoney = 2000;
    openMenuAt(spotX, spotY);
    ASSERT_NE(menu(), nullptr);
    ASSERT_TRUE(chooseItem(10000));
    ASSERT_FALSE(mMap->mTowers.empty());
    TDTower* tower = mMap->mTowers.back();
    ASSERT_EQ(tower->getProto(-1)->id, 10000);
    mHarness.step(15);

    struct Offer
    {
        int key;
        int price;
    };
    struct Step
    {
        const char* what;
        std::vector<Offer> offers; // besides sell (key 0), in ring order
        int chosen;                // key pressed
        int protoAfter;            // the tower the item showed
        int starsAfter;
    };
    const Step path[] = {
        {"tier update", {{1, 35}}, 1, 10000, 0},
        {"first star", {{1, 80}, {2, 190}, {3, 340}, {4, 350}}, 1, 10001, 1},
        {"second star", {{2, 110}, {3, 260}, {4, 270}}, 2, 10002, 2},
        {"venom spire", {{3, 150}, {4, 160}}, 3, 10100, 0},
        {"nothing left but sell", {}, 0, 0, 0},
    };
    for (const Step& step : path)
    {
        SCOPED_TRACE(step.what);
        openMenuAt(tower->mX, tower->mY);
        ASSERT_NE(menu(), nullptr);
        ASSERT_EQ(menu()->mTower, tower);
        ASSERT_EQ(menu()->mItems.size(), step.offers.size() + 1);
        EXPECT_EQ(menu()->mItems[0]->mKey, 0);
        const TDContextMenuItem* chosen = nullptr;
        for (std::size_t i = 0; i < step.offers.size(); ++i)
        {
            const TDContextMenuItem& item = *menu()->mItems[i + 1];
            EXPECT_EQ(item.mKey, step.offers[i].key);
            EXPECT_EQ(static_cast<int>(menu()->shownPrice(item)), step.offers[i].price) << item.mKey;
            if (item.mKey == step.chosen)
                chosen = &item;
        }
        if (step.chosen == 0)
        {
            menu()->close();
            mHarness.step(15);
            break;
        }
        ASSERT_NE(chosen, nullptr);
        ASSERT_NE(chosen->mPreview, nullptr);
        const int shownTower = chosen->mPreview->id;
        const int shownStars = chosen->mPreview->stars;
        EXPECT_EQ(shownTower, step.protoAfter) << "the item shows the tower it leaves";
        const int money = mMap->mEconomy->mMoney;
        const int price = static_cast<int>(menu()->shownPrice(*chosen));
        ASSERT_TRUE(chooseItem(step.chosen));
        EXPECT_EQ(money - mMap->mEconomy->mMoney, price) << "the price it showed, once";
        EXPECT_EQ(tower->getProto(-1)->id, shownTower);
        EXPECT_EQ(tower->getProto(-1)->stars, shownStars);
        EXPECT_EQ(tower->getProto(-1)->stars, step.starsAfter);
        mHarness.step(15);
    }
    EXPECT_EQ(tower->mTierCount, 1) << "bought once, never offered again";
}

// A branch row whose level id is -1 (the key of no item): a press beside every item of its tower's menu
// buys nothing, and a press on that item takes no money for it either (-1 asks a tower for the tier it
// already plays).
TEST_F(ContextMenuTest, ABranchOfLevelIdMinusOneIsNeverBoughtByAPressBesideTheRing)
{
    ASSERT_TRUE(startLevel(kModeHardcore));
    const float spotX = 517.0f;
    const float spotY = 424.0f;
    mMap->mEconomy->mMoney = 2000;
    openMenuAt(spotX, spotY);
    ASSERT_TRUE(chooseItem(10000));
    ASSERT_FALSE(mMap->mTowers.empty());
    TDTower* tower = mMap->mTowers.back();
    mHarness.step(15);
    openMenuAt(tower->mX, tower->mY);
    ASSERT_TRUE(chooseItem(1)) << "the tier update";
    mHarness.step(15);
    // The last branch's row damaged.
    TDUnitProto* base = mMap->mProtoTable->find(10000);
    ASSERT_NE(base, nullptr);
    ASSERT_FALSE(base->branches.empty());
    base->branches.back()->levelid = -1;

    const int protoBefore = tower->getProto(-1)->id;
    for (const bool onTheItem : {false, true})
    {
        SCOPED_TRACE(onTheItem ? "on the item" : "beside the ring");
        openMenuAt(tower->mX, tower->mY);
        ASSERT_NE(menu(), nullptr);
        ASSERT_EQ(menu()->mTower, tower);
        // The menu offers the row, yet the key of no item finds none.
        ASSERT_NE(std::find_if(menu()->mItems.begin(), menu()->mItems.end(),
                               [](const TDContextMenuItem* item) { return item->mKey == -1; }),
                  menu()->mItems.end());
        EXPECT_EQ(menu()->findItem(TDContextMenu::kNoItem), nullptr);
        const int money = mMap->mEconomy->mMoney;
        if (onTheItem)
            ASSERT_TRUE(chooseItem(-1));
        else
        {
            // Inside the screen, away from every item and from the tower.
            mHarness.click(tower->mX, tower->mY - 3.0f * TDContextMenu::kRadius);
            mHarness.step();
        }
        EXPECT_EQ(mMap->mEconomy->mMoney, money);
        EXPECT_EQ(tower->getProto(-1)->id, protoBefore);
        mHarness.step(15);
    }
}

TEST_F(ContextMenuTest, ABuildPressWithTooLittleMoneyKeepsTheMenuOpen)
{
    ASSERT_TRUE(startLevel());
    openMenuAt(tdtest::kOwnedSpotX, tdtest::kOwnedSpotY);
    mMap->mEconomy->mMoney = 1;
    EXPECT_TRUE(menu()->isShortOf(*menu()->mItems[0]));
    ASSERT_TRUE(chooseItem(10000));
    EXPECT_TRUE(mMap->mTowers.empty());
    EXPECT_EQ(menu()->mState, kMenuOpen);
}

// An item that lies over one of the HUD's buttons (the menu moved so, with its spot, as a level's spot near
// the bars places it): the click builds or sells once and presses nothing under it.
TEST_F(ContextMenuTest, AClickOnAnItemOverAHudButtonActsOnlyOnTheItem)
{
    struct Case
    {
        const char* what;
        bool sell;
        const wchar_t* button; // null: the first spell button
    };
    const Case cases[] = {
        {"build over a spell", false, nullptr},
        {"sell over a spell", true, nullptr},
        {"build over the fast button", false, L"speed_btn"},
        {"sell over the pause button", true, L"pause_btn"},
    };
    ASSERT_TRUE(startLevel());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Hardcore offers every spell, each ready from the start.
        mHarness.loadLevel(kModeHardcore, 0, 0);
        mHarness.step();
        mMap->mEconomy->mMoney = 1000;
        // An owned spot of the hardcore level, its menu a whole ring.
        float spotX = -1.0f;
        float spotY = -1.0f;
        for (const TDFrameEntry* frame : mMap->mLevelArt->mSpotFrames)
        {
            const float cx = frame->mRect.x + frame->mRect.width * 0.5f;
            const float cy = frame->mRect.y + frame->mRect.height * 0.5f;
            if (frame->mVisible && frame->mLink && frame->mLink->mOwned && cx > 200.0f && cx < 824.0f &&
                cy > 200.0f && cy < 600.0f)
            {
                spotX = cx;
                spotY = cy;
                break;
            }
        }
        ASSERT_GE(spotX, 0.0f) << "no owned spot";
        openMenuAt(spotX, spotY);
        if (c.sell)
        {
            const std::size_t standing = mMap->mTowers.size();
            ASSERT_TRUE(chooseItem(10000));
            mHarness.step(15);
            ASSERT_EQ(mMap->mTowers.size(), standing + 1);
            openMenuAt(mMap->mTowers.back()->mX, mMap->mTowers.back()->mY);
        }
        ASSERT_NE(menu(), nullptr);
        const int key = c.sell ? 0 : 10000;

        math::Point2 target(-1.0f, -1.0f);
        if (c.button)
            target = mHarness.buttonCentre(c.button);
        else if (!hud().getSpellButtons().empty())
            target = math::Point2(spell(0).mCenterX, spell(0).mCenterY);
        ASSERT_GE(target.x, 0.0f) << "no such HUD button";
        // Near the bars the ring turns away from the edge: move until the item settles on the target.
        for (int i = 0; i < 4; ++i)
        {
            float x = 0.0f;
            float y = 0.0f;
            ASSERT_TRUE(itemPoint(key, x, y));
            menu()->mCenterX += target.x - x;
            menu()->mCenterY += target.y - y;
            if (menu()->mSpot)
            {
                menu()->mSpot->mRect.x += target.x - x;
                menu()->mSpot->mRect.y += target.y - y;
            }
            mHarness.step();
        }
        float x = 0.0f;
        float y = 0.0f;
        ASSERT_TRUE(itemPoint(key, x, y));
        ASSERT_NEAR(x, target.x, 1.0f);
        ASSERT_NEAR(y, target.y, 1.0f);
        if (c.button)
            ASSERT_EQ(hud().click(static_cast<int>(x), static_cast<int>(y)), c.button);
        else
            ASSERT_EQ(hud().hitTest(static_cast<int>(x), static_cast<int>(y)), 0) << "a usable spell lies there";

        const std::size_t towers = mMap->mTowers.size();
        const std::size_t built = count(L"buildTower");
        const std::size_t sold = count(L"sellTower");
        mHarness.click(x, y);
        mHarness.step();
        EXPECT_EQ(count(L"buildTower"), built + (c.sell ? 0u : 1u));
        EXPECT_EQ(count(L"sellTower"), sold + (c.sell ? 1u : 0u));
        EXPECT_EQ(mMap->mTowers.size(), c.sell ? towers - 1 : towers + 1);
        EXPECT_EQ(mMap->mArmedSpell, nullptr) << "no spell armed";
        EXPECT_FLOAT_EQ(mMap->mSpeed, 1.0f) << "the speed stays";
        EXPECT_TRUE(menu() == nullptr || menu()->mState == kMenuClosing) << "no other menu opened";

        // The next click is the player's own again: the button under the point acts.
        mHarness.step(15);
        mHarness.click(target.x, target.y);
        mHarness.step();
        if (c.button)
            EXPECT_FLOAT_EQ(mMap->mSpeed, c.button == std::wstring(L"pause_btn") ? 0.0f : 2.0f);
        else
            EXPECT_EQ(mMap->mArmedSpell, &spell(0));
    }
}
} // namespace
