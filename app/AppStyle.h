#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;

// One look for everything the skin doesn't draw: About, message boxes, menus and file dialogs take the
// skin's slate and amber (the colours tools/skingen paints the skin with) through the palette and a short
// style sheet.
class AppStyle
{
public:
    static QColor windowColor();  // the skin's panel body
    static QColor surfaceColor(); // fields and lists, the skin's trough
    static QColor raisedColor();  // buttons and menu highlights, the skin's header band
    static QColor textColor();
    static QColor mutedTextColor(); // disabled text
    static QColor accentColor();    // links, selections, default buttons

    static QPalette palette();
    static QString styleSheet();
    static QString fontFamily();

    // Style, palette, font and sheet for the whole application; Qt's own file dialog, so it is dark too.
    static void apply(QApplication& application);
};
