/*
 * A message window that presents newly unlocked items one at a time. The constructor loads the
 * "td/data/message" layout and makes a hidden icon for each requested id whose "icons/id<N>" layer
 * exists. It records the ids it found in mIds. showItem makes only the matching icon visible and
 * sets the localized "unlock_<N>" text. Each "ok" click moves mCurrent to the next found id and
 * reports "ok" only after the last.
 */
#include "Source/TD/HUD/Menus/HUDUnlockMessage.h"

#include "Core/Base/ImageInfo.h"
#include "Core/File/ImageContainer.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/HUD/TDScreenContext.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Sprites/TDLayoutHelpers.h"

#include <algorithm>

namespace
{
std::wstring iconName(int id)
{
    return L"icons/id" + std::to_wstring(id);
}
} // namespace

HUDUnlockMessage::HUDUnlockMessage(const std::vector<int>& ids)
{
    load(L"td/data/message");
    std::vector<std::wstring> records;
    // Without a layout, records stays empty and no icon is made.
    if (mLayout != nullptr)
        (void)mLayout->ListImages(L"icons", false, &records, false);
    for (int id : ids)
    {
        const std::wstring name = iconName(id);
        // An id given twice gets two icons and two entries in mIds. Ids with no matching layer or
        // image info are dropped, so mIds may be shorter than ids.
        for (const std::wstring& record : records)
        {
            if (record != name)
                continue;
            const base::ImageInfo* info = mLayout->FindImageInfo(record);
            if (info == nullptr)
                continue;
            auto* icon = new TDFrameEntry;
            icon->mRect = layoutRect(*info);
            icon->mDepth = info->mIndex;
            icon->mName = record;
            icon->mTexture = loadPsdLayerImage(mLayout, record);
            // The icon owns its texture and goes into both mIcons and mImages, so it is drawn with
            // the layout's images in depth order.
            icon->mOwnsTexture = true;
            icon->mVisible = false;
            mIcons.push_back(icon);
            mImages.push_back(icon);
            mIds.push_back(id);
        }
    }
    // A stable sort, so images of equal depth keep the order they were added in.
    std::stable_sort(mImages.begin(), mImages.end(), TDFrameEntry::lessByDepth);
    setFont(boardFont(TDBoardFont::Main32_2));
    setText(L"caption", LocalStrings::Instance()->get(L"unlock_caption"));
    setText(L"button", LocalStrings::Instance()->get(L"unlock_button"));
    mCurrent = 0;
    if (!mIds.empty())
        showItem(mIds.front());
}

void HUDUnlockMessage::showItem(int id)
{
    const std::wstring name = iconName(id);
    for (TDFrameEntry* icon : mIcons)
        icon->mVisible = icon->mName == name;
    setText(L"message", LocalStrings::Instance()->get(L"unlock_" + std::to_wstring(id)));
}

void HUDUnlockMessage::draw(render::Graphics* graphics)
{
    drawImages(graphics);
    drawButtons(graphics);
    const CountedHandle<render::Font> saved = mFont;
    for (const auto& [name, text] : mTexts)
    {
        // The button label uses the large font and every other text the main one; the window's
        // font is put back after the loop.
        mFont = boardFont(name == L"button" ? TDBoardFont::Main80 : TDBoardFont::Main32_2);
        drawText(graphics, name, text);
    }
    mFont = saved;
}

int HUDUnlockMessage::hitTest(int, int)
{
    return -1;
}

std::wstring HUDUnlockMessage::click(int x, int y)
{
    // A click on anything but "ok" yields an empty name.
    if (HUDWindow::click(x, y) != L"ok")
        return std::wstring();
    // Example: with mIds {4, 9}, the first ok moves mCurrent from 0 to 1 and shows item 9, and the
    // second ok returns "ok". With no ids, the first ok returns "ok".
    if (mCurrent + 1 < static_cast<int>(mIds.size()))
    {
        ++mCurrent;
        showItem(mIds[static_cast<std::size_t>(mCurrent)]);
        // The next item stands where its "ok" was pressed: a double-click must not wave it away unread.
        showAnew();
        return std::wstring();
    }
    return L"ok";
}
