/*
 * Holds the masked text as one CMaskData per mask position and does all editing on it without a
 * widget. SetMask builds the positions from the mask characters, using the separators and prompt
 * current at that moment. Type, Delete, Backspace and Paste work through RemoveChars, InsertCharAt
 * and ReplaceCharAt and report a KeyResult for the widget to show. Type, InsertCharAt and Paste
 * save or copy the positions first, so a refused input leaves them as they were.
 */
#include "controls/MaskedEditModel.h"

#include <QChar>

#include <algorithm>

namespace {

bool IsPrintable(char16_t c) {
    // Accepts 32 to 126 and 128 to 255; 127 and the control ranges are refused.
    return (c >= 32 && c <= 126) || (c >= 128 && c <= 255);
}

} // namespace

// A return of 0 means refused, so 0 itself can never be stored; the literal types refuse every
// character.
char16_t CMaskData::Accept(char16_t c) const {
    const QChar q(c);
    switch (type) {
    case 4:
        return c >= u'0' && c <= u'9' ? c : 0;
    case 5:
        return q.isLetterOrNumber() ? c : 0;
    case 6:
        return q.isLetter() ? c : 0;
    case 7:
        // Case-converting positions return the converted letter, and callers write that value into
        // ch.
        return q.isLetter() ? q.toUpper().unicode() : 0;
    case 8:
        return q.isLetter() ? q.toLower().unicode() : 0;
    case 9:
        return IsPrintable(c) ? c : 0;
    default:
        return 0;
    }
}

void MaskModel::SetMask(std::u16string_view mask) {
    m_items.clear();
    // Separators and prompt are read here, so changing them later leaves an existing mask as it
    // is.
    for (std::size_t i = 0; i < mask.size(); ++i) {
        CMaskData item;
        const char16_t c = mask[i];
        switch (c) {
        case u'.':
            item = {0, separators.decimal};
            break;
        case u',':
            item = {1, separators.thousands};
            break;
        case u':':
            item = {2, separators.time};
            break;
        case u'/':
            item = {3, separators.date};
            break;
        case u'#':
            item = {4, prompt};
            break;
        case u'A':
            item = {5, prompt};
            break;
        case u'?':
            item = {6, prompt};
            break;
        case u'>':
            item = {7, prompt};
            break;
        case u'<':
            item = {8, prompt};
            break;
        case u'&':
            item = {9, prompt};
            break;
        case u'\\':
            // A trailing lone backslash stands for itself.
            item = {10, i + 1 < mask.size() ? mask[++i] : c};
            break;
        default:
            item = {11, c};
            break;
        }
        m_items.push_back(item);
    }
}

bool MaskModel::IsInput(int index) const {
    // Out-of-range indexes, including -1 and Length(), are not input positions.
    return index >= 0 && index < Length() && m_items[index].IsInput();
}

std::u16string MaskModel::DisplayText() const {
    std::u16string text;
    text.reserve(m_items.size());
    for (const CMaskData& item : m_items)
        text += item.ch;
    return text;
}

std::u16string MaskModel::TypedChars() const {
    std::u16string text;
    for (const CMaskData& item : m_items)
        if (item.IsInput())
            text += item.ch;
    return text;
}

bool MaskModel::AllPrompts() const {
    return std::all_of(m_items.begin(), m_items.end(),
                       [&](const CMaskData& item) { return !item.IsInput() || item.ch == prompt; });
}

// Example with mask "#:##" and source "1x2": '1' fills position 0, 'x' is refused and skipped (ok
// becomes false), '2' fills position 2, and position 3 gets the prompt because the source is
// spent.
bool MaskModel::FillPositions(std::u16string_view source, bool raw) {
    std::u16string src(source);
    // Without raw, prompts are removed first, so the source's other characters pack into the
    // leading positions.
    if (!raw)
        std::erase(src, prompt);
    bool ok = true;
    std::size_t next = 0;
    for (CMaskData& item : m_items) {
        if (!item.IsInput())
            continue;
        if (next >= src.size()) {
            item.ch = prompt;
            continue;
        }
        while (next < src.size()) {
            const char16_t c = src[next++];
            if (c == prompt) {
                item.ch = prompt;
                break;
            }
            if (const char16_t stored = item.Accept(c)) {
                item.ch = stored;
                break;
            }
            ok = false; // skipped; when the source ends here the position keeps its content
        }
    }
    return ok;
}

