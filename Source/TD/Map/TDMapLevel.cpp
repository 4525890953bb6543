// The level file and the level art: which file a level is, reading it into the map, the spots' frames and
// icons, the ambient effects of the art, and what the player is told when a level starts.
#include "Source/TD/Map/TDMap.h"

#include "Core/Base/Containers.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/TextFormat.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ReadFile.h"
#include "Core/Render/Image.h"
#include "Framework/GameApplication.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDRules.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUnlocks.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Data/TDXmlNumbers.h"
#include "Source/TD/Effects/HUDPopupTexts.h"
#include "Source/TD/Effects/TDAmbientEffect.h"
#include "Source/TD/Effects/TDParticle.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Play/TDContextMenu.h"
#include "Source/TD/Map/TDLevelArt.h"
#include "Source/TD/Sprites/TDEmitter.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Sprites/TDLayoutHelpers.h"
#include "Source/TD/Sprites/TDResources.h"
#include "Source/TD/Sprites/TDSprite.h"
#include "Source/TD/Towers/TDBuildSpot.h"
#include "Source/TD/Towers/TDTower.h"
#include "Source/TD/Tutorial/TDTutorial.h"
#include "Source/TD/Units/TDModifier.h"
#include "Source/TD/Units/TDWaveCallMarkers.h"
#include "Source/TD/Units/TDWaves.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace
{
// Horizontal distance between neighbouring boost icons under a spot, in map units; addBoostIcons
// centres the row of icons on the spot.
constexpr float kIconSpacing = 33.0f;

const tinyxml2::XMLElement* child(const tinyxml2::XMLElement& element, const char* name)
{
    return element.FirstChildElement(name);
}

// Gives the element's text with blanks trimmed; a missing element, or one without text, gives an
// empty string.
std::string textOf(const tinyxml2::XMLElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? trimBlanks(text) : std::string();
}
} // namespace

std::wstring TDMap::levelFileName(int mode, int episode, int level)
{
    // Any mode other than hardcore reads the normal folder, and episode and level are written
    // one-based with two digits: normal mode, episode 0, level 2 gives
    // td/levels_normal/level_01_03.xml.
    return base::Format(L"td/levels_%s/level_%02d_%02d.xml") %
           (mode == kModeHardcore ? L"hardcore" : L"normal") % (episode + 1) % (level + 1);
}

std::wstring TDMap::ambientEffectName(int episode)
{
    static const wchar_t* const kNames[] = {L"btfly", L"sh_snow", L"tr1", L"bird", L"lava_3", L"fire_fly_2"};
    // Episodes 0 to 5 each have their own name; any other episode, negative ones included, gets an
    // empty name rather than reading past the table.
    return episode >= 0 && episode < 6 ? kNames[episode] : L"";
}

float TDMap::ambientEffectInterval(int episode)
{
    // Uses the same six-episode range as the names; only episodes 2, 3 and 4 have a non-zero
    // interval, and anything outside the range gets 0.
    static const float kIntervals[] = {0.0f, 0.0f, 30.0f, 30.0f, 30.0f, 0.0f};
    return episode >= 0 && episode < 6 ? kIntervals[episode] : 0.0f;
}

void TDMap::loadLevel()
{
    // The name is set before startLevel so that this level is the one read; when startLevel fails,
    // the fade, the drop chance and the tutorial are left untouched.
    mLevelFile = levelFileName(mMode, mEpisode, mLevel);
    if (!startLevel())
        return;
    mHud->mFadeState = 0;
    mDropChanceOverride = static_cast<float>(mProfile->getTutorialParam(L"dropChanceOverride"));
    // The tutorial hears one-based numbers: episode 0, level 2 sends level_1_3_start.
    TDTutorial::Instance()->onEvent(base::Format(L"level_%d_%d_start") % (mEpisode + 1) % (mLevel + 1));
}

