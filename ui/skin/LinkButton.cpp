/*
 * Turns a string into an underlined, coloured title with an address, and opens that address after
 * a left press and release. Titles go through SkinButton::setAttributedTitle(), which calls
 * titleChanged() and so narrows a visible button to its new text; a hidden one is narrowed when
 * shown. The two title colours are shared by the link buttons and read when a title is set, so
 * changing them leaves existing titles as they are.
 */
#include "ui/skin/LinkButton.h"

#include "platform/kit/Workspace.h"

#include <QMouseEvent>

#include <cmath>

const QString LinkButton::PlaceholderAddress = QStringLiteral("about:blank");

namespace {

QColor g_linkColor = Qt::blue;    // GUI thread only
QColor g_wordsColor = Qt::yellow; // GUI thread only

// A narrowed link keeps this much room beside its title.
constexpr float TitleRoom = 10.0f;

} // namespace

void LinkButton::setTitleColors(const QColor& link, const QColor& words)
{
    g_linkColor = link;
    g_wordsColor = words;
}

LinkButton::LinkButton(QWidget* parent) : SkinButton(parent)
{
    setFlat(true);
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
}

void LinkButton::setLinkAttribute(const QString& string)
{
    const QString address = string.isEmpty() ? PlaceholderAddress : string;
    const QUrl url(address, QUrl::StrictMode);
    // Returns before anything is assigned, so a rejected string leaves both the old title and the
    // old address.
    if (!url.isValid())
        return;
    m_linkURL = url;
    AttributedString title(string.isNull() ? QString() : string);
    title.addAttribute(AttributedString::LinkAttributeName, url, 0, title.length());
    title.addAttribute(AttributedString::UnderlineStyleAttributeName, AttributedString::UnderlineSingle, 0,
                       title.length());
    title.addAttribute(AttributedString::ForegroundColorAttributeName, g_linkColor, 0, title.length());
    setAttributedTitle(title);
}

void LinkButton::setwordstype(const QString& string)
{
    AttributedString title(string);
    title.addAttribute(AttributedString::ForegroundColorAttributeName, g_wordsColor, 0, title.length());
    setAttributedTitle(title);
}

void LinkButton::resetCursorRects()
{
    const float titleWidth = this->titleWidth();
    // A title 80.5 wide in a 200-wide button gives ceil(90.5) = 91; running this again gives 91
    // again, so repeated shows do not keep shrinking it.
    if (static_cast<float>(width()) > titleWidth)
        resize(static_cast<int>(std::ceil(titleWidth + TitleRoom)), height());
    setCursor(Qt::PointingHandCursor);
}

void LinkButton::mousePressEvent(QMouseEvent* event)
{
    m_tracking = event->button() == Qt::LeftButton;
    SkinButton::mousePressEvent(event);
}

// The click is tracked to the release first (sending the button's own action when released over it); the
// address opens wherever the release happened.
void LinkButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Taken and cleared before the base handler, which may emit clicked() and run slots. m_linkURL
    // is read after it, so an address set by such a slot is the one opened.
    const bool tracking = m_tracking && event->button() == Qt::LeftButton;
    m_tracking = false;
    SkinButton::mouseReleaseEvent(event);
    if (tracking && m_linkURL && !Workspace::openURL(*m_linkURL))
        emit linkNotOpened(*m_linkURL);
}

void LinkButton::showEvent(QShowEvent* event)
{
    SkinButton::showEvent(event);
    resetCursorRects();
}

void LinkButton::titleChanged()
{
    if (isVisible())
        resetCursorRects();
}
