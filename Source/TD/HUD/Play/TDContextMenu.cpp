/*
 * Builds and runs the ring menu the map opens on a spot or a tower. An open call fills mItems with
 * owned items, each with its key, action, price and usually an upgraded prototype copy; then
 * update and draw run every frame. Both re-run arrangeItems, so the angles follow the current
 * centre and edge arc. mState and mTimer drive the open and close animation, whose factor scales
 * the ring radius and the icon alpha. itemAt records the hovered item, which drawRange reads to
 * preview a range, and update sets mAlive to 0 once the menu is empty or has finished closing.
 */
#include "Source/TD/HUD/Play/TDContextMenu.h"

#include "Core/Base/Containers.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Transform2D.h"
#include "Source/TD/Data/SoundTags.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDRules.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUnlocks.h"
#include "Source/TD/Data/TDUpgradeList.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/HUD/Play/AttributedString.h"
#include "Source/TD/HUD/Play/TDContextIcons.h"
#include "Source/TD/HUD/Play/TDContextMenuItem.h"
#include "Source/TD/HUD/TDScreenContext.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Towers/TDBuildSpot.h"
#include "Source/TD/Towers/TDTower.h"
#include "Source/TD/Tutorial/TDTutorial.h"

#include <algorithm>
#include <cmath>

namespace
{
// The ring's own angle factor, kept as the menu has always placed its items.
constexpr float kDegrees = 3.14f / 180.0f;
// A disc scale of 1 stands for a range of 336: a range r is drawn at scale r / 336 around a circle
// of radius r / 2. For example, r 200 gives a scale of about 0.6 and a radius of 100.
constexpr float kRangeDisc = 336.0f;

// Colours of the range circle and of a previewed price the player cannot pay; a buy-spot price
// that cannot be paid is drawn pure red instead.
const render::Color kRangeColour(0.71f, 0.63f, 0.31f, 1.0f);
const render::Color kShortColour(0.94f, 0.44f, 0.44f, 1.0f);
// A price line is drawn smaller than the board's font: at full size the prices of two neighbours of a
// five-item ring (94 apart) would run into each other.
constexpr float kPriceScale = 0.85f;

// What the menu reads of a tower.
const TDUnitProto* currentProto(const TDTower& tower)
{
    return tower.getProto(-1);
}
float towerBoostRange(const TDTower& tower)
{
    // Zero without a boost, so the pulse then spans half the prototype's own range.
    return tower.mBoost ? tower.mBoost->r : 0.0f;
}

float spotRadiusMult(const TDFrameEntry* spot)
{
    if (!spot || !spot->mLink)
        return 1.0f;
    // A spot that names no factor keeps the tower's own range, as the tower itself does.
    const float m = spot->mLink->getFloat("radius_mult");
    // For example, a factor of 1.5 widens every range drawn on this spot by half; a missing spot
    // or record leaves the factor at 1.
    return m == 0.0f ? 1.0f : m;
}

void drawCentred(render::Graphics* graphics, render::Image* image, float x, float y, float scale)
{
    // A missing icon is skipped silently, so a menu without icons still places and prices its
    // items.
    if (!image)
        return;
    auto draw = graphics->DrawImage(image).Scale(scale);
    draw.Translate(x, y);
    draw->mAlignH = 2;
    draw->mAlignV = 2;
}

std::string utf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out.push_back(static_cast<char>(c)); // prices are digits and ASCII marks
    return out;
}
} // namespace

TDContextMenu::TDContextMenu(TDMap& map) : mMap(map)
{
    (void)w7::SoundTags::Instance()->Play(L"context_in");
    TDTutorial::Instance()->onEvent(L"tower_select");
}

TDContextMenu::~TDContextMenu()
{
    base::DeleteAll(mItems);
}

