#include "Core/Base/SaidOnce.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// What a damaged file held when its fault was said.
struct Bytes
{
    int size = 0;
    friend bool operator==(const Bytes&, const Bytes&) = default;
};

// A fault met again is no news; met with other bytes (the file changed), forgotten (mended) or after the
// memory was cleared (a save worked again), it is said again. Times counts the meetings since it was said.
TEST(SaidOnce, AKeyIsSaidOnceUntilWhatWasFoundChangesOrItIsForgotten)
{
    struct Step
    {
        const char* what;
        const wchar_t* key;
        int size;
        bool said;
        int times;
    };
    const std::vector<Step> steps = {
        {"first meeting", L"a", 1, true, 1},    {"the same again", L"a", 1, false, 2},
        {"and again", L"a", 1, false, 3},       {"another key", L"b", 1, true, 1},
        {"the file changed", L"a", 2, true, 1}, {"the changed file again", L"a", 2, false, 2},
    };
    base::SaidOnce<Bytes> said;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(said.First(step.key, Bytes{step.size}), step.said);
        EXPECT_EQ(said.Times(step.key), step.times);
        ASSERT_NE(said.Find(step.key), nullptr);
        EXPECT_EQ(said.Find(step.key)->size, step.size);
    }
    said.Forget(L"a");
    EXPECT_EQ(said.Find(L"a"), nullptr);
    EXPECT_EQ(said.Times(L"a"), 0);
    EXPECT_TRUE(said.First(L"a", Bytes{2}));
    EXPECT_FALSE(said.First(L"b", Bytes{1}));
    said.Clear();
    EXPECT_TRUE(said.Empty());
    EXPECT_TRUE(said.First(L"b", Bytes{1}));

    // Remembered without asking: the next meeting is no news.
    base::SaidOnce<> plain;
    plain.Remember(L"x");
    EXPECT_FALSE(plain.First(L"x"));
    EXPECT_TRUE(plain.First(L"y"));
}

} // namespace
