/*
 * Finds where each visible, enabled control of a window draws its text and measures the contrast
 * there. Collector dispatches on the control's type, asks the control's style for the rectangle
 * its text goes in, narrows that to the text's own bounding box plus kAround pixels of background,
 * and Keep clips the box through each parent and maps it into window coordinates. ShownTexts
 * gathers these boxes. UnreadableTexts grabs the window as an image, passes each box to
 * InkContrast and reports those below `least`, then does the same for each combo box's list opened
 * in turn.
 */
#include "tests/support/DialogContrast.h"

#include "controls/DataGrid.h"
#include "tests/support/TextContrast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextDocument>

#include <cstdio>

namespace {

// What the box holds beyond the text's own extent: enough background for the edge to stand for it.
constexpr int kAround = 2;

// The box of `text` drawn with `metrics` in `area` as `flags` place it, with a little of its background,
// kept inside `area` (the control's own background, within its borders).
QRect TextBox(const QFontMetrics& metrics, const QRect& area, int flags, const QString& text) {
    // Placed by alignment and wrap flags within `area`, the bounding box can spill past `area`
    // when the text is longer than the space, so the intersection keeps the box on the control's
    // background.
    const QRect drawn = metrics.boundingRect(area, flags, text);
    return drawn.adjusted(-kAround, -kAround, kAround, kAround).intersected(area);
}

// Used in reports, for example `QLabel 'title' "Name:"`, with runs of whitespace in the text
// collapsed to one space.
QString Where(const QWidget& w, const QString& text) {
    return QStringLiteral("%1 '%2' \"%3\"")
        .arg(QString::fromLatin1(w.metaObject()->className()), w.objectName(), text.simplified());
}

// A delegate that only tells how an item of a view is laid out.
class ItemLayout : public QStyledItemDelegate {
public:
    // initStyleOption is protected, so this subclass exposes it; it fills font, alignment and text
    // from the model's roles the way the delegate would before drawing.
    QStyleOptionViewItem Option(const QAbstractItemView& view, const QModelIndex& index) const {
        QStyleOptionViewItem option;
        option.initFrom(view.viewport());
        option.rect = view.visualRect(index);
        option.widget = &view;
        initStyleOption(&option, index);
        return option;
    }
};

// Each Add appends zero or more boxes to `texts`; controls of other types add nothing.
class Collector {
public:
    explicit Collector(QWidget& window) : m_window(window) {}

    // QHeaderView is itself a QAbstractItemView, so it has to be tested before Items, or its
    // sections would be measured as items.
    void Add(const QWidget& w) {
        if (const auto* label = qobject_cast<const QLabel*>(&w))
            Label(*label);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
            Button(*button);
        else if (const auto* group = qobject_cast<const QGroupBox*>(&w))
            Group(*group);
        else if (const auto* edit = qobject_cast<const QLineEdit*>(&w))
            Edit(*edit);
        else if (const auto* combo = qobject_cast<const QComboBox*>(&w))
            Combo(*combo);
        else if (const auto* header = qobject_cast<const QHeaderView*>(&w))
            Header(*header);
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(&w))
            Items(*view);
        else if (const auto* tabs = qobject_cast<const QTabBar*>(&w))
            Tabs(*tabs);
        else if (const auto* grid = dynamic_cast<const CDataGrid*>(&w))
            Grid(*grid);
    }

    // Each entry pairs a report label with a box in m_window's coordinates.
    std::vector<ShownText> texts;

private:
    // A box of `on` (in its own coordinates), clipped to what its parents show, in the window.
    void Keep(const QWidget& on, const QRect& box, const QString& where) {
        // Each step intersects the box with the widget's own rect, then moves it by the widget's
        // pos into its parent's coordinates: a box (5,5 20x10) in a child at (100,40) becomes
        // (105,45 20x10). When `on` is m_window itself the loop does not run and the box is kept
        // as given.
        QRect shown = box;
        for (const QWidget* w = &on; w && w != &m_window; w = w->parentWidget()) {
            shown = shown.intersected(w->rect()).translated(w->pos());
            if (w->isWindow())
                return; // a window of its own, not drawn in this one
        }
        // A box no larger than the kAround margin on both sides holds no text after clipping, so
        // it is dropped.
        if (shown.width() > 2 * kAround && shown.height() > 2 * kAround)
            texts.push_back({where, shown});
    }

