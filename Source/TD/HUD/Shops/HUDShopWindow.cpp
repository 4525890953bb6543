/*
 * Builds the upgrade shop from the layout "td/shop" and runs it: one plate per available upgrade
 * of the chosen section, held in mContainer and moved up as the list scrolls. The scroll position
 * lives in the scroll bar's mPosition, which scrollTo, mouseMove and the wheel all change before
 * applyScroll turns it into the container's offset. A press records a possible drag in mDragState,
 * a move turns it into a drag, and the release either goes to the plates' buy buttons or only ends
 * the drag. The header, footer, caption, gem count and hardcore note go on the board's root layer,
 * and the footer's post-draw draws the frame buttons again above it.
 */
#include "Source/TD/HUD/Shops/HUDShopWindow.h"

#include "Core/Base/Delegate.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Base/TextStream.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Data/SoundTags.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDUnlocks.h"
#include "Source/TD/Data/TDUpgradeList.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD/Controls/HUDScrollBar.h"
#include "Source/TD/HUD/Controls/HUDTabBar.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Shops/HUDShopPlate.h"
#include "Source/TD/HUD/TDScreenContext.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Sprites/TDButtonFrame.h"
#include "Source/TD/Sprites/TDLayoutHelpers.h"

#include <algorithm>

namespace
{

// The scroll column: a press there may start a drag of the list.
constexpr int kScrollLeft = 865;
constexpr int kScrollRight = 909;
constexpr int kScrollTop = 201;
constexpr int kScrollBottom = 619;
// A wheel notch of 120 moves the list by 120 / 1024 of its range.
constexpr float kWheelRange = 1024.0f;
// The "up_in" and "down_in" buttons move the slider by a quarter of its range, so four presses go
// from the top (0) to the bottom (1).
constexpr float kButtonStep = 0.25f;
// The hardcore note stands in the footer between the way back and the gem shop's button.
constexpr float kNoteCentreX = 289.0f;
constexpr float kNoteCentreY = 696.0f;
constexpr float kNoteWidth = 330.0f;

std::wstring decimal(int value)
{
    base::TextStream stream;
    stream.WriteInt(value);
    return stream.GetText();
}

// Gives 0 while there is no map or economy, so the caption then shows "0".
int gemCount()
{
    const TDMap* map = Game::GetMap();
    return map != nullptr && map->mEconomy ? map->mEconomy->mGems : 0;
}

// A text on the board, centred on the middle of a layout rectangle (where it stays when the layout lacks it).
// Its box is at least boxWidth wide and as wide as the rectangle: a place made for a longer text (a gem count
// of five digits in the caption font) keeps it on one line instead of breaking it within the narrower box.
layer::TextLayer* centredText(file::ImageContainer* layout, const wchar_t* rectName, const std::wstring& text,
                              float boxWidth)
{
    const base::ImageInfo* rect = findPsdLayer(layout, rectName);
    if (rect != nullptr)
        boxWidth = std::max(boxWidth, static_cast<float>(rect->mRect[2]));
    auto* label = new layer::TextLayer(boardFont(TDBoardFont::Main80), text, boxWidth, 0.0f, 2, false);
    label->SetAlignment(2, 2);
    // Centring alignment on both axes puts the text's middle on the rectangle's middle: a
    // rectangle at (100, 40) sized 300 by 60 places it at (250, 70).
    if (rect != nullptr)
        label->SetPosition(math::Point3(static_cast<float>(rect->mRect[0]) + rect->mRect[2] * 0.5f,
                                        static_cast<float>(rect->mRect[1]) + rect->mRect[3] * 0.5f, 0.0f));
    return label;
}

} // namespace

