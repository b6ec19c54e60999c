// The masked edit: keys typed into the control against the text and caret they leave, the owner's window
// text, pastes, the focus-out validation and the locale's separators.
#include "controls/MaskedEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Counts the refused keys instead of beeping.
class CountingEdit : public CMaskedEdit {
public:
    // Raised by one for each refusal the edit reports through OnInvalidKey; the tables compare it
    // with the number of refused keys they expect.
    int invalidKeys = 0;
    int validations = 0;
    using CMaskedEdit::CMaskedEdit;

protected:
    void OnInvalidKey() override { ++invalidKeys; }
};

// Sends only a key press, with no release, straight to the widget through sendEvent, so the edit
// handles it before the call returns and needs neither to be shown nor to have focus.
void Press(QWidget& w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&w, &event);
}

// Plays a key script: plain characters are typed; <BS>, <DEL>, <INS>, <LEFT>, <RIGHT>, <HOME> and <SHL>
// (Shift+Left) are those keys.
void Play(QWidget& w, const std::string& script) {
    // A script such as "<INS>7" presses Insert and then types 7; a name between angle brackets
    // that is not in the list presses nothing.
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] == '<') {
            const std::size_t close = script.find('>', i);
            const std::string name = script.substr(i + 1, close - i - 1);
            // Moves the index onto the closing bracket so that the loop's increment resumes just
            // after it.
            i = close;
            if (name == "BS")
                Press(w, Qt::Key_Backspace);
            else if (name == "DEL")
                Press(w, Qt::Key_Delete);
            else if (name == "INS")
                Press(w, Qt::Key_Insert);
            else if (name == "LEFT")
                Press(w, Qt::Key_Left);
            else if (name == "RIGHT")
                Press(w, Qt::Key_Right);
            else if (name == "HOME")
                Press(w, Qt::Key_Home);
            else if (name == "SHL")
                Press(w, Qt::Key_Left, {}, Qt::ShiftModifier);
            continue;
        }
        // Any other character is typed as itself: lower-case letters also get their key codes
        // Key_A to Key_Z, and all others go as Key_unknown carrying only their text.
        const QString text = QString(QChar(script[i]));
        Press(w, script[i] >= 'a' && script[i] <= 'z' ? Qt::Key_A + (script[i] - 'a') : Qt::Key_unknown,
              text);
    }
}

// The mask's '.' shows as a stop and its ':' as a colon under these separators, which is what the
// tables below expect; the locale test swaps them for German ones.
constexpr MaskSeparators kColonAndStop{u'.', u',', u':', u'/'};

struct KeyCase {
    const char* label;
    const char* mask;
    const char* initial; // owner's window text first; "" leaves the empty mask
    int caret;           // caret before the keys
    // Equal to or below caret, it places a bare caret at caret instead.
    int selectionEnd;    // > caret: the selection [caret, selectionEnd)
    const char* keys;
    const char* text; // shown afterwards
    int caretAfter;
    int invalidKeys;
};

// Lets gtest name a failing parameter by its label rather than printing the struct's bytes.
std::ostream& operator<<(std::ostream& os, const KeyCase& c) {
    return os << c.label;
}

class MaskedEditKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MaskedEditKeys, LeavesTextAndCaret) {
    const KeyCase& c = GetParam();
    CountingEdit edit;
    edit.SetSeparators(kColonAndStop);
    edit.SetMask(QString::fromUtf8(c.mask));
    // Only a non-empty initial text goes through SetWindowText; an empty one leaves the freshly
    // set mask showing its prompts.
    if (*c.initial)
        edit.SetWindowText(QString::fromUtf8(c.initial));
    // setSelection leaves the caret at the selection's end, so the two branches set up a selection
    // or a plain caret but never both.
    if (c.selectionEnd > c.caret)
        edit.setSelection(c.caret, c.selectionEnd - c.caret);
    else
        edit.setCursorPosition(c.caret);
    Play(edit, c.keys);
    EXPECT_EQ(edit.text().toStdString(), c.text);
    EXPECT_EQ(edit.cursorPosition(), c.caretAfter);
    EXPECT_EQ(edit.invalidKeys, c.invalidKeys);
}

