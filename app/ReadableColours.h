// Colours of the dialogs' standing-back texts and selections, chosen to read at 4.5:1 or more where the
// style's own did not.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The grey of a text that stands back from the rest (the hint an empty field shows, a row that waits for the
// database): lighter than black, so it reads as set apart, yet at 4.5:1 or more on white and on a light grey
// button face. The style's own half-transparent placeholder and a mid grey read at about 4:1 there.
inline const QColor kGreyInk{0x66, 0x66, 0x66};

// The field's placeholder in that grey.
inline void ReadablePlaceholder(QWidget& field) {
    QPalette look = field.palette();
    look.setColor(QPalette::PlaceholderText, kGreyInk);
    field.setPalette(look);
}

// The style's selection blue, darker: its white text read at 3.7:1 on the style's own.
inline const QColor kSelectionBlue{0x1f, 0x6f, 0xa3};

// A list's selected rows in that blue with white text, whether its window is active or not.
inline void ReadableSelection(QWidget& list) {
    QPalette look = list.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        look.setColor(group, QPalette::Highlight, kSelectionBlue);
        look.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    list.setPalette(look);
}