TDUnitProto* TDContextMenu::upgradedCopy(const TDUnitProto& proto) const
{
    auto* copy = new TDUnitProto;
    copy->copyFrom(proto);
    copy->addonList = proto.addonList;
    // Without an upgrade list the result is a plain copy, addon list included; the caller must
    // delete it.
    if (mMap.mUpgrades)
        mMap.mUpgrades->applyToProto(*copy);
    return copy;
}

TDContextMenuItem* TDContextMenu::addItem(int index, int key)
{
    auto* item = new TDContextMenuItem(index, key);
    mItems.push_back(item);
    return item;
}

void TDContextMenu::openBuildMenu(TDFrameEntry* spot)
{
    mKind = kMenuBuild;
    mSpot = spot;
    // Away from the edges, items divide this half ring by their count: three items stand at 90,
    // 150 and 210, and the far end 270 is never reached.
    mStartAngle = 90.0f;
    mEndAngle = 270.0f;
    mRadius = kRadius;
    if (!mMap.mProtoTable)
        return;
    int index = 1;
    for (const TDUnitProto* proto : mMap.mProtoTable->getProtos())
    {
        // Only unlocked type-1 prototypes are offered; with no unlock data nothing is, and update
        // then ends the empty menu.
        if (proto->type != 1 || !mMap.mUnlocks || !mMap.mUnlocks->isUnlocked(proto->id))
            continue;
        TDContextMenuItem* item = addItem(index++, proto->id);
        item->mAction = TDMenuAction::Build;
        item->mPreview = upgradedCopy(*proto);
        // The price is the upgraded copy's cost, so it includes the bought upgrades.
        item->mValue = item->mPreview->cost;
    }
}

void TDContextMenu::openBuySpotMenu(TDFrameEntry* spot)
{
    mKind = kMenuBuySpot;
    mSpot = spot;
    // The arc starts where the item stands, so that the draw keeps it right of the spot.
    mStartAngle = 90.0f;
    mEndAngle = 270.0f;
    // Key 1 with no preview marks the buy-spot item. A single item lands on the arc start when
    // arrangeItems runs, so away from the edges it stays at 90.
    TDContextMenuItem* item = addItem(1, 1);
    item->mAction = TDMenuAction::BuySpot;
    item->mAngle = 90.0f;
    const TDBuildSpot* record = spot ? spot->mLink : nullptr;
    // A spot without a record still gets the item, with no price text, and isShortOf then never
    // reports it short.
    if (!record)
        return;
    std::wstring text;
    // Gold 50 and gems 2 give "$50; #2"; gold 0 gives "#2" alone.
    if (record->mCostGold != 0)
        text = L"$" + std::to_wstring(record->mCostGold);
    if (record->mCostReal != 0)
    {
        if (!text.empty())
            text += L"; ";
        text += L"#" + std::to_wstring(record->mCostReal);
    }
    item->mText = utf8(text);
}

void TDContextMenu::openTowerMenu(TDTower* tower)
{
    mKind = kMenuTower;
    mStartAngle = 0.0f;
    mEndAngle = 360.0f;
    mTower = tower;
    // A null tower leaves the menu empty, and update ends it at once.
    if (!tower)
        return;
    mSpot = tower->mSpotFrame;
    // Sell comes first, with index and key 0, for every tower.
    addItem(0, 0)->mAction = TDMenuAction::Sell;
    const TDUnitProto* base =
        mMap.mProtoTable && tower->mProto ? mMap.mProtoTable->find(tower->mProto->id) : nullptr;
    // A tower whose prototype left the table can still be sold, and nothing more.
    if (!base)
        return;
    // The tower answers what it offers and at what price; the map's command asks it the same.
    if (tower->tierUpdatesLeft() > 0)
    {
        mKind = kMenuTowerTier;
        TDContextMenuItem* item = addItem(1, 1);
        item->mAction = TDMenuAction::TierUpdate;
        // The tier preview is a plain copy of the table prototype, without the bought upgrades,
        // and its value is the tower's tier price rather than a cost field.
        item->mPreview = new TDUnitProto;
        item->mPreview->copyFrom(*base);
        item->mPreview->addonList = base->addonList;
        item->mValue = tower->tierUpdatePrice();
        return;
    }
    // Skipped are branches requiring less than the current one, the current one itself and locked
    // ones; at branch 2, for example, a child requiring 1 is left out.
    const int branch = tower->mBranch;
    int index = 1;
    for (const TDUnitProto* child : base->branches)
    {
        // The branch the tower plays is not offered again: buying it would change nothing.
        if (child->require < branch || child->levelid == branch || !mMap.mUnlocks ||
            !mMap.mUnlocks->isUnlocked(child->id))
            continue;
        TDContextMenuItem* item = addItem(index++, child->levelid);
        item->mAction = TDMenuAction::Upgrade;
        item->mPreview = upgradedCopy(*child);
        // The price comes from sumTierCosts of the current branch, the branch list and the child,
        // not from the child's cost alone.
        item->mValue = sumTierCosts(branch, base->branches, *child);
    }
}

