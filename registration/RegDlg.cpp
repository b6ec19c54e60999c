// The registration dialog's window: controls, placement, colours, the messages it receives, dragging and
// the keys it swallows.
#include "registration/RegDlg.h"

#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/Messages.h"
#include "app/TextConvert.h"
#include "app/WeightDivisions.h"
#include "controls/MaskedEdit.h"
#include "devices/DevListDlg.h"
#include "links/MatchInput.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/ModalLoop.h"
#include "registration/ContestList.h"
#include "registration/RegDlgHandle.h"
#include "screens/OperatorLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWindow>

namespace {

// Stored as the Delete action's data. OnListContextMenu recognises the choice by the action
// pointer itself.
constexpr int kDeleteCommand = 32772;
// The device log's most lines. AddLogLine empties the log when this many are shown.
constexpr int kLogLimit = 100;

// Names a control for screen readers where its own text does not tell it from the others.
template <typename T> T* Named(T* control, const QString& name) {
    // Returns the control, so naming can sit inside an Add(...) call.
    control->setAccessibleName(name);
    return control;
}

// Ties the label to the control and returns the label, so it can be passed straight to addWidget.
QLabel* Buddy(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    return label;
}

// A player's nation list behind its caption. The caption shows "Nation" (the row's colour says whose); a
// reader, which names a list by its label, hears whose nation it is.
QLayout* NationField(QWidget* form, QComboBox* nation) {
    auto* field = new QHBoxLayout;
    auto* caption = Buddy(new QLabel(QStringLiteral("Nation"), form), nation);
    // The list was named through Named inside Add before this runs, so the caption takes its name:
    // a reader hears "Chung nation" where the screen shows "Nation".
    caption->setAccessibleName(nation->accessibleName());
    field->addWidget(caption);
    // Stretch 1 gives the list whatever width the caption leaves.
    field->addWidget(nation, 1);
    return field;
}

// A pair of arrows beside an edit: up steps the value up, down steps it down; `subject` names the value.
QWidget* SpinArrows(QWidget* parent, const QString& subject, const std::function<void(bool)>& step) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Up is added first, so the up arrow sits above the down arrow.
    for (const bool up : {true, false}) {
        auto* arrow = new QToolButton(box);
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        arrow->setFixedSize(18, 12);
        arrow->setAccessibleName(subject + (up ? QStringLiteral(" up") : QStringLiteral(" down")));
        arrow->setToolTip(arrow->accessibleName());
        // step and up are captured by value, so each arrow still calls step with its own direction
        // after this function has returned.
        QObject::connect(arrow, &QToolButton::clicked, box, [step, up] { step(up); });
        layout->addWidget(arrow);
    }
    return box;
}

// Both the Window and Base roles are set, so labels and edits alike take the colour. Without
// autoFillBackground a label would not paint its Window colour at all.
void Paint(QWidget* w, const QColor& background, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The work area of the screen that is the operator's monitor; the whole monitor where no screen is it.
Registration::ScreenArea OperatorWorkArea(const MatchData& md) {
    // The operator's monitor is the screen whose right and bottom edges equal the stored
    // nPrimaryRight and nPrimaryBottom. For example, a 1920-wide screen at x 1920 matches a right
    // edge of 3840. Its available geometry leaves out the taskbar.
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect monitor = screen->geometry();
        if (monitor.x() + monitor.width() == md.nPrimaryRight &&
            monitor.y() + monitor.height() == md.nPrimaryBottom) {
            const QRect work = screen->availableGeometry();
            return {work.x(), work.y(), work.width(), work.height()};
        }
    }
    // With no matching screen, the monitor is taken to start at the origin and span the stored
    // edges.
    return {0, 0, md.nPrimaryRight, md.nPrimaryBottom};
}

} // namespace

// Registers the widget under its number so GetDlgItem can find it. Auto-default is turned off on
// every push button, so Enter never clicks one; keyPressEvent swallows Enter as well.
template <typename T> T* CTK_RegDlg::Add(int id, T* widget) {
    m_items[id] = widget;
    if (auto* button = qobject_cast<QPushButton*>(widget))
        button->setAutoDefault(false);
    return widget;
}

// The single-player dialog. The team dialog passes true to the second constructor.
CTK_RegDlg::CTK_RegDlg(QWidget* parent) : CTK_RegDlg(parent, false) {}