    void Label(const QLabel& label) {
        QString text = label.text();
        if (text.trimmed().isEmpty())
            return;
        // Rich text is turned into plain text so the metrics measure what is shown, not the
        // markup.
        if (label.textFormat() == Qt::RichText ||
            (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            QTextDocument document;
            document.setHtml(text);
            text = document.toPlainText();
        }
        const int margin = label.margin();
        const QRect area = label.contentsRect().adjusted(margin, margin, -margin, -margin);
        // A plain-text label draws '&' literally, so only the other formats get TextShowMnemonic,
        // which leaves the '&' out of the measured width.
        const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0) |
                          (label.textFormat() == Qt::PlainText ? 0 : Qt::TextShowMnemonic);
        Keep(label, TextBox(label.fontMetrics(), area, flags, text), Where(label, text));
    }

    void Button(const QAbstractButton& button) {
        const QString text = button.text();
        if (text.trimmed().isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = text;
        option.icon = button.icon();
        option.iconSize = button.iconSize();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
        if (qobject_cast<const QCheckBox*>(&button)) {
            contents = QStyle::SE_CheckBoxContents;
            flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
        } else if (qobject_cast<const QRadioButton*>(&button)) {
            contents = QStyle::SE_RadioButtonContents;
            flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
        } else if (!qobject_cast<const QPushButton*>(&button)) {
            return; // tool buttons and the like show pictures here
        }
        // The style's contents rectangle leaves out the bevel, and for check and radio boxes the
        // indicator.
        QRect area = button.style()->subElementRect(contents, &option, &button);
        if (!option.icon.isNull() && contents == QStyle::SE_PushButtonContents) {
            // The icon stands left of the text; the two are centred together.
            const int iconWidth = option.iconSize.width() + 4;
            const int textWidth = button.fontMetrics().boundingRect(area, flags, text).width();
            // With the area centred at x 100, a 16 px icon (iconWidth 20) and 60 px of text, left
            // = 100 - 40 + 20 = 80, so the text spans 80 to 140; std::max keeps it inside the
            // area.
            const int left = area.center().x() - (iconWidth + textWidth) / 2 + iconWidth;
            area.setLeft(std::max(area.left(), left));
            flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
        }
        Keep(button, TextBox(button.fontMetrics(), area, flags, text), Where(button, text));
    }

    void Group(const QGroupBox& group) {
        if (group.title().trimmed().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(&group);
        option.text = group.title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = group.alignment();
        // The check box subcontrol is requested only for checkable groups, so the style places the
        // label beside the indicator only when there is one.
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group.isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        option.features = group.isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        const QRect area =
            group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
        Keep(group,
             TextBox(group.fontMetrics(), area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                     group.title()),
             Where(group, group.title()));
    }

    void Edit(const QLineEdit& edit) {
        // An empty edit shows its placeholder; otherwise displayText is what is drawn, for example
        // masked for password mode.
        const bool placeholder = edit.text().isEmpty();
        const QString text = placeholder ? edit.placeholderText() : edit.displayText();
        if (text.trimmed().isEmpty())
            return;
        QStyleOptionFrame option;
        option.initFrom(&edit);
        option.rect = edit.contentsRect();
        // Without a frame the style's contents rectangle is computed with no frame width.
        option.lineWidth =
            edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
        const QRect area = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
        const QMargins margins = edit.textMargins();
        const QRect inner = area.marginsRemoved(margins).adjusted(2, 0, -2, 0); // the edit's own text margin
        // The edit's own alignment places the text, so the box follows a right-aligned or centred
        // edit.
        const QRect drawn = edit.fontMetrics().boundingRect(inner, int(edit.alignment()), text);
        Keep(edit, drawn.adjusted(-kAround, -kAround, kAround, kAround).intersected(area),
             Where(edit, placeholder ? QStringLiteral("placeholder: ") + text : text));
    }

    void Combo(const QComboBox& combo) {
        if (combo.isEditable())
            return; // its line edit shows the text
        // A non-editable combo with no current index shows its placeholder text.
        const bool placeholder = combo.currentIndex() < 0;
        const QString text = placeholder ? combo.placeholderText() : combo.currentText();
        if (text.trimmed().isEmpty())
            return;
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        option.editable = false;
        option.frame = combo.hasFrame();
        option.currentText = text;
        option.subControls = QStyle::SC_All;
        const QRect area =
            combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
        Keep(combo, TextBox(combo.fontMetrics(), area, Qt::AlignLeft | Qt::AlignVCenter, text),
             Where(combo, placeholder ? QStringLiteral("placeholder: ") + text : text));
    }

    void Header(const QHeaderView& header) {
        const QAbstractItemModel* model = header.model();
        if (!model)
            return;
        const bool across = header.orientation() == Qt::Horizontal;
        // Sections are walked in visual order and mapped to logical ones, because hidden state,
        // header data and position are all looked up by logical index.
        for (int visual = 0; visual < header.count(); ++visual) {
            const int section = header.logicalIndex(visual);
            if (header.isSectionHidden(section))
                continue;
            const QString text = model->headerData(section, header.orientation()).toString();
            if (text.trimmed().isEmpty())
                continue;
            // The position is in viewport coordinates and can be negative after scrolling; Keep
            // then clips the box to the viewport, so the boxes are kept against the viewport
            // rather than the header.
            const int position = header.sectionViewportPosition(section);
            const int size = header.sectionSize(section);
            QRect cell = across ? QRect(position, 0, size, header.viewport()->height())
                                : QRect(0, position, header.viewport()->width(), size);
            QStyleOptionHeader option;
            option.initFrom(&header);
            option.rect = cell;
            option.section = section;
            option.text = text;
            option.orientation = header.orientation();
            option.textAlignment = Qt::Alignment(
                model->headerData(section, header.orientation(), Qt::TextAlignmentRole).toInt());
            // An alignment of 0 means the model gave none, and the header's default is what is
            // drawn.
            if (!option.textAlignment)
                option.textAlignment = header.defaultAlignment();
            QRect area = header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
            // A picture of the section (a check box, a sort arrow of its own) stands left of the text.
            const QVariant picture = model->headerData(section, header.orientation(), Qt::DecorationRole);
            if (picture.isValid()) {
                // The decoration is taken to be the small icon size plus a 2 px gap.
                const int side = header.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &header);
                area.setLeft(area.left() + side + 2);
            }
            area = area.intersected(cell.adjusted(2, 2, -2, -2)); // inside the section's bevel
            Keep(*header.viewport(), TextBox(header.fontMetrics(), area, int(option.textAlignment), text),
                 Where(header, text));
        }
    }

    // Only rows and columns directly under the root index are visited; cells outside the viewport
    // and items the model marks disabled are skipped.
    void Items(const QAbstractItemView& view) {
        const QAbstractItemModel* model = view.model();
        if (!model)
            return;
        const QRect seen = view.viewport()->rect();
        ItemLayout layout;
        for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
            for (int column = 0; column < model->columnCount(view.rootIndex()); ++column) {
                const QModelIndex index = model->index(row, column, view.rootIndex());
                const QRect cell = view.visualRect(index);
                if (!cell.intersects(seen) || !(model->flags(index) & Qt::ItemIsEnabled))
                    continue;
                const QString text = index.data().toString();
                if (text.trimmed().isEmpty())
                    continue;
                // The option holds the font, alignment and decoration the delegate would use, so
                // the style's text rectangle allows for an icon or check box in the item.
                const QStyleOptionViewItem option = layout.Option(view, index);
                const QRect area = view.style()
                                       ->subElementRect(QStyle::SE_ItemViewItemText, &option, &view)
                                       .intersected(cell.adjusted(1, 1, -1, -1)); // inside the grid lines
                const QRect textArea = area.adjusted(3, 0, -3, 0); // the item's own text margin
                const QRect drawn =
                    option.fontMetrics.boundingRect(textArea, int(option.displayAlignment), text);
                Keep(*view.viewport(), drawn.adjusted(-kAround, -kAround, kAround, kAround).intersected(area),
                     Where(view, text));
            }
        }
    }