void TDMap::clearLevelContainers()
{
    mWaveCallMarkers->clear();
    mWaves->clearWaves();
    mWaves->clearUnits();
    base::DeleteAll(mModifiers);
    base::DeleteAll(mTowers);
    // The spots' frames and icons leave the art with their spots, so the art of a level kept after a failed
    // read points at no deleted spot.
    if (mLevelArt)
    {
        // Frames of depth -1 are the spot frames and icons made by buildSpotFrames and
        // addBoostIcons; they are deleted, and the art's own layers keep their order.
        std::vector<TDFrameEntry*> kept;
        for (TDFrameEntry* frame : mLevelArt->mFrames)
        {
            // Art layers have their layer index; the parse gives spot frames and icons -1.
            if (frame->mDepth < 0)
                delete frame;
            else
                kept.push_back(frame);
        }
        mLevelArt->mFrames = std::move(kept);
        // Every entry of mSpotFrames was one of the frames just deleted.
        mLevelArt->mSpotFrames.clear();
    }
    // Each entry holds a spot frame deleted above, so the list is emptied before anything can
    // reach it.
    mPrebuiltTowers.clear();
    // Spots go after their frames, whose mLink points at them.
    deleteSpotList(mBuildSpots);
    base::DeleteAll(mSprites);
    base::DeleteAll(mAmbientEffects);
    base::DeleteAll(mEmitters);
    base::DeleteAll(mLateEmitters);
    base::DeleteAll(mParticles);
    // A notice rises only while a level is played: one left from the last attempt would hang, frozen, over
    // the next one's start.
    if (mPopups)
        mPopups->clear();
}

void TDMap::refuseLevelFileSize(const std::wstring& path)
{
    // The limit is said in whole megabytes by shifting off 20 bits: a limit of 8 << 20 bytes reads
    // "8 MB".
    const std::wstring limit = std::to_wstring(kMaxLevelBytes >> 20) + L" MB";
    logDataProblem(path, L"larger than the " + limit + L" a level file may have; the level cannot be played");
    mLevelFault = L"its file is larger than " + limit;
}

std::string TDMap::readLevelDocument(const std::wstring& path)
{
    // Refused by the size its folder or pack gives, before a byte is read: a damaged file may be gigabytes.
    bool tooLarge = false;
    // Stops at kMaxLevelBytes and raises tooLarge instead of reading the whole file; the returned
    // text is then dropped.
    std::string text = base::ReadTextFileAtMost(path, static_cast<unsigned>(kMaxLevelBytes), &tooLarge);
    if (tooLarge)
    {
        refuseLevelFileSize(path);
        return std::string();
    }
    const bool exists = file::FileManager::Instance()->Exists(path);
    if (text.empty())
        logDataProblem(path, exists ? L"empty; the level is empty" : L"missing");
    // The fault is set whatever the text holds; parseLevelText clears it when the text is not
    // empty, so it only stands for an empty or missing file.
    mLevelFault = exists ? L"its file is empty" : L"its file is missing";
    return text;
}

void TDMap::parseLevel(const std::wstring& path)
{
    parseLevelText(path, readLevelDocument(path));
}