TDContextMenuItem* TDContextMenu::findItem(int key) const
{
    if (key == kNoItem)
        return nullptr;
    for (TDContextMenuItem* item : mItems)
        if (item->mKey == key)
            return item;
    return nullptr;
}

float TDContextMenu::getItemValue(int key) const
{
    const TDContextMenuItem* item = findItem(key);
    return item ? item->mValue : 0.0f;
}

bool TDContextMenu::isNearEdge() const
{
    return mCenterY < 150.0f || mCenterY > 650.0f || mCenterX < 150.0f || mCenterX > 874.0f;
}

float TDContextMenu::openFactor() const
{
    // For example, 0.1 s into opening gives 0.5 and 0.05 s into closing gives 0.75; the timer is
    // reset at each state change, so each phase starts from its end value.
    if (mState == kMenuOpening)
        return mTimer / kAnimationTime;
    if (mState == kMenuClosing)
        return 1.0f - mTimer / kAnimationTime;
    return 1.0f;
}

void TDContextMenu::ringPoint(float cx, float cy, float angle, float r, float& x, float& y)
{
    // Sine feeds x and cosine feeds y, so 90 gives about (cx + r, cy) and 0 gives (cx, cy + r).
    x = cx + std::sin(angle * kDegrees) * r;
    y = cy + std::cos(angle * kDegrees) * r;
}

int TDContextMenu::hitTest(int x, int y)
{
    const TDContextMenuItem* item = itemAt(x, y);
    return item ? item->mKey : kNoItem;
}

TDContextMenuItem* TDContextMenu::itemAt(int x, int y)
{
    // Only a fully open menu answers, so items sliding in or out cannot be hit; that is why the
    // radius is taken at full size, 80, or 104 near an edge.
    if (mItems.empty() || mState != kMenuOpen)
        return nullptr;
    const float r = kRadius * (isNearEdge() ? kNearScale : 1.0f);
    for (TDContextMenuItem* item : mItems)
    {
        float ix = 0.0f;
        float iy = 0.0f;
        ringPoint(mCenterX, mCenterY, item->mAngle, r, ix, iy);
        // The first item within reach wins, in ring order; a miss clears mHovered, which drawRange
        // reads.
        if (pointDistance(ix, iy, static_cast<float>(x), static_cast<float>(y)) < kItemReach)
        {
            mHovered = item;
            return item;
        }
    }
    mHovered = nullptr;
    return nullptr;
}

void TDContextMenu::update(float dt)
{
    // A menu without items has nothing to offer: it goes before it is ever drawn.
    if (mItems.empty())
    {
        mAlive = 0;
        return;
    }
    arrangeItems();
    mTimer += dt;
    // The switch to open resets the timer, which then keeps running while open and feeds the range
    // pulse.
    if (mState == kMenuOpening && mTimer > kAnimationTime)
    {
        mState = kMenuOpen;
        mTimer = 0.0f;
    }
    else if (mState == kMenuClosing && mTimer > kAnimationTime)
    {
        // Closing ends by marking the menu dead, for the map to delete.
        mAlive = 0;
        mState = kMenuOpen;
    }
}

