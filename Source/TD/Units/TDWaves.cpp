#include "Source/TD/Units/TDWaves.h"

#include "Core/Base/Containers.h"
#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Data/TDXmlNumbers.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Units/TDModifier.h"
#include "Source/TD/Units/TDUnit.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace
{
std::wstring written(const tinyxml2::XMLElement& element, const char* name)
{
    return base::ToWide(trimBlanks(element.Attribute(name)), base::kEncodingUtf8);
}
} // namespace

TDWaveEntry::TDWaveEntry(TDWaveProto* wave) : mWave(wave) {}

void TDWaveEntry::loadFromXML(const tinyxml2::XMLElement& element, TDXmlNumbers& numbers)
{
    mUnitId = numbers.whole(element, "id", L"wave entry unit id", kAnyWholeNumber);
    mLine = element.GetLineNum();
    const std::wstring entry = L"wave entry of unit " + std::to_wstring(mUnitId);
    mUpgrade = 1;
    // A tier below the first would pick some other tier's record; the first is what was meant.
    if (const std::optional<int> tier =
            numbers.readWhole(element, "upgrade", TDNumberName(entry + L": tier", L"wave entry tier"),
                              L"its first tier is used"))
    {
        if (*tier < 0)
            numbers.fault(mLine,
                          entry + L" has the tier \"" + written(element, "upgrade") +
                              L"\"; its first tier is used",
                          L"wave entry tier below");
        else if (*tier > kMaxTier + 1)
        {
            numbers.fault(mLine,
                          entry + L" has the tier " + std::to_wstring(*tier) + L"; its highest tier is used",
                          L"wave entry tier above");
            mUpgrade = kMaxTier + 1;
        }
        else
            mUpgrade = *tier;
    }
    mX = 0.0f;
    mY = 0.0f;
    // A spawn time so late that nobody could wait for it would hold the level open for ever; one before the
    // wave's start is none the wave can keep: the unit comes at the wave's start.
    const std::optional<float> x = numbers.readNumber(element, "x", TDNumberName(L"wave entry time x"),
                                                      L"the unit comes at the wave's start");
    if (x && std::fabs(*x) > static_cast<float>(kLatestSpawn) * 45.0f)
        numbers.fault(mLine,
                      L"wave entry time x \"" + written(element, "x") +
                          L"\" is no time within an hour; the unit comes at the wave's start",
                      L"wave entry time past an hour");
    else if (x && *x < 0.0f)
        numbers.fault(mLine,
                      L"wave entry time x \"" + written(element, "x") +
                          L"\" is before its wave's start; the unit comes at the wave's start",
                      L"wave entry time before its wave");
    else if (x)
        mX = *x;
    mY = numbers.readNumber(element, "y", TDNumberName(L"wave entry lane y"), L"the middle lane 0 is used")
             .value_or(0.0f);
}

TDWaveProto::~TDWaveProto()
{
    base::DeleteAll(mEntries);
}

void TDWaveProto::loadFromXML(const tinyxml2::XMLElement& element, TDXmlNumbers& numbers)
{
    mLine = element.GetLineNum();
    mTimeout = 0;
    // Whole seconds, read as the number written: "1e30" is no one second, and "nan" no zero.
    if (const std::optional<float> seconds =
            numbers.readNumber(element, "timeout", TDNumberName(L"wave timeout"), L"the wave starts at once"))
    {
        if (std::fabs(*seconds) >= static_cast<float>(TDWaveEntry::kLatestSpawn + 1))
            numbers.fault(mLine,
                          L"wave timeout " + written(element, "timeout") +
                              L" is not within an hour; the wave starts at once",
                          L"wave timeout past an hour");
        else if (*seconds <= -1.0f)
            // A delay before the wave's own start is none: the wave starts when its turn comes.
            numbers.fault(mLine,
                          L"wave timeout " + written(element, "timeout") +
                              L" is negative; the wave starts at once",
                          L"wave timeout negative");
        else
            mTimeout = truncToInt(*seconds);
    }
    mSpawnId = numbers.whole(element, "spawn", L"wave spawn", kAnyWholeNumber);
    // A reward below 0 would take the player's money for wiping the wave out, a huge one overflow it.
    mWipeAward = numbers.whole(element, "wipeAward", L"wave wipeAward", TDNumberRule{0, tdlimits::kMoney});
    mScale = numbers.readNumber(element, "scale", TDNumberName(L"wave scale"), L"1 is used").value_or(1.0f);
    // A negative scale would spawn the wave backwards in time, a huge one never.
    if (mScale < 0.0f || mScale > kMaxScale)
    {
        numbers.fault(mLine, L"wave scale " + written(element, "scale") + L" is out of range; 1 is used",
                      L"wave scale out of range");
        mScale = 1.0f;
    }
    if (mScale == 0.0f)
        mScale = 1.0f;
    // Absent, the wave starts a group of its own; text reads as the first wave, as it always has.
    mLinked = numbers.whole(element, "linked", L"wave linked", TDNumberRule{INT_MIN, INT_MAX, -1, 0});
    base::DeleteAll(mEntries);
    for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        auto* entry = new TDWaveEntry(this);
        entry->loadFromXML(*child, numbers);
        entry->mSpawned = 0;
        mEntries.push_back(entry);
    }
    mSpawnedCount = 0;
}

