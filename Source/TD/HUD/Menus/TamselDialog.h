#pragma once

#include "Core/Gui/GameControlHelper.h"
#include "Core/Render/Font.h"
#include "Core/Resource/CountedHandle.h"
#include "Core/Widget/Dialog.h"

#include <string>

namespace layer
{
class TextLayer;
}
namespace widget
{
class FrameManager;
}

// The base of the game's widget dialogs: a dialog that builds its layout from a layered image through its
// own helper part, places localised captions on layer rectangles, and takes no input until its show effect
// has ended and it has been up for a moment (a dialog without an effect shows at once, under a pointer that
// may be in the middle of the double-click that opened it), nor once its hide has started. Its controls are
// child widgets, deleted with it.
class TamselDialog : public widget::Dialog, public gui::GameControlHelper
{
public:
    // Disabled until shown.
    TamselDialog();
    // Deletes the child widgets (the controls); the helper part deletes the layers it made.
    ~TamselDialog() override;

    // Both bases have an Init: the dialog's build step and the helper's set-up.
    using gui::GameControlHelper::Init;
    using widget::Dialog::Init;

    // The base, then enabled (with the hover refreshed, so a control already under the cursor lights up)
    // once the dialog has been up for kPressHold seconds.
    VNResultEnum OnShown() override;
    // Disabled, then the base.
    VNResultEnum Hide(bool deleteAfterHide) override;
    // Counts the time the dialog has been up, at most kPressHoldFrameMax a frame (the frame manager runs it
    // every frame while it is listed).
    VNResultEnum Update(float dt) override;
    // As long as a screen of the board (HUDWindow::kPressHold) takes no press after it came up.
    static constexpr float kPressHold = 0.2f;
    // The most of it one frame counts, as for the board's screens (a stalled frame does not end it).
    static constexpr float kPressHoldFrameMax = 0.1f;
    // Shown, up for that long and not hiding: its controls take presses.
    bool takesPresses() const { return mShown && !mHiding && mUpFor >= kPressHold; }

    // A text layer of the key's localised text in the font, centred on the named layer's rectangle (the
    // layer itself is not drawn), letter spacing 2, on whole pixels, under the dialog's layer. 1, a log line
    // and nothing made when the layout lacks the layer.
    VNResultEnum addCaption(const std::wstring& layerName, const std::wstring& textKey,
                            const CountedHandle<render::Font>& font, layer::TextLayer** out);

    // How every opener shows a dialog: builds it (Init) and adds it to the manager's modal tier at the next
    // update. A dialog whose build fails is not shown half-built (it would take all input from the screens
    // below): it is deleted and the failure logged and returned. The dialog is owned by this call.
    static VNResultEnum openModal(TamselDialog* dialog, widget::FrameManager* manager);

private:
    // Enabled when it takes presses and is still disabled.
    VNResultEnum enableWhenReady();

    bool mShown = false;
    bool mHiding = false;
    float mUpFor = 0.0f;
};
