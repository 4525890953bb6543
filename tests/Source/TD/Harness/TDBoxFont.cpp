/*
 * Measures every text as a box of 10 units per character by 20, and records each real draw with
 * where that box lands after the draw's transform. BoxFontBoard makes itself the current screen
 * context for its lifetime and hands out its one font for every kind asked.
 */
#include "Source/TD/Harness/TDBoxFont.h"

#include "Core/Render/DrawParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/TextLayout.h"
#include "Core/Render/VertexFormat.h"

#include <gtest/gtest.h>

namespace tdtest
{
void transformedCorners(render::DrawTextParam& param, float width, float height, math::Point2& topLeft,
                        math::Point2& bottomRight)
{
    param.mWidth = width;
    param.mHeight = height;
    render::SVertex2D corners[2] = {};
    corners[1].x = width;
    corners[1].y = height;
    // Both corners go through the transform together; a failure is a test failure, but the corners
    // are still read back.
    EXPECT_EQ(param.TransformVertices(corners, render::SVertex2D::Format(), 2), VN_OK);
    topLeft = math::Point2(corners[0].x, corners[0].y);
    bottomRight = math::Point2(corners[1].x, corners[1].y);
}

VNResultEnum BoxFont::DrawText(render::Graphics* graphics, render::DrawTextParam* param,
                               const std::wstring* text, const render::TextLayout* layout, float* outSize)
{
    // The size is written before the null check, so a measurement gets it too: "abc" measures 30
    // by 20.
    outSize[0] = 10.0f * static_cast<float>(text->size());
    outSize[1] = 20.0f;
    // With no graphics nothing is drawn, so nothing is recorded.
    if (graphics == nullptr)
        return VN_OK; // a measurement
    Draw draw;
    draw.text = *text;
    // Without a layout the draw records a wrap width of 0 and an alignment of 0.
    draw.wrapWidth = layout != nullptr ? layout->mWidth : 0.0f;
    draw.align = layout != nullptr ? layout->mAlign : 0;
    transformedCorners(*param, outSize[0], outSize[1], draw.topLeft, draw.bottomRight);
    draw.color = graphics->mColor;
    draws.push_back(draw);
    return VN_OK;
}

// Keeps the context that was current before, so the destructor can make it current again.
BoxFontBoard::BoxFontBoard() : mBoard(TDScreenContext::current())
{
    TDScreenContext::setCurrent(this);
}

BoxFontBoard::~BoxFontBoard()
{
    TDScreenContext::setCurrent(mBoard);
}

CountedHandle<render::Font> BoxFontBoard::getFont(TDBoardFont kind) const
{
    // asked is mutable so this const override can log each request, repeats included.
    asked.push_back(kind);
    // A handle without a counter: the font is this board's and is not released through it.
    return CountedHandle<render::Font>(const_cast<BoxFont*>(&font), nullptr);
}

} // namespace tdtest

