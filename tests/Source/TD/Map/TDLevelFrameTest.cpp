// The level frame on the demo data through the game harness: every demo level loads, draws its art and spots
// and runs; the draw order of the art; what advances in which state and at which speed; the effect lists; the
// watches of a selected unit and a pruned emitter; the countdown texts of the next-wave markers; and the same
// 600 frames twice give the same hash.
#include "Core/Base/MathUtil.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Particles/ParticleEmitter.h"
#include "Core/Particles/ParticleSystem.h"
#include "Core/Render/Image.h"
#include "Core/Render/Image/GraphicsTestUtil.h"
#include "Core/Render/RecordingRender.h"
#include "Source/TD/Harness/TDBoxFont.h"
#include "Source/TD/Harness/TDDrawCapture.h"
#include "Source/TD/Harness/TDGameHarness.h"
#include "Source/TD/HUD/Play/TDContextMenu.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Data/SoundTags.h"
#include "Source/TD/Effects/TDAmbientEffect.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Sprites/TDEmitter.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Map/TDLevelArt.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Units/TDModifier.h"
#include "Source/TD/Routes/TDPoint.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Sprites/TDResources.h"
#include "Source/TD/Sprites/TDSpriteSheet.h"
#include "Source/TD/TDTestUtil.h"
#include "Source/TD/Units/TDUnit.h"
#include "Source/TD/Units/TDWaveCallMarkers.h"
#include "Source/TD/Units/TDWaves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace
{
namespace fs = std::filesystem;
using tdtest::GameHarness;
using tdtest::LogCapture;

class LevelFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.start());
        mMap = mHarness.map();
        mHarness.step();
    }

    // Where a texture is first bound in the last frame; -1 when it is not.
    int boundAt(const render::Image* image) const
    {
        if (!image || !image->GetTexture())
            return -1;
        const std::string line = "SetTexture " + mHarness.recording()->NameOf(image->GetTexture());
        const std::vector<std::string>& frame = mHarness.lastFrame();
        const auto found = std::find(frame.begin(), frame.end(), line);
        return found == frame.end() ? -1 : static_cast<int>(found - frame.begin());
    }
    const TDFrameEntry* artLayer(const std::wstring& name) const
    {
        for (const TDFrameEntry* frame : mMap->mLevelArt->mFrames)
            if (frame->mName == name)
                return frame;
        return nullptr;
    }

    GameHarness mHarness;
    TDMap* mMap = nullptr;
};

TEST_F(LevelFrameTest, EveryDemoLevelLoadsDrawsItsArtAndSpotsAndRuns)
{
    int levels = 0;
    for (const int mode : {kModeNormal, kModeHardcore})
        for (int episode = 0; episode < mMap->getEpisodeCount(); ++episode)
        {
            const int count =
                mode == kModeHardcore ? mMap->getHardcoreLevelCount(episode) : mMap->getLevelCount(episode);
            for (int level = 0; level < count; ++level, ++levels)
            {
                SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(episode) + " " +
                             std::to_string(level));
                LogCapture::Reset();
                mHarness.sounds().clear();
                mHarness.loadLevel(mode, episode, level);
                EXPECT_EQ(LogCapture::CountLines(L"Data file"), 0) << LogCapture::Text();
                EXPECT_EQ(LogCapture::CountLines(L"refused"), 0) << LogCapture::Text();
                EXPECT_EQ(LogCapture::CountLines(L"not in the particle file"), 0) << LogCapture::Text();
                EXPECT_EQ(LogCapture::CountLines(L"not found"), 0) << LogCapture::Text();
                ASSERT_EQ(mMap->mState, kStatePlaying);
                ASSERT_TRUE(mMap->mLevelArt && mMap->mLevelArt->mArtLoaded);
                const TDLevelArt& art = *mMap->mLevelArt;
                EXPECT_EQ(art.mSpotFrames.size(), mMap->mBuildSpots.size());
                EXPECT_FALSE(mMap->mBuildSpots.empty());
                EXPECT_FALSE(mMap->mWaves->getWaves().empty());
                EXPECT_GT(mMap->mRoutes.getPathTable().laneCount(), 0u);
                EXPECT_FALSE(mMap->mAmbientEffects.empty());
                EXPECT_NE(mMap->mRouteLayer, nullptr);
                ASSERT_FALSE(mHarness.sounds().music.empty());
                EXPECT_EQ(mHarness.sounds().music.back(), w7::LevelMusic(episode));

                mHarness.step(60);
                EXPECT_EQ(mMap->mState, kStatePlaying);
                EXPECT_TRUE(mHarness.sounds().unknownTags.empty());
                const TDFrameEntry* ground = artLayer(L"ground");
                ASSERT_NE(ground, nullptr);
                const int groundAt = boundAt(ground->mTexture);
                EXPECT_GE(groundAt, 0) << "the ground is drawn";
                for (const TDFrameEntry* spot : art.mSpotFrames)
                {
                    ASSERT_NE(spot->mTexture, nullptr);
                    EXPECT_GT(boundAt(spot->mTexture), groundAt) << "spots are drawn over the ground";
                }
            }
        }
    EXPECT_EQ(levels, 19) << "13 normal and 6 hardcore demo levels";
}