// Traced example: in "2 : 30" with the caret at 4, Backspace takes the 2 before the separator run,
// the remaining digits 3 and 0 move left into the input positions, and the caret returns to 0,
// giving "3 : 0 ". The last argument names each test after its label, so labels have to stay
// unique and made only of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskedEditKeys,
    ::testing::Values(
        KeyCase{"EmptyShowsPrompts", "# : ## . ##", "", 0, 0, "", "  :    .   ", 0, 0},
        KeyCase{"FiveDigitsFillEveryPosition", "# : ## . ##", "", 0, 0, "12345", "1 : 23 . 45", 11, 0},
        KeyCase{"FirstDigitJumpsTheSeparatorRun", "# : ## . ##", "", 0, 0, "1", "1 :    .   ", 4, 0},
        KeyCase{"LetterRefused", "# : ##", "", 0, 0, "x", "  :   ", 0, 1},
        KeyCase{"PastTheEndRefused", "# : ## . ##", "1:23.45", 11, 0, "6", "1 : 23 . 45", 11, 1},
        KeyCase{"InsertShiftsAndLastFallsOff", "# : ##", "2:30", 0, 0, "5", "5 : 23", 4, 0},
        KeyCase{"OvertypeReplaces", "# : ##", "2:30", 0, 0, "<INS>7", "7 : 30", 4, 0},
        KeyCase{"BackspaceAfterTheRunDeletesTheDigitBeforeIt", "# : ##", "2:30", 4, 0, "<BS>", "3 : 0 ", 0,
                0},
        KeyCase{"BackspaceAtTheStartDoesNothing", "# : ##", "2:30", 0, 0, "<BS>", "2 : 30", 0, 0},
        KeyCase{"DeleteOnALiteralTakesTheNextDigit", "# : ##", "2:30", 1, 0, "<DEL>", "2 : 0 ", 4, 0},
        KeyCase{"DeleteAtTheEndDoesNothing", "# : ##", "2:30", 6, 0, "<DEL>", "2 : 30", 6, 0},
        KeyCase{"TypingOnALiteralBeepsAndMovesOn", "# : ##", "2:30", 2, 0, "9", "2 : 30", 4, 1},
        KeyCase{"SelectionReplacedByTheKey", "# : ##", "2:30", 0, 6, "4", "4 :   ", 4, 0},
        KeyCase{"SelectionOfLiteralsOnlyRefused", "# : ##", "2:30", 1, 4, "4", "2 : 30", 4, 1},
        KeyCase{"LetterOverTheWholeTextKeepsIt", "# : ##", "2:30", 0, 6, "x", "2 : 30", 0, 1},
        KeyCase{"LetterOverTheSecondsKeepsThem", "# : ##", "2:30", 4, 6, "x", "2 : 30", 4, 1},
        KeyCase{"SelectionRemovedByBackspace", "# : ##", "2:30", 4, 6, "<BS>", "2 :   ", 4, 0},
        KeyCase{"RightSkipsTheLiterals", "# : ##", "2:30", 0, 0, "<RIGHT>", "2 : 30", 4, 0},
        KeyCase{"LeftStopsBehindTheDigitBeforeTheRun", "# : ##", "2:30", 4, 0, "<LEFT>", "2 : 30", 1, 0},
        KeyCase{"ShiftLeftKeepsTheSelection", "# : ##", "2:30", 4, 0, "<SHL>", "2 : 30", 3, 0},
        KeyCase{"HomeGoesToTheFirstInput", " ##", "12", 3, 0, "<HOME>", " 12", 1, 0},
        KeyCase{"UpperCaseMask", ">>", "", 0, 0, "ab", "AB", 2, 0},
        KeyCase{"LowerCaseMaskRefusesDigits", "<<", "", 0, 0, "A1", "a ", 1, 1},
        KeyCase{"EscapedHashIsALiteral", "\\##", "", 1, 0, "7", "#7", 2, 0},
        KeyCase{"PrintableMask", "&&", "", 0, 0, "-+", "-+", 2, 0},
        KeyCase{"WithoutAMaskAPlainEdit", "", "", 0, 0, "ab1", "ab1", 3, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.label); });

struct SetTextCase {
    const char* label;
    const char* mask;
    const char* text;
    const char* shown;
};

std::ostream& operator<<(std::ostream& os, const SetTextCase& c) {
    return os << c.label;
}

class MaskedEditSetText : public ::testing::TestWithParam<SetTextCase> {};

