// Every text of every screen at its longest: the longest name a player may type, 99999 gems and money, 100
// lives and the longest level title in every mode. Each text the screens draw is measured with the demo
// data's own fonts as it is drawn: it lies on the screen at both logical widths, it keeps to one line unless
// its place is tall enough for more, and it stays inside its place (a window's text rectangle, a button's
// face, a widget dialog control's face, the panel of a small modal window) with room at the ends. Every
// picture that spans the 1024-wide middle of the screen, a band or a backdrop, spans the widest screen as
// well.
#include "Core/Gui/GameControl.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameApplication.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDLevelResult.h"
#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/Data/TDUpgradeList.h"
#include "Source/TD/Game.h"
#include "Source/TD/GameWindow.h"
#include "Source/TD/HUD/Controls/HUDButton.h"
#include "Source/TD/HUD/Controls/HUDTabBar.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/HUDWindow.h"
#include "Source/TD/HUD/Menus/HUDMenuWindow.h"
#include "Source/TD/HUD/Menus/TamselDialog.h"
#include "Source/TD/HUD/Play/HUDLevelName.h"
#include "Source/TD/HUD/Select/HUDEpisodeCarousel.h"
#include "Source/TD/HUD/Select/HUDEpisodeSelectIOS.h"
#include "Source/TD/HUD/Select/HUDLevelSelect.h"
#include "Source/TD/HUD/Shops/HUDShopPlate.h"
#include "Source/TD/HUD/Shops/HUDShopWindow.h"
#include "Source/TD/HUD/TDScreenContext.h"
#include "Source/TD/Harness/TDDrawCapture.h"
#include "Source/TD/Harness/TDGameHarness.h"
#include "Source/TD/Harness/TDMeasuringFont.h"
#include "Source/TD/Layout/LayoutScreens.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Sprites/TDFrameEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using tdtest::GameHarness;

const std::wstring kLongestName(16, L'W');

// One text as drawn: where its ink landed on the logical screen and how many lines it took.
using DrawnText = tdtest::MeasuredText;

std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

std::string describe(const DrawnText& d)
{
    std::ostringstream s;
    s << "\"" << narrow(d.text) << "\" (font " << static_cast<int>(d.font) << ", " << d.lines
      << " line(s), wrap " << d.wrapWidth << ") at x " << d.ink.x << ".." << d.ink.x + d.ink.width << ", y "
      << d.ink.y << ".." << d.ink.y + d.ink.height;
    return s.str();
}

// A text of six words or more is a sentence, which its place may break into lines; so may a text whose
// window place is at least two lines high. Names, numbers, titles and captions keep to one line.
bool mayWrap(const DrawnText& d, const std::vector<math::Rect>& tallPlaces)
{
    if (std::count(d.text.begin(), d.text.end(), L' ') >= 5 || d.text.find(L'\n') != std::wstring::npos)
        return true;
    const float cx = d.ink.x + d.ink.width * 0.5f, cy = d.ink.y + d.ink.height * 0.5f;
    return std::any_of(tallPlaces.begin(), tallPlaces.end(),
                       [&](const math::Rect& r)
                       {
                           return r.height >= 2.0f * d.lineHeight && cx >= r.x && cx <= r.x + r.width &&
                                  cy >= r.y && cy <= r.y + r.height;
                       });
}

// The rectangle of a picture of a window as the window draws it (its offset and scale about the centre).
math::Rect placed(const HUDWindow& window, const math::Rect& r)
{
    const float cx = 512.0f, cy = 384.0f;
    return math::Rect((r.x + window.mOffsetX - cx) * window.mScale + cx,
                      (r.y + window.mOffsetY - cy) * window.mScale + cy, r.width * window.mScale,
                      r.height * window.mScale);
}

// Half the carousel's card spacing: texts centred farther from the middle belong to neighbour cards.
constexpr float kCarouselHalf = 160.0f;
// Room a button's caption leaves at each end of its face.
constexpr float kButtonMargin = 10.0f;

// The logical screen is 1024 wide at its narrowest and 1366 at its widest, both centred on the layout.
constexpr float kWideLeft = -171.0f, kWideRight = 1195.0f;