CTK_RegDlg::CTK_RegDlg(QWidget* parent, bool team)
    : QDialog(parent), m_pMatchData(g_pMatchData), m_bTeam(team) {
    setWindowTitle(QStringLiteral("Registration"));
    // Closing deletes the dialog, so the destructor runs when the window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // Has to run first, because every later step looks its controls up by number and would get
    // null otherwise.
    InitControls();
    // OnInitDialog
    g_hRegDlg = GetSafeHwnd();
    // The dialog opens narrow, and PlaceOnScreen also clears the "||" tick to match.
    PlaceOnScreen(0);
    // The team dialog's time mask has no field after the seconds.
    m_edtTime->SetMask(team ? QStringLiteral("# : ##") : QStringLiteral("# : ## . ##"));
    // The 13-column layout. The tournament layout is set up by other calls.
    m_list->SetupColumns(false);
    // The round list, time edit, arrows, Apply and Reset start disabled.
    SetRoundControlsEnabled(false);
    InitWeightCombos();
    if (m_pMatchData) {
        for (const int id : {1306, 1307}) {
            auto* combo = static_cast<QComboBox*>(GetDlgItem(id));
            // Each nation list is filled from aNation's third field. Filling stops at kNationRows
            // or at the first row whose field starts empty.
            for (int i = 0; i < kNationRows && m_pMatchData->aNation[i].wszField[2][0]; ++i)
                combo->addItem(QString::fromUtf16(m_pMatchData->aNation[i].wszField[2]));
            combo->setCurrentIndex(0);
        }
    }
    // Enables only the device controls the configured PSS type uses.
    ApplyPssType();
    // The game-number edit stays disabled until the Load Game box is ticked.
    GetDlgItem(1049)->setEnabled(false);
    if (g_MatchInput.bValid) {
        // A match-input file is in use: the button reads the next file.
        GetDlgItem(1290)->setEnabled(true);
        SetDlgItemText(1290, QStringLiteral("Load VM File"));
    } else {
        // With no match-input file, Load OVR Match is only enabled while the results link or the
        // pre-registration link is up.
        GetDlgItem(1290)->setEnabled(LinkUp() || PreRegUp());
        // With supplier 2 the single dialog's Load Game box reads " Prev. Game". Its toggled
        // handler then keeps the number edit disabled while the link is up.
        if (!team && m_pMatchData && m_pMatchData->nOvrSupplier == 2)
            SetDlgItemText(1055, QStringLiteral(" Prev. Game"));
    }
    ShowDeviceState();
    if (m_pMatchData) {
        MatchData& md = *m_pMatchData;
        SetDlgItemText(1048, QString::number(md.nLevelBody));
        // In the team dialog, 1056 is the head level (its label reads "Head Power") and punch goes
        // to 1080. In the single dialog, 1056 is the punch level.
        SetDlgItemText(1056, QString::number(team ? md.nLevelHead : md.nLevelPunch));
        if (team) {
            SetDlgItemText(1080, QString::number(md.nLevelPunch));
        } else {
            GetDlgItem(1291)->setEnabled(false);
            auto* useList = static_cast<QCheckBox*>(GetDlgItem(1053));
            const QSignalBlocker quiet(useList); // showing the stored choice writes nothing back
            // A receiver that is not the new kind cannot use the device list. The stored choice is
            // forced off and both its controls are hidden.
            if (!md.bReceiverMajorNew) {
                md.bUseDeviceList = 0;
                useList->setChecked(false);
                useList->hide();
                GetDlgItem(1291)->hide();
            } else {
                useList->setChecked(md.bUseDeviceList);
                GetDlgItem(1291)->setEnabled(md.bUseDeviceList);
            }
        }
        // The Playing Game box only appears for supplier 3 with the link up.
        GetDlgItem(1402)->setVisible(md.nOvrSupplier == 3 && LinkUp());
    }
    ShowMatchRecord(0);
    InitRoundTime();
    if (!team)
        ReadDeviceListEntries();
    // In tournament mode, the match is loaded with the argument the Playing Game box uses for the
    // next game, and the record is shown again. Otherwise the contest list is read from the local
    // database.
    if (TournamentMode()) {
        LoadTournamentMatch(1);
        ShowMatchRecord(0);
    } else {
        LoadContestList();
    }
}
CTK_RegDlg::~CTK_RegDlg() {
    // The handle is taken before DestroyWindow, so it can be compared after the window is gone.
    HWND mine = GetSafeHwnd();
    DestroyWindow();
    // The exchange only clears the global while it still holds this dialog's handle, so a dialog
    // registered since then is left in place.
    g_hRegDlg.compare_exchange_strong(mine, 0); // senders find no dialog from now on
    SendMessage(g_hMainWnd, UM_REGDLG_DESTROYED, 0, 0);
}