void TDMap::parseLevelText(const std::wstring& path, const std::string& text)
{
    // Menu, spell buttons, armed spell and selection are reset before any check, so every early
    // return below leaves an empty level with five new spell buttons and no pointer into the old
    // level.
    delete mContextMenu;
    mContextMenu = nullptr;
    mHud->deleteSpellButtons();
    for (int spell = 0; spell < 5; ++spell)
        mHud->addSpellButton(spell);
    base::DeleteAll(mSprites);
    mArmedSpell = nullptr;
    mSelectedUnit.reset();
    mLevelFile = path;
    mRoutes.setLevelName(mLevelFile);
    clearLevelContainers();
    mLevelRead = false;
    mWavesLine = 0;
    if (!text.empty())
        mLevelFault.clear();

    if (text.empty())
        return;
    // Text handed in directly, not through readLevelDocument, is held to the same limit here.
    if (text.size() > kMaxLevelBytes)
    {
        refuseLevelFileSize(path);
        return;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
    {
        logDataProblemAt(path, document.ErrorLineNum(),
                         L"not well-formed XML (" + base::ToWide(document.ErrorName(), base::kEncodingUtf8) +
                             L"); the level is empty");
        mLevelFault = L"its file cannot be parsed";
        return;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root || std::string(root->Name()) != "map")
    {
        logDataProblemAt(path, root ? root->GetLineNum() : 1, L"no root element map; the level is empty");
        mLevelFault = L"its file is no level document";
        return;
    }
    // checkLevelSize answers with a non-empty message when the level is refused; that message
    // becomes the fault and nothing is loaded.
    if (const std::wstring tooLarge = checkLevelSize(*root); !tooLarge.empty())
    {
        mLevelFault = tooLarge;
        return;
    }
    // Set only once the text parses, its root is map and its size passes; every return above
    // leaves it false.
    mLevelRead = true;
    const tinyxml2::XMLElement* waves = child(*root, "waves");
    // Falls back to the root's line when there is no waves element.
    mWavesLine = waves ? waves->GetLineNum() : root->GetLineNum();

    // Every number of the file through one reader, its faults said with the level's other lines at each
    // start of the level.
    TDXmlNumbers numbers(path);
    mBudget = 0;
    const tinyxml2::XMLElement* budget = child(*root, "budget");
    const std::optional<int> written =
        budget ? numbers.readWholeText(*budget, L"budget", L"the level starts without money") : std::nullopt;
    if (!budget || (!budget->GetText() && !written))
        numbers.fault(0, L"no budget; the level starts without money");
    else if (written && (*written > tdlimits::kMoney || *written == INT32_MIN))
        // Past the money limit (or read saturated): the money would overflow with the rewards.
        numbers.fault(budget->GetLineNum(),
                      L"budget \"" + base::ToWide(trimBlanks(budget->GetText()), base::kEncodingUtf8) +
                          L"\" is past the largest amount; the level starts without money");
    else if (written && *written < 0)
        numbers.fault(budget->GetLineNum(), L"negative budget; the level starts without money");
    else if (written)
        mBudget = *written;

    const tinyxml2::XMLElement* points = child(*root, "points");
    const tinyxml2::XMLElement* links = child(*root, "links");
    // Missing points or links are logged, and the routes are still given the null element.
    if (!points)
        logDataProblemAt(path, root->GetLineNum(), L"no points; units have no routes");
    if (!links)
        logDataProblemAt(path, root->GetLineNum(), L"no links; units have no routes");
    mRoutes.loadPoints(points, mMapScale, &numbers);
    mRoutes.loadLinks(links, mMapScale, &numbers);
    TDBuildSpot::loadList(mBuildSpots, child(*root, "spots"), numbers);
    mWaves->load(child(*root, "waves"), numbers);

    // The sum is taken in 64 bits and clamped to the int range, so money near INT32_MAX saturates
    // instead of wrapping; the shown amount is set to the same total so it starts there.
    const int money = levelStartMoney(mBudget, mStartBudgetBonus);
    mEconomy->mMoney = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(mEconomy->mMoney) + money, INT32_MIN, INT32_MAX));
    mEconomy->mBudget = money;
    mEconomy->mShownMoney = mEconomy->mMoney;

    // An empty li keeps the previous level's art source; the log line is written only when such a
    // source exists.
    const std::string art = textOf(child(*root, "li"));
    if (!art.empty())
        mArtSource = art;
    else if (!mArtSource.empty())
        logDataProblem(path, L"no art path (li); the previous level's art is used");
    mArtPath = normaliseArtPath(mArtSource);
    std::wstring why;
    // When it fails, levelArtDocument returns an empty document and puts its reason in why, which
    // the log line quotes.
    const std::string artDocument = levelArtDocument(mArtSource, &why);
    if (artDocument.empty())
        logDataProblem(path, L"art path \"" + base::ToWide(mArtSource, base::kEncodingUtf8) + L"\" " + why +
                                 L"; the level has no art");
    mLevelArt.reset();
    mLevelArt = std::make_unique<TDLevelArt>(artDocument, this);
    // An art document whose folder cannot be loaded leaves mArtLoaded false; the level still runs,
    // without art.
    if (!artDocument.empty() && !mLevelArt->mArtLoaded)
        logDataProblem(path, L"art folder of '" + base::ToWide(artDocument, base::kEncodingUtf8) +
                                 L"' not found; the level has no art");

    // Spot frames and icons join mFrames before the sort, so they are ordered among the art
    // layers. Play starts only after a full read, because each early return above leaves mState as
    // it was.
    buildSpotFrames();
    mLevelArt->sortFrames();
    mState = kStatePlaying;
}

