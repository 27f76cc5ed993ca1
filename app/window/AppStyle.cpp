/*
 * Turns a handful of colour constants into a palette, a style sheet and a font, and applies them
 * to the whole application. apply() is the entry point and needs the QApplication to exist; main()
 * calls it before any window is built, so the windows start out with this look.
 */
#include "app/window/AppStyle.h"

#include "app/window/SkinProxyStyle.h"

#include "ui/skin/LinkButton.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

// The active and inactive groups get the same colours, so a window doesn't change when it loses
// the focus. Disabled differs in its muted text and in a highlight without amber.
QPalette AppStyle::palette()
{
    QPalette p;
    // Dark text for use on the amber highlight, where the light text colour would be hard to read.
    // The style sheet repeats it as #1a1e28 for selected menu items and tooltips, so change them
    // together.
    const QColor ink(0x1a, 0x1e, 0x28);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? QColor(MutedTextColor) : QColor(TextColor);
        p.setColor(group, QPalette::Window, QColor(WindowColor));
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, QColor(SurfaceColor));
        p.setColor(group, QPalette::AlternateBase, QColor(WindowColor));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, QColor(MutedTextColor));
        p.setColor(group, QPalette::Button, QColor(RaisedColor));
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, Qt::white);
        p.setColor(group, QPalette::ToolTipBase, QColor(RaisedColor));
        p.setColor(group, QPalette::ToolTipText, QColor(TextColor));
        p.setColor(group, QPalette::Highlight, disabled ? QColor(RaisedColor) : QColor(AccentColor));
        p.setColor(group, QPalette::HighlightedText, disabled ? QColor(MutedTextColor) : ink);
        p.setColor(group, QPalette::Link, QColor(AccentColor));
        p.setColor(group, QPalette::LinkVisited, QColor(AccentColor).darker(115));
        // The bevel shades are derived from the raised colour and run from light to dark. Its HSV
        // value of 71 becomes about 99 for Light, 82 for Midlight and 55 for Mid; Dark and Shadow
        // are fixed and darker still.
        p.setColor(group, QPalette::Light, QColor(RaisedColor).lighter(140));
        p.setColor(group, QPalette::Midlight, QColor(RaisedColor).lighter(115));
        p.setColor(group, QPalette::Mid, QColor(RaisedColor).darker(130));
        p.setColor(group, QPalette::Dark, QColor(0x11, 0x14, 0x1c));
        p.setColor(group, QPalette::Shadow, QColor(0x0a, 0x0d, 0x13));
    }
    return p;
}

// The four arguments fill %1 to %4 in order: window, accent, text, muted text. QColor::name()
// gives the #rrggbb form without alpha, which the sheet's syntax accepts.
QString AppStyle::styleSheet()
{
    // Only what the palette can't say; the skinned windows keep their own sheets.
    return QStringLiteral(R"(
QMenu { background: %1; color: %3; border: 1px solid #0a0d13; padding: 4px 0; }
QMenu::item { padding: 4px 22px 4px 18px; }
QMenu::item:selected { background: %2; color: #1a1e28; }
QMenu::item:disabled { color: %4; }
QMenu::separator { height: 1px; background: #11141c; margin: 4px 8px; }
QToolTip { background: %2; color: #1a1e28; border: none; padding: 3px 6px; }
)")
        .arg(QColor(WindowColor).name(), QColor(AccentColor).name(), QColor(TextColor).name(),
             QColor(MutedTextColor).name());
}

QString AppStyle::fontFamily()
{
    return QStringLiteral("DejaVu Sans");
}

void AppStyle::apply(QApplication& application)
{
    // Fusion draws with the palette everywhere; a desktop's own style might keep its light colours.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new SkinProxyStyle(fusion));
    QApplication::setPalette(palette());
    // Starts from the current application font, so its size is kept and just the family changes.
    QFont font = QApplication::font();
    font.setFamily(fontFamily());
    QApplication::setFont(font);
    // A desktop's native file dialog (GTK, KDE) would ignore the palette and come up light.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    application.setStyleSheet(styleSheet());
    // The skin's link buttons: amber like the rest, not the pure yellow and blue they would draw alone.
    LinkButton::setTitleColors(QColor(AccentColor), QColor(AccentColor));
}