void CTK_RegDlg::InitControls() {
    // The panel takes the wide window's whole size, so no strip of the window is left without controls
    // (the team window is taller); the narrow window shows its left part. On a monitor shorter than the
    // window the window is cut to it and the panel scrolls.
    m_pScroll = new QScrollArea(this);
    // Horizontal scrolling is off, so the narrow window cuts off the device panel instead of
    // offering a scroll to it.
    m_pScroll->setFrameShape(QFrame::NoFrame);
    m_pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScroll->setFocusPolicy(Qt::NoFocus); // the keys go to the controls; Tab scrolls to the one it reaches
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(m_pScroll);
    auto* content = new QWidget;
    // The content has a fixed size: 900 wide, with the height from DialogHeight. The scroll area
    // scrolls it vertically when the window is cut to a short monitor.
    content->setFixedSize(900, Registration::DialogHeight(m_bTeam));
    m_pScroll->setWidget(content);
    auto* top = new QHBoxLayout(content);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    auto* leftBox = new QWidget(content);
    // The team's member grid needs more of the wide window.
    leftBox->setFixedWidth(m_bTeam ? 520 : 575);
    leftBox->setLayout(left);
    top->addWidget(leftBox, 0, Qt::AlignLeft);
    // The devices and judges: shown in the wide window only, so the narrow one shows no cut slice of them.
    m_pDevicePanel = new QWidget(content);
    m_pDevicePanel->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_pDevicePanel);
    top->setContentsMargins(8, 8, 8, 8);

    // The loaded match.
    auto* loaded = new QGroupBox(QStringLiteral("Loaded match"), content);
    auto* lg = new QGridLayout(loaded);
    lg->addWidget(new QLabel(QStringLiteral("No."), loaded), 0, 0);
    lg->addWidget(Add(1280, new QLabel(loaded)), 0, 1);
    lg->addWidget(Add(1312, new QLabel(QStringLiteral("Chung Player"), loaded)), 1, 0);
    lg->addWidget(Add(1008, new QLabel(loaded)), 1, 1);
    lg->addWidget(Add(1282, new QLabel(loaded)), 1, 2);
    lg->addWidget(Add(1313, new QLabel(QStringLiteral("Hong Player"), loaded)), 2, 0);
    lg->addWidget(Add(1009, new QLabel(loaded)), 2, 1);
    lg->addWidget(Add(1284, new QLabel(loaded)), 2, 2);
    left->addWidget(loaded);

    // Double-click and the right-click menu both act on this list, which is registered as 1279.
    m_list = Add(1279, Named(new CMy_ListCtrl(m_bTeam, content), QStringLiteral("Contests")));
    m_list->setMinimumHeight(220);
    // A custom context menu makes Qt report the click point, which OnListContextMenu maps to a
    // screen position for the menu.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CTK_RegDlg::OnListContextMenu);
    // Row and column are dropped; OnContestListDblClk reads the list's own state.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { OnContestListDblClk(); });
    left->addWidget(m_list, 1);

    // The contest form.
    auto* form = new QGroupBox(QStringLiteral("Contest"), content);
    auto* fg = new QGridLayout(form);
    fg->addWidget(new QLabel(QStringLiteral("No."), form), 0, 0);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(Add(1050, Named(new QLineEdit(form), QStringLiteral("Contest number"))));
    numberRow->addWidget(Add(1051, SpinArrows(form, QStringLiteral("Contest number"),
                                              [this](bool up) { OnSpinContestNumber(up); })));
    fg->addLayout(numberRow, 0, 1);
    // A label is its list's buddy: readers that take a list's name from its label (not from the list) hear
    // it.
    auto* classes = Add(1296, Named(new QComboBox(form), QStringLiteral("Class")));
    fg->addWidget(Buddy(new QLabel(QStringLiteral("Class"), form), classes), 0, 2);
    fg->addWidget(classes, 0, 3);
    auto* gender = Add(1298, Named(new QComboBox(form), QStringLiteral("Gender")));
    fg->addWidget(Buddy(new QLabel(QStringLiteral("Gender"), form), gender), 1, 0);
    // Male is index 0 and Female index 1, and the team dialog adds Mixed at index 2.
    // RefillWeightCombo treats only index 1 as female.
    gender->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    if (m_bTeam)
        gender->addItem(QStringLiteral("Mixed"));
    fg->addWidget(gender, 1, 1);
    auto* weight = Add(1299, Named(new QComboBox(form), QStringLiteral("Weight")));
    if (m_bTeam) {
        weight->hide(); // a team contest has no weight class
    } else {
        fg->addWidget(Buddy(new QLabel(QStringLiteral("Weight"), form), weight), 1, 2);
        fg->addWidget(weight, 1, 3);
    }
    // Phase choices come from PhaseNames in order, so the stored nCurPhase indexes into them.
    auto* phase = Add(1297, Named(new QComboBox(form), QStringLiteral("Phase")));
    fg->addWidget(Buddy(new QLabel(QStringLiteral("Phase"), form), phase), 2, 0);
    for (const std::u16string& name : Registration::PhaseNames())
        phase->addItem(QString::fromStdU16String(name));
    fg->addWidget(phase, 2, 1);
    fg->addWidget(Add(1300, new QLabel(QStringLiteral(" Chung Information"), form)), 3, 0, 1, 4);
    fg->addWidget(new QLabel(QStringLiteral("Name"), form), 4, 0);
    fg->addWidget(Add(1302, Named(new QLineEdit(form), QStringLiteral("Chung name"))), 4, 1);
    fg->addLayout(NationField(form, Add(1306, Named(new QComboBox(form), QStringLiteral("Chung nation")))), 4,
                  2);
    fg->addWidget(Add(1303, Named(new QLineEdit(form), QStringLiteral("Chung team"))), 4, 3);
    fg->addWidget(Add(1301, new QLabel(QStringLiteral(" Hong Information"), form)), 5, 0, 1, 4);
    fg->addWidget(new QLabel(QStringLiteral("Name"), form), 6, 0);
    fg->addWidget(Add(1304, Named(new QLineEdit(form), QStringLiteral("Hong name"))), 6, 1);
    fg->addLayout(NationField(form, Add(1307, Named(new QComboBox(form), QStringLiteral("Hong nation")))), 6,
                  2);
    fg->addWidget(Add(1305, Named(new QLineEdit(form), QStringLiteral("Hong team"))), 6, 3);
    static_cast<QLineEdit*>(GetDlgItem(1303))->setPlaceholderText(QStringLiteral("Team"));
    static_cast<QLineEdit*>(GetDlgItem(1305))->setPlaceholderText(QStringLiteral("Team"));
    auto* save = Add(1310, new QPushButton(QStringLiteral("Registration"), form));
    fg->addWidget(save, 7, 3);
    left->addWidget(form);
    connect(save, &QPushButton::clicked, this, &CTK_RegDlg::OnRegistration);
    // activated fires only on the operator's own choice, not on setCurrentIndex. That is why
    // InitWeightCombos calls RefillWeightCombo itself after setting the class and gender.
    connect(static_cast<QComboBox*>(GetDlgItem(1296)), &QComboBox::activated, this,
            [this] { RefillWeightCombo(); });
    connect(gender, &QComboBox::activated, this, [this] { RefillWeightCombo(); });

    // Match import and the start time.
    auto* import = new QHBoxLayout;
    auto* loadGame = Add(1055, new QCheckBox(QStringLiteral(" Load Game : No."), content));
    import->addWidget(loadGame);
    import->addWidget(Add(1049, Named(new QLineEdit(content), QStringLiteral("Game number to load"))));
    auto* loadOvr = Add(1290, new QPushButton(QStringLiteral("Load OVR Match"), content));
    import->addWidget(loadOvr);
    auto* playing = Add(1402, new QCheckBox(QStringLiteral(" Playing Game"), content));
    import->addWidget(playing);
    left->addLayout(import);
    // Toggled, as every tick of the dialog is: a reader's toggle is no click.
    connect(loadGame, &QCheckBox::toggled, this, [this](bool on) {
        // In the single dialog with supplier 2 and the link up, the box means "Prev. Game", which
        // needs no number, so the edit stays disabled even when it is ticked.
        const bool prevGame = !m_bTeam && m_pMatchData && m_pMatchData->nOvrSupplier == 2 && LinkUp();
        GetDlgItem(1049)->setEnabled(on && !prevGame);
    });
    connect(playing, &QCheckBox::toggled, this, [this, playing](bool now) {
        // Yes loads the playing game (0) or the next one (1). No puts the tick back.
        const char16_t* question = now ? u"Do you want load playing game?" : u"Do you want load next game?";
        if (MessageBox(GetSafeHwnd(), question, u"Information", MB_YESNO | MB_ICONQUESTION) != IDYES) {
            const QSignalBlocker quiet(playing); // the tick goes back without a second question
            playing->setChecked(!now);
            return;
        }
        LoadTournamentMatch(now ? 0 : 1);
    });
    connect(loadOvr, &QPushButton::clicked, this, &CTK_RegDlg::OnLoadOvrMatch);

    auto* start = new QHBoxLayout;
    auto* startOption = Add(1057, new QCheckBox(QStringLiteral(" Start Option"), content));
    start->addWidget(startOption);
    auto* round = Add(1043, Named(new QComboBox(content), QStringLiteral("Round")));
    start->addWidget(Buddy(new QLabel(QStringLiteral("Round"), content), round));
    start->addWidget(round);
    // The round time edit, registered as 1052. The constructor sets its mask and InitRoundTime
    // fills it.
    m_edtTime = Add(1052, Named(new CMaskedEdit(content, 1052), QStringLiteral("Round time")));
    m_edtTime->setFixedWidth(110);
    start->addWidget(m_edtTime);
    start->addWidget(
        Add(1054, SpinArrows(content, QStringLiteral("Round time"), [this](bool up) { OnSpinTime(up); })));
    auto* applyTime = Add(1294, Named(new QPushButton(QStringLiteral("Apply"), content),
                                      QStringLiteral("Apply the round time")));
    auto* resetTime = Add(1295, Named(new QPushButton(QStringLiteral("Reset"), content),
                                      QStringLiteral("Reset the round time")));
    start->addWidget(applyTime);
    start->addWidget(resetTime);
    left->addLayout(start);
    connect(startOption, &QCheckBox::toggled, this, &CTK_RegDlg::OnStartOption);
    connect(applyTime, &QPushButton::clicked, this, &CTK_RegDlg::OnApplyRoundTime);
    connect(resetTime, &QPushButton::clicked, this, &CTK_RegDlg::OnResetRoundTime);

    auto* bottom = new QHBoxLayout;
    // Registered as 1063. PlaceOnScreen and showEvent read and set this tick to choose the wide or
    // narrow window.
    auto* wide = Add(1063, new QCheckBox(QStringLiteral("||"), content));
    // The caption stays the short "||" it always was; its name and tip say what it does.
    wide->setAccessibleName(QStringLiteral("Show the devices and judges"));
    wide->setToolTip(wide->accessibleName());
    // Bold, so its two thin strokes are drawn in full black; in the regular weight they were a grey of 4.1:1.
    QFont bold = wide->font();
    bold.setBold(true);
    wide->setFont(bold);
    bottom->addWidget(wide);
    bottom->addStretch(1);
    auto* close = Add(1, new QPushButton(QStringLiteral("Close"), content));
    bottom->addWidget(close);
    left->addLayout(bottom);
    // Toggled, not clicked: a screen reader's toggle changes the box without a click.
    connect(wide, &QCheckBox::toggled, this, &CTK_RegDlg::OnWide);
    // With WA_DeleteOnClose set, close() also deletes the dialog.
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // Both device panels and the judge panel go in the right column. PlaceOnScreen shows that
    // column only in the wide window.
    if (m_bTeam)
        InitTeamDevicePanel(content, right);
    else
        InitDevicePanel(content, right);
    InitJudgePanel(content, right);
    right->addStretch(1);

    // The loaded-match captions and the form's side headings are painted in the side colours with
    // white text.
    Paint(GetDlgItem(1312), OperatorColours::Chung, Qt::white);
    Paint(GetDlgItem(1300), OperatorColours::Chung, Qt::white);
    Paint(GetDlgItem(1313), OperatorColours::Hong, Qt::white);
    Paint(GetDlgItem(1301), OperatorColours::Hong, Qt::white);
}

