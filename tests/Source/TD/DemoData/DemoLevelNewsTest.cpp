// The news the demo data shows before a level (the unlock message): the first level where fliers or fire
// sprites come warns of them before it starts and names the tower that answers them, and every item's text
// fits the message's text place, measured as drawn with the demo data's own font.
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Menus/HUDUnlockMessage.h"
#include "Source/TD/Harness/TDGameHarness.h"
#include "Source/TD/Harness/TDMeasuringFont.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Units/TDWaves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

namespace
{
using tdtest::GameHarness;

std::wstring lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

// What one level's news said: each item's id and text.
using News = std::vector<std::pair<int, std::wstring>>;

TEST(DemoLevelNews, TheFirstLevelOfAThreatWarnsOfItAndEveryTextFits)
{
    GameHarness harness;
    ASSERT_TRUE(harness.start());
    TDMap& map = *harness.map();
    tdtest::MeasuringBoard board;

    // The campaign's levels in the order a player meets them, each one's news and the units of its waves.
    std::vector<std::pair<std::string, News>> news;
    std::vector<std::vector<int>> units;
    int items = 0;
    for (int episode = 0; episode < map.getEpisodeCount(); ++episode)
        for (int level = 0; level < std::max(map.getLevelCount(episode), 0); ++level)
        {
            const std::string name = std::to_string(episode + 1) + "-" + std::to_string(level + 1);
            SCOPED_TRACE(name);
            harness.loadLevel(kModeNormal, episode, level, true);
            harness.step();
            std::vector<int> ids;
            for (const TDWaveProto* wave : map.mWaves->getWaves())
                for (const TDWaveEntry* entry : wave->mEntries)
                    ids.push_back(entry->mUnitId);
            units.push_back(ids);
            News said;
            auto* message = dynamic_cast<HUDUnlockMessage*>(map.mHud->topWindow());
            for (int guard = 0; message && guard < 20; ++guard)
            {
                std::wstring text;
                for (const auto& [place, shownText] : message->mTexts)
                    if (place == L"message")
                        text = shownText;
                said.emplace_back(message->mIds.at(static_cast<std::size_t>(message->mCurrent)), text);
                ++items;
                // The text as drawn lies inside its place (the window's scale and offset applied).
                board.drawn.clear();
                harness.step();
                const TDFrameEntry* place = message->mTextRects.at(L"message");
                const float cx = 512.0f, cy = 384.0f;
                const float left = (place->mRect.x + message->mOffsetX - cx) * message->mScale + cx;
                const float top = (place->mRect.y + message->mOffsetY - cy) * message->mScale + cy;
                const float right = left + place->mRect.width * message->mScale;
                const float bottom = top + place->mRect.height * message->mScale;
                const auto shown =
                    std::find_if(board.drawn.begin(), board.drawn.end(),
                                 [&](const tdtest::MeasuredText& d) { return d.text == text; });
                ASSERT_NE(shown, board.drawn.end()) << std::string(text.begin(), text.end());
                const float shownLeft = shown->box.x, shownTop = shown->box.y;
                const float shownRight = shownLeft + shown->box.width,
                            shownBottom = shownTop + shown->box.height;
                EXPECT_TRUE(shownLeft >= left - 0.5f && shownRight <= right + 0.5f &&
                            shownTop >= top - 0.5f && shownBottom <= bottom + 0.5f)
                    << std::string(text.begin(), text.end()) << " runs out of its place: (" << shownLeft
                    << "," << shownTop << ")-(" << shownRight << "," << shownBottom << ") in (" << left << ","
                    << top << ")-(" << right << "," << bottom << ")";
                const math::Point2 ok = harness.buttonCentre(L"ok");
                ASSERT_GE(ok.x, 0.0f);
                harness.click(ok.x, ok.y);
                harness.step();
                message = dynamic_cast<HUDUnlockMessage*>(map.mHud->topWindow());
            }
            news.emplace_back(name, said);
        }
    EXPECT_GT(items, 10);

    // Each threat, by what marks its units, and the tower whose name the warning must give.
    struct Threat
    {
        const char* what;
        bool (*marks)(const TDUnitProto&);
        const wchar_t* answer;
    };
    const Threat threats[] = {
        {"fliers", [](const TDUnitProto& p) { return p.air; }, L"dart"},
        {"fire sprites", [](const TDUnitProto& p) { return p.fire_dmg_only; }, L"mortar"},
    };
    for (const Threat& threat : threats)
    {
        SCOPED_TRACE(threat.what);
        bool found = false;
        for (std::size_t i = 0; i < news.size() && !found; ++i)
            for (int id : units[i])
            {
                const TDUnitProto* proto = map.mProtoTable->find(id);
                if (!proto || !threat.marks(*proto))
                    continue;
                found = true;
                SCOPED_TRACE("first met on " + news[i].first);
                const auto warning = std::find_if(news[i].second.begin(), news[i].second.end(),
                                                  [id](const auto& item) { return item.first == id; });
                ASSERT_NE(warning, news[i].second.end()) << "no warning of unit " << id << " before the level";
                EXPECT_NE(lower(warning->second).find(threat.answer), std::wstring::npos)
                    << std::string(warning->second.begin(), warning->second.end());
                break;
            }
        EXPECT_TRUE(found) << "the campaign has " << threat.what;
    }
}

} // namespace