TEST_F(LevelFrameTest, ArtIsPaintedFromItsLastLayerUpAndFrontLayersOverTheSpots)
{
    // The second meadow level has two tree crowns ("^canopy..."), the fifth a lantern post ("##") in front.
    int front = 0;
    for (const int level : {1, 4})
    {
        SCOPED_TRACE(level);
        mHarness.loadLevel(kModeNormal, 0, level);
        mHarness.step();
        const TDFrameEntry* ground = artLayer(L"ground");
        ASSERT_NE(ground, nullptr);
        const int spotsAt = boundAt(mMap->mLevelArt->mSpotFrames.at(0)->mTexture);
        EXPECT_LT(boundAt(ground->mTexture), spotsAt);
        for (const TDFrameEntry* frame : mMap->mLevelArt->mFrames)
        {
            const bool isFront = frame->mName[0] == L'^' || frame->mName[0] == L'$' || frame->mName == L"##";
            if (!isFront || frame->mDepth < 0)
                continue;
            ++front;
            EXPECT_GT(boundAt(frame->mTexture), spotsAt) << base::ToNarrow(frame->mName, 1);
        }
    }
    EXPECT_EQ(front, 3);
}

TEST_F(LevelFrameTest, TheWorldMovesOnlyWhilePlayingAndAtTheGameSpeed)
{
    const TDAmbientEffect& effect = *mMap->mAmbientEffects.at(0);
    const float clock = mMap->mGameTime;
    const float timer = effect.mTimer;
    mHarness.step(6);
    EXPECT_NEAR(mMap->mGameTime - clock, 0.1f, 1e-4f);
    EXPECT_NEAR(effect.mTimer - timer, 0.1f, 1e-4f);

    // Fast: twice the world time; the shown money still runs by 4 a frame.
    mMap->mSpeed = 2.0f;
    mMap->mEconomy->addMoney(100);
    const int shown = mMap->mEconomy->mShownMoney;
    mHarness.step(6);
    EXPECT_NEAR(mMap->mGameTime - clock, 0.3f, 1e-4f);
    EXPECT_EQ(mMap->mEconomy->mShownMoney, shown + 24);

    // Paused: the world stands; the economy does not.
    mMap->mSpeed = 0.0f;
    const float pausedTimer = effect.mTimer;
    mHarness.step(6);
    EXPECT_EQ(effect.mTimer, pausedTimer);
    EXPECT_EQ(mMap->mEconomy->mShownMoney, shown + 48);

    // Another screen over the level: nothing of the world moves, a context menu goes, the world is still
    // painted behind the in-game menu but not behind the main menu.
    mMap->mSpeed = 1.0f;
    mMap->mState = kStateIngameMenu;
    mMap->mContextMenu = new TDContextMenu(*mMap);
    const int menuShown = mMap->mEconomy->mShownMoney;
    mHarness.step(6);
    EXPECT_EQ(effect.mTimer, pausedTimer);
    EXPECT_EQ(mMap->mEconomy->mShownMoney, menuShown);
    EXPECT_EQ(mMap->mContextMenu, nullptr);
    const TDFrameEntry* ground = artLayer(L"ground");
    EXPECT_GE(boundAt(ground->mTexture), 0);
    mMap->mState = kStateMainMenu;
    mHarness.step();
    EXPECT_LT(boundAt(ground->mTexture), 0);

    mMap->mState = kStatePlaying;
    mHarness.step();
    EXPECT_GT(effect.mTimer, pausedTimer);
}