void CTK_RegDlg::InitDevicePanel(QWidget* content, QVBoxLayout* right) {
    auto* devices = new QGroupBox(QStringLiteral("Protectors"), content);
    auto* dg = new QGridLayout(devices);
    // The index i runs Chung trunk, Chung head, Hong trunk, Hong head, and RegisterPss gets that
    // index. Grid rows: the heading goes at i/2*3 and the device at i/2*3+1+i%2. So i=0 is row 1,
    // i=3 is row 5, and the device-list row is 6.
    static constexpr int kEdits[] = {1044, 1045, 1046, 1047};
    static constexpr int kButtons[] = {1285, 1286, 1287, 1288};
    for (int i = 0; i < 4; ++i) {
        if (i % 2 == 0) {
            auto* side = new QLabel(i == 0 ? QStringLiteral("Chung") : QStringLiteral("Hong"), devices);
            Paint(side, i == 0 ? OperatorColours::Chung : OperatorColours::Hong, Qt::white);
            dg->addWidget(side, i / 2 * 3, 0, 1, 2);
        }
        const QString device =
            QStringLiteral("%1 %2").arg(i < 2 ? "Chung" : "Hong", i % 2 ? "head gear" : "trunk protector");
        auto* edit = Add(kEdits[i], Named(new QLineEdit(devices), device + QStringLiteral(" address")));
        // An address takes at most 16 characters.
        edit->setMaxLength(16);
        dg->addWidget(edit, i / 2 * 3 + 1 + i % 2, 0);
        auto* button =
            Add(kButtons[i], Named(new QPushButton(devices), QStringLiteral("Register the ") + device));
        button->setFixedHeight(40);
        dg->addWidget(button, i / 2 * 3 + 1 + i % 2, 1);
        connect(button, &QPushButton::clicked, this, [this, i] { RegisterPss(i); });
    }
    auto* useList = Add(1053, new QCheckBox(QStringLiteral(" Use Device List "), devices));
    dg->addWidget(useList, 6, 0);
    auto* listButton = Add(1291, new QPushButton(QStringLiteral("Device List "), devices));
    dg->addWidget(listButton, 6, 1);
    right->addWidget(devices);
    connect(useList, &QCheckBox::toggled, this, &CTK_RegDlg::OnUseDeviceList);
    connect(listButton, &QPushButton::clicked, this, [this] {
        // The editor is modal and lives on the stack. ReadDeviceListEntries runs after its loop
        // has ended, so it reads what the editor left.
        CTK_DevListDlg editor(this);
        {
            const platform::ModalLoop loop(&editor);
            editor.exec();
        }
        ReadDeviceListEntries();
    });

    auto* levels = new QGroupBox(QStringLiteral("Levels"), content);
    auto* vg = new QGridLayout(levels);
    vg->addWidget(new QLabel(QStringLiteral("Trunk PSS Power Level : "), levels), 0, 0);
    vg->addWidget(Add(1048, Named(new QLineEdit(levels), QStringLiteral("Trunk power level"))), 0, 1);
    vg->addWidget(new QLabel(QStringLiteral("Punch PSS Power Level : "), levels), 1, 0);
    vg->addWidget(Add(1056, Named(new QLineEdit(levels), QStringLiteral("Punch power level"))), 1, 1);
    auto* applyLevels = Add(1289, Named(new QPushButton(QStringLiteral("Apply"), levels),
                                        QStringLiteral("Apply the power levels")));
    vg->addWidget(applyLevels, 2, 1);
    right->addWidget(levels);
    connect(applyLevels, &QPushButton::clicked, this, &CTK_RegDlg::OnApplyLevels);

    // The pairing buttons and the log are created hidden and outside any layout. OnPairing and
    // WindowProc can still reach them by number and pointer.
    auto* pairOn = Add(1000, new QPushButton(QStringLiteral("Pairing ON"), content));
    auto* pairOff = Add(1001, new QPushButton(QStringLiteral("Pairing OFF"), content));
    pairOn->hide();
    pairOff->hide();
    connect(pairOn, &QPushButton::clicked, this, [this] { OnPairing(true); });
    connect(pairOff, &QPushButton::clicked, this, [this] { OnPairing(false); });
    m_log = Add(1410, Named(new QListWidget(content), QStringLiteral("Device log")));
    m_log->hide();
}

