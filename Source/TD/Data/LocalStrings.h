#pragma once

#include "Core/Base/Singleton.h"

#include <map>
#include <string>

// Every text the player reads, by key, from "td/strings_en.csv" (UTF-8; "key;text" per line, the two
// characters backslash and n standing for a line break). A key the sheet lacks reads "???" and, while the
// loose sheet file exists, is appended to it once per run so that it can be filled in.
class LocalStrings : public base::Singletone<LocalStrings>
{
public:
    // Loads "td/strings_en.csv".
    LocalStrings();

    // Asks for missing keys to be appended through the file manager.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // Adds the lines of a sheet (a key given again takes the later text, and the log says so once per key;
    // invalid UTF-8 reads as replacement characters, said once per sheet). A missing file adds nothing; so
    // does a sheet written in UTF-16 or UTF-32, which is said by its encoding.
    void load(const std::wstring& path);
    // Adds the lines of a sheet already read into text; path labels the log lines about its damage (a key
    // given again, invalid UTF-8).
    void parse(const std::string& text, const std::wstring& path = kSheet);

    // The key's text with its line breaks; "???" for a missing key.
    std::wstring get(const std::wstring& key);
    // The key's text with its line breaks; the fallback, without any note in the sheet, for a missing key.
    std::wstring getOr(const std::wstring& key, const std::wstring& fallback) const;

    static constexpr const wchar_t* kSheet = L"td/strings_en.csv";

private:
    // Appends "key;???" as a line of the loose sheet when it exists (never through the pack).
    static void appendMissing(const std::wstring& key);
    static std::wstring withLineBreaks(const std::wstring& stored);

    std::map<std::wstring, std::wstring> mStrings;
    // The sheet read gave no text at all: it is damaged, not short of a few keys, so the keys asked for are
    // not written into it.
    bool mSheetEmpty = false;
};
