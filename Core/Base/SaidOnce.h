#pragma once

#include <map>
#include <string>

namespace base
{
// Nothing remembered beside a key: a key said is said once.
struct NothingFound
{
    friend bool operator==(const NothingFound&, const NothingFound&) = default;
};

// What has been said already, so that a fault met again and again (a file read at every level start, a save
// tried at every change, a picture asked for by every frame cut from it) is said once. Keys are what is said
// (or a name for it); beside each, what was found when it was said: the same key found otherwise is news and
// said again (a file that changed since). It also counts how often a key was met, for a line that says "and
// on N more lines". Its owner decides how long the memory lasts: Forget a fault mended, Clear when everything
// may be said afresh. Main thread only.
template <class Found = NothingFound>
class SaidOnce
{
public:
    // True when the key is to be said: it was not said before, or with something else found. Remembers it
    // and counts the meeting either way.
    bool First(const std::wstring& key, const Found& found = Found())
    {
        const auto [at, added] = mSaid.try_emplace(key, Entry{found, 0});
        Entry& entry = at->second;
        if (!added && !(entry.found == found))
        {
            entry.found = found;
            entry.times = 0;
        }
        return ++entry.times == 1;
    }
    // How often First met the key since it was last to be said (1 when it was met once); 0 when never.
    int Times(const std::wstring& key) const
    {
        const auto at = mSaid.find(key);
        return at != mSaid.end() ? at->second.times : 0;
    }
    // What was found when the key was said, or null when it was not said.
    const Found* Find(const std::wstring& key) const
    {
        const auto at = mSaid.find(key);
        return at != mSaid.end() ? &at->second.found : nullptr;
    }
    // Remembers the key as said, with what was found, without asking.
    void Remember(const std::wstring& key, const Found& found = Found())
    {
        Entry& entry = mSaid[key];
        entry.found = found;
        entry.times = entry.times == 0 ? 1 : entry.times;
    }
    void Forget(const std::wstring& key) { mSaid.erase(key); }
    void Clear() { mSaid.clear(); }
    bool Empty() const { return mSaid.empty(); }

private:
    struct Entry
    {
        Found found;
        int times = 0;
    };
    std::map<std::wstring, Entry> mSaid;
};
} // namespace base