void CTK_RegDlg::InitTeamDevicePanel(QWidget* content, QVBoxLayout* right) {
    auto* devices = new QGroupBox(QStringLiteral("Protectors"), content);
    auto* dg = new QGridLayout(devices);
    dg->setVerticalSpacing(2);
    dg->setHorizontalSpacing(2);
    // A smaller font so the six-member grid fits. The fixed-width font at the same size keeps the
    // addresses' digits in columns.
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(small.pointSizeF());
    // Only k 0 and 2 keep their heading, one per side: Chung across columns 0–1 and Hong across
    // 2–3. The labels made for k 1 and 3 are deleted at once.
    for (int k = 0; k < 4; ++k) {
        auto* heading = new QLabel(k < 2 ? QStringLiteral("Chung") : QStringLiteral("Hong"), devices);
        if (k % 2 == 0) {
            Paint(heading, k == 0 ? OperatorColours::Chung : OperatorColours::Hong, Qt::white);
            dg->addWidget(heading, 0, k == 0 ? 0 : 2, 1, 2);
        } else {
            delete heading;
        }
    }
    for (int member = 1; member <= 6; ++member) {
        for (int k = 0; k < 4; ++k) {
            // Maps member and device to the entry that holds this edit's and button's numbers. Add
            // registers under those numbers, so ApplyPssType and Colour find the same controls.
            const int index = Registration::TeamDeviceIndex(member, k);
            const MemberDevice* device = MemberDeviceOf(index);
            const QString name = QStringLiteral("%1 member %2 %3")
                                     .arg(k < 2 ? "Chung" : "Hong")
                                     .arg(member)
                                     .arg(k % 2 ? "head gear" : "trunk protector");
            auto* edit = Add(device->edit, Named(new QLineEdit(devices), name + QStringLiteral(" address")));
            edit->setMaxLength(16);
            edit->setFont(digits);
            edit->setFixedWidth(118);
            auto* button = Add(
                device->button,
                new QPushButton(QStringLiteral("%1 %2").arg(k % 2 ? "Head" : "Trunk").arg(member), devices));
            button->setAccessibleName(QStringLiteral("Register the ") + name);
            button->setFont(small);
            button->setFixedWidth(54);
            // Each member takes two rows, trunk then head. Member 1's trunk is row 1 and member
            // 3's head is 1+4+1 = 6. Chung uses columns 0–1 and Hong uses columns 2–3.
            const int row = 1 + (member - 1) * 2 + (k % 2);
            const int column = k < 2 ? 0 : 2;
            dg->addWidget(edit, row, column);
            dg->addWidget(button, row, column + 1);
            // Everything starts disabled; ApplyPssType enables the members and devices in use.
            edit->setEnabled(false);
            button->setEnabled(false);
            connect(button, &QPushButton::clicked, this, [this, index] { RegisterMemberPss(index); });
        }
    }
    right->addWidget(devices);

    auto* levels = new QGroupBox(QStringLiteral("Levels"), content);
    auto* vg = new QGridLayout(levels);
    vg->addWidget(new QLabel(QStringLiteral("Trunk Power :"), levels), 0, 0);
    vg->addWidget(Add(1048, Named(new QLineEdit(levels), QStringLiteral("Trunk power level"))), 0, 1);
    vg->addWidget(new QLabel(QStringLiteral("Head Power :"), levels), 0, 2);
    vg->addWidget(Add(1056, Named(new QLineEdit(levels), QStringLiteral("Head power level"))), 0, 3);
    vg->addWidget(new QLabel(QStringLiteral("Punch Power :"), levels), 1, 0);
    vg->addWidget(Add(1080, Named(new QLineEdit(levels), QStringLiteral("Punch power level"))), 1, 1);
    auto* applyLevels = Add(1289, Named(new QPushButton(QStringLiteral("Apply"), levels),
                                        QStringLiteral("Apply the power levels")));
    vg->addWidget(applyLevels, 1, 3);
    right->addWidget(levels);
    connect(applyLevels, &QPushButton::clicked, this, &CTK_RegDlg::OnApplyLevels);
}