// What a press finds on the map must not depend on how often the screen is drawn: a menu that has gone is
// deleted by the frame's update, drawn or not.
TEST_F(LevelFrameTest, AMenuThatIsNoLongerAliveIsDeletedByTheUpdateWhetherTheFrameIsDrawnOrNot)
{
    // Without items it has nothing to offer: it goes in its first frame.
    for (int drawEvery : {1, 1000})
    {
        SCOPED_TRACE(drawEvery);
        mHarness.mDrawEvery = drawEvery;
        mMap->mContextMenu = new TDContextMenu(*mMap);
        mHarness.step();
        EXPECT_EQ(mMap->mContextMenu, nullptr);
    }
    // A closed one goes once its closing has played, in frames that are not drawn.
    mHarness.mDrawEvery = 1000;
    auto* menu = new TDContextMenu(*mMap);
    (void)menu->addItem(0, 0);
    mMap->mContextMenu = menu;
    mHarness.step(20);
    ASSERT_EQ(mMap->mContextMenu, menu) << "a menu with an item stays open";
    menu->close();
    int frames = 0;
    while (mMap->mContextMenu && frames < 120)
    {
        mHarness.step();
        ++frames;
    }
    EXPECT_EQ(mMap->mContextMenu, nullptr) << "still there after " << frames << " undrawn frames";
}

TEST_F(LevelFrameTest, AmbientEffectsFireAndAPrunedEmitterIsNoLongerWatched)
{
    // The meadow's butterflies loop at the places the art's "fx" group marks.
    ASSERT_EQ(mMap->mAmbientEffects.size(), 4u);
    for (const TDAmbientEffect* effect : mMap->mAmbientEffects)
    {
        EXPECT_EQ(effect->mName, L"btfly");
        EXPECT_TRUE(effect->mLoop);
        EXPECT_GE(effect->mStartDelay, 3.0f);
        EXPECT_LT(effect->mStartDelay, 8.0f);
    }
    EXPECT_EQ(mMap->mAmbientEffects[0]->mX, 540.0f);
    EXPECT_EQ(mMap->mAmbientEffects[0]->mY, 310.0f);
    mHarness.step(8 * 60 + 2);
    ASSERT_EQ(mMap->mLateEmitters.size(), 4u);
    TDAmbientEffect& effect = *mMap->mAmbientEffects[0];
    TDEmitter* emitter = effect.mEmitter.get();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->mEmitter->GetPosition().x, 540.0f);

    emitter->mEmitter->SetState(0);
    mHarness.step();
    EXPECT_EQ(mMap->mLateEmitters.size(), 3u);
    EXPECT_EQ(effect.mEmitter.get(), nullptr);
    EXPECT_TRUE(effect.mEmitter.lost());
    mHarness.step(60);
    EXPECT_EQ(mMap->mLateEmitters.size(), 3u) << "a looping effect fires once";
}

TEST_F(LevelFrameTest, EffectListsRunInTheirStatesAndArePruned)
{
    // A map effect advances only in play; a burst in every state and at every speed; both go once ended.
    auto* effect = new TDEmitter("damage_h");
    ASSERT_NE(effect->mEmitter, nullptr);
    effect->mEmitter->SetLoopMode(0);
    effect->mEmitter->SetState(1);
    mMap->mEmitters.push_back(effect);
    render::ParticleEmitter* burst = render::ParticleSystem::Instance()->GetEmitter("build");
    ASSERT_NE(burst, nullptr);
    burst->SetState(1);
    mMap->mBuildEmitters.push_back(burst);

    mMap->mState = kStateMainMenu;
    mHarness.step(600);
    EXPECT_EQ(mMap->mEmitters.size(), 1u) << "stands while no level is played";
    EXPECT_TRUE(mMap->mBuildEmitters.empty()) << "ran out and went";
    mMap->mState = kStatePlaying;
    mHarness.step(600);
    EXPECT_TRUE(mMap->mEmitters.empty());
}

