/*
 * The options dialog. Init loads the "td/options" layout and builds its captions, close and cheat
 * buttons, volume sliders and steppers, and the two screen-mode switches, stopping at the first
 * failure. Saved volumes go from the profile into the sound system, and the sliders are then set
 * from the sound system. Button clicks close the dialog, switch the screen mode, enable developer
 * mode or step a volume. Steps go through the slider rather than the sound system, so the sound
 * system and profile are written only in OnSliderValueChanged. A registry slot links the dialog to
 * screen-mode changes from construction to destruction.
 */
#include "Source/TD/HUD/Menus/OptionsDialog.h"

#include "Core/Layer/TextLayer.h"
#include "Core/Sound/SoundSystem.h"
#include "Framework/GameApplication.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Data/SoundTags.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD/Controls/TamselButton.h"
#include "Source/TD/HUD/Controls/TamselSlider.h"
#include "Source/TD/HUD/Controls/TamselSwitchButton.h"
#include "Source/TD/HUD/Menus/TMessageBox.h"
#include "Source/TD/HUD/TDScreenContext.h"
#include "Source/TD/Map/TDMap.h"

#include <algorithm>

namespace
{
// One stepper press moves a volume by a quarter of the 0..1 range, so four presses span it.
constexpr float kVolumeStep = 0.25f;
// Every plain button, not only the steppers, is given this same back image.
constexpr const wchar_t* kStepperBack = L"buttons/menu/menu_sh";

// Null when there is no map; every caller checks before use.
TDProfile* profile()
{
    TDMap* map = Game::GetMap();
    return map ? map->mProfile.get() : nullptr;
}
} // namespace

OptionsDialog::OptionsDialog()
{
    SetName("Options");
    // The mode may change while the dialog is open (Alt+Enter): its switches follow at once.
    framework::ScreenModeRegistry::Slot(this).Reset(
        new base::MemberDelegate1<OptionsDialog, bool, void>(this, &OptionsDialog::onScreenModeChanged));
}

OptionsDialog::~OptionsDialog()
{
    // Pairs with the Reset in the constructor, so the delegate is released together with the
    // dialog.
    framework::ScreenModeRegistry::Slot(this).Release();
}

void OptionsDialog::onScreenModeChanged(bool)
{
    // Both switches must exist; a change that arrives before Init built them, or after a failed
    // Init, is ignored.
    if (mWindowSwitch && mFullscreenSwitch)
        showScreenMode();
}

VNResultEnum OptionsDialog::Init()
{
    // Each later step runs only while every earlier one succeeded. The first failing result is
    // returned, and the widgets already made stay in the dialog.
    if (const VNResultEnum r = gui::GameControlHelper::Init(
            L"td/options", this, static_cast<widget::WidgetHitTestListener*>(this), nullptr, true);
        r != VN_OK)
        return r;
    const CountedHandle<render::Font> title = boardFont(TDBoardFont::Main80);
    const CountedHandle<render::Font> section = boardFont(TDBoardFont::Main42_2);
    VNResultEnum r = CreateImageLayer(L"title", gui::HitModeDisabled, nullptr, nullptr);
    if (r == VN_OK)
        r = addCaption(L"main_options/options_title", L"options_OptionsTitle", title, nullptr);
    if (r == VN_OK)
        r = addCaption(L"main_options/sounds_and_music", L"options_OptionsSounds", section, nullptr);
    if (r == VN_OK)
        r = addCaption(L"main_options/game_type", L"options_OptionsGameType", section, nullptr);
    if (r == VN_OK)
        r = addCaption(L"main_options/window_type", L"options_OptionsWindowType", section, nullptr);
    if (r == VN_OK)
        r = addButton(mMenuButton, L"buttons/menu/menu_in", L"buttons/menu/menu_ac", kStepperBack);
    if (r == VN_OK)
        r = addButton(mOkButton, L"buttons/close/ok_in", L"buttons/close/ok_ac", kStepperBack);
    if (r == VN_OK)
        r = addButton(mCheatButton, L"buttons/cheat/cheat_in", L"buttons/cheat/cheat_ac", kStepperBack);
    if (r == VN_OK)
        r = addCaption(L"buttons/close/close_caption", L"options_OptionsOk", title, nullptr);
    if (r == VN_OK)
        r = addSlider(mSoundSlider, L"main_options/sound/sound_bar", L"main_options/sound/sound_begunok",
                      L"main_options/sound/sound_back");
    if (r == VN_OK)
        r = addSlider(mMusicSlider, L"main_options/music/music_bar", L"main_options/music/music_begunok",
                      L"main_options/music/music_back");
    if (r == VN_OK)
        r = addButton(mMusicDown, L"buttons/music_dec/b_in", L"buttons/music_dec/b_ac", kStepperBack);
    if (r == VN_OK)
        r = addButton(mMusicUp, L"buttons/music_inc/b_in", L"buttons/music_inc/b_ac", kStepperBack);
    if (r == VN_OK)
        r = addButton(mSoundDown, L"buttons/sound_dec/b_in", L"buttons/sound_dec/b_ac", kStepperBack);
    if (r == VN_OK)
        r = addButton(mSoundUp, L"buttons/sound_inc/b_in", L"buttons/sound_inc/b_ac", kStepperBack);
    if (r == VN_OK)
        r = addSwitch(mWindowSwitch, L"main_options/window/window_nonselected", L"main_options/window/window_ac",
                      L"main_options/window/window_in", L"main_options/window/window_sh");
    if (r == VN_OK)
        r = addSwitch(mFullscreenSwitch, L"main_options/fullscreen/fullscreen_nonselected",
                      L"main_options/fullscreen/fullscreen_ac", L"main_options/fullscreen/main_menu_in",
                      L"main_options/fullscreen/main_menu_sh");
    if (r == VN_OK)
        r = addSwitchTexts();
    if (r != VN_OK)
        return r;

    SoundSystem* sound = SoundSystem::Instance();
    // With a profile, its saved volumes reach the sound system first. Without one, the sliders
    // show whatever the sound system already holds.
    if (TDProfile* stored = profile())
    {
        sound->SetMusicVolume(stored->getMusicVolume());
        sound->SetSoundVolume(stored->getSoundVolume());
    }
    (void)mSoundSlider->SetValueSilently(sound->GetSoundVolume(), true);
    (void)mMusicSlider->SetValueSilently(sound->GetMusicVolume(), true);
    showScreenMode();
    return VN_OK;
}