void CTK_RegDlg::InitJudgePanel(QWidget* content, QVBoxLayout* right) {
    auto* judges = new QGroupBox(QStringLiteral("Judges"), content);
    auto* jg = new QGridLayout(judges);
    static constexpr int kWired[] = {1311, 1060, 1062};
    static constexpr int kLabels[] = {1323, 1324, 1325};
    static constexpr int kJudgeButtons[] = {1329, 1330, 1331};
    // The three wire boxes are 1311, 1060 and 1062; Colour paints labels 1323–1325 green when
    // wired.
    for (int n = 0; n < 3; ++n) {
        auto* wired = Add(kWired[n], Named(new QCheckBox(QStringLiteral("Use Wire Connection"), judges),
                                           QStringLiteral("Judge %1 uses a wire connection").arg(n + 1)));
        auto* label = Add(kLabels[n], new QLabel(QStringLiteral("None"), judges));
        label->setMinimumWidth(m_bTeam ? 96 : 140);
        label->setFrameShape(QFrame::Box);
        auto* button = Add(kJudgeButtons[n],
                           Named(new QPushButton(judges), QStringLiteral("Register judge %1").arg(n + 1)));
        if (m_bTeam) {
            // One line a judge: the team's member grid takes the height.
            jg->addWidget(wired, n, 0);
            jg->addWidget(label, n, 1);
            jg->addWidget(button, n, 2);
        } else {
            button->setFixedHeight(40);
            // One judge per two rows: the box spans both columns on row 2n, then the label and the
            // button on row 2n+1.
            jg->addWidget(wired, n * 2, 0, 1, 2);
            jg->addWidget(label, n * 2 + 1, 0);
            jg->addWidget(button, n * 2 + 1, 1);
        }
        connect(wired, &QCheckBox::toggled, this, [this, n] { OnUseWireConnection(n); });
        connect(button, &QPushButton::clicked, this, [this, n] { RegisterJudge(n); });
    }
    right->addWidget(judges);
}

// Unknown numbers give null. The callers in this file cast and use the result directly, so every
// number they use must have been registered through Add, which is why the hidden weight list
// exists in the team dialog too.
QWidget* CTK_RegDlg::GetDlgItem(int id) const {
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : found->second;
}

QString CTK_RegDlg::GetDlgItemText(int id) const {
    QWidget* w = GetDlgItem(id);
    // The masked edit is tried first, so its text comes from its own GetWindowText even if a later
    // cast would also match. Any other kind of widget gives an empty string.
    if (auto* edit = qobject_cast<CMaskedEdit*>(w))
        return edit->GetWindowText();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    return {};
}

// No combo case: setting text on a list, or on an unknown number, does nothing.
void CTK_RegDlg::SetDlgItemText(int id, const QString& text) {
    QWidget* w = GetDlgItem(id);
    if (auto* edit = qobject_cast<CMaskedEdit*>(w))
        edit->SetWindowText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
}

void CTK_RegDlg::PlaceOnScreen(int wide) {
    if (!m_pMatchData)
        return;
    // Before the window exists the frame margins are zero. They are remembered, so showEvent can
    // place the window again once the real frame is known.
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    m_placedFrame = margins;
    // DialogPlacement gives the wanted rectangle. FitPlacement fits it, frame included, into the
    // operator's work area, allowing for the vertical scroll bar's width when the window has to be
    // cut.
    const Registration::Placement p = Registration::FitPlacement(
        Registration::DialogPlacement(*m_pMatchData, wide == 1, m_bTeam), OperatorWorkArea(*m_pMatchData),
        {margins.left(), margins.top(), margins.right(), margins.bottom()},
        m_pScroll->verticalScrollBar()->sizeHint().width());
    setGeometry(p.x, p.y, p.width, p.height);
    m_pDevicePanel->setVisible(wide == 1);
    // The tick says what the window shows, however it was widened.
    auto* box = static_cast<QCheckBox*>(GetDlgItem(1063));
    const QSignalBlocker quiet(box);
    box->setChecked(wide == 1);
}

