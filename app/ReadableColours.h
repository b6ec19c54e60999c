// Colours of the texts that the style draws too faint: chosen to read at 4.5:1 or more.
#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>

// The grey of a text that stands back from the rest (the hint an empty field shows, a row that waits for the
// database): lighter than black, so it reads as set apart, yet at 4.5:1 or more on white and on a light grey
// button face. The style's own half-transparent placeholder and a mid grey read at about 4:1 there.
inline const QColor kGreyInk{0x66, 0x66, 0x66};

// The style's selection blue, darker: its white text read at 3.7:1 on the style's own.
inline const QColor kSelectionBlue{0x1f, 0x6f, 0xa3};

// The program's palette: the style's, with every selection (lists, drop-down lists, menus, grids) in that
// blue with white text, whether its window is active or not, and the placeholders in that grey. Set once at
// start, before any window.
inline void UseReadableColours() {
    QPalette look = QApplication::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        look.setColor(group, QPalette::Highlight, kSelectionBlue);
        look.setColor(group, QPalette::HighlightedText, Qt::white);
        look.setColor(group, QPalette::PlaceholderText, kGreyInk);
    }
    QApplication::setPalette(look);
}