VNResultEnum OptionsDialog::addButton(TamselButton*& button, const wchar_t* normal, const wchar_t* over,
                                      const wchar_t* back)
{
    // On any failure the new widget is deleted and the member is nulled. A failed Init therefore
    // leaves null members, which the null checks in OnButtonClick and onScreenModeChanged rely on.
    button = new TamselButton;
    if (const VNResultEnum r = button->init(GetContainer(), normal, over, back); r != VN_OK)
    {
        delete button;
        button = nullptr;
        return r;
    }
    // The dialog listens to its own button before handing it to AddWidget, whose result becomes
    // this method's.
    button->SetButtonListener(this);
    return AddWidget(button);
}

VNResultEnum OptionsDialog::addSlider(TamselSlider*& slider, const wchar_t* bar, const wchar_t* thumb,
                                      const wchar_t* back)
{
    slider = new TamselSlider;
    if (const VNResultEnum r = slider->init(GetContainer(), bar, thumb); r != VN_OK)
    {
        delete slider;
        slider = nullptr;
        return r;
    }
    // A failure to add the back layer also deletes the slider and nulls the member, as after a
    // failed init.
    if (const VNResultEnum r = slider->CreateImageLayerAtBack(back, gui::HitModeTrap, nullptr, nullptr);
        r != VN_OK)
    {
        delete slider;
        slider = nullptr;
        return r;
    }
    slider->SetSliderListener(this);
    return AddWidget(slider);
}

VNResultEnum OptionsDialog::addSwitch(TamselSwitchButton*& toggle, const wchar_t* normal, const wchar_t* over,
                                      const wchar_t* selected, const wchar_t* back)
{
    toggle = new TamselSwitchButton;
    if (const VNResultEnum r = toggle->init(GetContainer(), normal, over, selected, back); r != VN_OK)
    {
        delete toggle;
        toggle = nullptr;
        return r;
    }
    toggle->SetButtonListener(this);
    return AddWidget(toggle);
}

VNResultEnum OptionsDialog::addSwitchTexts()
{
    const CountedHandle<render::Font> font = boardFont(TDBoardFont::Main42_3);
    LocalStrings* strings = LocalStrings::Instance();
    layer::TextLayer* text = nullptr;
    // The window switch gets two labels and the fullscreen switch one. Each label is created, then
    // aligned, laid out and snapped to pixels.
    if (const VNResultEnum r = mWindowSwitch->CreateTextLayer(font, strings->get(L"options_caption"),
                                                              gui::HitModeDisabled, nullptr, &text);
        r != VN_OK)
        return r;
    // Example: with a line advance of 30, the first label is offset by −14 on y, that is −(30 − 2)
    // / 2. Without a font, it is offset by +1.
    const float advance = font ? font->GetLineAdvance() : 0.0f;
    text->SetAlignment(2, 0);
    text->SetPosition(math::Point3(0.0f, -(advance - 2.0f) / 2.0f, 0.0f));
    text->AlignToPixels();

    if (const VNResultEnum r = mWindowSwitch->CreateTextLayer(font, strings->get(L"options_window_add"),
                                                              gui::HitModeDisabled, nullptr, &text);
        r != VN_OK)
        return r;
    text->SetAlignment(2, 0);
    render::TextLayout layout = text->GetLayout();
    layout.mAlign = 2;
    layout.mLetterSpacing = 2.0f;
    text->SetLayout(layout);
    // The second label is drawn at 60% size with widened letter spacing.
    text->SetScale(math::Point3(0.6f, 0.6f, 1.0f));
    text->SetPosition(math::Point3(0.0f, 0.0f, 0.0f));
    text->AlignToPixels();

    if (const VNResultEnum r = mFullscreenSwitch->CreateTextLayer(font, strings->get(L"options_fs"),
                                                                  gui::HitModeDisabled, nullptr, &text);
        r != VN_OK)
        return r;
    // The fullscreen label keeps its default alignment and only gets the wider letter spacing.
    layout = text->GetLayout();
    layout.mLetterSpacing = 2.0f;
    text->SetLayout(layout);
    text->SetPosition(math::Point3(0.0f, 0.0f, 0.0f));
    text->AlignToPixels();
    return VN_OK;
}