void CTK_RegDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placement is redone only when the frame differs from the one last used, so it runs once
    // after the first show and then settles.
    if (windowHandle() && windowHandle()->frameMargins() != m_placedFrame)
        PlaceOnScreen(static_cast<QCheckBox*>(GetDlgItem(1063))->isChecked() ? 1 : 0);
}

void CTK_RegDlg::OnWide() {
    PlaceOnScreen(static_cast<QCheckBox*>(GetDlgItem(1063))->isChecked() ? 1 : 0);
}

void CTK_RegDlg::InitWeightCombos() {
    if (!m_pMatchData)
        return;
    // The class list and the weight list depend on each other, so the order matters. Gender is set
    // before RefillWeightCombo, which reads it. The weight is set after, because the refill clears
    // the list and picks the first entry.
    MatchData& md = *m_pMatchData;
    auto* cls = static_cast<QComboBox*>(GetDlgItem(1296));
    cls->clear();
    // Divisions without a name are skipped. The team dialog appends " Team" to each name.
    for (int d = 0; d < md.nDivisionCount; ++d)
        if (const WCHAR* name = DivisionName(md, d))
            cls->addItem(QString::fromUtf16(name) + (m_bTeam ? QStringLiteral(" Team") : QString()));
    cls->setCurrentIndex(SelectedDivision(md));
    auto* gender = static_cast<QComboBox*>(GetDlgItem(1298));
    // A stored index outside the list falls back to the first entry. The same holds for weight and
    // phase.
    gender->setCurrentIndex(md.nCurGender >= 0 && md.nCurGender < gender->count() ? md.nCurGender : 0);
    RefillWeightCombo();
    auto* weight = static_cast<QComboBox*>(GetDlgItem(1299));
    weight->setCurrentIndex(md.nCurWeight >= 0 && md.nCurWeight < weight->count() ? md.nCurWeight : 0);
    auto* phase = static_cast<QComboBox*>(GetDlgItem(1297));
    phase->setCurrentIndex(md.nCurPhase >= 0 && md.nCurPhase < phase->count() ? md.nCurPhase : 0);
}

void CTK_RegDlg::RefillWeightCombo() {
    if (!m_pMatchData)
        return;
    const int division = static_cast<QComboBox*>(GetDlgItem(1296))->currentIndex();
    // Only Female (index 1) takes the female weight names. Male and the team's Mixed (index 2)
    // both use 0.
    const int gender = static_cast<QComboBox*>(GetDlgItem(1298))->currentIndex() == 1 ? 1 : 0;
    auto* weight = static_cast<QComboBox*>(GetDlgItem(1299));
    weight->clear();
    for (int w = 0; w < WeightClassCount(*m_pMatchData, division); ++w)
        if (const WCHAR* name = WeightClassText(*m_pMatchData, WeightText::Name, gender, division, w))
            weight->addItem(QString::fromUtf16(name));
    // Selects the first weight, or nothing when the division has none.
    weight->setCurrentIndex(weight->count() > 0 ? 0 : -1);
}

// Type 2 enables trunk and head devices, type 1 only trunk, and any other type none. In the team
// dialog, with type 1, member 2's Chung trunk (k 0) is enabled but its head (k 1) is not. Members
// beyond TeamMembersShown are always disabled.
void CTK_RegDlg::ApplyPssType() {
    const int type = m_pMatchData ? m_pMatchData->nPSSType : 0;
    if (m_bTeam) {
        const int shown = Registration::TeamMembersShown(m_pMatchData ? m_pMatchData->nTeamType : 0);
        for (int member = 1; member <= 6; ++member) {
            for (int k = 0; k < 4; ++k) {
                const MemberDevice* device = MemberDeviceOf(Registration::TeamDeviceIndex(member, k));
                const bool on = member <= shown && (type == 2 || (type == 1 && k % 2 == 0));
                GetDlgItem(device->button)->setEnabled(on);
                GetDlgItem(device->edit)->setEnabled(on);
            }
        }
        return;
    }
    // The trunk buttons and trunk edits of both sides.
    for (const int id : {1285, 1287, 1044, 1046})
        GetDlgItem(id)->setEnabled(type == 1 || type == 2);
    // The head buttons and head edits of both sides.
    for (const int id : {1286, 1288, 1045, 1047})
        GetDlgItem(id)->setEnabled(type == 2);
}

// The round list, time edit, its arrows, Apply and Reset.
void CTK_RegDlg::SetRoundControlsEnabled(bool on) {
    for (const int id : {1043, 1052, 1054, 1294, 1295})
        GetDlgItem(id)->setEnabled(on);
}

bool CTK_RegDlg::LinkUp() const {
    // Supplier 3's link is the tournament database connection, with no link object.
    return m_pMatchData && m_pMatchData->bOvrConnected && (m_pMatchData->pOvrLink || TournamentMode());
}

bool CTK_RegDlg::PreRegUp() const {
    return m_pMatchData && m_pMatchData->pPreRegLink && m_pMatchData->bPreRegConnected;
}

