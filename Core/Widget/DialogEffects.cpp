/*
 * Builds and plays dialog show and hide effects from the "DialogEffects" table. The manager reads
 * the table: each "Data" entry is parsed by the data creator registered for its element name
 * ("Anim" only by default), and each "Dialogs" entry binds a dialog name to an effects name. When
 * a dialog asks for effects, the manager first looks for a data entry of that name and lets it
 * build the effects, and otherwise falls back to a registered effects creator. DialogAnimEffects
 * then drives a show or hide LayerAnim on the dialog's layer from OnUpdate and reports the end
 * back to the dialog through OnShown or OnHidden.
 */
#include "Core/Widget/DialogEffects.h"

#include "Core/Animation/AnimData.h"
#include "Core/Animation/LayerAnim.h"
#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Layer/Layer.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/Dialog.h"

#include <tinyxml2.h>

namespace widget
{

namespace
{

// Adds the line break, so callers pass bare text.
void LogLine(const std::wstring& text)
{
    base::LogMessage(*base::MainLog::Instance(), L"%s\n") % text;
}

std::wstring Wide(const std::string& text)
{
    // Every narrow string from the table goes through this one conversion, so names in log lines
    // match the file.
    return base::ToWide(text, 1);
}

class AnimDataCreator : public DialogEffectsDataCreatorBase
{
public:
    // One fresh data object per "Anim" entry; Load deletes it when the entry is rejected, and the
    // manager's destructor deletes it otherwise.
    DialogEffectsData* Create() override { return new DialogAnimEffectsData(); }
};

// The loaded animation of a path, shared through the resource manager.
VNResultEnum GetAnim(const std::wstring& path, CountedHandle<animation::AnimData>& out)
{
    // A null handle means the resource manager has nothing for the path; nothing is said then,
    // only a load failure is.
    CountedHandle<animation::AnimData> anim =
        resource::ResourceManager::Instance()->Get<animation::AnimData>(path);
    if (!anim)
        return VN_FAIL;
    // An animation already loaded by an earlier dialog or a preload is shared as it is, with no
    // new renderer or reload.
    if (!anim->IsLoaded())
    {
        // The renderer must be set before Load, since loading goes through it.
        anim->SetRender(DialogEffectsManager::Instance()->GetRender());
        if (const VNResultEnum result = anim->Load(); result != VN_OK)
        {
            // Said once per path, so a dialog that keeps failing is logged a single time until the
            // table is read again.
            DialogEffectsManager::Instance()->SayOnce(L"Dialog animation '" + path + L"' did not load.");
            return result;
        }
    }
    // out is left untouched on every failure.
    out = anim;
    return VN_OK;
}

} // namespace

// ---- DialogEffects

DialogEffects::~DialogEffects()
{
    // Skipped after Detach, which has already cleared mDialog; this keeps effects that never
    // reached the dialog from touching it.
    if (mDialog)
        mDialog->ForgetEffects(this);
}

VNResultEnum DialogEffects::SetDialog(Dialog* dialog)
{
    mDialog = dialog;
    return VN_OK;
}

VNResultEnum DialogEffects::Detach()
{
    // Ends the task before the link is dropped, so no later update reaches the dialog.
    Finish();
    mDialog = nullptr;
    return VN_OK;
}

// ---- DialogAnimEffects

DialogAnimEffects::DialogAnimEffects() : DialogEffects(true, false, true, false) {}

DialogAnimEffects::~DialogAnimEffects()
{
    // Deletes the animation of a show or hide still playing; it is null once one has ended.
    delete mAnim;
}

VNResultEnum DialogAnimEffects::SetDialog(Dialog*)
{
    // Refused so these effects can only be tied to a dialog through Init, which also checks the
    // animations.
    return VN_FAIL;
}

VNResultEnum DialogAnimEffects::Init(Dialog* dialog, DialogAnimEffectsData* data)
{
    // Set before any check, so a failing Init still leaves the dialog linked; callers Detach
    // before deleting.
    mDialog = dialog;
    if (!data)
        return VN_FAIL;
    // Preloaded entries hand out the animations loaded once by Parse; otherwise each dialog
    // fetches them now, through the resource manager's shared copy.
    if (data->mPreload)
    {
        mShowAnim = data->mShowAnim;
        mHideAnim = data->mHideAnim;
    }
    else
    {
        if (const VNResultEnum result = data->GetShowAnim(mShowAnim); result != VN_OK)
            return result;
        if (const VNResultEnum result = data->GetHideAnim(mHideAnim); result != VN_OK)
            return result;
    }
    // Both animations are checked, show first; a missing one is reported with an empty name.
    for (const CountedHandle<animation::AnimData>* anim : {&mShowAnim, &mHideAnim})
    {
        if (!*anim || (*anim)->GetRecords().size() != 1)
        {
            DialogEffectsManager::Instance()->SayOnce(L"Dialog animation '" +
                                                      (*anim ? (*anim)->GetName() : std::wstring()) +
                                                      L"' must hold exactly one layer record.");
            return VN_FAIL;
        }
    }
    return VN_OK;
}

VNResultEnum DialogAnimEffects::Start(animation::AnimData* anim, int32_t state)
{
    // Fails without touching the running animation or the state, so a failed Hide leaves a show or
    // shown state as it was.
    if (!anim || anim->GetRecords().empty() || !mDialog || !mDialog->GetLayer())
        return VN_FAIL;
    // Starting a hide replaces whatever animation object was there.
    delete mAnim;
    mAnim = new animation::LayerAnim(mDialog->GetLayer(), anim->GetRecords().front().get());
    mTime = anim->GetStartTime();
    mEndTime = anim->GetEndTime();
    // The start pose is applied at once, so the first frame already shows it; mState changes only
    // when that works.
    if (const VNResultEnum result = mAnim->Apply(mTime); result != VN_OK)
        return result;
    mState = state;
    return VN_OK;
}

VNResultEnum DialogAnimEffects::Show()
{
    return Start(mShowAnim.Get(), StateShowing);
}

VNResultEnum DialogAnimEffects::Hide()
{
    // A hide asked during the show is kept and started by OnUpdate right after OnShown.
    if (mState == StateShowing)
    {
        mHidePending = true;
        return VN_OK;
    }
    return Start(mHideAnim.Get(), StateHiding);
}

VNResultEnum DialogAnimEffects::OnUpdate(float dt)
{
    if (mState != StateShowing && mState != StateHiding)
        return VN_OK;
    if (!mAnim || !mDialog)
        return VN_OK;
    // Example: mTime 0.9, dt 0.2, end 1.0 gives mTime 1.0, so the final pose is applied exactly;
    // the unclamped t then decides that the animation is over.
    const float t = mTime + dt;
    mTime = t >= mEndTime ? mEndTime : t;
    if (const VNResultEnum result = mAnim->Apply(mTime); result != VN_OK)
        return result;
    if (t < mEndTime)
        return VN_OK;

    // The finished animation goes before the dialog is told, because OnShown or OnHidden may start
    // another one or remove the dialog.
    delete mAnim;
    mAnim = nullptr;
    if (mState == StateShowing)
    {
        if (const VNResultEnum result = mDialog->OnShown(); result != VN_OK)
            return result;
        mState = StateShown;
        if (mHidePending)
        {
            mHidePending = false;
            // The pending hide starts from StateShown, so Hide takes the hide animation rather
            // than marking it again.
            return Hide();
        }
        return VN_OK;
    }
    if (const VNResultEnum result = mDialog->OnHidden(); result != VN_OK)
        return result;
    mState = StateHidden;
    // The task ends after a hide; the dialog link stays.
    Finish();
    return VN_OK;
}

// ---- DialogAnimEffectsData

VNResultEnum DialogAnimEffectsData::Parse(const tinyxml2::XMLElement* element)
{
    if (!element)
        return VN_FAIL;
    // Both paths are required; the element name and "name" are read by the manager.
    const char* show = element->Attribute("show_anim_data");
    if (!show)
        return VN_FAIL;
    const char* hide = element->Attribute("hide_anim_data");
    if (!hide)
        return VN_FAIL;
    mShowPath = Wide(show);
    mHidePath = Wide(hide);
    // Only whether "preload" is present counts, not its value.
    mPreload = element->Attribute("preload") != nullptr;
    if (mPreload)
    {
        if (const VNResultEnum result = GetShowAnim(mShowAnim); result != VN_OK)
            return result;
        // A preload failure rejects the whole entry, so Load stops at it.
        return GetHideAnim(mHideAnim);
    }
    return VN_OK;
}

VNResultEnum DialogAnimEffectsData::GetShowAnim(CountedHandle<animation::AnimData>& out)
{
    return GetAnim(mShowPath, out);
}

VNResultEnum DialogAnimEffectsData::GetHideAnim(CountedHandle<animation::AnimData>& out)
{
    return GetAnim(mHidePath, out);
}

VNResultEnum DialogAnimEffectsData::CreateEffects(Dialog* dialog, DialogEffects** out)
{
    // Each dialog gets its own effects object with its own state and time.
    auto* effects = new DialogAnimEffects();
    if (const VNResultEnum result = effects->Init(dialog, this); result != VN_OK)
    {
        // Never shown, so it must not reach back into the dialog while it goes.
        effects->Detach();
        delete effects;
        // *out is never written on failure.
        return result;
    }
    *out = effects;
    return VN_OK;
}

// ---- DialogEffectsManager

DialogEffectsManager::DialogEffectsManager()
{
    // The only data type known by default; RegisterDataCreator can replace it.
    RegisterDataCreator("Anim", new AnimDataCreator());
}

DialogEffectsManager::~DialogEffectsManager()
{
    // The manager owns all parsed entries and all registered creators.
    for (auto& entry : mData)
        delete entry.second;
    for (auto& entry : mDataCreators)
        delete entry.second;
    for (auto& entry : mEffectsCreators)
        delete entry.second;
}

std::vector<base::SingletoneBase*> DialogEffectsManager::GetDependencies()
{
    // Listed so the held animations are released before the resource manager goes.
    return {resource::ResourceManager::Instance()};
}

void DialogEffectsManager::RegisterDataCreator(const std::string& type, DialogEffectsDataCreatorBase* creator)
{
    // Registering the same type or name again deletes the earlier creator and keeps the new one.
    auto& slot = mDataCreators[type];
    delete slot;
    slot = creator;
}

void DialogEffectsManager::RegisterEffectsCreator(const std::string& name, DialogEffectsCreatorBase* creator)
{
    auto& slot = mEffectsCreators[name];
    delete slot;
    slot = creator;
}

DialogEffectsData* DialogEffectsManager::FindData(const std::string& name) const
{
    const auto it = mData.find(name);
    return it != mData.end() ? it->second : nullptr;
}

const std::string* DialogEffectsManager::FindBinding(const std::string& dialogName) const
{
    const auto it = mDialogs.find(dialogName);
    return it != mDialogs.end() ? &it->second : nullptr;
}

void DialogEffectsManager::SayOnce(const std::wstring& line)
{
    // First is true only for a line not yet said since the last Clear.
    if (mSaidDialogs.First(line))
        LogLine(line);
}

std::wstring DialogEffectsManager::Where() const
{
    // Example: source "data/game.xml" gives "Dialog effects of 'data/game.xml'".
    return mSource.empty() ? std::wstring(L"Dialog effects") : L"Dialog effects of '" + mSource + L"'";
}

VNResultEnum DialogEffectsManager::Load(const tinyxml2::XMLElement* dialogEffects, const std::wstring& source)
{
    mSource = source;
    // Each read starts the said-once memory afresh, so failures are logged again for the new
    // table.
    mSaidDialogs.Clear();
    // A missing element is no error: no dialog gets effects then.
    if (!dialogEffects)
        return VN_OK;
    if (const tinyxml2::XMLElement* data = dialogEffects->FirstChildElement("Data"))
    {
        for (const tinyxml2::XMLElement* entry = data->FirstChildElement(); entry;
             entry = entry->NextSiblingElement())
        {
            // The element name picks the type, so an unknown tag stops the whole read.
            const auto creator = mDataCreators.find(entry->Name());
            if (creator == mDataCreators.end())
            {
                LogLine(Where() + L": unknown effect type '" + Wide(entry->Name()) + L"'.");
                return VN_FAIL;
            }
            const char* name = entry->Attribute("name");
            if (!name)
            {
                LogLine(Where() + L": an entry has no name.");
                return VN_FAIL;
            }
            DialogEffectsData* parsed = creator->second->Create();
            if (const VNResultEnum result = parsed->Parse(entry); result != VN_OK)
            {
                LogLine(Where() + L": entry '" + Wide(name) + L"' is incomplete or its animations failed.");
                delete parsed;
                return result;
            }
            // Entries kept from an earlier Load count too, so a name read again is rejected as
            // listed twice.
            if (!mData.emplace(name, parsed).second)
            {
                LogLine(Where() + L": entry '" + Wide(name) + L"' is listed twice.");
                delete parsed;
                return VN_FAIL;
            }
        }
    }
    if (const tinyxml2::XMLElement* dialogs = dialogEffects->FirstChildElement("Dialogs"))
    {
        for (const tinyxml2::XMLElement* binding = dialogs->FirstChildElement(); binding;
             binding = binding->NextSiblingElement())
        {
            const char* effects = binding->Attribute("effects");
            if (!effects)
            {
                LogLine(Where() + L": dialog '" + Wide(binding->Name()) + L"' names no effects.");
                return VN_FAIL;
            }
            // The element name is the dialog name; the "effects" value is looked up only when the
            // dialog opens, so a binding to an absent entry passes here.
            if (!mDialogs.emplace(binding->Name(), effects).second)
            {
                LogLine(Where() + L": dialog '" + Wide(binding->Name()) + L"' is listed twice.");
                return VN_FAIL;
            }
        }
    }
    return VN_OK;
}

VNResultEnum DialogEffectsManager::CreateEffects(Dialog* dialog, DialogEffects** out)
{
    *out = nullptr;
    if (!dialog)
        return VN_FAIL;
    // An unbound dialog gets no effects with VN_OK, and Dialog then shows it plainly.
    const std::string* effectsName = FindBinding(dialog->GetName());
    if (!effectsName)
        return VN_OK;
    // Data entries win over effects creators of the same name.
    if (DialogEffectsData* data = FindData(*effectsName))
    {
        const VNResultEnum result = data->CreateEffects(dialog, out);
        if (result != VN_OK)
            SayOnce(Where() + L": dialog '" + Wide(dialog->GetName()) + L"' cannot play its effects '" +
                    Wide(*effectsName) + L"'.");
        return result;
    }
    const auto creator = mEffectsCreators.find(*effectsName);
    if (creator == mEffectsCreators.end())
    {
        SayOnce(Where() + L": dialog '" + Wide(dialog->GetName()) + L"' names the effects '" +
                Wide(*effectsName) + L"', which it has no entry for.");
        return VN_FAIL;
    }
    *out = creator->second->Create();
    // SetDialog's result is returned, so creator-made effects may be handed out even though
    // SetDialog failed.
    if (!*out)
        return VN_FAIL;
    return (*out)->SetDialog(dialog);
}

} // namespace widget