void TDMap::buildSpotFrames()
{
    for (std::size_t i = 0; i < mBuildSpots.size(); ++i)
    {
        TDBuildSpot& spot = *mBuildSpots[i];
        auto* frame = new TDFrameEntry;
        // "#" plus the spot's index is the name that the input code compares with mTutorialSpot,
        // so that only the tutorial's spot opens a menu.
        frame->mName = L"#" + std::to_wstring(i);
        frame->mDepth = -1;
        render::Image* image = nullptr;
        // When the profile owns the spot for this episode and level, the owned image is used and
        // the spot is marked owned; a click on it then opens the build menu instead of the buy
        // menu.
        if (mProfile->isSpotOwned(frame->mName, mEpisode, mLevel))
        {
            image = mLevelArt->getSpotImage(TDLevelArt::kSpotOwned);
            spot.mOwned = true;
        }
        else
        {
            // Types outside 0 to 2 are logged; the type is still passed to getSpotImage unchanged.
            if (spot.mType < 0 || spot.mType > 2)
                logDataProblem(mLevelFile, L"build spot " + std::to_wstring(i) + L" has the unknown type " +
                                               std::to_wstring(spot.mType) + L"; drawn as type 0");
            image = mLevelArt->getSpotImage(spot.mType);
        }
        frame->mTexture = image;
        const float width = image ? static_cast<float>(image->GetWidth()) : 0.0f;
        const float height = image ? static_cast<float>(image->GetHeight()) : 0.0f;
        // The frame is centred on the spot with its corner truncated: a 64 by 48 image at spot
        // (100.7, 200) gives a rect at (68, 176), and the sort key is its bottom edge, 224. A spot
        // without an image gets an empty rect at its own point.
        frame->mRect = math::Rect(static_cast<float>(truncToInt(spot.mX - width * 0.5f)),
                                  static_cast<float>(truncToInt(spot.mY - height * 0.5f)), width, height);
        frame->mSortKey = frame->mRect.y + frame->mRect.height;
        frame->mLink = &spot;
        mLevelArt->mSpotFrames.push_back(frame);
        mLevelArt->mFrames.push_back(frame);
        addBoostIcons(spot, *frame);

        // A tower_id of 0 means no tower. An id missing from the proto table, or any id when there
        // is no table, is logged and the spot starts empty.
        const int towerId = truncToInt(spot.getFloat("tower_id"));
        if (towerId == 0)
            continue;
        if (!mProtoTable || !mProtoTable->find(towerId))
        {
            logDataProblem(mLevelFile, L"build spot " + std::to_wstring(i) + L" names the unknown tower " +
                                           std::to_wstring(towerId) + L"; the spot starts empty");
            continue;
        }
        // The tower is built on the spot at no cost when the level starts; the towers do that.
        mPrebuiltTowers.emplace_back(frame, towerId);
    }
}