// Draws the whole frame once more on the recording back end: a picture that covers the 1024-wide middle is a
// band or a backdrop, and it reaches both edges of the widest screen (no sky beside a band on a wide screen).
void expectBandsSpanTheWidestScreen(GameHarness& harness)
{
    framework::GameApplication* app = framework::GetGameApplication();
    ASSERT_NE(app, nullptr);
    tdtest::RecordedFrame frame(harness.recording());
    const uint32_t mark = frame.mark();
    ASSERT_EQ(app->GetFrameManager()->Draw(frame.graphics()), VN_OK);
    int bands = 0;
    for (const tdtest::Quad& quad : frame.quadsSince(mark))
    {
        if (quad.left > 0.5f || quad.right < 1023.5f)
            continue;
        ++bands;
        EXPECT_LE(quad.left, kWideLeft + 0.5f) << "a band from x " << quad.left << " to " << quad.right
                                               << ", y " << quad.top << " to " << quad.bottom;
        EXPECT_GE(quad.right, kWideRight - 0.5f) << "a band from x " << quad.left << " to " << quad.right
                                                 << ", y " << quad.top << " to " << quad.bottom;
    }
    EXPECT_GT(bands, 0) << "every screen lies over a level's ground or a backdrop";
}

// The pictures of a window as it draws them, where they show.
std::vector<math::Rect> shownPictures(const HUDWindow& window)
{
    std::vector<math::Rect> pictures;
    for (const TDFrameEntry* image : window.mImages)
        if (image->mVisible)
            pictures.push_back(placed(window, image->mRect));
    return pictures;
}

bool inside(const math::Rect& box, const math::Rect& place)
{
    return box.x >= place.x - 0.5f && box.y >= place.y - 0.5f &&
           box.x + box.width <= place.x + place.width + 0.5f &&
           box.y + box.height <= place.y + place.height + 0.5f;
}

class LayoutExtremes : public testing::TestWithParam<layouttest::Screen>
{
};

