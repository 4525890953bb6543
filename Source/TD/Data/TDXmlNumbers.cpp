/*
 * Reads numbers from the attributes or text of tinyxml2 elements with TDUtil's leading-number
 * parsers and replaces absent, unreadable or out-of-range values with those given by a
 * TDNumberRule. number and whole go through ruled, which calls read and then bounded; each problem
 * goes to a TDFileFaults tally under the name's kind, so one fault repeated over many rows is said
 * once. The tally is said on demand or when the reader is destroyed.
 */
#include "Source/TD/Data/TDXmlNumbers.h"

#include "Core/Base/TextEncoding.h"
#include "Core/Base/TextFormat.h"

#include <tinyxml2.h>

#include <cmath>

namespace
{
std::wstring wide(const char* text)
{
    return base::ToWide(trimBlanks(text ? text : ""), base::kEncodingUtf8);
}
} // namespace

std::wstring numberText(double value)
{
    // Below 1e15 the value fits in long long exactly: 1000000 prints as "1000000", not "1e+06",
    // while 2.5 goes to %g.
    if (std::fabs(value) < 1.0e15 && value == std::trunc(value))
        return std::to_wstring(static_cast<long long>(value));
    return base::Format(L"%g") % value;
}

TDXmlNumbers::TDXmlNumbers(std::wstring file, base::SaidOnce<>* said) : mFile(std::move(file)), mSaid(said) {}

TDXmlNumbers::~TDXmlNumbers()
{
    // Says any faults still pending, so parsers need not call say themselves.
    say();
}

std::optional<double> TDXmlNumbers::read(const char* text, bool whole, int line, const TDNumberName& name,
                                         const std::wstring& instead)
{
    if (!text)
        return std::nullopt;
    if (whole)
    {
        int value = 0;
        if (readLeadingInt(text, &value))
            return value;
    }
    else
    {
        float value = 0.0f;
        if (readLeadingFloat(text, &value))
            return value;
    }
    // The key is the kind plus " no number", so unreadable values of the same kind in many rows
    // are counted together.
    fault(line, name.text + L" \"" + wide(text) + L"\" is no number; " + instead, name.kind + L" no number");
    return std::nullopt;
}

double TDXmlNumbers::bounded(double value, const char* written, int line, const TDNumberName& name,
                             const TDNumberRule& rule)
{
    if (value >= rule.least && value <= rule.most)
        return value;
    const bool below = value < rule.least;
    const double used = below ? rule.least : rule.most;
    // Shows the value as the file wrote it: a cost_r of "-5" with least 0 gives "... -5 is below
    // 0; 0 is used".
    const std::wstring shown = written ? wide(written) : numberText(value);
    fault(line,
          name.text + L" " + shown + (below ? L" is below " : L" is above ") + numberText(used) + L"; " +
              numberText(used) + L" is used",
          name.kind + (below ? L" below" : L" above"));
    return used;
}

double TDXmlNumbers::ruled(const tinyxml2::XMLElement& element, const char* attribute, bool whole,
                           const TDNumberName& name, const TDNumberRule& rule)
{
    const char* text = element.Attribute(attribute);
    const int line = element.GetLineNum();
    const std::optional<double> value =
        read(text, whole, line, name, numberText(rule.whenNoNumber()) + L" is used");
    // An absent attribute quietly gives rule.absent (0 for kAnyWholeNumber). Present text that is
    // no number gives whenNoNumber, and that fault was already recorded in read.
    if (!value)
        return text ? rule.whenNoNumber() : rule.absent;
    return bounded(*value, text, line, name, rule);
}

float TDXmlNumbers::number(const tinyxml2::XMLElement& element, const char* attribute,
                           const TDNumberName& name, const TDNumberRule& rule)
{
    return static_cast<float>(ruled(element, attribute, false, name, rule));
}

int TDXmlNumbers::whole(const tinyxml2::XMLElement& element, const char* attribute, const TDNumberName& name,
                        const TDNumberRule& rule)
{
    // A whole number's bounds are whole and within the int range.
    return static_cast<int>(ruled(element, attribute, true, name, rule));
}

std::optional<float> TDXmlNumbers::readNumber(const tinyxml2::XMLElement& element, const char* attribute,
                                              const TDNumberName& name, const std::wstring& instead)
{
    const std::optional<double> value =
        read(element.Attribute(attribute), false, element.GetLineNum(), name, instead);
    return value ? std::optional<float>(static_cast<float>(*value)) : std::nullopt;
}

std::optional<int> TDXmlNumbers::readWhole(const tinyxml2::XMLElement& element, const char* attribute,
                                           const TDNumberName& name, const std::wstring& instead)
{
    const std::optional<double> value =
        read(element.Attribute(attribute), true, element.GetLineNum(), name, instead);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

std::optional<int> TDXmlNumbers::readWholeText(const tinyxml2::XMLElement& element, const TDNumberName& name,
                                               const std::wstring& instead)
{
    const std::optional<double> value = read(element.GetText(), true, element.GetLineNum(), name, instead);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

void TDXmlNumbers::fault(int line, const std::wstring& text, const std::wstring& kind)
{
    mFaults.add(line, text, kind);
}

void TDXmlNumbers::say()
{
    mFaults.say(mFile, mSaid);
}
