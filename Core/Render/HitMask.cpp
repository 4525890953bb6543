/*
 * Keeps one bit per index in a byte vector, lowest bit first. Every accessor checks the index
 * against mCount, so reads out of range give 0 and writes are dropped.
 */
#include "Core/Render/HitMask.h"

#include <algorithm>
#include <utility>

namespace render
{

void HitMask::Resize(uint32_t count, bool keep)
{
    // Rounds up: 9 bits need 2 bytes.
    const size_t bytes = (static_cast<size_t>(count) + 7) / 8;
    std::vector<uint8_t> fresh(bytes, 0);
    if (keep && count > 0 && mCount > 0)
        std::copy_n(mBits.begin(), std::min(bytes, mBits.size()), fresh.begin());
    mBits = std::move(fresh);
    mCount = count;
}

uint32_t HitMask::Get(uint32_t index) const
{
    if (index >= mCount)
        return 0;
    return (mBits[index >> 3] >> (index & 7)) & 1u;
}

void HitMask::Set(bool value, uint32_t index)
{
    if (index >= mCount)
        return;
    const auto bit = static_cast<uint8_t>(1u << (index & 7));
    if (value)
        mBits[index >> 3] |= bit;
    else
        mBits[index >> 3] &= static_cast<uint8_t>(~bit);
}

void HitMask::SetFirst(uint32_t count)
{
    count = std::min(count, mCount);
    std::fill_n(mBits.begin(), count >> 3, uint8_t{0xFF});
    if ((count & 7) != 0)
        mBits[count >> 3] |= static_cast<uint8_t>((1u << (count & 7)) - 1u);
}

std::vector<uint8_t> HitMask::Take()
{
    mCount = 0;
    return std::exchange(mBits, {});
}

} // namespace render