void OptionsDialog::showScreenMode()
{
    framework::GameApplication* app = framework::GetGameApplication();
    // With no application the mode counts as full screen, so the fullscreen switch is marked.
    const bool windowed = app && app->IsWindowed();
    mWindowSwitch->setSelected(windowed);
    mFullscreenSwitch->setSelected(!windowed);
}

VNResultEnum OptionsDialog::stepVolume(TamselSlider* slider, float current, float step)
{
    // Example: music at 0.9 plus a step of 0.25 gives 1.15, clamped to 1.0; at 0.1 minus 0.25
    // gives −0.15, clamped to 0.
    return slider->SetValue(std::clamp(current + step, 0.0f, 1.0f), true);
}

VNResultEnum OptionsDialog::OnButtonClick(widget::Button* button)
{
    (void)w7::SoundTags::Instance()->Play(L"simple");
    // A null member never matches, so buttons left unbuilt by a failed Init are skipped.
    auto is = [button](TamselButton* control) { return control && button == static_cast<widget::Button*>(control); };
    SoundSystem* sound = SoundSystem::Instance();
    if (is(mMenuButton) || is(mOkButton))
        return Hide(true);
    // Each switch asks for its own mode: one that is in force already changes nothing but the marks.
    if (mFullscreenSwitch && button == static_cast<widget::Button*>(mFullscreenSwitch))
    {
        framework::GameApplication* app = framework::GetGameApplication();
        // SwitchScreenMode flips the mode, so it is called only when the application is windowed.
        if (app && app->IsWindowed())
            (void)app->SwitchScreenMode();
        showScreenMode();
        return VN_OK;
    }
    if (mWindowSwitch && button == static_cast<widget::Button*>(mWindowSwitch))
    {
        framework::GameApplication* app = framework::GetGameApplication();
        if (app && !app->IsWindowed())
        {
            // When the desktop is too small, a message box opens instead. The mode is not switched
            // and showScreenMode is not run.
            if (app->IsDesktopTooSmall())
                return TamselDialog::openModal(new TMessageBox(L"IllegalResolutionMessage", std::wstring()),
                                               GetManager());
            (void)app->SwitchScreenMode();
        }
        showScreenMode();
        return VN_OK;
    }
    if (is(mCheatButton))
    {
        // This button only sets the flag; nothing in the dialog clears it.
        if (TDMap* map = Game::GetMap())
            map->mDeveloperMode = true;
        return VN_OK;
    }
    // Each stepper reads the current volume from the sound system, not from the slider.
    if (is(mMusicDown))
        return stepVolume(mMusicSlider, sound->GetMusicVolume(), -kVolumeStep);
    if (is(mMusicUp))
        return stepVolume(mMusicSlider, sound->GetMusicVolume(), kVolumeStep);
    if (is(mSoundDown))
        return stepVolume(mSoundSlider, sound->GetSoundVolume(), -kVolumeStep);
    if (is(mSoundUp))
        return stepVolume(mSoundSlider, sound->GetSoundVolume(), kVolumeStep);
    return VN_OK;
}

VNResultEnum OptionsDialog::OnSliderValueChanged(widget::Slider* slider, float value)
{
    SoundSystem* sound = SoundSystem::Instance();
    TDProfile* stored = profile();
    // Sliders are matched by pointer, and any other slider is ignored. Without a profile the new
    // volume reaches the sound system but is not stored.
    if (mMusicSlider && slider == static_cast<widget::Slider*>(mMusicSlider))
    {
        sound->SetMusicVolume(value);
        if (stored)
            stored->setMusicVolume(value);
    }
    else if (mSoundSlider && slider == static_cast<widget::Slider*>(mSoundSlider))
    {
        sound->SetSoundVolume(value);
        if (stored)
            stored->setSoundVolume(value);
    }
    return VN_OK;
}