HUDShopWindow::HUDShopWindow(int fromGame) : mFromGame(fromGame)
{
    load(L"td/shop");
    // Hides the active picture of the way out this variant does not offer: "return_ac" when opened
    // from a menu, "back_ac" when opened from the game.
    setButtonVisible(fromGame == 0 ? L"return_ac" : L"back_ac", false);
    TDMap* map = Game::GetMap();
    if (map != nullptr)
        map->mState = kStateShop;
    setFont(boardFont(TDBoardFont::Main80));
    setText(L"caption", LocalStrings::Instance()->get(L"shop"));
    mContainer = new layer::Layer;

    // One tab per section, keyed "shop_tab_0" to "shop_tab_2"; a tab is enabled only when its
    // section has at least one upgrade available to the player.
    std::vector<std::wstring> tabKeys;
    std::vector<bool> tabEnabled;
    for (int i = 0; i < kSections; ++i)
    {
        tabKeys.push_back(L"shop_tab_" + decimal(i));
        tabEnabled.push_back(sectionAvailableCount(i) > 0);
    }
    // Built from mLayout, so it must follow load().
    mScrollBar = new HUDScrollBar(mLayout);

    // The board draws the header and the footer over the plates; the window's own copies would only lie
    // under them.
    setImageVisible(L"back_header", false);
    setImageVisible(L"back_footer", false);
    mHeader = new layer::ImageLayer;
    mFooter = new layer::ImageLayer;
    // A zero origin keeps these copies at their layout coordinates on the board.
    initImageLayerFromPsd(mHeader, mLayout, L"back_header", math::Point2(0.0f, 0.0f));
    initImageLayerFromPsd(mFooter, mLayout, L"back_footer", math::Point2(0.0f, 0.0f));
    mCaption = centredText(mLayout, L"text/caption", LocalStrings::Instance()->get(L"shop"), 429.0f);
    mGems = centredText(mLayout, L"text/gems", decimal(gemCount()), 200.0f);
    // Without a board root these layers are attached nowhere.
    layer::Layer* board = boardRootLayer();
    if (board != nullptr)
    {
        board->AddChild(mHeader);
        board->AddChild(mFooter);
    }
    // After the footer draws, this delegate calls drawButtonsOverFooter, so the frame buttons
    // appear above the footer instead of under it.
    CountedHandle<layer::Layer::DrawDelegate> overFooter;
    overFooter.Reset(new base::MemberDelegate2<HUDShopWindow, render::Graphics*, layer::Layer*, VNResultEnum>(
        this, &HUDShopWindow::drawButtonsOverFooter));
    mFooter->SetPostDraw(overFooter);
    mTabs = new HUDTabBar(mLayout, tabKeys, tabEnabled);
    if (board != nullptr)
    {
        board->AddChild(mCaption);
        board->AddChild(mGems);
    }
    if (map != nullptr && map->mMode == kModeHardcore)
    {
        mHardcoreNote = new layer::TextLayer(boardFont(TDBoardFont::Main32_1),
                                             LocalStrings::Instance()->get(L"shop_hardcore_note"), kNoteWidth,
                                             0.0f, 2, false);
        mHardcoreNote->SetAlignment(2, 2);
        mHardcoreNote->SetPosition(math::Point3(kNoteCentreX, kNoteCentreY, 0.0f));
        if (board != nullptr)
            board->AddChild(mHardcoreNote);
    }
    // When the first section has no available upgrade, the list starts empty and without a scroll
    // bar.
    showSection(0);

    // Each variant offers the way to the gem shop that brings the player back to it.
    for (TDButtonFrame* button : mButtons)
    {
        if (button->mName == L"gem_shop0")
            button->mVisible = fromGame == 0;
        else if (button->mName == L"gem_shop1")
            button->mVisible = fromGame != 0;
        else if (button->mName == L"gem_shop")
            button->mVisible = false;
    }
}

// Board layers are detached first. Plates go before the container, because each plate detaches its
// root from the container while that container still exists.
HUDShopWindow::~HUDShopWindow()
{
    removeFromParent(mHeader);
    removeFromParent(mFooter);
    removeFromParent(mCaption);
    removeFromParent(mGems);
    removeFromParent(mHardcoreNote);
    deletePlates();
    delete mHardcoreNote;
    delete mGems;
    delete mCaption;
    delete mContainer;
    releaseLayout();
    delete mTabs;
    delete mScrollBar;
    // The delegate points at this window: it goes with the footer.
    mFooter->SetPostDraw({});
    delete mHeader;
    delete mFooter;
}

