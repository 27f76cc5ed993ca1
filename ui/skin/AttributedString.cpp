/*
 * Stores text plus a list of attribute runs in the order they were added. Runs are not merged or
 * split when added; attributesAtIndex() combines those that cover a character, and equality is
 * built on that lookup.
 */
#include "ui/skin/AttributedString.h"

const QString AttributedString::FontAttributeName = QStringLiteral("NSFont");
const QString AttributedString::ParagraphStyleAttributeName = QStringLiteral("NSParagraphStyle");
const QString AttributedString::LinkAttributeName = QStringLiteral("NSLink");
const QString AttributedString::UnderlineStyleAttributeName = QStringLiteral("NSUnderline");
const QString AttributedString::ForegroundColorAttributeName = QStringLiteral("NSColor");

AttributedString::AttributedString(const QString& string, const Attributes& attributes) : m_string(string)
{
    if (!attributes.isEmpty() && !string.isEmpty())
        m_runs.push_back({0, length(), attributes});
}

AttributedString::Attributes AttributedString::attributesAtIndex(int index) const
{
    Attributes merged;
    if (index < 0 || index >= length())
        return merged;
    for (const Run& run : m_runs) {
        if (index < run.location || index >= run.location + run.length)
            continue;
        // Inserting replaces a value of the same name and keeps the others. With red over 0 to 5
        // and blue added later over 2 to 3, index 3 gives blue and index 4 red.
        for (auto it = run.attributes.cbegin(); it != run.attributes.cend(); ++it)
            merged.insert(it.key(), it.value());
    }
    return merged;
}

void AttributedString::addAttribute(const QString& name, const QVariant& value, int location, int length)
{
    if (length <= 0)
        return;
    // The range may reach past the text; lookups reject such indexes, so the excess has no effect.
    m_runs.push_back({location, length, Attributes{{name, value}}});
}

bool AttributedString::operator==(const AttributedString& other) const
{
    if (m_string != other.m_string)
        return false;
    // Compared character by character, so the same look built from different runs is equal.
    for (int i = 0; i < length(); ++i) {
        if (attributesAtIndex(i) != other.attributesAtIndex(i))
            return false;
    }
    return true;
}