bool TDWaveProto::isCompleted() const
{
    return std::all_of(mEntries.begin(), mEntries.end(),
                       [](const TDWaveEntry* entry)
                       { return entry->mState == kEntryKilled || entry->mState == kEntryEscaped; });
}

void TDWaveProto::onEntryDone(int, float, TDWaveEntry*) {}

TDWaves::~TDWaves()
{
    clearUnits();
    clearWaves();
}

void TDWaves::clearUnits()
{
    base::DeleteAll(mUnits);
}

void TDWaves::clearWaves()
{
    mActive.clear();
    base::DeleteAll(mWaves);
}

void TDWaves::load(const tinyxml2::XMLElement* waves, TDXmlNumbers& numbers)
{
    clearWaves();
    mNextWave = 0;
    mClock = 0.0f;
    mBaseDelay = 0.0f;
    mSkipLogged = false;
    if (!waves)
        return;
    // The base delay counts in whole seconds, added to every wave: one past an hour would hold every wave
    // back for good, and one below 0 is none at all.
    const std::optional<float> delay =
        numbers.readNumber(*waves, "timeout", TDNumberName(L"waves timeout"), L"the waves come without it");
    if (delay && *delay < 0.0f)
        numbers.fault(waves->GetLineNum(),
                      L"waves timeout " + written(*waves, "timeout") +
                          L" is negative; the waves come without it",
                      L"waves timeout negative");
    else if (delay && *delay >= static_cast<float>(TDWaveEntry::kLatestSpawn + 1))
        numbers.fault(waves->GetLineNum(),
                      L"waves timeout " + written(*waves, "timeout") +
                          L" is not within an hour; the waves come without it",
                      L"waves timeout past an hour");
    else if (delay)
        mBaseDelay = *delay;
    const int baseDelay = truncToInt(std::floor(mBaseDelay));
    for (const tinyxml2::XMLElement* element = waves->FirstChildElement("wave"); element;
         element = element->NextSiblingElement())
    {
        auto* wave = new TDWaveProto;
        wave->mMap = mMap;
        wave->loadFromXML(*element, numbers);
        if (wave->mEntries.empty())
        {
            delete wave;
            continue;
        }
        base::LogMessage(*base::MainLog::Instance(), L"LOADED ENEMY WAVE=(timeout=%d, spawner=%d)\n") %
            wave->mTimeout % wave->mSpawnId;
        const long long sum = static_cast<long long>(wave->mTimeout) + baseDelay;
        wave->mTimeout = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
        mWaves.push_back(wave);
    }
    // Said before the links are checked, in the order the file was read.
    numbers.say();
    checkWaveLinks(numbers.file());
}