// Only the HUD's mBlockShop blocks the shop; without a map or HUD nothing does.
bool HUDShopWindow::blocked() const
{
    const TDMap* map = Game::GetMap();
    return map != nullptr && map->mHud && map->mHud->mBlockShop != 0;
}

// Each plate deletes its own layers; clearing the vector leaves no pointers to deleted plates.
void HUDShopWindow::deletePlates()
{
    for (HUDShopPlate* plate : mPlates)
        delete plate;
    mPlates.clear();
}

// The plates are drawn after the window's own layers; with null graphics only the base window is
// asked to draw.
void HUDShopWindow::draw(render::Graphics* graphics)
{
    HUDWindow::draw(graphics);
    if (graphics != nullptr)
        (void)mContainer->Draw(graphics);
}

void HUDShopWindow::update(float dt)
{
    for (TDButtonFrame* button : mButtons)
        button->update(dt);
    mTabs->update(dt);
    for (HUDShopPlate* plate : mPlates)
        plate->update(dt);
    // The gem count is read again every frame, so a purchase shows at once.
    mGems->SetText(decimal(gemCount()));
}

void HUDShopWindow::refresh()
{
    for (HUDShopPlate* plate : mPlates)
        plate->refresh();
}

void HUDShopWindow::mouseMove(int x, int y)
{
    for (HUDShopPlate* plate : mPlates)
        plate->updateHover(x, y);
    for (TDButtonFrame* button : mButtons)
        button->onMouseMove(x, y);
    if (mPlates.size() >= 4)
    {
        // The first move after a press in the scroll column makes the press a drag, which stops
        // the coming release from buying.
        if (mDragState == 1)
            mDragState = 2;
        mScrollBar->drag(static_cast<float>(x), static_cast<float>(y));
        if (mScrollBar->mDragState == 0)
            applyScroll(mScrollBar->mPosition);
    }
    mTabs->updateHover(x, y);
}

void HUDShopWindow::mouseDown(int x, int y)
{
    // The scroll column is checked even while the shop is blocked, so a drag state can still be
    // recorded.
    if (x >= kScrollLeft && x <= kScrollRight && y >= kScrollTop && y <= kScrollBottom)
        mDragState = 1;
    if (!blocked())
    {
        mScrollBar->press(static_cast<float>(x), static_cast<float>(y));
        const int tab = mTabs->press(x, y);
        // A pressed tab rebuilds the list from that section, scrolled back to the top.
        if (tab != -1)
        {
            mSection = tab;
            (void)w7::SoundTags::Instance()->Play(L"simple");
            showSection(tab);
        }
    }
    // Runs after every press, blocked or not, so prices and colours follow the current gem count.
    for (HUDShopPlate* plate : mPlates)
        plate->refresh();
}

void HUDShopWindow::mouseUp(int x, int y)
{
    // A release that ends a drag of the list is no press of a buy button.
    if (mDragState != 2)
        for (HUDShopPlate* plate : mPlates)
            if (plate->release(x, y))
                // The plate now offers the next step where the player pressed: one click buys one step,
                // however quickly the next follows.
                showAnew();
    // The scroll bar is released after the plates have had the release, and the drag state then
    // returns to idle.
    mScrollBar->release(static_cast<float>(x), static_cast<float>(y));
    mDragState = 0;
}

void HUDShopWindow::mouseWheel(int delta)
{
    // Shorter lists do not scroll. With a notch of 120 at position 0.5, the new position is 0.5 −
    // 120/1024 ≈ 0.383; a negative delta moves down the list.
    if (mPlates.size() < 5)
        return;
    scrollTo(mScrollBar->mPosition - static_cast<float>(delta) / kWheelRange);
}

