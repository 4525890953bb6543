/*
 * Keeps one global pointer to the board that serves the screens and answers the free lookups
 * (font, root layer, said-once memory) through it, each empty or null while no board is set.
 * boardFontPath turns the font enum into its resource name by index. loadBoardFont fetches a
 * bitmap font from the resource manager, gives it the application's renderer when it has none, and
 * loads it on first use.
 */
#include "Source/TD/HUD/TDScreenContext.h"

#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Framework/GameApplication.h"
#include "Source/TD/Data/TDUtil.h"

namespace
{

// Not owned: setCurrent stores the pointer as given, and every lookup below tests it for null on
// each call.
TDScreenContext* gContext = nullptr;

} // namespace

const wchar_t* boardFontPath(TDBoardFont font)
{
    static const wchar_t* const kPaths[kBoardFontCount] = {
        L"td/data/fonts/main_32_1", L"td/data/fonts/main_32_2", L"td/data/fonts/main_42_1",
        L"td/data/fonts/main_42_2", L"td/data/fonts/main_80",   L"td/data/fonts/main_42_3",
    };
    const int index = static_cast<int>(font);
    // The enum is cast first so a value past the enumerators, such as static_cast<TDBoardFont>(6),
    // takes the null branch instead of indexing past the table.
    return index >= 0 && index < kBoardFontCount ? kPaths[index] : nullptr;
}

TDScreenContext* TDScreenContext::current()
{
    return gContext;
}

void TDScreenContext::setCurrent(TDScreenContext* context)
{
    gContext = context;
}

CountedHandle<render::Font> boardFont(TDBoardFont font)
{
    return gContext != nullptr ? gContext->getFont(font) : CountedHandle<render::Font>();
}

layer::Layer* boardRootLayer()
{
    return gContext != nullptr ? gContext->getRootLayer() : nullptr;
}

base::SaidOnce<>* boardSaid()
{
    return gContext != nullptr ? gContext->getSaid() : nullptr;
}

CountedHandle<render::Font> loadBoardFont(const std::wstring& path)
{
    CountedHandle<render::BMFont> font = resource::ResourceManager::Instance()->Get<render::BMFont>(path);
    if (!font)
        return {};
    if (!font->IsLoaded())
    {
        // Only a font without a renderer gets the application's; one already set is kept, and
        // without an application the load is tried with none.
        if (font->mRender == nullptr)
        {
            if (framework::GameApplication* application = framework::GetGameApplication())
                font->mRender = application->GetRender();
        }
        // On failure the log names the ".fnt" file and an empty handle is returned, so callers see
        // no font rather than an unloaded one.
        if (font->Load() != VN_OK)
        {
            logDataProblem(path + L".fnt", L"the font cannot be loaded; its texts are not shown");
            return {};
        }
    }
    return CountedHandle<render::Font>(font);
}
