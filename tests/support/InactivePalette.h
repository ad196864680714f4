#pragma once

#include <QColor>
#include <QPalette>

namespace testsupport {

// `palette` as many desktop themes have it: once its window loses the focus, text turns pale and buttons dark, so
// every control of an inactive window is drawn anew and looks otherwise. The window's own background stays, as the
// light or dark look of the program depends on it.
inline QPalette withInactiveLookOfADesktop(QPalette palette)
{
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Inactive, role, QColor(0xf4, 0xf4, 0xf4));
    palette.setColor(QPalette::Inactive, QPalette::Button, QColor(0x50, 0x50, 0x50));
    return palette;
}

} // namespace testsupport
