#pragma once

#include <QProxyStyle>

// Fusion, but with the menu bar's and tool bars' overflow chevrons drawn here. Qt's come from icon files whose
// reading asks every image plugin first, and a menu bar asks for one as it is made: that alone was a tenth of the
// window's start.
class SkinProxyStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    static QIcon chevron(bool horizontal);
};
