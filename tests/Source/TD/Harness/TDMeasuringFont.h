#pragma once

// The board's own fonts, measured: each text they draw is written down with the box it landed in, so a test
// can tell whether what the player reads fits its place, with the glyphs of the data's real fonts.

#include "Core/Base/MathTypes.h"
#include "Source/TD/HUD/TDScreenContext.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tdtest
{
// One text as a board font drew it.
struct MeasuredText
{
    std::wstring text;
    TDBoardFont font = TDBoardFont::Main42_3;
    float wrapWidth = 0.0f; // the layout's width; 0 without a layout
    int lines = 0;          // lines the font laid it out in (0 for a font that is not a bitmap font)
    float lineHeight = 0.0f;
    math::Rect box; // where the text's block landed on the logical screen (x, y, width, height)
    // The block narrowed to its widest line, where the font reports the block wider than that line: the
    // lines stand within the block as aligned.
    math::Rect ink;
};

// The game board with its fonts (every one, or only the one named) measured while this lives: screens made
// and drawn meanwhile take these fonts; the board it replaced is current again afterwards.
class MeasuringBoard final : public TDScreenContext
{
public:
    MeasuringBoard();
    explicit MeasuringBoard(std::optional<TDBoardFont> only);
    ~MeasuringBoard();
    MeasuringBoard(const MeasuringBoard&) = delete;
    MeasuringBoard& operator=(const MeasuringBoard&) = delete;

    CountedHandle<render::Font> getFont(TDBoardFont kind) const override;
    int getPointerX() const override { return mBoard ? mBoard->getPointerX() : 0; }
    int getPointerY() const override { return mBoard ? mBoard->getPointerY() : 0; }
    layer::Layer* getRootLayer() const override { return mBoard ? mBoard->getRootLayer() : nullptr; }

    // The texts drawn, in order.
    std::vector<MeasuredText> drawn;

private:
    class Font;

    TDScreenContext* mBoard;
    std::vector<std::unique_ptr<Font>> mFonts; // by kind; null where the board has none or it is not measured
};

} // namespace tdtest