// Registered device edits and wired judges are painted green on black text, the rest white. The
// team dialog finds each member's flag through TeamPlayerSlot. The single dialog uses slots 0 for
// Chung and 1 for Hong.
void CTK_RegDlg::Colour() {
    if (!m_pMatchData)
        return;
    const MatchData& md = *m_pMatchData;
    const QColor green(0, 255, 0);
    if (m_bTeam) {
        for (int member = 1; member <= 6; ++member) {
            for (int k = 0; k < 4; ++k) {
                const int slot = Registration::TeamPlayerSlot(member, k);
                const bool on = k % 2 ? md.bRegHead[slot] : md.bRegBody[slot];
                const MemberDevice* device = MemberDeviceOf(Registration::TeamDeviceIndex(member, k));
                Paint(GetDlgItem(device->edit), on ? green : Qt::white, Qt::black);
            }
        }
    }
    static constexpr int kLabels[] = {1323, 1324, 1325};
    for (int n = 0; n < kJudges; ++n)
        Paint(GetDlgItem(kLabels[n]), md.bJudgeWired[n] ? green : Qt::white, Qt::black);
    if (m_bTeam)
        return;
    // Ordered like kEdits: Chung trunk, Chung head, Hong trunk, Hong head.
    const int registered[4] = {md.bRegBody[0], md.bRegHead[0], md.bRegBody[1], md.bRegHead[1]};
    static constexpr int kEdits[] = {1044, 1045, 1046, 1047};
    for (int i = 0; i < 4; ++i)
        Paint(GetDlgItem(kEdits[i]), registered[i] ? green : Qt::white, Qt::black);
}

// Messages sent to the dialog's handle arrive here. Every message returns 0, and unknown ones are
// ignored.
LRESULT CTK_RegDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_LOCAL_DB_WRITTEN: // a save or deletion of the contest list
        OnContestWriteSettled(lParam);
        break;
    case UM_REG_REFRESH_DEVICES:
        // The team dialog clears every member's flags. The single dialog resets its four button
        // captions and clears only slots 0 and 1.
        if (m_bTeam) {
            if (m_pMatchData) {
                std::fill(std::begin(m_pMatchData->bRegBody), std::end(m_pMatchData->bRegBody), 0);
                std::fill(std::begin(m_pMatchData->bRegHead), std::end(m_pMatchData->bRegHead), 0);
            }
            Colour();
            update();
            break;
        }
        SetDlgItemText(1285, QStringLiteral("Trunk\nRegister"));
        SetDlgItemText(1287, QStringLiteral("Trunk\nRegister"));
        SetDlgItemText(1286, QStringLiteral("Head\nRegister"));
        SetDlgItemText(1288, QStringLiteral("Head\nRegister"));
        if (m_pMatchData) {
            for (int slot = 0; slot < 2; ++slot) {
                m_pMatchData->bRegBody[slot] = 0;
                m_pMatchData->bRegHead[slot] = 0;
            }
        }
        Colour();
        update();
        break;
    case UM_REG_LOG_LINE:
        if (m_bTeam)
            break;
        // lParam points to UTF-8 text, and null adds an empty line. Only the single dialog has a
        // log.
        AddLogLine(lParam ? QString::fromUtf8(reinterpret_cast<const char*>(lParam)) : QString());
        break;
    case UM_REG_SET_FLAG:
        // Only the flag is set here: no request is sent and the button is not repainted, unlike
        // OnPairing.
        if (!m_bTeam)
            m_bPairingOn = 1;
        break;
    case UM_REG_DEVICE_PAIRED:
        // wParam names the device and lParam its text. Null text is passed on as an empty string.
        UpdateDeviceButtons(static_cast<int>(wParam), lParam ? reinterpret_cast<const char*>(lParam) : "");
        break;
    default:
        break;
    }
    return 0;
}

void CTK_RegDlg::AddLogLine(const QString& line) {
    // At 100 lines the log is emptied and numbering starts again. The 101st line therefore appears
    // alone at row 0.
    if (m_nLogLines >= kLogLimit) {
        m_log->clear();
        m_nLogLines = 0;
    }
    m_log->insertItem(m_nLogLines, line);
    // The current row follows the newest line, so the list keeps it in view.
    m_log->setCurrentRow(m_nLogLines);
    ++m_nLogLines;
}

void CTK_RegDlg::OnPairing(bool on) {
    m_bPairingOn = on ? 1 : 0;
    // The request code differs for on and off, and the main window is told the new state.
    SendOvrRequest(on ? 2 : 7);
    SendMessage(g_hMainWnd, UM_CONNECT_STATE, on ? 1 : 0, 0);
    // Load OVR Match is disabled while pairing is on.
    GetDlgItem(1290)->setEnabled(!on);
    auto* button = GetDlgItem(1000);
    // When on, the button is painted in the Chung colour with white text. When off, it goes back
    // to the window colour with black text.
    Paint(button, on ? OperatorColours::Chung : palette().color(QPalette::Window),
          on ? Qt::white : Qt::black);
    update();
}

void CTK_RegDlg::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape never end the dialog; only "Close" does, which stays in reach on the smallest monitor.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CTK_RegDlg::mousePressEvent(QMouseEvent* event) {
    // A left press on the dialog's own surface starts a system move and is not passed on, so the
    // window can be dragged from anywhere between controls.
    if (event->button() == Qt::LeftButton) {
        if (QWindow* window = windowHandle())
            window->startSystemMove();
        return;
    }
    if (event->button() == Qt::RightButton)
        m_rightClick = event->pos();
    QDialog::mousePressEvent(event);
}

void CTK_RegDlg::contextMenuEvent(QContextMenuEvent* event) {
    // A right press on the dialog's own surface shows no menu; it only forgets the point.
    m_rightClick = QPoint();
    event->accept();
}

// The menu offers only Delete.
void CTK_RegDlg::OnListContextMenu(const QPoint& pos) {
    QMenu menu(this);
    QAction* remove = menu.addAction(QStringLiteral("Delete"));
    remove->setData(kDeleteCommand);
    const platform::ModalLoop loop(&menu);
    // pos is in the list viewport's coordinates, so it is mapped through the viewport to place the
    // menu at the pointer. Delete acts on the selected rows, not necessarily the row under the
    // pointer.
    if (menu.exec(m_list->viewport()->mapToGlobal(pos)) == remove)
        DeleteSelectedPlayers();
}