// Marks itself inactive after half a second; the first of them adds another during the walk.
class ShortModifier : public TDModifier
{
public:
    explicit ShortModifier(std::vector<TDModifier*>* list)
        : TDModifier("speed", 1.0f, 0.5f, nullptr), mList(list)
    {
    }
    void update(TDUnit* unit, float dt) override
    {
        ++mUpdates;
        if (mList)
        {
            mList->push_back(new ShortModifier(nullptr));
            mList = nullptr;
        }
        TDModifier::update(unit, dt);
    }
    std::vector<TDModifier*>* mList;
    int mUpdates = 0;
};

TEST_F(LevelFrameTest, MapModifiersRunEachFrameAndGoWhenInactive)
{
    auto* first = new ShortModifier(&mMap->mModifiers);
    mMap->mModifiers.push_back(first);
    mHarness.step();
    ASSERT_EQ(mMap->mModifiers.size(), 2u);
    EXPECT_EQ(static_cast<ShortModifier*>(mMap->mModifiers[1])->mUpdates, 1)
        << "added during the walk, run in it";
    mHarness.step(40);
    EXPECT_TRUE(mMap->mModifiers.empty());
}

// A unit that a press at its place picks.
class PickedUnit : public TDUnit
{
public:
    PickedUnit(float x, float y) : TDUnit(nullptr, &proto(), x, y) {}
    // A prototype with health, so the unit lives; it stands still.
    static TDUnitProto& proto()
    {
        static TDUnitProto standing;
        standing.health = 100.0f;
        return standing;
    }
    bool hitTest(int x, int y) const override
    {
        return std::abs(static_cast<float>(x) - mX) < 10.0f && std::abs(static_cast<float>(y) - mY) < 10.0f;
    }
};

TEST_F(LevelFrameTest, ASelectedUnitIsForgottenWhenItDiesLeavesOrIsDeleted)
{
    auto* unit = new PickedUnit(300.0f, 300.0f);
    mMap->mWaves->addUnit(unit);
    mHarness.click(300.0f, 300.0f);
    EXPECT_EQ(mMap->getSelectedUnit(), unit) << "a press on a unit selects it";
    mHarness.step();
    const TDFrameEntry* marker =
        TDResources::Instance()->findSheet(L"td/enemy_spot")->getGroup(std::string()).at(0);
    EXPECT_GE(boundAt(marker->mTexture), 0) << "the selection marker is drawn";
    unit->mState = kUnitDying;
    mHarness.step();
    EXPECT_EQ(mMap->getSelectedUnit(), nullptr);
    // A dying unit without a death animation has finished at once and left the list.
    EXPECT_TRUE(mMap->mWaves->getUnits().empty());

    unit = new PickedUnit(300.0f, 300.0f);
    mMap->mWaves->addUnit(unit);
    mMap->setSelectedUnit(unit);
    mMap->onUnitRemoved(unit);
    EXPECT_EQ(mMap->getSelectedUnit(), nullptr);

    mMap->setSelectedUnit(unit);
    mMap->mWaves->clearUnits();
    EXPECT_EQ(mMap->getSelectedUnit(), nullptr) << "a deleted unit is not pointed at";
    mHarness.step(2);
}

