// How well every text of a window reads: each visible, enabled control that shows text (labels, buttons,
// check boxes, radio buttons, group-box titles, edit and combo-box texts, list, table and header cells, tabs,
// grid cells) is found, the box its text is drawn in is cut from a picture of the window, and the text's
// contrast against its own background is measured there.
#pragma once

#include <QRect>
#include <QString>

#include <string>
#include <vector>

class QWidget;

struct ShownText {
    QString where; // the control's class, object name and text
    QRect box;     // in the window: the text and a little of its own background, no borders or icons
};

// The texts the window (a dialog, or one control on its own) shows on enabled controls. A control that is off
// (disabled, or a list item that is) is plainly unavailable and left out, as the accessibility guidelines
// exempt inactive controls.
std::vector<ShownText> ShownTexts(QWidget& window);

// Each shown text that reads under `least`, as "where: ratio", the lists of the window's combo boxes opened
// too. The keyboard focus is taken off the window first: a focus frame is not text, and drawn round a text
// it would stand as its background.
std::vector<std::string> UnreadableTexts(QWidget& window, double least = 4.5);