void TDWaves::checkWaveLinks(const std::wstring& source)
{
    // Units of waves naming no point of the level would have nowhere to come from; the entries that cannot
    // be placed are then skipped without a line each.
    if (mMap && !mWaves.empty() && !mMap->getFirstSpawnPoint())
    {
        logDataProblem(source, L"no route point is a spawn point; waves that name no point of the level "
                               L"bring no units");
        mSkipLogged = true;
    }
    for (std::size_t i = 0; i < mWaves.size(); ++i)
    {
        TDWaveProto& wave = *mWaves[i];
        const std::wstring name = L"wave " + std::to_wstring(i + 1);
        // A wave linked to no group head would never start, and its units would silently never come.
        const int linked = wave.mLinked;
        if (linked != -1 && (linked < 0 || linked >= static_cast<int>(mWaves.size()) ||
                             mWaves[static_cast<std::size_t>(linked)]->mLinked != -1))
        {
            logDataProblemAt(source, wave.mLine,
                             name + L" is linked to wave index " + std::to_wstring(linked) +
                                 L", which starts no group; it comes as a group of its own");
            wave.mLinked = -1;
        }
        if (mMap && wave.mSpawnId != -1 && !mMap->findPoint(wave.mSpawnId) && mMap->getFirstSpawnPoint())
            logDataProblemAt(source, wave.mLine,
                             name + L" names the spawn point " + std::to_wstring(wave.mSpawnId) +
                                 L", which the level lacks; its units come at the first spawn point");
    }
}

void TDWaves::reset()
{
    mActive.clear();
    mCompletedGroups = 0;
    for (TDWaveProto* wave : mWaves)
    {
        wave->mStarted = 0;
        wave->mClock = 0.0f;
        wave->mSpawnedCount = 0;
        std::vector<TDWaveEntry*> kept;
        for (TDWaveEntry* entry : wave->mEntries)
        {
            if (entry->mX == -1.0f)
            {
                delete entry;
                continue;
            }
            entry->mSpawned = 0;
            entry->mState = kEntryWaiting;
            kept.push_back(entry);
        }
        wave->mEntries = std::move(kept);
    }
}

void TDWaves::updateModifiers(float dt)
{
    for (TDUnit* unit : mUnits)
        for (std::size_t i = 0; i < unit->mModifiers.size(); ++i)
            unit->mModifiers[i]->update(unit, dt);
}

void TDWaves::updateUnits(float dt)
{
    for (std::size_t i = 0; i < mUnits.size(); ++i)
        mUnits[i]->update(dt);
}

void TDWaves::clearSpeedReductions()
{
    for (TDUnit* unit : mUnits)
        unit->mSpeedReduction = 0.0f;
}

int TDWaves::getWaveCount() const
{
    return static_cast<int>(std::count_if(mWaves.begin(), mWaves.end(),
                                          [](const TDWaveProto* wave) { return wave->mLinked == -1; }));
}

float TDWaves::countdown() const
{
    float best = 10000000.0f;
    for (const TDWaveProto* wave : mActive)
    {
        float earliest = 0.0f;
        for (const TDWaveEntry* entry : wave->mEntries)
            earliest = std::min(earliest, entry->mX);
        best = std::min(best, static_cast<float>(wave->mTimeout) + earliest / 45.0f);
    }
    return best;
}

void TDWaves::jumpClock(float time)
{
    mClock = time;
    for (TDWaveProto* wave : mActive)
        wave->mClock = time;
}

bool TDWaves::allCompleted() const
{
    return std::all_of(mActive.begin(), mActive.end(),
                       [](const TDWaveProto* wave) { return wave->isCompleted(); });
}

void TDWaves::startLinked()
{
    for (TDWaveProto* wave : mWaves)
        if (wave->mLinked == mNextWave)
        {
            wave->mStarted = 1;
            mActive.push_back(wave);
        }
}

TDUnit* TDWaves::add(TDWaveEntry* entry, TDPoint* spawn)
{
    auto* unit = new TDUnit(mMap, entry);
    unit->mSpawnPoint = spawn;
    if (entry)
        entry->mSpawned = 1;
    mUnits.push_back(unit);
    return unit;
}

TDUnit* TDWaves::unitAt(int x, int y) const
{
    for (TDUnit* unit : mUnits)
        if (unit->hitTest(x, y))
            return unit;
    return nullptr;
}

void TDWaves::unitsInRadius(float x, float y, float diameter, std::vector<TDUnit*>& out) const
{
    for (TDUnit* unit : mUnits)
    {
        const math::Point2 at = unit->getTargetPoint();
        if (pointDistance(x, y, at.x, at.y) <= diameter * 0.5f)
            out.push_back(unit);
    }
}

void TDWaves::addUnit(TDUnit* unit)
{
    if (unit)
        mUnits.push_back(unit);
}