// Also counts the updated and changed signals raised by SetWindowText alone, so that every row
// checks the text that is shown and the kind of notification together.
TEST_P(MaskedEditSetText, FillsTheInputPositions) {
    const SetTextCase& c = GetParam();
    CountingEdit edit;
    edit.SetSeparators(kColonAndStop);
    edit.SetMask(QString::fromUtf8(c.mask));
    int updates = 0;
    int changes = 0;
    QObject::connect(&edit, &CMaskedEdit::updated, [&] { ++updates; });
    QObject::connect(&edit, &CMaskedEdit::changed, [&] { ++changes; });
    edit.SetWindowText(QString::fromUtf8(c.text));
    EXPECT_EQ(edit.GetWindowText().toStdString(), c.shown);
    // The owner's text is an update, not an edit.
    EXPECT_EQ(updates, 1);
    // A changed signal here would report the owner's own text to the owner as if the user had
    // typed it.
    EXPECT_EQ(changes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MaskedEditSetText,
    ::testing::Values(SetTextCase{"RepeatsTheMask", "# : ##", "2 : 30", "2 : 30"},
                      SetTextCase{"CompactTime", "# : ##", "2:30", "2 : 30"},
                      SetTextCase{"CompactLongTime", "# : ## . ##", "9:59.99", "9 : 59 . 99"},
                      SetTextCase{"ShortTextLeavesPrompts", "# : ## . ##", "1:05", "1 : 05 .   "},
                      SetTextCase{"OverlongTextIsCut", "# : ##", "12:345", "1 : 23"},
                      SetTextCase{"RefusedCharactersSkipped", "# : ##", "a1b2c3", "1 : 23"},
                      SetTextCase{"NoDigitsKeepsThePrompts", "# : ##", "abc", "  :   "},
                      SetTextCase{"EmptyClears", "# : ##", "", "  :   "}),
    [](const ::testing::TestParamInfo<SetTextCase>& info) { return std::string(info.param.label); });

// Typing, unlike SetWindowText, raises changed.
TEST(MaskedEdit, TypingReportsAChange) {
    CountingEdit edit;
    edit.SetSeparators(kColonAndStop);
    edit.SetMask("# : ##");
    int changes = 0;
    QObject::connect(&edit, &CMaskedEdit::changed, [&] { ++changes; });
    Play(edit, "3");
    EXPECT_EQ(changes, 1);
    // GetTypedChars holds only the input positions, three for "# : ##", with the two not yet typed
    // still showing their prompt spaces.
    EXPECT_EQ(edit.GetTypedChars().toStdString(), "3  ");
}

// A paste over the whole field takes the text when it fits the mask as typed (its separators in place, or
// left out); one that does not fit is refused whole, with a beep, and the field shows what it showed.
TEST(MaskedEdit, APasteThatFitsTheMaskIsTakenAndAnyOtherIsRefusedWhole) {
    // A null shown means the paste must be refused: the field keeps "2 : 30 . 00" and exactly one
    // refusal is counted.
    const struct {
        const char* pasted;
        const char* shown;
    } cases[] = {
        {"1:23.45", "1 : 23 . 45"}, {"1 : 23 . 45", "1 : 23 . 45"},
        {"12345", "1 : 23 . 45"},   {"9:59", "9 : 59 .   "},
        {" 1:05\n", "1 : 05 .   "}, {"10:00", nullptr}, // two digits of minutes where the mask has one
        {"12:34", nullptr},         {"1.23", nullptr},
        {"1:23.456", nullptr}, // more than the field holds
        {"abc", nullptr},           {"4:5x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        CountingEdit edit;
        edit.SetSeparators(kColonAndStop);
        edit.SetMask("# : ## . ##");
        edit.SetWindowText("2:30.00");
        edit.selectAll();
        // The paste reads the application's clipboard, so each case puts its own text there just
        // before pressing Ctrl+V.
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        Press(edit, Qt::Key_V, {}, Qt::ControlModifier);
        EXPECT_EQ(edit.text().toStdString(), c.shown ? c.shown : "2 : 30 . 00");
        EXPECT_EQ(edit.invalidKeys, c.shown ? 0 : 1);
    }
}

// After "4:5" is pasted at 0, the digits land at positions 0 and 4, and the caret stops at 5, the
// next input position.
TEST(MaskedEdit, APasteAtTheCaretFillsFromThereAndTheCaretWaitsAfterIt) {
    CountingEdit edit;
    edit.SetSeparators(kColonAndStop);
    edit.SetMask("# : ## . ##");
    QApplication::clipboard()->setText("4:5");
    edit.setCursorPosition(0);
    Press(edit, Qt::Key_V, {}, Qt::ControlModifier);
    EXPECT_EQ(edit.text().toStdString(), "4 : 5  .   ");
    EXPECT_EQ(edit.cursorPosition(), 5);
    // The same from the context menu's way in, over the digits already there.
    QApplication::clipboard()->setText("30");
    // With the caret at 4 the second paste writes "30" over the "5 " in positions 4 and 5, leaving
    // the other digits as they were.
    edit.setCursorPosition(4);
    Press(edit, Qt::Key_V, {}, Qt::ControlModifier);
    EXPECT_EQ(edit.text().toStdString(), "4 : 30 .   ");
}

// The line edit's own editing keys go through the mask: Ctrl+K empties the field from the caret, Ctrl+U
// the whole field, Ctrl+Backspace takes the digit before the caret as Backspace does.
TEST(MaskedEdit, TheLineKeysOfAPlainEditKeepToTheMask) {
    const struct {
        const char* what;
        QKeySequence::StandardKey key;
        const char* shown;
        int refused;
    } cases[] = {
        {"delete to the end", QKeySequence::DeleteEndOfLine, "2 :    .   ", 0},
        {"delete the line", QKeySequence::DeleteCompleteLine, "  :    .   ", 0},
        {"delete the word before", QKeySequence::DeleteStartOfWord, "3 : 00 . 0 ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The key chords come from the platform's bindings, so the test presses whatever chord the
        // edit will see for each action.
        const QList<QKeySequence> bindings = QKeySequence::keyBindings(c.key);
        if (bindings.isEmpty())
            continue; // not bound on this platform
        CountingEdit edit;
        edit.SetSeparators(kColonAndStop);
        edit.SetMask("# : ## . ##");
        edit.SetWindowText("2:30.00");
        // Caret 4 is the first minutes digit of "2 : 30 . 00": deleting to the end clears 4
        // onward, and deleting the word before takes the 2 and shifts "3000" left, giving "3 : 00
        // . 0 ".
        edit.setCursorPosition(4);
        // Only the first chord of the first binding is pressed; every binding tested here is a
        // single chord.
        const QKeyCombination combination = bindings.front()[0];
        Press(edit, combination.key(), {}, combination.keyboardModifiers());
        EXPECT_EQ(edit.text().toStdString(), c.shown);
        EXPECT_EQ(edit.invalidKeys, c.refused);
    }
}

TEST(MaskedEdit, CutRemovesTheSelectedDigits) {
    CountingEdit edit;
    edit.SetSeparators(kColonAndStop);
    edit.SetMask("# : ##");
    edit.SetWindowText("2:30");
    // Selects positions 4 and 5, the "30"; the clipboard expectation shows that the cut text holds
    // the digits alone, without the mask's separators or spaces.
    edit.setSelection(4, 2);
    Press(edit, Qt::Key_X, {}, Qt::ControlModifier);
    EXPECT_EQ(edit.text().toStdString(), "2 :   ");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "30");
}

TEST(MaskedEdit, OwnerRefusingTheValueKeepsTheFocusAndPlacesTheCaret) {
    CountingEdit edit;
    edit.SetSeparators(kColonAndStop);
    edit.SetMask("# : ##");
    edit.SetWindowText("2:30");
    // The handler runs during focus-out and writes its verdict into the record, which the edit
    // reads back once the signal returns.
    QObject::connect(&edit, &CMaskedEdit::validate, [](MaskedEditValidation& record) {
        record.valid = false;
        record.caretPos = 3;
    });
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &out);
    // The refusal beeps once, through OnInvalidKey, and the caret the handler asked for, 3, inside
    // the " : " run, is expected to end at 4, the next input position.
    EXPECT_EQ(edit.invalidKeys, 1);
    EXPECT_EQ(edit.cursorPosition(), 4);
}

// With no separators set and a handler that leaves the record as it is, the focus-out still raises
// validate exactly once and counts no refusal.
TEST(MaskedEdit, AcceptedValueLeavesQuietly) {
    CountingEdit edit;
    edit.SetMask("# : ##");
    int validations = 0;
    QObject::connect(&edit, &CMaskedEdit::validate, [&](MaskedEditValidation&) { ++validations; });
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &out);
    EXPECT_EQ(validations, 1);
    EXPECT_EQ(edit.invalidKeys, 0);
}

