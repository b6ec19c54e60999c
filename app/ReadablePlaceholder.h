// The hint an empty field shows (a placeholder): lighter than what is typed, so it reads as a hint, yet at
// 4.5:1 or more on a white field and on a light grey button face. The style's own half-transparent text read
// at about 4:1 there.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

inline const QColor kPlaceholderInk{0x66, 0x66, 0x66};

inline void ReadablePlaceholder(QWidget& field) {
    QPalette look = field.palette();
    look.setColor(QPalette::PlaceholderText, kPlaceholderInk);
    field.setPalette(look);
}