TEST_P(LayoutExtremes, TextsFitTheirPlacesAndBandsSpanBothScreenWidths)
{
    GameHarness harness;
    ASSERT_TRUE(harness.start());
    TDMap* map = harness.map();
    tdtest::MeasuringBoard board;
    map->mHud->setFont(boardFont(TDBoardFont::Main42_3));
    map->mProfile->createProfile(layouttest::longestName());
    layouttest::playWithExtremes(harness);
    GetParam().open(harness);
    harness.step(300);
    // A result may have paid gems: back to the largest count.
    layouttest::setExtremes(harness);
    harness.step();
    expectBandsSpanTheWidestScreen(harness);
    board.drawn.clear();
    harness.step();
    ASSERT_FALSE(board.drawn.empty());
    // A confirmation in the board's overlay slot stands over the window stack.
    HUDWindow* top = map->mHud->topWindow();
    if (GameWindow* gameWindow = Game::Get()->GetGameWindow(); gameWindow && gameWindow->mOverlayDialog)
        top = gameWindow->mOverlayDialog;
    std::vector<math::Rect> places;
    if (top != nullptr)
        for (const auto& [name, rect] : top->mTextRects)
            places.push_back(placed(*top, rect->mRect));

    for (const DrawnText& d : board.drawn)
    {
        SCOPED_TRACE(describe(d));
        // Nothing crosses the edge of the narrowest or of the widest screen. The episode carousel's
        // neighbour cards peek in from past the edges by design; the card in the middle is held to it.
        const bool peeking = std::fabs(d.ink.x + d.ink.width * 0.5f - 512.0f) > kCarouselHalf;
        for (const float width : {1024.0f, 1366.0f})
        {
            if (GetParam().carousel && peeking)
                break;
            const float left = (1024.0f - width) * 0.5f;
            EXPECT_GE(d.ink.x, left) << "at width " << width;
            EXPECT_LE(d.ink.x + d.ink.width, left + width) << "at width " << width;
            EXPECT_GE(d.ink.y, 0.0f);
            EXPECT_LE(d.ink.y + d.ink.height, 768.0f);
        }
        if (!mayWrap(d, places))
            EXPECT_EQ(d.lines, 1) << "broken into lines";
    }

    // A widget dialog's control caption (a push button's, a switch's) keeps to one line and leaves room at
    // both ends of its face. A control's face is its state pictures' box, the control centred on it; a
    // caption is the control's when its middle lies on that face.
    framework::GameApplication* app = framework::GetGameApplication();
    ASSERT_NE(app, nullptr);
    for (const widget::FrameEntry& entry : app->GetFrameManager()->GetFrames())
    {
        auto* dialog = dynamic_cast<TamselDialog*>(entry.frame);
        if (dialog == nullptr)
            continue;
        // Only the dialog's own texts, where its text layers stand: the screens beneath draw theirs too. A
        // text layer's block is about its origin as aligned, its middle at most half its size away.
        std::vector<const layer::TextLayer*> own;
        std::function<void(const layer::Layer*)> collect = [&](const layer::Layer* at)
        {
            if (const auto* text = dynamic_cast<const layer::TextLayer*>(at))
                own.push_back(text);
            for (const layer::Layer* below : at->GetChildren())
                collect(below);
        };
        collect(dialog->GetLayer());
        auto dialogs = [&](const DrawnText& d)
        {
            return std::any_of(own.begin(), own.end(),
                               [&](const layer::TextLayer* text)
                               {
                                   if (text->GetText() != d.text)
                                       return false;
                                   math::Point3 a, z;
                                   text->ToLayerSpace(math::Point3(d.ink.x, d.ink.y, 0.0f), a);
                                   text->ToLayerSpace(
                                       math::Point3(d.ink.x + d.ink.width, d.ink.y + d.ink.height, 0.0f), z);
                                   return std::fabs(a.x + z.x) * 0.5f <= std::fabs(z.x - a.x) * 0.5f + 2.0f &&
                                          std::fabs(a.y + z.y) * 0.5f <= std::fabs(z.y - a.y) * 0.5f + 2.0f;
                               });
        };
        int captions = 0;
        for (widget::Widget* child : dialog->GetChildren())
        {
            auto* control = dynamic_cast<gui::GameControl*>(child);
            if (control == nullptr || !control->HasBounds())
                continue;
            const math::RectI& b = control->GetBounds();
            const float left = static_cast<float>(b.x) - std::floor(b.x + b.width * 0.5f);
            const float right = left + static_cast<float>(b.width);
            const float up = static_cast<float>(b.y) - std::floor(b.y + b.height * 0.5f);
            const float down = up + static_cast<float>(b.height);
            for (const DrawnText& d : board.drawn)
            {
                if (!dialogs(d))
                    continue;
                const float cy = d.ink.y + d.ink.height * 0.5f;
                math::Point3 start, end;
                control->ToLayerSpace(math::Point3(d.ink.x, cy, 0.0f), start);
                control->ToLayerSpace(math::Point3(d.ink.x + d.ink.width, cy, 0.0f), end);
                const float mx = (start.x + end.x) * 0.5f;
                if (mx < left || mx > right || start.y < up || start.y > down)
                    continue;
                ++captions;
                SCOPED_TRACE(describe(d));
                EXPECT_EQ(d.lines, 1) << "broken into lines";
                EXPECT_GE(std::min(start.x, end.x), left + kButtonMargin - 0.5f)
                    << "face " << left << ".." << right;
                EXPECT_LE(std::max(start.x, end.x), right - kButtonMargin + 0.5f)
                    << "face " << left << ".." << right;
            }
        }
        EXPECT_GT(captions, 0) << "no caption found on the controls of " << dialog->GetName();
    }

    if (top == nullptr)
        return;
    auto drawnAs = [&](const std::wstring& text, const math::Rect& within)
    {
        for (const DrawnText& d : board.drawn)
        {
            const float cx = d.ink.x + d.ink.width * 0.5f, cy = d.ink.y + d.ink.height * 0.5f;
            if (d.text == text && cx >= within.x && cx <= within.x + within.width && cy >= within.y &&
                cy <= within.y + within.height)
                return &d;
        }
        return static_cast<const DrawnText*>(nullptr);
    };
    // A window's text keeps inside its rectangle across (a block of lines also down).
    for (const auto& [name, text] : top->mTexts)
    {
        const auto rect = top->mTextRects.find(name);
        if (rect == top->mTextRects.end() || text.empty())
            continue;
        const math::Rect r = placed(*top, rect->second->mRect);
        const DrawnText* d = drawnAs(text, r);
        if (d == nullptr)
            continue;
        SCOPED_TRACE(describe(*d));
        EXPECT_GE(d->ink.x, r.x - 0.5f) << narrow(name);
        EXPECT_LE(d->ink.x + d->ink.width, r.x + r.width + 0.5f) << narrow(name);
        if (d->lines > 1)
            EXPECT_LE(d->ink.height, r.height + 0.5f) << narrow(name) << ": its lines run out of the place";
        // A small modal window (drawn over everything) writes its title and message on its panel, not on the
        // shaded screen around it.
        if (top->mDrawLayer == 1)
        {
            const std::vector<math::Rect> pictures = shownPictures(*top);
            EXPECT_TRUE(std::any_of(pictures.begin(), pictures.end(),
                                    [&](const math::Rect& picture) { return inside(d->ink, picture); }))
                << narrow(name) << " lies on none of the window's pictures";
        }
    }
    // A tab's label leaves room at both ends of its face, both zoomed alike when the tab is selected.
    HUDTabBar* tabs = nullptr;
    if (auto* shop = dynamic_cast<HUDShopWindow*>(top))
        tabs = shop->mTabs;
    else if (auto* levels = dynamic_cast<HUDLevelSelect*>(top))
        tabs = levels->mTabBar;
    if (tabs != nullptr)
        for (const HUDTab* tab : tabs->mTabs)
        {
            const render::Image* face = tab->mActive->GetImage();
            if (face == nullptr || !tab->mEnabled)
                continue;
            const math::Point3& anchor = tab->mRoot->GetPosition();
            const float width = static_cast<float>(face->GetWidth()) * tab->mScale;
            const float height = static_cast<float>(face->GetHeight()) * tab->mScale;
            const DrawnText* d =
                drawnAs(tab->mLabel->GetText(), math::Rect(anchor.x - width * 0.5f, anchor.y - height, width, height));
            ASSERT_NE(d, nullptr) << narrow(tab->mLabel->GetText());
            SCOPED_TRACE(describe(*d));
            EXPECT_LE(d->ink.width, width - 2.0f * kButtonMargin * tab->mScale);
        }
    // A child button's caption, grown with the hover zoom, leaves room at both ends of its face.
    if (auto* menu = dynamic_cast<HUDMenuWindow*>(top))
        for (const HUDButtonOver* button : menu->mChildButtons)
        {
            if (!button->mVisible || button->mLabel.empty())
                continue;
            if (button->mNormal == nullptr)
                continue;
            const math::Rect face = button->mNormal->mRect;
            const DrawnText* d = drawnAs(button->mLabel, face);
            if (d == nullptr)
                continue;
            SCOPED_TRACE(describe(*d));
            EXPECT_LE(d->ink.width / button->mScale * 1.1f, face.width - 2.0f * kButtonMargin)
                << narrow(button->mName);
        }
}

