#pragma once

#include "Core/Base/SaidOnce.h"
#include "Source/TD/Data/TDUtil.h"

#include <cfloat>
#include <climits>
#include <optional>
#include <string>

namespace tinyxml2
{
class XMLElement;
}

// What a number of a data file stands for in the lines about it: the text said before the value, with the
// owner's own values ("build spot at (780, 545): cost_gold"), and the kind of number, what the lines that
// share a fault share ("build spot cost_gold"); the kind is the text when left empty.
struct TDNumberName
{
    TDNumberName(std::wstring said, std::wstring kindOf = std::wstring())
        : text(std::move(said)), kind(kindOf.empty() ? text : std::move(kindOf))
    {
    }
    TDNumberName(const wchar_t* said) : TDNumberName(std::wstring(said)) {}

    std::wstring text;
    std::wstring kind;
};

// The bounds of a number and what stands in for it when it is not written (without a word) or is no number
// (said): the absent value, unless the number has always read otherwise then.
struct TDNumberRule
{
    double least;
    double most;
    double absent = 0.0;
    std::optional<double> noNumber = std::nullopt;

    double whenNoNumber() const { return noNumber.value_or(absent); }
};

// Any whole number of the int range, and any finite float: the rules of numbers bounded by nothing but
// their type (ids, coordinates their owners check themselves).
inline constexpr TDNumberRule kAnyWholeNumber{INT_MIN, INT_MAX};
inline constexpr TDNumberRule kAnyNumber{-FLT_MAX, FLT_MAX};

// Every number the game reads from the attributes (or the text) of an XML data file, read one way: a whole
// number is the leading integer ("5000e-2" is 5000, as the game has always read it), any other the leading
// number, finite. A value that is there but no number, or lies outside its bounds, is a fault of the file,
// told with its line; the faults are said when the file is read, a fault met on many lines once, at its
// first line, with how many more lines have it. The value the rule gives is used instead: the absent value
// for no number, the nearest bound for one outside.
class TDXmlNumbers
{
public:
    // With said, a line said before (the same file read again at the next level start) is left out.
    explicit TDXmlNumbers(std::wstring file, base::SaidOnce<>* said = nullptr);
    TDXmlNumbers(const TDXmlNumbers&) = delete;
    TDXmlNumbers& operator=(const TDXmlNumbers&) = delete;
    // Says what was not said yet.
    ~TDXmlNumbers();

    const std::wstring& file() const { return mFile; }

    // Read and bounded by the rule.
    float number(const tinyxml2::XMLElement& element, const char* attribute, const TDNumberName& name,
                 const TDNumberRule& rule);
    int whole(const tinyxml2::XMLElement& element, const char* attribute, const TDNumberName& name,
              const TDNumberRule& rule);

    // Read only, for a number whose owner has rules of its own: nothing when the attribute is absent or no
    // number; no number is said, with `instead` telling what the game does then ("the level starts without
    // money").
    std::optional<float> readNumber(const tinyxml2::XMLElement& element, const char* attribute,
                                    const TDNumberName& name, const std::wstring& instead);
    std::optional<int> readWhole(const tinyxml2::XMLElement& element, const char* attribute,
                                 const TDNumberName& name, const std::wstring& instead);
    // The same of the element's own text (<budget>200</budget>).
    std::optional<int> readWholeText(const tinyxml2::XMLElement& element, const TDNumberName& name,
                                     const std::wstring& instead);

    // The value within the rule's bounds, or the nearest bound, said with the line as written.
    double bounded(double value, const char* written, int line, const TDNumberName& name,
                   const TDNumberRule& rule);

    // A fault of the owner's own rules, through the same tally.
    void fault(int line, const std::wstring& text, const std::wstring& kind = std::wstring());

    // Says the faults met so far.
    void say();

private:
    // The attribute read (whole or not) and bounded by the rule.
    double ruled(const tinyxml2::XMLElement& element, const char* attribute, bool whole,
                 const TDNumberName& name, const TDNumberRule& rule);
    std::optional<double> read(const char* text, bool whole, int line, const TDNumberName& name,
                               const std::wstring& instead);

    std::wstring mFile;
    base::SaidOnce<>* mSaid;
    TDFileFaults mFaults;
};

// A number as the lines about data write it: whole numbers without a fraction (1000000, not 1e+06),
// others as %g.
std::wstring numberText(double value);
