/*
 * A message box over the "td/data/mm" layout. Init shows the localized text for mTextKey; when
 * mDetail is given, it goes on a second line wrapped to the box. It adds one button, or two when a
 * command was passed. The first button only hides the box. The second hides it and then hands
 * mCommand to the map's executeConfirmedCommand.
 */
#include "Source/TD/HUD/Menus/TMessageBox.h"

#include "Core/Base/ImageInfo.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/TextLayer.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Data/SoundTags.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD/Controls/TamselButton.h"
#include "Source/TD/HUD/TDScreenContext.h"
#include "Source/TD/Map/TDMap.h"

namespace
{
constexpr float kMessageX = 512.0f;
constexpr float kMessageY = 400.0f;
constexpr float kButtonY = 520.0f;
constexpr float kSingleButtonX = 512.0f;
// With a command, cancel stands to the right of the lone button's x and ok to the left.
constexpr float kCancelX = 636.0f;
constexpr float kOkX = 396.0f;
// Between a wrapped detail and the box's edges.
constexpr float kDetailMargin = 24.0f;
} // namespace

TMessageBox::TMessageBox(const std::wstring& textKey, const std::wstring& command, const std::wstring& detail)
    : mTextKey(textKey), mCommand(command), mDetail(detail)
{
}

VNResultEnum TMessageBox::Init()
{
    if (const VNResultEnum r = gui::GameControlHelper::Init(
            L"td/data/mm", this, static_cast<widget::WidgetHitTestListener*>(this), nullptr, true);
        r != VN_OK)
        return r;
    if (const VNResultEnum r = CreateImageLayer(L"back", gui::HitModeDisabled, nullptr, nullptr); r != VN_OK)
        return r;
    layer::TextLayer* message = nullptr;
    if (const VNResultEnum r =
            addCaption(L"text/message", mTextKey, boardFont(TDBoardFont::Main42_3), &message);
        r != VN_OK)
        return r;
    if (!mDetail.empty())
    {
        // The detail follows the already localized text; without a detail, the caption keeps what
        // addCaption set.
        message->SetText(LocalStrings::Instance()->get(mTextKey) + L"\n" + mDetail);
        // The detail comes from the system (why a save failed) and may be long: it wraps within the box
        // rather than run off it.
        if (const base::ImageInfo* box = GetContainer()->FindImageInfo(L"back"))
        {
            render::TextLayout layout = message->GetLayout();
            // Example: a box 600 wide gives the text a wrap width of 552.
            layout.mWidth = static_cast<float>(box->mRect[2]) - 2.0f * kDetailMargin;
            message->SetLayout(layout);
        }
    }
    message->SetPosition(math::Point3(kMessageX, kMessageY, 0.0f));
    // With no command, the lone button shows the ok caption key, yet like cancel it only hides the
    // box.
    if (mCommand.empty())
        return addButton(mFirstButton, kSingleButtonX, L"button/b1_cancel/label", L"b1_ok");
    if (const VNResultEnum r = addButton(mFirstButton, kCancelX, L"button/b1_cancel/label", L"b1_cancel");
        r != VN_OK)
        return r;
    return addButton(mSecondButton, kOkX, L"button/b1_ok/label", L"b1_ok");
}

VNResultEnum TMessageBox::addButton(TamselButton*& button, float x, const std::wstring& captionRect,
                                    const std::wstring& captionKey)
{
    button = new TamselButton;
    if (const VNResultEnum r =
            button->init(GetContainer(), L"button/b1_normal", L"button/b1_over", L"button/b1_ok/label");
        r != VN_OK)
    {
        delete button;
        button = nullptr;
        return r;
    }
    button->SetPosition(math::Point3(x, kButtonY, 0.0f));
    button->SetButtonListener(this);
    AddWidget(button);
    layer::TextLayer* caption = nullptr;
    if (const VNResultEnum r = addCaption(captionRect, captionKey, boardFont(TDBoardFont::Main80), &caption);
        r != VN_OK)
        return r;
    // The caption is a separate layer of the box, placed at the button's point rather than
    // attached to the button.
    caption->SetPosition(math::Point3(x, kButtonY, 0.0f));
    return VN_OK;
}

VNResultEnum TMessageBox::OnButtonClick(widget::Button* button)
{
    (void)w7::SoundTags::Instance()->Play(L"simple");
    if (mFirstButton && button == static_cast<widget::Button*>(mFirstButton))
        return Hide(true);
    if (mSecondButton && button == static_cast<widget::Button*>(mSecondButton))
    {
        // The box hides before the command runs. With no map, the command is dropped, and Hide's
        // result is returned either way.
        const VNResultEnum r = Hide(true);
        if (TDMap* map = Game::GetMap())
            map->executeConfirmedCommand(mCommand);
        return r;
    }
    return VN_OK;
}
