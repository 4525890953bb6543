#pragma once

#include <map>
#include <span>
#include <string>

namespace tinyxml2
{
class XMLElement;
}
class TDXmlNumbers;
struct TDNumberName;

// The bounds of one named entry of a table: a value outside is damaged data, and the nearest bound is used.
struct TDAttributeBound
{
    const char* name;
    double least;
    double most;
};

// A name-to-value table read from an "attributes" element: one entry per child element, its "name" and its
// "value" read as a float (the leading number; 0 when the value is absent, and when it is no number, which
// the file's reader says). Build spots and upgrade steps keep their settings in one.
class TDAttributes
{
public:
    TDAttributes() = default;
    // Every value through the file's number reader; owner names the table in the lines about its faults
    // ("build spot at (780, 545)"), and bounds holds the entries whose values have bounds.
    TDAttributes(const tinyxml2::XMLElement* element, TDXmlNumbers& numbers, const TDNumberName& owner,
                 std::span<const TDAttributeBound> bounds = {});

    // Reads one child element; a later entry of the same name replaces the earlier one.
    void loadEntry(const tinyxml2::XMLElement& entry, TDXmlNumbers& numbers, const TDNumberName& owner,
                   std::span<const TDAttributeBound> bounds = {});

    // The entry's number; a missing name is inserted with 0 and answers 0.
    float getFloat(const std::string& name);
    // The entry's number written back as text; a missing name is inserted empty and answers an empty text.
    std::string getString(const std::string& name);

private:
    std::map<std::string, float> mValues;
    std::map<std::string, std::string> mTexts;
};