// Once won on its first frame, with three stars stored and gems paid: now refused before any frame runs.
TEST_F(LevelFrameTest, ALevelWithoutWavesIsNeverWon)
{
    const fs::path file = tdtest::demoDataRoot() / "td/levels_normal/level_09_01.xml";
    std::ofstream(file) << "<map><li>/td/data/maps/e1_l1/back.psd</li><budget>10</budget><waves/></map>";
    mHarness.sounds().clear();
    mHarness.loadLevel(kModeNormal, 8, 0);
    EXPECT_TRUE(mMap->mWaves->getWaves().empty());
    mHarness.step(60);
    EXPECT_EQ(mMap->mState, kStateModal);
    EXPECT_EQ(mMap->mRestoreState, kStateLevelSelect);
    EXPECT_TRUE(std::find(mHarness.sounds().tags.begin(), mHarness.sounds().tags.end(), L"winSound") ==
                mHarness.sounds().tags.end());
    EXPECT_EQ(mMap->mProfile->getLevelResult(8, 0, kModeNormal).stars, 0);
    fs::remove(file);
}

TEST_F(LevelFrameTest, TheRouteLayerIsPaintedAtLevelStartAndShownOnlyWhileASpellIsAimed)
{
    ASSERT_NE(mMap->mRouteLayer, nullptr);
    EXPECT_EQ(mMap->mRouteLayer->GetWidth(), 1366);
    EXPECT_EQ(mMap->mRouteLayer->GetHeight(), 768);
    EXPECT_LT(boundAt(mMap->mRouteLayer), 0);
    // The spell buttons come with the screens; any pointer stands for the aimed one here.
    int standIn = 0;
    mMap->mArmedSpell = reinterpret_cast<HUDSpellButton*>(&standIn);
    mHarness.step();
    const int at = boundAt(mMap->mRouteLayer);
    EXPECT_GE(at, 0);
    EXPECT_GT(at, boundAt(artLayer(L"ground")->mTexture)) << "over the opaque ground art, or it never shows";
    mMap->mArmedSpell = nullptr;
    mHarness.step();
    EXPECT_LT(boundAt(mMap->mRouteLayer), 0);
}

// Beside each next-wave marker the time left to the wave: "game_incoming" in its last second, else
// "game_nextwave" and the whole seconds left, in white in the board's main_42_3. Marker i's text stands 25
// units higher than marker i - 1's would; it is left-aligned 32 units right of a marker whose left edge lies
// in the left half of the screen, right-aligned 32 units left of any other, vertically centred, and placed
// through the camera without being scaled by it.
TEST_F(LevelFrameTest, WaveCallTextsCountDownStackUpwardsAndStandBesideTheirMarkers)
{
    TDWaveCallMarkers& markers = *mMap->mWaveCallMarkers;
    render::Image* const picture = markers.mImage;
    render::test::TestImage image(60, 40);
    markers.mImage = &image;
    markers.clear();
    const TDPoint left(1, 100.0f, 300.0f);
    const TDPoint right(2, 900.0f, 300.0f);
    const TDPoint middle(3, 512.0f, 200.0f); // its left edge on the middle: counted with the right half
    for (const TDPoint* point : {&left, &right, &middle})
        markers.add(point);
    ASSERT_EQ(markers.getMarkers().size(), 3u);
    struct Place
    {
        bool leftAligned;
        float x, y; // the text's anchor before the camera
    };
    const Place places[] = {
        {true, 100.0f + 30.0f + 32.0f, 300.0f + 20.0f},
        {false, 900.0f - 30.0f - 32.0f, 300.0f + 20.0f - 25.0f},
        {false, 512.0f - 30.0f - 32.0f, 200.0f + 20.0f - 50.0f},
    };
    const std::wstring incoming = LocalStrings::Instance()->get(L"game_incoming");
    const std::wstring next = LocalStrings::Instance()->get(L"game_nextwave");
    struct Case
    {
        float left; // seconds to the wave
        std::wstring text;
        float scale, offsetX, offsetY;
    };
    const Case cases[] = {
        {12.7f, next + L"12", 1.0f, 0.0f, 0.0f},   {1.0f, next + L"1", 1.0f, 0.0f, 0.0f},
        {0.9f, incoming, 1.0f, 0.0f, 0.0f},        {0.0f, incoming, 1.0f, 0.0f, 0.0f},
        {5.5f, next + L"5", 2.0f, -100.0f, 30.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.left << " s left, camera scale " << c.scale);
        markers.mDueTime = 30.0f;
        mMap->mWaves->mClock = markers.mDueTime - c.left;
        mMap->mViewScale = c.scale;
        mMap->mViewOffsetX = c.offsetX;
        mMap->mViewOffsetY = c.offsetY;
        tdtest::BoxFontBoard board;
        {
            tdtest::RecordedFrame frame(mHarness.recording());
            mMap->draw(frame.graphics());
        }
        std::vector<tdtest::BoxFont::Draw> texts;
        for (const tdtest::BoxFont::Draw& draw : board.font.draws)
            if (draw.text.rfind(next, 0) == 0 || draw.text == incoming)
                texts.push_back(draw);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_NE(std::find(board.asked.begin(), board.asked.end(), TDBoardFont::Main42_3),
                  board.asked.end());
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "marker " << i);
            const tdtest::BoxFont::Draw& text = texts[i];
            EXPECT_EQ(text.text, c.text);
            EXPECT_FLOAT_EQ(text.color.r, 1.0f);
            EXPECT_FLOAT_EQ(text.color.g, 1.0f);
            EXPECT_FLOAT_EQ(text.color.b, 1.0f);
            EXPECT_FLOAT_EQ(text.color.a, 1.0f);
            const float x = places[i].x * c.scale + c.offsetX;
            const float y = places[i].y * c.scale + c.offsetY;
            EXPECT_NEAR(places[i].leftAligned ? text.topLeft.x : text.bottomRight.x, x, 0.01f);
            EXPECT_NEAR(text.centre().y, y, 0.01f);
            EXPECT_NEAR(text.width(), 10.0f * static_cast<float>(c.text.size()), 0.01f) << "not scaled";
        }
    }
    mMap->mViewScale = 1.0f;
    mMap->mViewOffsetX = 0.0f;
    mMap->mViewOffsetY = 0.0f;
    markers.clear();
    markers.mImage = picture;
}