std::wstring HUDShopWindow::click(int x, int y)
{
    // While blocked, no frame button name reaches the map.
    if (blocked())
        return std::wstring();
    const std::wstring name = HUDWindow::click(x, y);
    // Scroll buttons are handled here, and the empty answer keeps the map from acting on them.
    if (name == L"down_in")
    {
        scrollTo(mScrollBar->mPosition + kButtonStep);
        return std::wstring();
    }
    if (name == L"up_in")
    {
        scrollTo(mScrollBar->mPosition - kButtonStep);
        return std::wstring();
    }
    return name;
}

void HUDShopWindow::scrollTo(float position)
{
    // The position is clamped to [0, 1], so 0.9 + 0.25 becomes 1.0. The slider is then placed to
    // match the new position.
    mScrollBar->mPosition = std::clamp(position, 0.0f, 1.0f);
    applyScroll(mScrollBar->mPosition);
    mScrollBar->placeSlider();
}

int HUDShopWindow::sectionAvailableCount(int section)
{
    const TDMap* map = Game::GetMap();
    // Gives zero when the map, its upgrade list or its unlocks are missing. It uses the same test
    // as showSection, so an enabled tab yields plates.
    if (map == nullptr || !map->mUpgrades || !map->mUnlocks)
        return 0;
    std::vector<TDUpgrade*> upgrades;
    map->mUpgrades->getBySection(section, upgrades);
    return static_cast<int>(std::count_if(upgrades.begin(), upgrades.end(),
                                          [&](const TDUpgrade* upgrade)
                                          { return upgrade->isAvailable(true, *map->mUnlocks); }));
}

void HUDShopWindow::applyScroll(float position)
{
    // Seven plates at position 0.5 hide 4, giving an offset of −4 × 0.5 × 105 = −210.
    const float hidden = static_cast<float>(static_cast<int>(mPlates.size()) - kVisiblePlates);
    mContainer->SetPosition(math::Point3(0.0f, -hidden * position * kScrollPitch, 0.0f));
}

void HUDShopWindow::showSection(int section)
{
    // The old plates and the scroll state go before the new section's plates are built, so no
    // plate from another section is left.
    deletePlates();
    mScrollBar->reset();
    mContainer->SetPosition(math::Point3(0.0f, 0.0f, 0.0f));
    const TDMap* map = Game::GetMap();
    if (map != nullptr && map->mUpgrades && map->mUnlocks)
    {
        math::Point2 origin(0.0f, 0.0f);
        if (const base::ImageInfo* plate = findPsdLayer(mLayout, L"item_plate/Layer_1"))
            origin = math::Point2(static_cast<float>(plate->mRect[0]), static_cast<float>(plate->mRect[1]));
        std::vector<TDUpgrade*> upgrades;
        map->mUpgrades->getBySection(section, upgrades);
        for (const TDUpgrade* upgrade : upgrades)
        {
            if (!upgrade->isAvailable(true, *map->mUnlocks))
                continue;
            auto* plate = new HUDShopPlate(mLayout, *upgrade);
            // Plates stack from the plate picture's layout corner, 99 apart: the third stands 198
            // below the first.
            plate->mRoot->SetPosition(
                math::Point3(origin.x, origin.y + kPlatePitch * static_cast<float>(mPlates.size()), 0.0f));
            mContainer->AddChild(plate->mRoot);
            mPlates.push_back(plate);
        }
    }
    // The scroll bar and the up and down buttons show only for five or more plates.
    const bool scrolls = mPlates.size() >= 5;
    mScrollBar->mRoot->SetVisible(scrolls);
    for (TDButtonFrame* button : mButtons)
        if (button->mName == L"down_in" || button->mName == L"up_in")
            button->mVisible = scrolls;
}

VNResultEnum HUDShopWindow::drawButtonsOverFooter(render::Graphics* graphics, layer::Layer*)
{
    // Only visible buttons are drawn, and the result is VN_OK in every case.
    if (graphics == nullptr)
        return VN_OK;
    for (TDButtonFrame* button : mButtons)
        if (button->mVisible)
            button->draw(graphics, 1.0f);
    return VN_OK;
}
