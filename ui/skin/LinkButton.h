#pragma once

#include "ui/skin/SkinButton.h"

#include <QUrl>

#include <optional>

// A flat button styled as a hyperlink (blue, underlined, pointing hand) that opens its address when
// clicked, or a plain button with a yellow title.
class LinkButton : public SkinButton
{
    Q_OBJECT
public:
    // Used when a link is given no address.
    static const QString PlaceholderAddress;

    explicit LinkButton(QWidget* parent = nullptr);

    // The colours every link button takes for its titles from then on: blue links and yellow words unless
    // an application style says otherwise.
    static void setTitleColors(const QColor& link, const QColor& words);

    const std::optional<QUrl>& linkURL() const { return m_linkURL; }
    // The title shows `string` itself; a string that is not a valid address changes nothing. A null or empty
    // string links to the placeholder.
    void setLinkAttribute(const QString& string);
    // A yellow title and no other attributes; the address is kept.
    void setwordstype(const QString& string);
    // Narrows the button to its title plus 10 points (never wider than it was) under a pointing hand.
    void resetCursorRects();
    void awakeFromNib() {}

signals:
    // The address was clicked but nothing could open it (no browser).
    void linkNotOpened(const QUrl& url);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void titleChanged() override;

private:
    std::optional<QUrl> m_linkURL;
    bool m_tracking = false;
};
