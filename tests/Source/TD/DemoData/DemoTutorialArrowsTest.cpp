// The arrows of the first level's tutorial, walked step by step on the demo data: each hint that names
// something to press has an arrow, and the arrow's head touches that thing where the level really has it (the
// build spot the hint highlights, the tower built there, the play button, the first spell, the next-wave
// marker), even while a second tower stands.
#include "Core/Layer/Layer.h"
#include "Core/Render/Image.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/Harness/TDGameHarness.h"
#include "Source/TD/Harness/TDPicture.h"
#include "Source/TD/Map/TDLevelArt.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Routes/TDPoint.h"
#include "Source/TD/Sprites/TDButtonFrame.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Towers/TDBuildSpot.h"
#include "Source/TD/Towers/TDTower.h"
#include "Source/TD/Tutorial/TDTutorial.h"
#include "Source/TD/Units/TDWaveCallMarkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using tdtest::GameHarness;

TDTutorial& tutorial()
{
    return *TDTutorial::Instance();
}

// A rectangle of the logical screen.
struct Area
{
    float left, top, right, bottom;
};

Area areaOf(const math::Rect& r)
{
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

float distanceTo(const Area& a, math::Point2 p)
{
    const float dx = std::max({a.left - p.x, 0.0f, p.x - a.right});
    const float dy = std::max({a.top - p.y, 0.0f, p.y - a.bottom});
    return std::hypot(dx, dy);
}

// The arrow picture of a hint folder as the data lays it out, and the point its head reaches: of the two
// ends of its opaque part (the pixels farthest apart), the one with more ink around it (the head is wider
// than the shaft).
std::optional<math::Point2> arrowTip(const std::string& folder, math::Point2& placedAt)
{
    const tdtest::fs::path dir = tdtest::demoDataRoot() / "td" / "data" / "tutorial";
    std::ifstream in(dir / "layers.xml");
    std::stringstream xml;
    xml << in.rdbuf();
    const std::regex layer("<Layer name=\"" + folder + "/arrow\" x=\"(-?[0-9]+)\" y=\"(-?[0-9]+)\"");
    std::smatch found;
    const std::string text = xml.str();
    if (!std::regex_search(text, found, layer))
        return std::nullopt;
    placedAt = math::Point2(std::stof(found[1]), std::stof(found[2]));
    tdtest::Picture picture;
    if (!picture.load((dir / folder / "arrow.png").string()))
        return std::nullopt;
    std::vector<math::Point2> ink;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if ((picture.pixels[static_cast<std::size_t>(y) * picture.width + x] >> 24) >= 128)
                ink.emplace_back(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    if (ink.empty())
        return std::nullopt;
    auto farthestFrom = [&ink](math::Point2 p)
    {
        return *std::max_element(ink.begin(), ink.end(), [p](math::Point2 a, math::Point2 b)
                                 { return std::hypot(a.x - p.x, a.y - p.y) < std::hypot(b.x - p.x, b.y - p.y); });
    };
    const math::Point2 one = farthestFrom(ink.front());
    const math::Point2 other = farthestFrom(one);
    auto inkAround = [&ink](math::Point2 p)
    {
        return std::count_if(ink.begin(), ink.end(),
                             [p](math::Point2 q) { return std::hypot(q.x - p.x, q.y - p.y) < 24.0f; });
    };
    const math::Point2 tip = inkAround(one) > inkAround(other) ? one : other;
    return math::Point2(tip.x + placedAt.x, tip.y + placedAt.y);
}

// Where a tower is drawn: its frame as the map queues it.
Area towerArea(TDMap& map, TDTower& tower)
{
    auto& list = map.mFrameLists[1];
    const std::size_t before = list.size();
    tower.collectDrawEntry();
    EXPECT_EQ(list.size(), before + 1) << "the tower has a picture";
    if (list.size() == before)
        return {tower.mBaseX - 30.0f, tower.mBaseY - 100.0f, tower.mBaseX + 30.0f, tower.mBaseY};
    TDFrameEntry* entry = list.back();
    const math::Matrix3& m = entry->mTransform.GetMatrix();
    const float cx = m.m[2], cy = m.m[5]; // drawn centred on its transform's origin
    const float w = static_cast<float>(entry->mTexture->GetWidth());
    const float h = static_cast<float>(entry->mTexture->GetHeight());
    delete entry;
    list.pop_back();
    return {cx - w * 0.5f, cy - h * 0.5f, cx + w * 0.5f, cy + h * 0.5f};
}

// How near the head of an arrow must come to what it shows.
constexpr float kReach = 6.0f;

TEST(DemoTutorialArrows, EachArrowsHeadTouchesWhatItsHintNames)
{
    GameHarness harness;
    harness.mTutorial = true;
    ASSERT_TRUE(harness.start());
    TDMap& map = *harness.map();
    HUD& hud = *map.mHud;
    ASSERT_TRUE(tutorial().isShown()) << "the first hint is up";

    struct Step
    {
        const wchar_t* event; // what brings the hint up (none: the level start did)
        const char* folder;   // its pictures
        const char* names;    // what the hint asks the player to press
    };
    const Step steps[] = {
        {nullptr, "build", "the build spot"},
        {L"tower_built", "play", "the play button"},
        {L"wave_1_spawned_2", "spell", "the first spell"},
        {L"wave_vanish_1", "call", "the next-wave marker"},
        {L"wave_forced", "upgrade", "the tower on the spot the first hint showed"},
        {L"tower_upgraded", "done", "the play button"},
    };
    // What ends each hint before the next one comes (the first: the tower built from the ring, below).
    const wchar_t* between[] = {nullptr, L"game_play", L"spell_casted", nullptr, nullptr, nullptr};

    const int spotIndex = map.mTutorialSpot;
    ASSERT_GE(spotIndex, 0) << "the first hint highlights a spot";
    ASSERT_LT(spotIndex, static_cast<int>(map.mLevelArt->mSpotFrames.size()));
    TDFrameEntry* spot = map.mLevelArt->mSpotFrames[static_cast<std::size_t>(spotIndex)];
    const Area spotArea = areaOf(spot->mRect);
    TDTower* tower = nullptr;
    TDTower* second = nullptr;

    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        const Step& step = steps[i];
        SCOPED_TRACE(step.folder);
        if (step.event)
            tutorial().onEvent(step.event);
        harness.step();
        ASSERT_TRUE(tutorial().isShown());
        ASSERT_EQ(tutorial().getPictureLayers().size(), 2u) << "a plate and an arrow";

        Area target{};
        std::string other;
        Area otherArea{};
        switch (i)
        {
        case 0:
            target = spotArea;
            break;
        case 1:
        case 5:
        {
            const TDButtonFrame* play = hud.findButton(L"play_btn");
            ASSERT_NE(play, nullptr);
            target = areaOf(play->mRect);
            break;
        }
        case 2:
            ASSERT_FALSE(hud.getSpellSlots().empty());
            target = areaOf(hud.getSpellSlots().front()->mRect);
            break;
        case 3:
        {
            // The marker of the next wave, put up by the waves at the spawn point.
            map.mWaveCallMarkers->clear();
            map.mWaveCallMarkers->add(map.mRoutes.getFirstSpawnPoint());
            ASSERT_FALSE(map.mWaveCallMarkers->getMarkers().empty());
            target = areaOf(map.mWaveCallMarkers->getMarkers().front()->mRect);
            break;
        }
        case 4:
            ASSERT_NE(tower, nullptr);
            target = towerArea(map, *tower);
            if (second)
            {
                otherArea = towerArea(map, *second);
                other = "the second tower";
            }
            break;
        default:
            break;
        }

        math::Point2 placed;
        const std::optional<math::Point2> tip = arrowTip(step.folder, placed);
        ASSERT_TRUE(tip.has_value()) << "the hint's arrow picture";
        // The arrow shown is that picture, where the data lays it out.
        bool shown = false;
        for (const layer::Layer* picture : tutorial().getPictureLayers())
            shown = shown || (std::fabs(picture->GetPosition().x - placed.x) < 0.5f &&
                              std::fabs(picture->GetPosition().y - placed.y) < 0.5f);
        EXPECT_TRUE(shown);
        EXPECT_LE(distanceTo(target, *tip), kReach)
            << "the arrow's head at (" << tip->x << ", " << tip->y << ") misses " << step.names << " ("
            << target.left << "," << target.top << ")-(" << target.right << "," << target.bottom << ")";
        if (!other.empty())
            EXPECT_GT(distanceTo(otherArea, *tip), distanceTo(target, *tip)) << "nearer " << other;

        // What the player does before the next hint: build the dart tower on the spot shown (and, before the
        // upgrade hint, a second tower elsewhere).
        if (i == 0)
        {
            tutorial().onEvent(L"tower_select");
            tower = map.buildTower(map.mProtoTable->find(10000), spot);
            ASSERT_NE(tower, nullptr);
        }
        if (i == 3)
            for (TDFrameEntry* s : map.mLevelArt->mSpotFrames)
                if (!second && s != spot && s->mVisible && s->mLink && s->mLink->mOwned)
                {
                    map.mEconomy->mMoney += 1000;
                    second = map.buildTower(map.mProtoTable->find(10000), s);
                }
        if (between[i])
            tutorial().onEvent(between[i]);
    }
    EXPECT_NE(second, nullptr) << "a second tower stood at the upgrade hint";
}

} // namespace