// Example with mask "##:##" showing "12:34": removing [1, 2) keeps "134", which refills positions
// 0, 1, 3 and 4 as "13:4" followed by the prompt. A range with no input position changes nothing
// and returns 0.
int MaskModel::RemoveChars(int first, int end) {
    std::u16string kept;
    int removed = 0;
    for (int i = 0; i < Length(); ++i) {
        if (!m_items[i].IsInput())
            continue;
        if (i >= first && i < end)
            ++removed;
        else
            kept += m_items[i].ch;
    }
    if (removed == 0)
        return 0;
    std::size_t next = 0;
    for (CMaskData& item : m_items)
        if (item.IsInput())
            item.ch = next < kept.size() ? kept[next++] : prompt;
    return removed;
}

int MaskModel::InsertCharAt(int index, char16_t c) {
    const int at = CaretForward(std::max(index, 0));
    if (at >= Length())
        return -1;
    const std::vector<CMaskData> saved = m_items;
    // Each position takes the carried character and passes its old content on, so contents shift
    // one position right across literals and the last position's content is dropped. A carried
    // prompt is stored without a check.
    char16_t carry = c;
    for (int i = at; i < Length(); ++i) {
        CMaskData& item = m_items[i];
        if (!item.IsInput())
            continue;
        const char16_t stored = carry == prompt ? prompt : item.Accept(carry);
        if (!stored) {
            // Restoring the saved positions undoes the shifts already made before the refusal.
            m_items = saved;
            return -1;
        }
        carry = item.ch;
        item.ch = stored;
    }
    return at;
}

int MaskModel::ReplaceCharAt(int index, char16_t c) {
    if (!IsInput(index))
        return index;
    CMaskData& item = m_items[index];
    const char16_t stored = c == prompt ? prompt : item.Accept(c);
    if (!stored)
        return -1;
    item.ch = stored;
    return index;
}

int MaskModel::CaretForward(int index) const {
    for (int i = std::max(index, 0); i < Length(); ++i)
        if (m_items[i].IsInput())
            return i;
    return Length();
}

// With mask "##:##", index 2 (the literal) gives 2, just after position 1. An index with no input
// position before it falls back to CaretForward.
int MaskModel::CaretBackward(int index) const {
    if (IsInput(index))
        return index;
    for (int i = std::min(index, Length()) - 1; i >= 0; --i)
        if (m_items[i].IsInput())
            return i + 1;
    return CaretForward(index);
}

void MaskModel::SetText(std::u16string_view text) {
    std::u16string rest(text);
    std::size_t cut = 0;
    int i = 0;
    // Example with mask "##:##": text "12:34" has its ':' at index 2, so it is cut and "1234"
    // fills the positions; text "1234" has '3' there, so nothing is cut and the same four
    // characters fill them. place is the run's index minus the characters already cut, which keeps
    // it aligned with rest.
    while (i < Length() && static_cast<std::size_t>(i) < text.size()) {
        if (m_items[i].IsInput()) {
            ++i;
            continue;
        }
        const int runStart = i;
        std::u16string run;
        while (i < Length() && !m_items[i].IsInput())
            run += m_items[i++].ch;
        if (i >= Length())
            break; // a run at the end of the mask is left in place
        const std::size_t place = static_cast<std::size_t>(runStart) - cut;
        if (place <= rest.size() && std::u16string_view(rest).substr(place, run.size()) == run) {
            rest.erase(place, run.size());
            cut += run.size();
        }
    }
    FillPositions(rest, true);
}

