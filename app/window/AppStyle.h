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
    // The skin's colours, as tools/skingen paints them.
    static constexpr QRgb WindowColor = 0xff1d222e;  // the panel body
    static constexpr QRgb SurfaceColor = 0xff161a24; // fields and lists, the trough
    static constexpr QRgb RaisedColor = 0xff2c3447;  // buttons and menu highlights, the header band
    static constexpr QRgb TextColor = 0xffe6e9ef;
    static constexpr QRgb MutedTextColor = 0xff5d6577; // disabled text
    static constexpr QRgb AccentColor = 0xfff29d1f;    // links, selections, default buttons

    static QPalette palette();
    static QString styleSheet();
    static QString fontFamily();

    // Style, palette, font and sheet for the whole application; Qt's own file dialog, so it is dark too.
    static void apply(QApplication& application);
};
