#pragma once

#include <memory>
#include <string>

namespace render
{
class Image;
}

class AttributedString;
class TDUnitProto;

// What choosing an item does. The menu decides it when it makes the item, from the same answers of the tower
// that the map's command then acts on, so an item always does what it shows.
enum class TDMenuAction
{
    Sell,       // the menu's tower is sold
    TierUpdate, // the menu's tower buys its next tier update at the item's price
    Upgrade,    // the menu's tower becomes the branch whose level id is the key, at the item's price
    Build,      // the tower whose prototype id is the key is built on the menu's spot
    BuySpot     // the menu's spot is bought
};

// One button of the context menu: what choosing it returns (its key) and does (its action), where it stands
// on the ring, the price it shows and pays, and the prototype it offers.
class TDContextMenuItem
{
public:
    // Looks up the two price icons and makes the price label, in which '$' shows the money icon and '#' the
    // gem icon.
    TDContextMenuItem(int index, int key);
    ~TDContextMenuItem();
    TDContextMenuItem(const TDContextMenuItem&) = delete;
    TDContextMenuItem& operator=(const TDContextMenuItem&) = delete;

    // Not owned ("ui/context_money" and "ui/context_gem" of the sheet "td/ui").
    render::Image* mMoneyIcon = nullptr;
    render::Image* mGemIcon = nullptr;
    std::unique_ptr<AttributedString> mLabel;
    // A fixed label (the buy-spot price), UTF-8; empty otherwise.
    std::string mText;
    // Degrees on the ring, written by every draw.
    float mAngle = 0.0f;
    // The prototype id (build), the level id (branch upgrade), 1 (tier update, buy spot) or 0 (sell).
    int mKey = 0;
    TDMenuAction mAction = TDMenuAction::Sell;
    // 0 for the sell item, else 1, 2, ... in ring order.
    int mIndex = 0;
    // The price shown and paid.
    float mValue = 0.0f;
    // The prototype offered, with the bought upgrades; owned; null for sell and buy-spot.
    TDUnitProto* mPreview = nullptr;
};
