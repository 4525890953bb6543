/*
 * Fills a name-to-number table and a matching name-to-text table from the child elements of one
 * element, passing each value through the file's number reader with the bound of its name, if any,
 * as the rule.
 */
#include "Source/TD/Data/TDAttributes.h"

#include "Core/Base/TextEncoding.h"
#include "Core/Base/TextStream.h"
#include "Source/TD/Data/TDXmlNumbers.h"

#include <tinyxml2.h>

TDAttributes::TDAttributes(const tinyxml2::XMLElement* element, TDXmlNumbers& numbers,
                           const TDNumberName& owner, std::span<const TDAttributeBound> bounds)
{
    for (const tinyxml2::XMLElement* e = element ? element->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement())
        loadEntry(*e, numbers, owner, bounds);
}

void TDAttributes::loadEntry(const tinyxml2::XMLElement& entry, TDXmlNumbers& numbers,
                             const TDNumberName& owner, std::span<const TDAttributeBound> bounds)
{
    const char* name = entry.Attribute("name");
    const std::string key = name ? name : "";
    // An entry without bounds may hold any finite float.
    TDNumberRule rule = kAnyNumber;
    // Should two bounds share a name, the later one sets the rule.
    for (const TDAttributeBound& bound : bounds)
        if (key == bound.name)
            rule = TDNumberRule{bound.least, bound.most};
    const std::wstring wideKey = base::ToWide(key, base::kEncodingUtf8);
    // The fault label joins the owner and the key: owner "build spot at (780, 545)" with key
    // "range" reads "build spot at (780, 545): range".
    const float value = numbers.number(
        entry, "value", TDNumberName(owner.text + L": " + wideKey, owner.kind + L" " + wideKey), rule);
    mValues[key] = value;
    base::TextStreamA text;
    text.WriteFloat(value);
    mTexts[key] = text.GetText();
}

float TDAttributes::getFloat(const std::string& name)
{
    return mValues[name];
}

std::string TDAttributes::getString(const std::string& name)
{
    return mTexts[name];
}