void TDContextMenu::close()
{
    // A second close while closing neither replays the sound nor restarts the animation.
    if (mState == kMenuClosing)
        return;
    (void)w7::SoundTags::Instance()->Play(L"context_out");
    mState = kMenuClosing;
    mTimer = 0.0f;
}

void TDContextMenu::arrangeItems()
{
    const bool near = isNearEdge();
    if (near)
    {
        // The order is reversed only once per menu, and only when the centre is past 150 on both
        // axes, that is near the bottom or the right edge alone.
        if (!mReordered)
        {
            mReordered = true;
            if (mCenterY > 150.0f && mCenterX > 150.0f)
                std::reverse(mItems.begin(), mItems.end());
        }
        // The checks run top, bottom, left, right, and a later match wins: at a corner such as
        // (100, 100) the left arc, 0 to 180, replaces the top one.
        if (mCenterY < 150.0f)
        {
            mStartAngle = 270.0f;
            mEndAngle = 450.0f;
        }
        if (mCenterY > 650.0f)
        {
            mStartAngle = 90.0f;
            mEndAngle = 270.0f;
        }
        if (mCenterX < 150.0f)
        {
            mStartAngle = 0.0f;
            mEndAngle = 180.0f;
        }
        if (mCenterX > 874.0f)
        {
            mStartAngle = 180.0f;
            mEndAngle = 360.0f;
        }
    }
    const std::size_t n = mItems.size();
    // Near an edge both arc ends take an item, so three items on 90 to 270 stand at 90, 180 and
    // 270. Elsewhere the step divides by n, so four items on 0 to 360 stand at 0, 90, 180 and 270
    // and none repeats at 360.
    const std::size_t m = near ? n - 1 : n;
    const float step = m == 0 ? 0.0f : (mEndAngle - mStartAngle) / static_cast<float>(m);
    for (std::size_t i = 0; i < n; ++i)
    {
        TDContextMenuItem& item = *mItems[i];
        item.mAngle = mStartAngle + static_cast<float>(i) * step;
        if (near || !item.mPreview)
            continue;
        // Away from the edges, previews with ids 10000, 20000, 30000 and 40000 take fixed angles
        // of 270, 180, 0 and 90, whatever their place in the list.
        switch (item.mPreview->id)
        {
        case 10000: item.mAngle = 270.0f; break;
        case 20000: item.mAngle = 180.0f; break;
        case 30000: item.mAngle = 0.0f; break;
        case 40000: item.mAngle = 90.0f; break;
        default: break;
        }
    }
}