// FNV-1a over what the frame leaves: the clocks, the effects, the purse, the random counter and every
// operation the frame played.
struct Hash
{
    std::uint64_t value = 1469598103934665603ull;
    void bytes(const void* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
        {
            value ^= static_cast<const unsigned char*>(data)[i];
            value *= 1099511628211ull;
        }
    }
    template <class T>
    void add(const T& v)
    {
        bytes(&v, sizeof v);
    }
    void add(const std::string& text) { bytes(text.data(), text.size()); }
};

std::uint64_t runLevel(unsigned counter, int* fired)
{
    GameHarness harness;
    EXPECT_TRUE(harness.start());
    TDMap* map = harness.map();
    if (!map)
        return 0;
    math::SetRandomCounter(counter);
    harness.loadLevel(map->mMode, 0, 0);
    Hash hash;
    *fired = 0;
    for (int frame = 0; frame < 600; ++frame)
    {
        harness.step();
        hash.add(map->mGameTime);
        hash.add(math::GetRandomCounter());
        hash.add(map->mEconomy->mMoney);
        hash.add(map->mEconomy->mShownMoney);
        for (const TDAmbientEffect* effect : map->mAmbientEffects)
        {
            hash.add(effect->mTimer);
            hash.add(effect->mNextInterval);
            hash.add(effect->mFired);
        }
        for (const TDEmitter* effect : map->mLateEmitters)
        {
            hash.add(effect->mEmitter->GetPosition().x);
            hash.add(effect->mEmitter->GetPosition().y);
            hash.add(effect->mEmitter->GetState());
        }
        for (const std::string& line : harness.lastFrame())
            hash.add(line);
        *fired = std::max(*fired, static_cast<int>(map->mLateEmitters.size()));
    }
    return hash.value;
}

TEST(LevelFrameDeterminism, TheSame600FramesTwiceGiveTheSameHash)
{
    int fired = 0;
    const std::uint64_t first = runLevel(0, &fired);
    EXPECT_EQ(fired, 4) << "every ambient effect fired within the run";
    const std::uint64_t second = runLevel(0, &fired);
    EXPECT_EQ(first, second);
    // The hash sees the random draws: another start of the counter gives other effect delays.
    EXPECT_NE(runLevel(4242, &fired), first);
}

} // namespace