// Every level of the demo played with three stars in every mode that counts, so every episode, its hardcore
// levels and every upgrade are open.
void playEverything(TDMap& map)
{
    TDLevelResult threeStars;
    threeStars.stars = 3;
    for (int episode = 0; episode < map.getEpisodeCount(); ++episode)
        for (int level = 0; level < map.getLevelCount(episode); ++level)
            for (int mode = kModeEasy; mode <= kModeHard; ++mode)
                map.mProfile->saveLevelResult(episode, level, mode, threeStars);
}

// The text a window shows in a place of its layout.
std::wstring windowText(const HUDWindow& window, const wchar_t* name)
{
    for (const auto& [place, text] : window.mTexts)
        if (place == name)
            return text;
    return std::wstring();
}

// Names and titles of every kind, each one of them and not only the longest: every episode's title on the
// level select's banner and under the carousel's middle card, every level's name on the result window and
// the banner, in every mode, and every upgrade's name and next step on its plate in every section. Each lies
// across inside its place and on the narrowest screen (so on the widest too), on one line.
TEST(LayoutTitles, EveryEpisodeLevelAndUpgradeNameFitsItsPlace)
{
    GameHarness played;
    ASSERT_TRUE(played.start());
    TDMap* map = played.map();
    map->mProfile->createProfile(L"Ada");
    playEverything(*map);
    tdtest::MeasuringBoard board;
    // Frames between the screens are not drawn: they only bring the next screen up.
    played.mDrawEvery = 1000;
    // What the board drew in the frame after the screen came up.
    auto redraw = [&]
    {
        played.mDrawEvery = 1;
        played.step();
        board.drawn.clear();
        played.step();
        played.mDrawEvery = 1000;
    };
    auto drawnText = [&](const std::wstring& text) -> const DrawnText*
    {
        for (const DrawnText& d : board.drawn)
            if (d.text == text)
                return &d;
        return nullptr;
    };
    // Across its place and the narrowest screen, on one line.
    int checked = 0;
    auto expectAcross = [&](const std::wstring& text, float left, float right, const std::string& where)
    {
        SCOPED_TRACE(where + ": \"" + narrow(text) + "\"");
        const DrawnText* d = drawnText(text);
        ASSERT_NE(d, nullptr) << "not drawn";
        ++checked;
        SCOPED_TRACE(describe(*d));
        EXPECT_EQ(d->lines, 1) << "broken into lines";
        EXPECT_GE(d->ink.x, std::max(left, 0.0f) - 0.5f) << "place " << left << ".." << right;
        EXPECT_LE(d->ink.x + d->ink.width, std::min(right, 1024.0f) + 0.5f)
            << "place " << left << ".." << right;
    };
    auto textPlace = [](const HUDWindow& window, const wchar_t* name)
    {
        const auto rect = window.mTextRects.find(name);
        return rect != window.mTextRects.end() ? placed(window, rect->second->mRect) : math::Rect();
    };
    const char* modeNames[] = {"easy", "normal", "hard", "hardcore"};

    for (int mode = kModeEasy; mode <= kModeHardcore; ++mode)
    {
        // The carousel's card in the middle, for every card: its name under it.
        map->mMode = mode;
        map->mHud->openEpisodeSelect();
        redraw();
        auto* episodes = dynamic_cast<HUDEpisodeSelectIOS*>(map->mHud->topWindow());
        ASSERT_NE(episodes, nullptr);
        const int cards = static_cast<int>(episodes->mCarousel->mCards.size());
        ASSERT_GE(cards, map->getEpisodeCount());
        for (int card = 0; card < cards; ++card)
        {
            episodes->mCarousel->mCurrent = card;
            episodes->onEpisodeChanged(card);
            redraw();
            const math::Rect place = textPlace(*episodes, L"levelName");
            expectAcross(windowText(*episodes, L"levelName"), place.x, place.x + place.width,
                         std::string("the carousel in ") + modeNames[mode] + ", card " +
                             std::to_string(card));
        }
        map->mHud->closeTopWindow();

        for (int episode = 0; episode < map->getEpisodeCount(); ++episode)
        {
            const int levels =
                mode == kModeHardcore ? map->getHardcoreLevelCount(episode) : map->getLevelCount(episode);
            if (levels <= 0)
                continue;
            const std::string at = std::string(modeNames[mode]) + ", episode " + std::to_string(episode + 1);
            // The episode's title on the level select's banner.
            map->mMode = mode;
            map->mEpisode = episode;
            map->mHud->openLevelSelect();
            redraw();
            auto* select = dynamic_cast<HUDLevelSelect*>(map->mHud->getWindows().front());
            ASSERT_NE(select, nullptr);
            const math::Rect banner = textPlace(*select, L"episode");
            ASSERT_GT(banner.width, 0.0f);
            expectAcross(select->mCaption->GetText(), banner.x, banner.x + banner.width,
                         "the level select, " + at);
            while (map->mHud->topWindow() != nullptr)
                map->mHud->closeTopWindow();

            // Each level's name on the result window and on the banner that opens the level.
            for (int level = 0; level < levels; ++level)
            {
                const std::string of = at + ", level " + std::to_string(level + 1);
                played.loadLevel(mode, episode, level);
                map->mHud->showLevelName();
                redraw();
                auto* name = dynamic_cast<HUDLevelName*>(Game::Get()->GetGameWindow()->mLevelBanner);
                ASSERT_NE(name, nullptr);
                expectAcross(name->mTitle, 0.0f, 1024.0f, "the banner, " + of);
                expectAcross(name->mLevelLine, 0.0f, 1024.0f, "the banner, " + of);
                map->mHud->showLevelResult(true);
                played.step(20); // grown to its full size
                redraw();
                HUDWindow* result = map->mHud->topWindow();
                ASSERT_NE(result, nullptr);
                const math::Rect place = textPlace(*result, L"levelName");
                expectAcross(windowText(*result, L"levelName"), place.x, place.x + place.width,
                             "the result, " + of);
                map->mHud->closeTopWindow();
            }
        }
    }

    // Every upgrade of every section: its name and the step it offers on its plate.
    map->mMode = kModeNormal;
    map->mHud->openShop(0);
    redraw();
    auto* shop = dynamic_cast<HUDShopWindow*>(map->mHud->topWindow());
    ASSERT_NE(shop, nullptr);
    std::size_t plates = 0;
    for (int section = 0; section < static_cast<int>(shop->mTabs->mTabs.size()); ++section)
    {
        shop->showSection(section);
        redraw();
        for (const HUDShopPlate* plate : shop->mPlates)
        {
            ++plates;
            const math::Point3& at = plate->mRoot->GetPosition();
            for (const layer::TextLayer* text : {plate->mName, plate->mDescription})
            {
                const float left = at.x + text->GetPosition().x;
                expectAcross(text->GetText(), left, left + text->GetLayout().mWidth,
                             "the shop, section " + std::to_string(section));
            }
        }
    }
    EXPECT_EQ(plates, map->mUpgrades->getUpgrades().size()) << "every upgrade is on a plate";
    EXPECT_GT(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(AtTheirLongest, LayoutExtremes, testing::ValuesIn(layouttest::screens()),
                         [](const testing::TestParamInfo<layouttest::Screen>& info) { return info.param.name; });

} // namespace