TEST(MaskedEdit, SeparatorsComeFromTheLocale) {
    // SeparatorsOf is static and reads the separators from the given locale, with no edit needed.
    const MaskSeparators german = CMaskedEdit::SeparatorsOf(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.decimal, u',');
    EXPECT_EQ(german.time, u':');
    EXPECT_EQ(german.date, u'.');
    CountingEdit edit;
    edit.SetSeparators(german);
    edit.SetMask("# : ## . ##");
    edit.SetWindowText("1:23.45");
    // The mask's '.' takes the locale's decimal separator, so the same text shows a comma under
    // German separators.
    EXPECT_EQ(edit.text().toStdString(), "1 : 23 , 45");
}

TEST(MaskedEdit, NewMaskStartsEmpty) {
    CountingEdit edit;
    edit.SetSeparators(kColonAndStop);
    edit.SetMask("# : ##");
    edit.SetWindowText("2:30");
    // Setting a new mask drops the text that was there and shows only the new prompts.
    edit.SetMask("# : ## . ##");
    EXPECT_EQ(edit.text().toStdString(), "  :    .   ");
    // With the mask emptied the field becomes a plain line edit, so the letter and the colon that
    // the mask would refuse are both typed as they are.
    edit.EmptyMask();
    EXPECT_EQ(edit.text().toStdString(), "");
    Play(edit, "x:");
    EXPECT_EQ(edit.text().toStdString(), "x:");
}

} // namespace