    // Disabled and hidden tabs are skipped; each tab's rectangle is shrunk by 3 px to stay inside
    // its frame.
    void Tabs(const QTabBar& tabs) {
        for (int i = 0; i < tabs.count(); ++i) {
            if (!tabs.isTabEnabled(i) || !tabs.isTabVisible(i))
                continue;
            const QString text = tabs.tabText(i);
            const QRect tab = tabs.tabRect(i).adjusted(3, 3, -3, -3);
            Keep(tabs, TextBox(tabs.fontMetrics(), tab, Qt::AlignCenter | Qt::TextShowMnemonic, text),
                 Where(tabs, text));
        }
    }

    // Cells for which GetCellRect returns false are skipped; the whole shrunken cell is used as
    // the box, not a text bounding box.
    void Grid(const CDataGrid& grid) {
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            for (int column = 0; column < grid.GetColumnCount(); ++column) {
                QRect cell;
                const QString text = grid.GetItemText(row, column);
                if (text.trimmed().isEmpty() || !grid.GetCellRect(row, column, cell))
                    continue;
                // Inside the grid lines, a header's bevel and the focus cell's frame.
                Keep(*grid.viewport(), cell.adjusted(3, 3, -3, -3), Where(grid, text));
            }
        }
    }

    QWidget& m_window;
};

} // namespace

