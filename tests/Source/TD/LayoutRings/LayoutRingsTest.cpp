// Every ring menu the demo levels can open, laid out and drawn by the game's own menu, against what the
// player must still see and press around it: no item (its icon, its add-on marks, its price) may lie on a
// bar, a button or a counter of the HUD, on a next-wave marker or the countdown written beside it, or on
// another build spot (its pad or its bonus icons); no two prices of one ring touch; and on the narrowest and
// on the widest logical screen every item stays on the screen. Also: the bonus icons under the spots keep off
// the roads.
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Source/TD/HUD/Play/AttributedString.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDLevelCursor.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUnlocks.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Play/TDContextMenu.h"
#include "Source/TD/HUD/Play/TDContextMenuItem.h"
#include "Source/TD/HUD/TDScreenContext.h"
#include "Source/TD/Harness/TDDrawCapture.h"
#include "Source/TD/Harness/TDDemoLevels.h"
#include "Source/TD/Map/TDLevelArt.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Routes/TDBezier.h"
#include "Source/TD/Sprites/TDButtonFrame.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Towers/TDBuildSpot.h"
#include "Source/TD/Towers/TDTower.h"
#include "Source/TD/Units/TDWaveCallMarkers.h"
#include "Source/TD/Units/TDWaves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace
{
using tdtest::Quad;

// A rectangle of the logical screen, and what it is.
struct Box
{
    float left, top, right, bottom;
    std::string what;
};

bool overlaps(const Quad& q, const Box& b)
{
    return q.left < b.right && b.left < q.right && q.top < b.bottom && b.top < q.bottom;
}

std::string str(float v)
{
    return std::to_string(static_cast<int>(std::lround(v)));
}

std::string describe(const Quad& q)
{
    return "(" + str(q.left) + "," + str(q.top) + ")-(" + str(q.right) + "," + str(q.bottom) + ")";
}

Box boxOf(const math::Rect& r, const std::string& what)
{
    return {r.x, r.y, r.x + r.width, r.y + r.height,
            what + " " + describe({r.x, r.y, r.x + r.width, r.y + r.height})};
}

// The screens the game fits to: the logical plane's visible part at the narrowest and the widest width.
struct Screen
{
    int width;
    Box visible;
};
const Screen kScreens[] = {{1024, {0.0f, 0.0f, 1024.0f, 768.0f, "the 1024-wide screen"}},
                           {1366, {-171.0f, 0.0f, 1195.0f, 768.0f, "the 1366-wide screen"}}};

// The least room between two prices of one ring.
constexpr float kPriceGap = 4.0f;

using tdtest::DemoLevel;

std::string readFile(const tdtest::fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LayoutExtremes : public tdtest::DemoLevelsTest
{
protected:
    LayoutExtremes() : DemoLevelsTest(2) {}

    // The pictures, buttons and counters of the HUD as its layout placed them.
    std::vector<Box> hudBoxes() const
    {
        std::vector<Box> boxes;
        const HUD& hud = *map->mHud;
        for (const TDFrameEntry* image : hud.mImages)
            boxes.push_back(boxOf(image->mRect, "the HUD picture"));
        for (const TDButtonFrame* button : hud.mButtons)
            boxes.push_back(boxOf(button->mRect, "the HUD button " + narrow(button->mName)));
        for (const auto& [name, rect] : hud.mTextRects)
            boxes.push_back(boxOf(rect->mRect, "the HUD counter " + narrow(name)));
        for (const TDFrameEntry* slot : hud.getSpellSlots())
            boxes.push_back(boxOf(slot->mRect, "the spell place " + narrow(slot->mName)));
        return boxes;
    }

    static std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    // The box a text takes when the game's font writes it at a point with the alignment given.
    Box textBox(const std::wstring& text, render::Font* font, float x, float y, int alignH, int alignV)
    {
        tdtest::RecordedFrame frame(harness.recording());
        frame.graphics()->mFont = font;
        const uint32_t mark = frame.mark();
        {
            auto draw = frame.graphics()->DrawText(text).Translate(x, y);
            draw->mAlignH = alignH;
            draw->mAlignV = alignV;
        }
        Box box{1e9f, 1e9f, -1e9f, -1e9f, "the countdown \"" + narrow(text) + "\""};
        for (const Quad& q : frame.quadsSince(mark))
        {
            box.left = std::min(box.left, q.left);
            box.top = std::min(box.top, q.top);
            box.right = std::max(box.right, q.right);
            box.bottom = std::max(box.bottom, q.bottom);
        }
        return box;
    }

    // The next-wave markers of every wave group as the waves put them up, and the countdown beside each at
    // its widest (the whole count) and as "incoming". The countdown is written beside the marker towards the
    // middle, centred on the marker's height, each further marker of a group 25 higher.
    std::vector<Box> waveMarks()
    {
        std::vector<Box> boxes;
        const CountedHandle<render::Font> font = boardFont(TDBoardFont::Main42_3);
        EXPECT_TRUE(font) << "the countdown's font";
        tdtest::eachWaveGroup(
            *map,
            [&]
            {
                const std::vector<TDFrameEntry*>& markers = map->mWaveCallMarkers->getMarkers();
                const std::wstring texts[] = {
                    LocalStrings::Instance()->get(L"game_nextwave") +
                        std::to_wstring(static_cast<int>(map->mWaveCallMarkers->mDueTime)),
                    LocalStrings::Instance()->get(L"game_incoming")};
                for (std::size_t i = 0; i < markers.size(); ++i)
                {
                    const math::Rect& r = markers[i]->mRect;
                    boxes.push_back(boxOf(r, "the next-wave marker"));
                    const bool left = r.x < 512.0f;
                    const float x = left ? r.x + r.width * 0.5f + 32.0f : r.x - r.width * 0.5f - 32.0f;
                    const float y = r.y + r.height * 0.5f - 25.0f * static_cast<float>(i);
                    for (const std::wstring& text : texts)
                        if (font)
                            boxes.push_back(textBox(text, font.Get(), x, y, left ? 0 : 1, 2));
                }
            });
        return boxes;
    }

    // What a menu draws fully open, as the map draws it, but without the range circle and the tower's
    // highlight (they are meant to lie over everything): its icons, add-on marks and prices.
    std::vector<Quad> drawnItems(TDContextMenu& menu)
    {
        menu.mState = kMenuOpen;
        menu.mTimer = 0.0f;
        menu.mSpot = nullptr;
        menu.mTower = nullptr;
        menu.mHovered = nullptr;
        tdtest::RecordedFrame frame(harness.recording());
        const uint32_t mark = frame.mark();
        menu.draw(frame.graphics());
        return frame.quadsSince(mark);
    }

    // Where each price of a menu drawn by drawnItems stands: its line (the coin or gem and the figures) as
    // the menu lays it out.
    std::vector<Quad> priceTags(TDContextMenu& menu)
    {
        std::vector<Quad> tags;
        for (TDContextMenuItem* item : menu.mItems)
        {
            if (!item->mLabel || item->mLabel->mText.empty())
                continue;
            tdtest::RecordedFrame frame(harness.recording());
            const uint32_t mark = frame.mark();
            menu.layoutPrice(frame.graphics(), *item);
            Quad tag{1e9f, 1e9f, -1e9f, -1e9f};
            for (const Quad& q : frame.quadsSince(mark))
            {
                tag.left = std::min(tag.left, q.left);
                tag.top = std::min(tag.top, q.top);
                tag.right = std::max(tag.right, q.right);
                tag.bottom = std::max(tag.bottom, q.bottom);
            }
            if (tag.left < tag.right)
                tags.push_back(tag);
        }
        return tags;
    }

    // The pads and bonus icons of the level's spots but the one a menu belongs to.
    std::vector<Box> otherSpots(const TDFrameEntry* own) const
    {
        std::vector<Box> boxes;
        for (const TDFrameEntry* spot : map->mLevelArt->mSpotFrames)
        {
            if (spot == own)
                continue;
            boxes.push_back(boxOf(spot->mRect, "the build spot " + narrow(spot->mName)));
            if (spot->mLink)
                for (const TDFrameEntry* icon : spot->mLink->mIcons)
                    boxes.push_back(boxOf(icon->mRect, "the bonus icon of spot " + narrow(spot->mName)));
        }
        return boxes;
    }

    // The menu that open makes, centred where the map centres it, and then the same menu with fewer items,
    // down to one: a level that offers fewer towers or branches has such a ring, laid out anew.
    void checkMenu(const std::string& where, const std::function<void(TDContextMenu&)>& open, float x,
                   float y)
    {
        std::size_t keep = 0;
        do
        {
            TDContextMenu menu(*map);
            open(menu);
            menu.mCenterX = x;
            menu.mCenterY = y;
            if (keep == 0)
                keep = menu.mItems.size();
            while (menu.mItems.size() > keep)
            {
                delete menu.mItems.back();
                menu.mItems.pop_back();
            }
            if (keep == 0)
                return;
            ++menusChecked;
            for (const Quad& q : drawnItems(menu))
            {
                const std::string item = where + " (" + std::to_string(keep) + " items): " + describe(q);
                for (const Box& b : keepFree)
                    if (overlaps(q, b))
                        failures.insert(item + " lies on " + b.what);
                for (const Box& b : neighbours)
                    if (overlaps(q, b))
                        failures.insert(item + " lies on " + b.what);
                for (const Screen& screen : kScreens)
                    if (q.left < screen.visible.left || q.right > screen.visible.right ||
                        q.top < screen.visible.top || q.bottom > screen.visible.bottom)
                        failures.insert(item + " leaves " + screen.visible.what);
            }
            // Two prices keep a gap between them, so each reads as its own.
            const std::vector<Quad> tags = priceTags(menu);
            for (std::size_t i = 0; i < tags.size(); ++i)
                for (std::size_t j = i + 1; j < tags.size(); ++j)
                {
                    const Quad& a = tags[i];
                    const Quad& b = tags[j];
                    if (a.left < b.right + kPriceGap && b.left < a.right + kPriceGap &&
                        a.top < b.bottom + kPriceGap && b.top < a.bottom + kPriceGap)
                        failures.insert(where + " (" + std::to_string(keep) + " items): the price " +
                                        describe(a) + " touches the price " + describe(b));
                }
        } while (--keep > 0);
    }

    // The tower on the spot with the path's buys made, each the item of its key on the tower's ring carried
    // out as a press on it is; every other tower on the spot sold first.
    TDTower* rebuild(TDFrameEntry& spot, TDUnitProto& base, const std::vector<std::pair<int, float>>& path)
    {
        const std::vector<TDTower*> standing = map->mTowers;
        for (TDTower* tower : standing)
            if (tower->mSpotFrame == &spot)
                map->sellTower(tower);
        map->mEconomy->mMoney = 1000000;
        TDTower* tower = map->buildTower(&base, &spot);
        if (!tower)
            return nullptr;
        for (const auto& [key, price] : path)
        {
            map->mEconomy->mMoney = 1000000;
            TDContextMenu menu(*map);
            menu.openTowerMenu(tower);
            const TDContextMenuItem* item = menu.findItem(key);
            EXPECT_NE(item, nullptr) << key;
            if (!item)
                continue;
            EXPECT_FLOAT_EQ(menu.shownPrice(*item), price);
            EXPECT_TRUE(map->chooseMenuItem(menu, *item));
            EXPECT_EQ(map->mEconomy->mMoney, 1000000 - static_cast<int>(price)) << "bought " << key;
        }
        return tower;
    }

    // The menus of the tower at every stage it can reach from the base by the offers of its menus, each
    // stage (prototype, tier updates, branch) once.
    void walkTower(const std::string& where, TDFrameEntry& spot, TDUnitProto& base,
                   const std::vector<std::pair<int, float>>& path, std::set<std::tuple<int, int, int>>& seen)
    {
        TDTower* tower = rebuild(spot, base, path);
        ASSERT_NE(tower, nullptr) << where;
        if (!seen.insert({tower->mProto ? tower->mProto->id : 0, tower->mTierCount, tower->mBranch}).second)
            return;
        checkMenu(
            where, [tower](TDContextMenu& menu) { menu.openTowerMenu(tower); }, tower->mX, tower->mY);
        std::vector<std::pair<int, float>> offers;
        {
            TDContextMenu menu(*map);
            menu.openTowerMenu(tower);
            for (const TDContextMenuItem* item : menu.mItems)
                if (item->mKey > 0)
                    offers.emplace_back(item->mKey, item->mValue);
        }
        for (const auto& offer : offers)
        {
            std::vector<std::pair<int, float>> next = path;
            next.push_back(offer);
            walkTower(where + " > " + std::to_string(offer.first), spot, base, next, seen);
        }
    }

    std::vector<Box> keepFree;
    // The other spots of the spot whose menus are checked.
    std::vector<Box> neighbours;
    std::set<std::string> failures;
    int menusChecked = 0;
};

TEST_F(LayoutExtremes, NoRingItemOfAnySpotOrTowerLiesOnTheHudAWaveLabelAnotherSpotOrOffTheScreen)
{
    const std::string unlocks = readFile(tdtest::demoDataRoot() / "td" / "unlocks.csv");
    for (const DemoLevel& level : levels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(load(level));
        keepFree = hudBoxes();
        ASSERT_GE(keepFree.size(), 10u) << "the HUD's bars, buttons and counters";
        const std::vector<Box> marks = waveMarks();
        EXPECT_FALSE(marks.empty()) << "a level calls its waves";
        keepFree.insert(keepFree.end(), marks.begin(), marks.end());
        // Every tower and branch on offer, as a late level offers them.
        map->mUnlocks->parse(std::to_string(level.episode) + ";" + std::to_string(level.level) + ";-1\n",
                             L"every tower");
        for (TDFrameEntry* spot : map->mLevelArt->mSpotFrames)
        {
            const float x = spot->mRect.x + spot->mRect.width * 0.5f;
            const float y = spot->mRect.y + spot->mRect.height * 0.5f;
            const std::string where =
                level.name + " spot " + narrow(spot->mName) + " at (" + str(x) + "," + str(y) + ")";
            neighbours = otherSpots(spot);
            const TDBuildSpot* record = spot->mLink;
            if (record && (record->mCostGold != 0 || record->mCostReal != 0))
                checkMenu(
                    where + " buy menu", [spot](TDContextMenu& menu) { menu.openBuySpotMenu(spot); }, x, y);
            checkMenu(
                where + " build menu", [spot](TDContextMenu& menu) { menu.openBuildMenu(spot); }, x, y);
            for (TDUnitProto* proto : map->mProtoTable->getProtos())
                if (proto->type == 1)
                {
                    std::set<std::tuple<int, int, int>> seen;
                    walkTower(where + " tower " + std::to_string(proto->id), *spot, *proto, {}, seen);
                }
        }
        map->mUnlocks->parse(unlocks, L"td/unlocks.csv");
    }
    EXPECT_GT(menusChecked, 100);
    // One line per spot: how many items are in the way and the first of them.
    std::map<std::string, std::pair<int, std::string>> bySpot;
    for (const std::string& failure : failures)
    {
        auto& [count, first] = bySpot[failure.substr(0, failure.find(')') + 1)];
        if (count++ == 0)
            first = failure;
    }
    std::string report;
    for (const auto& [spot, found] : bySpot)
        report += std::to_string(found.first) + " x, as " + found.second + "\n";
    EXPECT_TRUE(failures.empty()) << bySpot.size() << " spots with ring items in the way:\n" << report;
}

TEST_F(LayoutExtremes, SpotBonusIconsKeepOffTheRoads)
{
    // The ground art paints a road 30 either side of its link's curve, with a 4 wide edge.
    constexpr float kRoadReach = 34.0f;
    int icons = 0;
    for (const DemoLevel& level : levels)
    {
        if (level.mode == kModeHardcore)
            continue; // the same maps as the normal levels
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(load(level));
        std::vector<math::Point2> road;
        for (const auto& link : map->mRoutes.getLinks())
        {
            TDCurve curve;
            if (!map->mRoutes.getCurve(link.get(), curve))
                continue;
            for (int i = 0; i <= 400; ++i)
                road.push_back(bezierPoint(curve, static_cast<float>(i) / 400.0f));
        }
        ASSERT_FALSE(road.empty());
        for (const TDFrameEntry* spot : map->mLevelArt->mSpotFrames)
            for (const TDFrameEntry* icon : spot->mLink ? spot->mLink->mIcons : std::vector<TDFrameEntry*>())
            {
                ++icons;
                const math::Rect& r = icon->mRect;
                float nearest = 1e9f;
                for (const math::Point2& p : road)
                {
                    const float dx = std::max({r.x - p.x, 0.0f, p.x - (r.x + r.width)});
                    const float dy = std::max({r.y - p.y, 0.0f, p.y - (r.y + r.height)});
                    nearest = std::min(nearest, std::hypot(dx, dy));
                }
                EXPECT_GE(nearest, kRoadReach)
                    << "the icon " << describe({r.x, r.y, r.x + r.width, r.y + r.height}) << " of spot "
                    << narrow(spot->mName);
            }
    }
    EXPECT_GT(icons, 5) << "the demo levels have bonus spots";
}

} // namespace