MaskModel::KeyResult MaskModel::Delete(int start, int end) {
    // An empty range means the character after the caret. With the caret on the ':' of "##:##",
    // [2, 3) removes nothing, so [3, 4) is tried and the digit after the colon goes. Past the end
    // the result changes nothing and leaves the caret.
    if (end <= start)
        end = start + 1;
    // A removal on literals only moves right until it reaches an input position or the end of the mask.
    while (end <= Length()) {
        if (RemoveChars(start, end) > 0)
            return {start, false, true};
        ++start;
        ++end;
    }
    return {};
}

MaskModel::KeyResult MaskModel::Backspace(int start, int end) {
    // With the caret at 3 after "12:", [2, 3) holds only the literal, so [1, 2) removes '2' and
    // the caret goes to 1. At the start nothing changes and the caret goes to 0.
    if (end <= start) {
        start -= 1;
        end = start + 1;
    }
    while (start >= 0) {
        if (RemoveChars(start, end) > 0)
            return {start, false, true};
        --start;
        --end;
    }
    return {0, false, false};
}

MaskModel::KeyResult MaskModel::Type(int start, int end, char16_t c, bool insertMode) {
    // A caret on a literal or at the end takes no character: the result is a refusal, with the
    // caret moved forward.
    if (start == end && !IsInput(start))
        return {CaretForward(start), true, false};
    // A refused character must not cost the selection it was typed over.
    const std::vector<CMaskData> saved = m_items;
    if (end > start) {
        if (RemoveChars(start, end) == 0)
            return {CaretForward(start), true, false};
        // After a selection is cleared the character is always inserted, so it goes in at the
        // selection start and pushes the contents moved up there back down instead of overwriting
        // them.
        insertMode = true;
    }
    const int at = insertMode ? InsertCharAt(start, c) : ReplaceCharAt(start, c);
    if (at < 0) {
        m_items = saved;
        return {start, true, false};
    }
    // The caret goes to the index after the stored character, and the widget moves it forward from
    // there.
    return {at + 1, false, true};
}

MaskModel::KeyResult MaskModel::Paste(int start, int end, std::u16string_view text) {
    start = std::clamp(start, 0, Length());
    end = std::clamp(end, start, Length());
    // White space around the text (a copied line's end) is not part of it.
    auto blank = [](char16_t c) { return QChar(c).isSpace(); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // An empty or all-white-space paste over an empty selection does nothing; over a selection it
    // still clears that selection.
    if (text.empty() && start == end)
        return {};
    // The selection empties; the pasted characters then take the positions from its start as if typed over
    // them. Worked on a copy: a text that does not fit is refused whole.
    std::vector<CMaskData> items = m_items;
    // Unlike RemoveChars, this sets the selection's positions to the prompt in place, and nothing
    // after them moves up.
    for (int k = start; k < end; ++k)
        if (items[k].IsInput())
            items[k].ch = prompt;
    int i = start;
    for (const char16_t c : text) {
        // Example with mask "#:##": pasting "1:23" at 0 puts '1' at 0, matches ':' at 1 and passes
        // it, then fills 2 and 3. Pasting "123" finds no '2' in the run, so '2' goes to position
        // 2. A character left over after the last position refuses the whole paste.
        if (i < Length() && !items[i].IsInput()) {
            // A literal the text repeats is passed over, with the rest of its run before it.
            const int next = CaretForward(i);
            const auto run = items.begin() + i;
            const auto same =
                std::find_if(run, items.begin() + next, [c](const CMaskData& m) { return m.ch == c; });
            if (same != items.begin() + next) {
                i = static_cast<int>(same - items.begin()) + 1;
                continue;
            }
            // White space at a literal it does not match is dropped, and i stays on the literal
            // for the next character.
            if (blank(c))
                continue;
            i = next; // the character goes to the next input position, as typed
        }
        if (i < Length()) {
            if (const char16_t stored = items[i].Accept(c)) {
                items[i++].ch = stored;
                continue;
            }
        }
        if (blank(c))
            continue; // a space between the parts, where no position takes it
        return {-1, true, false};
    }
    // Only a paste whose every character was placed or dropped reaches this point; the caret goes
    // to the position after the last one filled.
    m_items = std::move(items);
    return {i, false, true};
}