void TDContextMenu::draw(render::Graphics* graphics)
{
    if (mAlive == 0 || !graphics)
        return;
    // The range is drawn first, so the icons lie over it.
    drawRange(graphics);
    // The tower's overlay is hidden once closing starts, as the range is.
    if (mTower && (mKind == kMenuTower || mKind == kMenuTowerTier) && mState != kMenuClosing)
        mTower->drawOverlay(graphics);
    if (mItems.empty())
        return;
    const CountedHandle<render::Font> font = boardFont(TDBoardFont::Main32_2);
    if (font)
        graphics->mFont = font.Get();
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    arrangeItems();
    const float f = openFactor();
    for (TDContextMenuItem* item : mItems)
        drawItem(graphics, *item, f);
    // Full white is restored because drawItem leaves the item's alpha or a price colour set.
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void TDContextMenu::iconPoint(const TDContextMenuItem& item, float& x, float& y) const
{
    const float ringScale = isNearEdge() ? kNearScale : 1.0f;
    // For example, halfway through opening away from an edge, the icon sits 40 from the centre.
    ringPoint(mCenterX, mCenterY, item.mAngle, kRadius * ringScale * openFactor(), x, y);
}

void TDContextMenu::pricePoint(const TDContextMenuItem& item, float& x, float& y) const
{
    // On the icon's ring, wider near the edges too: on the narrower one the price would cover its icon there.
    iconPoint(item, x, y);
    y -= 30.0f;
}

void TDContextMenu::drawItem(render::Graphics* graphics, TDContextMenuItem& item, float f)
{
    const TDContextIcons* icons = mMap.mContextIcons.get();
    float x = 0.0f;
    float y = 0.0f;
    iconPoint(item, x, y);
    // Icons fade in and out with the opening factor, through the colour's alpha.
    graphics->SetColor(1.0f, 1.0f, 1.0f, f);
    render::Image* picture = nullptr;
    if (icons)
    {
        // No preview means the buy-spot or sell item; previews with 1 or 2 stars show the level
        // icons instead of the tower's own.
        if (!item.mPreview)
            picture = mKind == kMenuBuySpot ? icons->buy : icons->sell;
        else if (item.mPreview->stars == 1)
            picture = icons->level2;
        else if (item.mPreview->stars == 2)
            picture = icons->level3;
        else
            picture = icons->towerIcon(item.mPreview->id);
    }
    drawCentred(graphics, picture, x, y, 1.0f);
    if (item.mPreview && icons)
    {
        const std::vector<std::string>& addons = item.mPreview->addonList;
        const float k = static_cast<float>(addons.size());
        for (std::size_t j = 0; j < addons.size(); ++j)
        {
            float ex = 0.0f;
            float ey = 0.0f;
            // Addons fan below the icon on a radius of 35, between 270 (left) and 450 (right)
            // without reaching either end: one addon sits at 360, straight below, and two sit at
            // 330 and 390.
            ringPoint(x, y, 270.0f + static_cast<float>(j + 1) * 180.0f / (k + 1.0f), 35.0f, ex, ey);
            drawCentred(graphics, icons->addonIcon(addons[j]), ex, ey, 1.0f);
        }
    }
    drawPrice(graphics, item);
}

float TDContextMenu::shownPrice(const TDContextMenuItem& item) const
{
    // The tier update's value is the tower's tier cost: what it shows is what the command pays.
    return item.mPreview ? item.mValue : 0.0f;
}

bool TDContextMenu::isShortOf(const TDContextMenuItem& item) const
{
    // Without an economy both purses count as 0, so any positive price reads as short.
    const TDEconomy* economy = mMap.mEconomy.get();
    const int money = economy ? economy->mMoney : 0;
    const int gems = economy ? economy->mGems : 0;
    if (item.mPreview)
        return money < truncToInt(shownPrice(item));
    const TDBuildSpot* spot = mSpot ? mSpot->mLink : nullptr;
    // A buy spot is short when either currency falls below its cost; a spot with no price text
    // never is.
    return !item.mText.empty() && spot && (money < spot->mCostGold || gems < spot->mCostReal);
}

void TDContextMenu::drawPrice(render::Graphics* graphics, TDContextMenuItem& item)
{
    // The preview price is rebuilt from the value on every draw; the buy-spot text is widened byte
    // by byte, undoing utf8's narrowing.
    if (item.mPreview)
        item.mLabel->mText = L"$" + std::to_wstring(truncToInt(shownPrice(item)));
    else if (!item.mText.empty())
        item.mLabel->mText = std::wstring(item.mText.begin(), item.mText.end());
    else
        return;
    const bool shortOf = isShortOf(item);
    item.mLabel->buildChunks();
    if (shortOf)
        graphics->SetColor(item.mPreview ? kShortColour : render::Color(1.0f, 0.0f, 0.0f, 1.0f));
    else
        graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    layoutPrice(graphics, item);
}

void TDContextMenu::layoutPrice(render::Graphics* graphics, TDContextMenuItem& item) const
{
    float x = 0.0f;
    float y = 0.0f;
    pricePoint(item, x, y);
    // The label's own font is used only for this line; the saved font is put back so the next item
    // starts from the board font.
    render::Font* saved = graphics->mFont;
    if (item.mLabel->mFont)
        graphics->mFont = item.mLabel->mFont.Get();
    render::Transform2D at;
    at.Scale(kPriceScale, kPriceScale);
    at.Translate(x, y);
    item.mLabel->layout(graphics, at);
    graphics->mFont = saved;
}

void TDContextMenu::drawRange(render::Graphics* graphics)
{
    // No range is drawn while closing or without a spot, since the disc is centred on the spot's
    // rectangle.
    if (mState == kMenuClosing || !mSpot)
        return;
    const TDContextIcons* icons = mMap.mContextIcons.get();
    render::Image* disc = icons ? icons->range : nullptr;
    const float cx = mSpot->mRect.x + mSpot->mRect.width * 0.5f;
    const float cy = mSpot->mRect.y + mSpot->mRect.height * 0.5f;
    const float m = spotRadiusMult(mSpot);
    // q is the fraction of the current second of mTimer: each second the pulse ring grows from 0
    // to 1.125 times its radius while its alpha falls from 1 to 0.
    const float q = mTimer - std::floor(mTimer);
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (mKind == kMenuTower || mKind == kMenuTowerTier)
    {
        if (!mTower)
            return;
        // A hovered item previews its own prototype; otherwise the tower's current one is shown.
        const TDUnitProto* p = mHovered ? mHovered->mPreview : currentProto(*mTower);
        // Hovering the sell item draws only the bare disc at scale 1.
        if (mHovered && !p)
        {
            drawCentred(graphics, disc, cx, cy, 1.0f);
            return;
        }
        if (!p)
            return;
        float scale = p->r / kRangeDisc * m;
        // When nothing is hovered, the current prototype is measured with the bought upgrades,
        // through a temporary copy deleted at once.
        if (!mHovered)
        {
            TDUnitProto* upgraded = upgradedCopy(*p);
            scale = upgraded->r / kRangeDisc * m;
            delete upgraded;
        }
        drawCentred(graphics, disc, cx, cy, scale);
        graphics->SetColor(kRangeColour);
        drawCircle(graphics, cx, cy, scale * kRangeDisc * 0.5f);
        // The pulse uses the midpoint of the boost range and the prototype's range; for example,
        // boost 300 and r 200 give 250 before the spot factor.
        const float pulse = (towerBoostRange(*mTower) + p->r) * 0.5f * m;
        graphics->SetColor(0.0f, 0.36f, 0.125f, 1.0f - q);
        drawCircle(graphics, cx, cy, pulse * 1.125f * q);
        graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        return;
    }
    // A build menu shows a range only while the hovered key is above 0; the range is looked up in
    // the table and upgraded as the price was.
    if (mKind != kMenuBuild || mHoveredKey <= 0 || !mMap.mProtoTable)
        return;
    const TDUnitProto* table = mMap.mProtoTable->find(mHoveredKey);
    if (!table)
        return;
    TDUnitProto* p = upgradedCopy(*table);
    drawCentred(graphics, disc, cx, cy, p->r / kRangeDisc * m);
    const float radius = p->r * 0.5f * m;
    delete p;
    graphics->SetColor(kRangeColour);
    drawCircle(graphics, cx, cy, radius);
    graphics->SetColor(0.0f, 0.36f, 0.125f, 1.0f - q);
    drawCircle(graphics, cx, cy, radius * 1.125f * q);
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void TDContextMenu::drawCircle(render::Graphics* graphics, float x, float y, float r)
{
    // Each segment joins two ring points 10 degrees apart, going round from 0 to 360.
    for (int k = 1; k <= 36; ++k)
    {
        math::Point2 a;
        math::Point2 b;
        ringPoint(x, y, static_cast<float>(k - 1) * 10.0f, r, a.x, a.y);
        ringPoint(x, y, static_cast<float>(k) * 10.0f, r, b.x, b.y);
        graphics->DrawLine(a, b);
    }
}
