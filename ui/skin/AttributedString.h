#pragma once

#include <QString>
#include <QVariantMap>

#include <vector>

// A button title with attributes over character ranges. Values by name: font QFont, paragraph style
// ParagraphStyle, link QUrl, underline style int, foreground colour QColor.
class AttributedString
{
public:
    using Attributes = QVariantMap;

    static const QString FontAttributeName;
    static const QString ParagraphStyleAttributeName;
    static const QString LinkAttributeName;
    static const QString UnderlineStyleAttributeName;
    static const QString ForegroundColorAttributeName;
    // Underline style values: any non-zero style underlines.
    static constexpr int UnderlineNone = 0;
    static constexpr int UnderlineSingle = 1;

    AttributedString() = default;
    explicit AttributedString(const QString& string, const Attributes& attributes = {});

    const QString& string() const { return m_string; }
    int length() const { return static_cast<int>(m_string.length()); }
    bool isEmpty() const { return m_string.isEmpty(); }

    // Later ranges win where they overlap; an index outside the string has no attributes.
    Attributes attributesAtIndex(int index) const;
    void addAttribute(const QString& name, const QVariant& value, int location, int length);

    bool operator==(const AttributedString& other) const;

private:
    struct Run {
        int location = 0;
        int length = 0;
        Attributes attributes;
    };

    QString m_string;
    std::vector<Run> m_runs;
};