void TDMap::addBoostIcons(TDBuildSpot& spot, TDFrameEntry& frame)
{
    // Icons get depth -1 so that clearLevelContainers deletes them with the spot frames; only a
    // texture loaded here is owned by its icon.
    auto addIcon = [&](render::Image* image, bool ownsImage)
    {
        auto* icon = new TDFrameEntry;
        icon->mName = L"##";
        icon->mTexture = image;
        icon->mOwnsTexture = ownsImage && image != nullptr;
        icon->mDepth = -1;
        if (image)
            icon->mRect = math::Rect(0.0f, 0.0f, static_cast<float>(image->GetWidth()),
                                     static_cast<float>(image->GetHeight()));
        mLevelArt->mFrames.push_back(icon);
        spot.mIcons.push_back(icon);
    };
    const TDResources& resources = *TDResources::Instance();
    // Each multiplier other than exactly 1 adds one icon, in the order radius, damage, income.
    if (spot.getFloat("radius_mult") != 1.0f)
        addIcon(resources.findUiImage(L"ui/radius_boost"), false);
    if (spot.getFloat("damage_mult") != 1.0f)
        addIcon(resources.findUiImage(L"ui/power_boost"), false);
    if (spot.getFloat("income_mult") != 1.0f)
    {
        // The income icon is loaded from file, or gets no texture when there is no application,
        // and the icon owns whatever was loaded.
        framework::GameApplication* application = framework::GetGameApplication();
        addIcon(application ? application->LoadTexture(L"td/data/context/small_icons/income", nullptr)
                            : nullptr,
                true);
    }
    const float count = static_cast<float>(spot.mIcons.size());
    // The row is centred on the spot: with three icons c is 2, so for a spot centre at x 100 the
    // icons sit at 67, 100 and 133. Each sits 25 below the centre, with a sort key 30 below that.
    const float c = std::max(count - 1.0f, 0.0f);
    for (std::size_t k = 0; k < spot.mIcons.size(); ++k)
    {
        TDFrameEntry* icon = spot.mIcons[k];
        icon->mRect.x =
            static_cast<float>(truncToInt(frame.mRect.x + frame.mRect.width * 0.5f - c * kIconSpacing * 0.5f +
                                          static_cast<float>(k) * kIconSpacing));
        icon->mRect.y = frame.mRect.y + frame.mRect.height * 0.5f + 25.0f;
        icon->mSortKey = icon->mRect.y + 30.0f;
    }
}

void TDMap::loadAmbientEffects(file::ImageContainer& container)
{
    // Each fx image of the container's layout gives one effect, placed at its rect's first two
    // values, with this episode's name and interval.
    forEachLayoutImage(container, L"fx", false,
                       [this](const std::wstring&, const base::ImageInfo& info)
                       {
                           mAmbientEffects.push_back(new TDAmbientEffect(ambientEffectName(mEpisode),
                                                                         info.mRect[0], info.mRect[1],
                                                                         ambientEffectInterval(mEpisode)));
                       });
}

void TDMap::showLevelStartMessage()
{
    // A level whose line unlocks no tower is lost by the data, not by the player: said once per start (a
    // sheet without towers has said so itself).
    const auto towers = [this](bool unlocked)
    {
        // Tests the protos of type 1; when unlocked is set, it tests only those that mUnlocks
        // reports as unlocked.
        const std::vector<TDUnitProto*>& protos = mProtoTable->getProtos();
        return std::any_of(protos.begin(), protos.end(),
                           [&](const TDUnitProto* p)
                           { return p->type == 1 && (!unlocked || mUnlocks->isUnlocked(p->id)); });
    };
    // Logged only outside hardcore, when the level has an unlock line and the sheet has towers but
    // none of them is unlocked; episode and level are zero-based in this message.
    if (mMode != kModeHardcore && mProtoTable && mUnlocks && mUnlocks->hasLine(mEpisode, mLevel) &&
        towers(false) && !towers(true))
        logDataProblem(L"td/unlocks.csv",
                       base::Format(L"episode %d level %d unlocks no tower; nothing can be built") %
                           mEpisode % mLevel);
    std::vector<int> ids;
    mUnlocks->getNewIds(ids);
    // What a level unlocks is news at its first start only: a restart, or a later start of a level played
    // before, goes straight to its banner.
    const bool told = mProfile->wasLevelStarted(mEpisode, mLevel, mMode);
    mProfile->setLevelStarted(mEpisode, mLevel, mMode);
    // A leading -1 from getNewIds skips both the unlock message and the level name.
    if (!ids.empty() && ids.front() == -1)
    {
        onLevelNoticeDone();
        return;
    }
    // When showUnlockMessage puts up a message, this returns without onLevelNoticeDone; otherwise
    // the level name is shown and the notice counts as done at once.
    if (!told && !ids.empty() && mHud->showUnlockMessage(ids))
        return;
    mHud->showLevelName();
    onLevelNoticeDone();
}

// showLevelStartMessage calls this directly whenever no unlock message stays up.
void TDMap::onLevelNoticeDone()
{
    // Once the spell step is done, the message's close stands for a bought spot (later hints wait for that).
    TDTutorial::Instance()->onEvent(mProfile->getTutorialStepState(5) == kTutorialCompleted
                                        ? L"buildspot_bought"
                                        : L"unlock_window_close");
}
