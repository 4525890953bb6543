/*
 * Wraps each of the current screen context's fonts so that every draw goes through the real font
 * first and then appends a record of the drawn text to the board's drawn list. The constructor
 * captures the context current at that moment and builds one wrapper per font kind, or only for
 * the requested kind. Every wrapper shares the board's drawn list, and the board then installs
 * itself as current. The destructor restores the captured context, so nested boards unwind in
 * reverse order of creation.
 */
#include "Source/TD/Harness/TDMeasuringFont.h"

#include "Core/Render/BMFont.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/TextLayout.h"
#include "Source/TD/Harness/TDBoxFont.h"

#include <algorithm>
#include <cmath>

namespace tdtest
{
// A board font that lays out and draws through the real one and writes down every text it draws.
class MeasuringBoard::Font final : public render::Font
{
public:
    Font(CountedHandle<render::Font> inner, TDBoardFont kind, std::vector<MeasuredText>& out)
        : mInner(std::move(inner)), mKind(kind), mOut(out)
    {
        // Copies the real font's metrics so code reading these base fields of the wrapper sees the
        // same values.
        mBase = mInner->mBase;
        mLineHeight = mInner->mLineHeight;
        mLineGap = mInner->mLineGap;
    }

    VNResultEnum DrawText(render::Graphics* graphics, render::DrawTextParam* param, const std::wstring* text,
                          const render::TextLayout* layout, float* outSize) override
    {
        const VNResultEnum r = mInner->DrawText(graphics, param, text, layout, outSize);
        // Only successful draws with a graphics target and non-empty text are recorded; otherwise
        // the inner result passes through unrecorded.
        if (graphics == nullptr || r != VN_OK || text->empty())
            return r;
        MeasuredText d;
        d.text = *text;
        d.font = mKind;
        d.wrapWidth = layout ? layout->mWidth : 0.0f;
        d.lineHeight = mInner->GetLineAdvance();
        std::vector<render::TextLine> lines;
        // Only a bitmap font reports its lines; for any other font the list stays empty, so lines
        // is 0 and ink stays equal to box.
        if (auto* bm = dynamic_cast<render::BMFont*>(mInner.Get()))
            bm->LayoutLines(*text, layout ? *layout : render::TextLayout(), lines);
        d.lines = static_cast<int>(lines.size());
        math::Point2 a, b;
        // outSize is read after the inner draw has filled it; the corners are normalized so a
        // flipped transform still gives positive width and height.
        transformedCorners(*param, outSize[0], outSize[1], a, b);
        d.box = math::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
        d.ink = d.box;
        float widest = 0.0f;
        for (const render::TextLine& line : lines)
            widest = std::max(widest, line.x + line.width);
        // The ink narrows only when the widest laid-out line is shorter than the reported block.
        // For example, with outSize[0] 200, widest 150 and box width 100, the scale is 0.5 and ink
        // is 75. Align 1 then shifts ink.x by 25, align 2 or 3 by 12.5, and any other align leaves
        // it at the left.
        if (outSize[0] > 0.0f && widest > 0.0f && widest < outSize[0])
        {
            const float scale = d.box.width / outSize[0];
            const float ink = widest * scale;
            const int align = layout ? layout->mAlign : 0;
            if (align == 1)
                d.ink.x += d.box.width - ink;
            else if (align == 2 || align == 3)
                d.ink.x += (d.box.width - ink) * 0.5f;
            d.ink.width = ink;
        }
        mOut.push_back(d);
        return r;
    }
    bool HasGlyph(uint32_t c) const override { return mInner->HasGlyph(c); }
    // Release, load and unload do nothing here; the inner font's lifetime rests with mInner.
    VNResultEnum Release() override { return VN_OK; }
    VNResultEnum DoLoad() override { return VN_OK; }
    VNResultEnum DoUnload() override { return VN_OK; }

private:
    CountedHandle<render::Font> mInner;
    TDBoardFont mKind;
    std::vector<MeasuredText>& mOut;
};

MeasuringBoard::MeasuringBoard() : MeasuringBoard(std::nullopt) {}

MeasuringBoard::MeasuringBoard(std::optional<TDBoardFont> only) : mBoard(TDScreenContext::current())
{
    for (int i = 0; i < kBoardFontCount; ++i)
    {
        const auto kind = static_cast<TDBoardFont>(i);
        CountedHandle<render::Font> real = mBoard ? mBoard->getFont(kind) : CountedHandle<render::Font>();
        // Slots stay null for kinds the board lacks or the filter excludes, so mFonts keeps one
        // entry per kind, indexed by kind.
        if (real && (!only || *only == kind))
            mFonts.push_back(std::make_unique<Font>(real, kind, drawn));
        else
            mFonts.push_back(nullptr);
    }
    TDScreenContext::setCurrent(this);
}

MeasuringBoard::~MeasuringBoard()
{
    TDScreenContext::setCurrent(mBoard);
}

CountedHandle<render::Font> MeasuringBoard::getFont(TDBoardFont kind) const
{
    const int i = static_cast<int>(kind);
    if (i < 0 || i >= kBoardFontCount)
        return {};
    // A font not measured draws as it is.
    if (!mFonts[static_cast<std::size_t>(i)])
        return mBoard ? mBoard->getFont(kind) : CountedHandle<render::Font>();
    // A handle without a counter: the font is this board's and is not released through it.
    return CountedHandle<render::Font>(mFonts[static_cast<std::size_t>(i)].get(), nullptr);
}

} // namespace tdtest