std::vector<ShownText> ShownTexts(QWidget& window) {
    Collector collector(window);
    // findChildren does not return the window itself, so it is added first.
    collector.Add(window); // a label or a button measured on its own
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        // Only controls visible within this window and enabled are measured.
        if (w->isVisibleTo(&window) && w->isEnabled())
            collector.Add(*w);
    }
    return collector.texts;
}

namespace {

void Measure(QWidget& window, double least, const QString& prefix, std::vector<std::string>& unreadable) {
    // With focus cleared, the grab shows every control in its unfocused state.
    if (QWidget* focus = window.focusWidget())
        focus->clearFocus();
    // The grabbed image has the window's own coordinates, matching the boxes that Keep produces.
    const QImage shot = window.grab().toImage();
    for (const ShownText& text : ShownTexts(window)) {
        const double ratio = InkContrast(shot, text.box);
        if (ratio < least) {
            char figure[16];
            // A ratio of 3.456 is written as "3.46", giving a line such as `QLabel 'x' "Name":
            // 3.46:1`.
            std::snprintf(figure, sizeof figure, "%.2f", ratio);
            unreadable.push_back((prefix + text.where).toStdString() + ": " + figure + ":1");
        }
    }
}

} // namespace

std::vector<std::string> UnreadableTexts(QWidget& window, double least) {
    std::vector<std::string> unreadable;
    Measure(window, least, {}, unreadable);
    // Each drop-down list as the operator opens it, its current row selected.
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
        // A list with no entries has nothing to show, so it is not opened.
        if (!combo->isVisibleTo(&window) || !combo->isEnabled() || combo->count() == 0)
            continue;
        combo->showPopup();
        // The popup list is a window of its own, so it is grabbed and measured separately, with
        // the combo named in the prefix.
        QWidget* list = combo->view()->window();
        if (list->isVisible())
            Measure(*list, least, Where(*combo, QStringLiteral("open list")) + QStringLiteral(": "),
                    unreadable);
        // Closing the list again leaves the window as it was before the next combo is opened.
        combo->hidePopup();
    }
    return unreadable;
}
