#pragma once

#include "ui/skin/AttributedString.h"
#include "ui/skin/ParagraphStyle.h"

#include <QPushButton>

// A push button with an attributed title and a text alignment (centred until set). The title is drawn with
// its attributes' font, colour, underline and paragraph style (a truncating style cuts it with "..."); a flat
// button draws only its title.
class SkinButton : public QPushButton
{
    Q_OBJECT
public:
    explicit SkinButton(QWidget* parent = nullptr);

    QString title() const { return m_attributedTitle.string(); }
    // A plain title: no attributes.
    void setTitle(const QString& title);
    const AttributedString& attributedTitle() const { return m_attributedTitle; }
    void setAttributedTitle(const AttributedString& title);
    TextAlignment alignment() const { return m_alignment; }
    void setAlignment(TextAlignment alignment);

    // The width of the attributed title as drawn.
    float titleWidth() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Called after every title change.
    virtual void titleChanged() {}

private:
    AttributedString::Attributes titleAttributes() const;

    AttributedString m_attributedTitle;
    TextAlignment m_alignment = TextAlignment::Centred;
};
