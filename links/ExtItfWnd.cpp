/*
 * The page where the operator picks, opens and closes the outside links (OVR, IVR, TVG,
 * pre-registration and a hidden LINK_ST group) and opens their setting dialogs. Build creates
 * every control and files it in m_items under its control id, with list labels under the negated
 * list id, so Item, List and Button can find them. OnInitDialog then shows the choices stored in
 * MatchData without firing the handlers. A 250 ms timer runs ShowLinkStates, which redraws lamps,
 * button texts and enabling from the link slots, so the click handlers only change MatchData or a
 * slot and leave the display to that refresh. Opening goes to the main window as
 * UM_EXT_LINK_CONTROL, and the WT connect test reports back through WindowProc.
 */
#include "links/ExtItfWnd.h"

#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/Messages.h"
#include "app/VeziruduzApp.h"
#include "links/LinkSetDlgs.h"
#include "links/LinkSettings.h"
#include "links/LinkSlots.h"
#include "links/MatchInput.h"
#include "links/Transport.h"
#include "links/WtConnectTest.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/ModalLoop.h"
#include "records/TournamentDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// Indices into the OVR supplier list. For these two suppliers the open button flips
// md.bOvrConnected instead of using a link slot, and ShowLinkStates reads that flag as the link
// state.
constexpr int kVmsSupplier = 5;      // the match-input file: no link
constexpr int kDatabaseSupplier = 3; // the tournament results database: no link
constexpr int kRefreshMs = 250;

// One row per link system, indexed by its LINK_ number. ShowLinkStates and OpenOrClose index kRows
// by that number, so the row order must follow the LINK_ numbering.
struct SystemRow {
    const char* name;    // in the questions
    const char* caption; // the page's caption of its group or check box: a reader hears it before each button
    int button, lamp;    // open button and lamp
    int supplier, comm;  // lists; 0 for none
};
// The pre-registration and LINK_ST rows have no lists. ShowLinkStates reads supplier and comm only
// for systems up to LINK_TVG, so the zeros there are never looked up.
constexpr SystemRow kRows[kLinkSystems] = {
    {"OVR", "OVR", CTK_ExtItfWnd::OvrOpen, CTK_ExtItfWnd::OvrLamp, CTK_ExtItfWnd::OvrSupplier,
     CTK_ExtItfWnd::OvrComm},
    {"IVR", "IVR", CTK_ExtItfWnd::IvrOpen, CTK_ExtItfWnd::IvrLamp, CTK_ExtItfWnd::IvrSupplier,
     CTK_ExtItfWnd::IvrComm},
    {"TVG", "TVG", CTK_ExtItfWnd::TvgOpen, CTK_ExtItfWnd::TvgLamp, CTK_ExtItfWnd::TvgSupplier,
     CTK_ExtItfWnd::TvgComm},
    {"OVR", "Pre-Registration", CTK_ExtItfWnd::PreRegConnect, CTK_ExtItfWnd::PreRegLamp, 0,
     0}, // asks the OVR questions
    {"Swiss Timing", "Swiss Timing", CTK_ExtItfWnd::StOpen, CTK_ExtItfWnd::StLamp, 0, 0},
};

// The lamp pictures: a dark red light while the link is closed, an amber one while its connect is under
// way, a green one while it is open.
QPixmap LampPixmap(bool open, bool connecting) {
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    // The open test comes first, so a link that is both open and connecting shows green.
    painter.setBrush(open ? QColor(40, 200, 60) : connecting ? QColor(230, 160, 30) : QColor(120, 20, 20));
    painter.drawEllipse(QRectF(1.5, 1.5, 15, 15));
    return pixmap;
}

// Returns IDYES or IDNO from a yes/no question box.
int Ask(const std::string& text) {
    return MessageBox(0, QString::fromStdString(text).toStdU16String(), u"Information",
                      MB_YESNO | MB_ICONQUESTION);
}

// The open button's text for a link by its transport (the pre-registration link is always TCP, Swiss
// Timing always serial).
QString ButtonText(int commType, bool open) {
    // Only COMM_SERIAL gives Open and Close. Every other value, TCP or UDP, gives Connect and
    // Disconnect.
    if (commType == COMM_SERIAL)
        return open ? QStringLiteral("Close") : QStringLiteral("Open");
    return open ? QStringLiteral("Disconnect") : QStringLiteral("Connect");
}

// Shows the button's text and names it for a reader by the caption of what it works on and that text
// ("OVR Connect"), so a text that changes (Connect, Cancel, Disconnect) changes what the reader hears too.
void SayButtonText(QPushButton* button, const QString& caption, const QString& text) {
    button->setText(text);
    button->setAccessibleName(caption + QLatin1Char(' ') + text);
}

} // namespace

// Build must run before OnInitDialog, which looks its controls up by id. The timer then keeps the
// page in step with link changes made elsewhere.
CTK_ExtItfWnd::CTK_ExtItfWnd(MatchData* md, QWidget* parent) : QWidget(parent), m_pData(md) {
    Build();
    OnInitDialog();
    m_pRefresh = new QTimer(this);
    connect(m_pRefresh, &QTimer::timeout, this, &CTK_ExtItfWnd::ShowLinkStates);
    m_pRefresh->start(kRefreshMs);
}

CTK_ExtItfWnd::~CTK_ExtItfWnd() = default;

// Gives null for an id Build never registered. List and Button also give null when the control has
// another type. Callers use the result without a check, so every id passed must be one Build
// registered with the matching control type.
QWidget* CTK_ExtItfWnd::Item(int id) const {
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

QComboBox* CTK_ExtItfWnd::List(int id) const {
    return qobject_cast<QComboBox*>(Item(id));
}

QPushButton* CTK_ExtItfWnd::Button(int id) const {
    return qobject_cast<QPushButton*>(Item(id));
}

void CTK_ExtItfWnd::Build() {
    // Files the control under its id and names the object by it. Registering the same id again
    // replaces the earlier entry.
    auto add = [this](int id, QWidget* w) {
        w->setObjectName(QString::number(id));
        m_items[id] = w;
        return w;
    };
    auto combo = [&](int id, std::initializer_list<const char*> items) {
        auto* box = new QComboBox;
        for (const char* item : items)
            box->addItem(QString::fromLatin1(item));
        add(id, box);
        return box;
    };
    // The page repeats its button texts ("Setting", "Open") in each group: a reader hears the group's
    // caption with each.
    auto button = [&](int id, const char* text, const char* caption = nullptr) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        if (caption)
            SayButtonText(b, QString::fromLatin1(caption), b->text());
        add(id, b);
        return b;
    };
    auto lamp = [&](int id, const char* system) {
        auto* l = new QLabel;
        l->setAccessibleName(QStringLiteral("%1 link state").arg(QString::fromLatin1(system)));
        add(id, l);
        return l;
    };
    // The group titles in bold Arial of 15 pixels; the controls inside keep the page's font.
    auto group = [&](const char* title) {
        auto* g = new QGroupBox(QString::fromLatin1(title));
        g->setStyleSheet(QStringLiteral("QGroupBox { font: bold 15px \"Arial\"; }"));
        return g;
    };
    // A link group: supplier, communication type, then the setting and open buttons with the lamp.
    auto linkGroup = [&](const char* title, int supplierId, std::initializer_list<const char*> suppliers,
                         int commId, int settingId, int openId, int lampId, const char* system) {
        QGroupBox* g = group(title);
        auto* grid = new QGridLayout(g);
        // Each list is known by its label (a reader reads a list's entry as its name), with the group's
        // caption.
        auto caption = [&](const char* text, QComboBox* list) {
            auto* label = new QLabel(QString::fromLatin1(text));
            label->setBuddy(list);
            label->setAccessibleName(QString::fromLatin1(system) + QLatin1Char(' ') + label->text());
            return label;
        };
        QComboBox* supplier = combo(supplierId, suppliers);
        QComboBox* comm = combo(commId, {"Serial", "TCP/IP", "UDP"});
        auto* supplierLabel = caption("Supplier", supplier);
        auto* commLabel = caption("Communication Type", comm);
        // ShowWtControls enables and disables these labels through the negated ids.
        m_items[-supplierId] = supplierLabel; // labels follow their lists' enabling
        m_items[-commId] = commLabel;
        grid->addWidget(supplierLabel, 0, 0);
        grid->addWidget(supplier, 0, 1, 1, 2);
        grid->addWidget(commLabel, 1, 0);
        grid->addWidget(comm, 1, 1, 1, 2);
        grid->addWidget(button(settingId, "Setting", system), 2, 0);
        grid->addWidget(button(openId, "Open", system), 2, 1);
        grid->addWidget(lamp(lampId, system), 2, 2, Qt::AlignCenter);
        return g;
    };

    auto* layout = new QGridLayout(this);
    // The order of this list fixes the numbers the code tests and stores: index 3 is
    // kDatabaseSupplier, 5 is kVmsSupplier, and 8, the last entry, is what OnClickedUseWt and
    // OnConnectTested store. Reordering the entries changes what those numbers select.
    layout->addWidget(
        linkGroup(" OVR", OvrSupplier,
                  {"Vordex", "SICC", "ATOS", "WOORI", "Justtool", "VMS", "Vordex-GENERIC", "SCEU", "WT"},
                  OvrComm, OvrSetting, OvrOpen, OvrLamp, "OVR"),
        0, 0);
    layout->addWidget(
        linkGroup(" IVR", IvrSupplier, {"Vordex", "KTA", "WT"}, IvrComm, IvrSetting, IvrOpen, IvrLamp, "IVR"),
        0, 1);
    layout->addWidget(
        linkGroup(" TVG", TvgSupplier, {"SICC", "ATOS", "WT"}, TvgComm, TvgSetting, TvgOpen, TvgLamp, "TVG"),
        1, 0);

    // Pre-registration, the WT protocol and the match-information switch.
    auto* other = new QGroupBox;
    auto* otherGrid = new QGridLayout(other);
    auto* preReg = new QCheckBox(QStringLiteral(" Pre-Registration"));
    otherGrid->addWidget(add(PreRegCheck, preReg), 0, 0);
    otherGrid->addWidget(button(PreRegSetting, "Setting", "Pre-Registration"), 0, 1);
    otherGrid->addWidget(button(PreRegConnect, "Connect", "Pre-Registration"), 0, 2);
    otherGrid->addWidget(lamp(PreRegLamp, "Pre-registration"), 0, 3, Qt::AlignCenter);
    otherGrid->addWidget(add(UseWtCheck, new QCheckBox(QStringLiteral(" Use WT Protocol"))), 1, 0);
    otherGrid->addWidget(button(WtSetting, "Setting", "WT Protocol"), 1, 1);
    otherGrid->addWidget(button(ConnectTest, "Connect Test"), 1, 2);
    otherGrid->addWidget(add(OnlyMatchInfoCheck, new QCheckBox(QStringLiteral(" Only Match Info."))), 2, 0);
    layout->addWidget(other, 2, 0, 1, 2);

    // The LED group and the Swiss Timing group exist hidden.
    QGroupBox* led = group(" LED");
    auto* ledGrid = new QGridLayout(led);
    ledGrid->addWidget(button(LedOff, "OFF"), 0, 0);
    ledGrid->addWidget(button(LedOn, "ON"), 0, 1);
    const char* ledLabels[] = {"Number of Blink", "Duration Time", "Rest Time"};
    const int ledIds[] = {LedBlinks, LedDuration, LedRest};
    for (int i = 0; i < 3; ++i) {
        ledGrid->addWidget(new QLabel(QString::fromLatin1(ledLabels[i])), i + 1, 0);
        ledGrid->addWidget(add(ledIds[i], new QLineEdit), i + 1, 1);
        if (i > 0)
            ledGrid->addWidget(new QLabel(QStringLiteral("[msec]")), i + 1, 2);
    }
    ledGrid->addWidget(button(LedSet, "Set"), 4, 1);
    led->hide();
    layout->addWidget(led, 1, 1);

    QGroupBox* st = group(" SWISS TIMING");
    auto* stGrid = new QGridLayout(st);
    stGrid->addWidget(button(StSetting, "Setting", "Swiss Timing"), 0, 0);
    stGrid->addWidget(button(StOpen, "Open", "Swiss Timing"), 0, 1);
    stGrid->addWidget(lamp(StLamp, "Swiss Timing"), 0, 2, Qt::AlignCenter);
    // Though hidden, its button and lamp are still redrawn by ShowLinkStates, since kRows has a
    // LINK_ST row.
    st->hide();
    layout->addWidget(st, 3, 0);
    layout->setRowStretch(4, 1);

    connect(Button(OvrOpen), &QPushButton::clicked, this, &CTK_ExtItfWnd::OnClickedOvrOpen);
    connect(Button(IvrOpen), &QPushButton::clicked, this, &CTK_ExtItfWnd::OnClickedIvrOpen);
    connect(Button(TvgOpen), &QPushButton::clicked, this, &CTK_ExtItfWnd::OnClickedTvgOpen);
    connect(Button(PreRegConnect), &QPushButton::clicked, this, &CTK_ExtItfWnd::OnClickedPreRegConnect);
    connect(Button(StOpen), &QPushButton::clicked, this, &CTK_ExtItfWnd::OnClickedStOpen);
    connect(Button(LedSet), &QPushButton::clicked, this, &CTK_ExtItfWnd::OnClickedLedSet);
    connect(Button(ConnectTest), &QPushButton::clicked, this, &CTK_ExtItfWnd::OnClickedConnectTest);
    // Toggled, not clicked: a screen reader's toggle changes a tick without a click.
    connect(preReg, &QCheckBox::toggled, this, &CTK_ExtItfWnd::OnClickedPreReg);
    connect(qobject_cast<QCheckBox*>(Item(UseWtCheck)), &QCheckBox::toggled, this,
            &CTK_ExtItfWnd::OnClickedUseWt);
    connect(qobject_cast<QCheckBox*>(Item(OnlyMatchInfoCheck)), &QCheckBox::toggled, this,
            &CTK_ExtItfWnd::OnClickedOnlyMatchInfo);
    // All six setting buttons share one handler, which gets the button's own id.
    for (int id : {OvrSetting, IvrSetting, TvgSetting, PreRegSetting, StSetting, WtSetting})
        connect(Button(id), &QPushButton::clicked, this, [this, id] { OnClickedSetting(id); });
    // QComboBox emits activated only for a pick made by the user, so the setCurrentIndex calls in
    // OnInitDialog do not reach this handler. A new pick redraws at once, so a closed link's
    // button switches between Open and Connect before anything is opened.
    for (int system : {LINK_OVR, LINK_IVR, LINK_TVG})
        connect(List(kRows[system].comm), &QComboBox::activated, this,
                [this, system] { OnCommTypeChanged(system); });
}

void CTK_ExtItfWnd::OnInitDialog() {
    // Without match data the page keeps the values Build gave it.
    if (!m_pData)
        return;
    MatchData& md = *m_pData;
    // Showing the stored choices changes nothing: the ticks' handlers are the operator's.
    const auto tick = [this](int id, bool on) {
        auto* box = qobject_cast<QCheckBox*>(Item(id));
        // The blocker stops toggled from reaching the handlers, which would write MatchData and
        // redraw.
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    };
    tick(UseWtCheck, md.bUseWTProtocol != 0);
    List(OvrSupplier)->setCurrentIndex(md.nOvrSupplier);
    List(OvrComm)->setCurrentIndex(md.nOvrCommType);
    List(IvrSupplier)->setCurrentIndex(md.nIvrSupplier);
    List(IvrComm)->setCurrentIndex(md.nIvrCommType);
    List(TvgSupplier)->setCurrentIndex(md.nTvgSupplier);
    List(TvgComm)->setCurrentIndex(md.nTvgCommType);
    tick(OnlyMatchInfoCheck, md.bOnlyMatchInfo != 0);
    // The pre-registration box shows whether pre-registration is in use.
    tick(PreRegCheck, md.bUsePreReg != 0);
    qobject_cast<QLineEdit*>(Item(LedBlinks))->setText(QString::number(md.nLedNumberOfBlink));
    qobject_cast<QLineEdit*>(Item(LedDuration))->setText(QString::number(md.nLedDurationTime));
    qobject_cast<QLineEdit*>(Item(LedRest))->setText(QString::number(md.nLedRestTime));
    LinkSettings::LoadExtItf(md);
    // Draws lamps and texts now instead of waiting for the first timer tick.
    ShowLinkStates();
}

// The tooltip repeats the lamp's accessible name with its state, for example "OVR link state:
// connecting".
void CTK_ExtItfWnd::SetLamp(int id, bool open, bool connecting) {
    auto* lamp = qobject_cast<QLabel*>(Item(id));
    lamp->setPixmap(LampPixmap(open, connecting));
    const QString text = lamp->accessibleName() + (open         ? QStringLiteral(": open")
                                                   : connecting ? QStringLiteral(": connecting")
                                                                : QStringLiteral(": closed"));
    lamp->setToolTip(text);
}

void CTK_ExtItfWnd::ShowLinkStates() {
    if (!m_pData)
        return;
    MatchData& md = *m_pData;
    const bool wt = md.bUseWTProtocol != 0;
    // A pre-registration connect still under way counts as up here, so the OVR transport list
    // stays locked during it.
    const bool preRegUp = SlotUp(SlotOf(md, LINK_PREREG)) || SlotConnecting(SlotOf(md, LINK_PREREG));
    for (int system = 0; system < kLinkSystems; ++system) {
        const SystemRow& row = kRows[system];
        const LinkSlot slot = SlotOf(md, system);
        bool up = SlotUp(slot);
        int comm = slot.commType;
        // For OVR, IVR and TVG the button text follows the transport picked in the list, not the
        // slot's. Pre-registration and LINK_ST use the slot's commType.
        if (system <= LINK_TVG)
            comm = List(row.comm)->currentIndex();
        if (system == LINK_OVR && (md.nOvrSupplier == kVmsSupplier || md.nOvrSupplier == kDatabaseSupplier))
            up = md.bOvrConnected != 0; // no link object: the flag is the state
        const bool connecting = SlotConnecting(slot);
        // With the VMS supplier the open button's text is left as it is.
        if (!(system == LINK_OVR && md.nOvrSupplier == kVmsSupplier))
            SayButtonText(Button(row.button), QString::fromLatin1(row.caption),
                          connecting ? QStringLiteral("Cancel") : ButtonText(comm, up));
        SetLamp(row.lamp, up, connecting);
        up = up || connecting; // the settings of a link being connected stay as they are
        if (system == LINK_OVR) {
            // The OVR transport stays while either OVR or pre-registration is open.
            List(OvrComm)->setEnabled(!up && !preRegUp && !wt);
            List(OvrSupplier)->setEnabled(!up && !wt);
        } else if (system <= LINK_TVG) {
            List(row.supplier)->setEnabled(!up);
            List(row.comm)->setEnabled(!up);
        }
    }
    // Reads the tick rather than md.bUsePreReg, so the buttons follow the box even when there is
    // no match data.
    const bool usePreReg = qobject_cast<QCheckBox*>(Item(PreRegCheck))->isChecked();
    Button(PreRegSetting)->setEnabled(usePreReg);
    Button(PreRegConnect)->setEnabled(usePreReg || preRegUp); // an open link can always be closed
    ShowWtControls();
}

void CTK_ExtItfWnd::ShowWtControls() {
    // Reads the tick, not md.bUseWTProtocol.
    const bool wt = qobject_cast<QCheckBox*>(Item(UseWtCheck))->isChecked();
    // A test under way, this page's or one a closed page left, is not started again until it has ended.
    const bool testing = m_nConnectTest != 0 || WtApiConnectTest().Running();
    Button(WtSetting)->setEnabled(wt);
    Button(ConnectTest)->setEnabled(wt && !testing);
    Button(ConnectTest)->setText(testing ? QStringLiteral("Testing...") : QStringLiteral("Connect Test"));
    Item(UseWtCheck)->setEnabled(!testing); // the result applies to the WT protocol
    // While the tick is set, the OVR group's labels, setting button, open button and lamp are all
    // disabled, and the lists are also forced off below. When the tick is cleared, only those five
    // are enabled again here; the lists keep the enabling ShowLinkStates just gave them.
    for (int id : {-int{OvrSupplier}, -int{OvrComm}, int{OvrSetting}, int{OvrOpen}, int{OvrLamp}})
        Item(id)->setEnabled(!wt);
    if (wt) {
        List(OvrSupplier)->setEnabled(false);
        List(OvrComm)->setEnabled(false);
    }
}

// Needs match data and a slot whose handle pointer is valid, since the transport is read from
// *slot.handle. Any message goes out before CloseSlot. tellPeer matters only for the OVR link with
// supplier 0 over TCP or UDP, where it sends the kill message.
void CTK_ExtItfWnd::CloseLink(int system, bool tellPeer) {
    MatchData& md = *m_pData;
    const LinkSlot slot = SlotOf(md, system);
    const int comm = CommTypeOf(*slot.handle);
    switch (system) {
    case LINK_OVR:
        if (tellPeer && md.nOvrSupplier == 0 && (comm == COMM_TCP || comm == COMM_UDP))
            LinkSettings::SendKillMessage(md);
        break;
    case LINK_IVR:
    case LINK_TVG:
        if (comm == COMM_TCP || comm == COMM_UDP)
            SendMessage(g_hMainWnd, UM_EXT_LINK_CONTROL, system, 0);
        break;
    case LINK_ST:
        SendMessage(g_hMainWnd, UM_EXT_LINK_CONTROL, system, 0); // stops its timer
        break;
    default:
        break;
    }
    CloseSlot(slot);
}

// The slot state picks the action. A connect under way is cancelled without a question, an open
// link is closed only after a Yes, and a closed link is opened first and asked about afterwards.
void CTK_ExtItfWnd::OpenOrClose(int system) {
    MatchData& md = *m_pData;
    const std::string name = kRows[system].name;
    const LinkSlot slot = SlotOf(md, system);
    if (SlotConnecting(slot)) {
        CloseLink(system, false); // the operator gives up waiting for the peer
    } else if (SlotUp(slot)) {
        if (Ask("Are you sure to disconnect from the " + name + " system?") == IDYES)
            CloseLink(system, true);
    } else {
        // OVR and pre-registration are opened with lParam 0, IVR, TVG and LINK_ST with 1.
        const LPARAM open = system == LINK_OVR || system == LINK_PREREG ? 0 : 1;
        SendMessage(g_hMainWnd, UM_EXT_LINK_CONTROL, system, open);
        // "No" closes whatever was opened, a connect still under way included.
        if (Ask("Are you sure to connect to the " + name + " system?") == IDNO && *slot.handle)
            CloseLink(system, false);
    }
    ShowLinkStates();
}

void CTK_ExtItfWnd::OnClickedOvrOpen() {
    if (!m_pData)
        return;
    MatchData& md = *m_pData;
    // The list picks reach MatchData only on this click, or through SaveSettings, so the main
    // window opens the link with what the lists show now.
    md.nOvrCommType = List(OvrComm)->currentIndex();
    md.nOvrSupplier = List(OvrSupplier)->currentIndex();
    // The VMS supplier has no link: the flag and g_MatchInput.bValid change together. Opening asks
    // nothing. Closing asks first, and No leaves both at 1.
    if (md.nOvrSupplier == kVmsSupplier) {
        if (md.bOvrConnected) {
            const bool close = Ask("Are you sure to disconnect from the OVR system?") == IDYES;
            md.bOvrConnected = close ? 0 : 1;
            g_MatchInput.bValid = close ? 0 : 1;
        } else {
            md.bOvrConnected = 1;
            g_MatchInput.bValid = 1;
        }
        ShowLinkStates();
        return;
    }
    if (md.nOvrSupplier == kDatabaseSupplier) {
        // For the database supplier, closing asks nothing. Opening only sends the message; this
        // code does not set the flag.
        if (md.bOvrConnected) {
            CloseTournamentDb();
            md.bOvrConnected = 0;
        } else {
            SendMessage(g_hMainWnd, UM_EXT_LINK_CONTROL, LINK_OVR, 0); // connects the database
        }
        ShowLinkStates();
        return;
    }
    OpenOrClose(LINK_OVR);
}

void CTK_ExtItfWnd::OnClickedIvrOpen() {
    if (!m_pData)
        return;
    m_pData->nIvrCommType = List(IvrComm)->currentIndex();
    m_pData->nIvrSupplier = List(IvrSupplier)->currentIndex();
    OpenOrClose(LINK_IVR);
}

void CTK_ExtItfWnd::OnClickedTvgOpen() {
    if (!m_pData)
        return;
    m_pData->nTvgCommType = List(TvgComm)->currentIndex();
    m_pData->nTvgSupplier = List(TvgSupplier)->currentIndex();
    OpenOrClose(LINK_TVG);
}

void CTK_ExtItfWnd::OnClickedPreRegConnect() {
    if (m_pData)
        OpenOrClose(LINK_PREREG);
}

void CTK_ExtItfWnd::OnClickedStOpen() {
    if (m_pData)
        OpenOrClose(LINK_ST);
}

// The system argument is ignored, since a full redraw covers every group.
void CTK_ExtItfWnd::OnCommTypeChanged(int) {
    ShowLinkStates();
}

void CTK_ExtItfWnd::OnClickedLedSet() {
    if (!m_pData)
        return;
    // QString::toInt gives 0 for text that is not a number, so an empty or wrong field sends 0.
    auto value = [this](int id) { return qobject_cast<QLineEdit*>(Item(id))->text().trimmed().toInt(); };
    LinkSettings::ApplyLed(*m_pData, value(LedBlinks), value(LedDuration), value(LedRest));
}

void CTK_ExtItfWnd::OnClickedPreReg() {
    if (m_pData)
        m_pData->bUsePreReg = qobject_cast<QCheckBox*>(Item(PreRegCheck))->isChecked() ? 1 : 0;
    // Redraws even without match data, because the pre-registration buttons follow the tick.
    ShowLinkStates();
}

void CTK_ExtItfWnd::OnClickedUseWt() {
    if (!m_pData)
        return;
    if (qobject_cast<QCheckBox*>(Item(UseWtCheck))->isChecked()) {
        m_pData->bUseWTProtocol = 1;
        // Index 8 is the last entry of the OVR supplier list. Clearing the tick leaves the
        // supplier at 8.
        m_pData->nOvrSupplier = 8;
    } else {
        m_pData->bUseWTProtocol = 0;
    }
    ShowLinkStates();
}

void CTK_ExtItfWnd::OnClickedOnlyMatchInfo() {
    if (m_pData)
        m_pData->bOnlyMatchInfo = qobject_cast<QCheckBox*>(Item(OnlyMatchInfoCheck))->isChecked() ? 1 : 0;
}

void CTK_ExtItfWnd::OnClickedConnectTest() {
    // Only one test runs from this page at a time. A nonzero m_nConnectTest is the handle Start
    // returned, and it is cleared when the result arrives.
    if (!m_pData || m_nConnectTest != 0)
        return;
    WtConnectTest& test = WtApiConnectTest();
    // Start gets this window and kConnectTested, so its result arrives here through WindowProc. It
    // returns 0 when no test was started.
    m_nConnectTest = test.Start(WtApiTarget::Of(*m_pData), GetSafeHwnd(), kConnectTested);
    if (m_nConnectTest == 0)
        DebugPrintf("WT JSON API: no connect test started: %s",
                    test.Running() ? "another one is under way" : "no worker");
    ShowLinkStates();
}

// Only kConnectTested is handled: wParam is the result and lParam identifies the test for
// TakeReply. Every message returns 0.
LRESULT CTK_ExtItfWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kConnectTested)
        OnConnectTested(static_cast<int>(wParam), lParam);
    return 0;
}

void CTK_ExtItfWnd::OnConnectTested(int result, LPARAM test) {
    // Cleared first so that the refreshes below enable the Connect Test button again.
    m_nConnectTest = 0;
    const std::optional<std::string> reply = WtApiConnectTest().TakeReply(test);
    // Without a reply for this test, or without match data, the page only redraws.
    if (!reply || !m_pData) {
        ShowLinkStates();
        return;
    }
    MatchData& md = *m_pData;
    const LinkSlot slot = SlotOf(md, LINK_OVR);
    // A result of 0 puts the marker in the OVR slot and marks OVR connected with supplier 8. Any
    // other result closes the slot.
    if (result == 0) {
        // The WT JSON API has no link: the slot holds the marker that no transport takes.
        if (*slot.handle != CommWtApiMarker())
            CloseSlot(slot);
        md.pOvrLink = CommWtApiMarker();
        md.bOvrConnected = 1;
        md.nOvrSupplier = 8;
    } else {
        CloseSlot(slot);
    }
    ShowLinkStates();
    // Last: the page may be gone when the box closes.
    if (!reply->empty())
        MessageBox(0, QString::fromStdString(*reply).toStdU16String(), u"Information", MB_OK);
}

void CTK_ExtItfWnd::OnClickedSetting(int id) {
    if (!m_pData)
        return;
    auto linkDialog = [this](int system) -> QWidget* {
        // The transport picked in the list chooses the dialog: Serial opens the serial dialog, TCP
        // opens the network dialog with mode 1, and any other pick, UDP, opens it with mode 2.
        const int comm = List(kRows[system].comm)->currentIndex();
        if (comm == COMM_SERIAL)
            return new CTK_SerialSetDlg(m_pData, system, this);
        return new CTK_TcpUdpSetDlg(m_pData, system, comm == COMM_TCP ? 1 : 2, this);
    };
    QWidget* dialog = nullptr;
    switch (id) {
    case OvrSetting:
        dialog = linkDialog(LINK_OVR);
        break;
    case IvrSetting:
        dialog = linkDialog(LINK_IVR);
        break;
    case TvgSetting:
        dialog = linkDialog(LINK_TVG);
        break;
    case PreRegSetting:
        // Pre-registration always gets the network dialog in mode 1, and LINK_ST always the serial
        // dialog.
        dialog = new CTK_TcpUdpSetDlg(m_pData, LINK_PREREG, 1, this);
        break;
    case StSetting:
        dialog = new CTK_SerialSetDlg(m_pData, LINK_ST, this);
        break;
    case WtSetting:
        dialog = new CTK_JsonSetDlg(m_pData, this);
        break;
    default:
        return;
    }
    // The dialog is deleted once RunDialog returns. A widget that is not a QDialog is created and
    // deleted without being shown.
    RunDialog(dialog);
    delete dialog;
}

void CTK_ExtItfWnd::RunDialog(QWidget* dialog) {
    if (auto* d = qobject_cast<QDialog*>(dialog)) {
        // The loop object lives for the whole exec call.
        const platform::ModalLoop loop(d);
        d->exec();
    }
}

void CTK_ExtItfWnd::SaveSettings() {
    if (!m_pData)
        return;
    // As in OnClickedLedSet, a field that is not a number is saved as 0.
    auto value = [this](int id) { return qobject_cast<QLineEdit*>(Item(id))->text().trimmed().toInt(); };
    // The values are read from the controls, not from MatchData, so list picks never applied by an
    // open click are saved as well. The brace order decides which RuleLinks field each value
    // fills.
    const LinkSettings::RuleLinks links{
        qobject_cast<QCheckBox*>(Item(UseWtCheck))->isChecked() ? 1 : 0,
        List(OvrSupplier)->currentIndex(),
        List(OvrComm)->currentIndex(),
        List(IvrSupplier)->currentIndex(),
        List(IvrComm)->currentIndex(),
        List(TvgSupplier)->currentIndex(),
        List(TvgComm)->currentIndex(),
        value(LedBlinks),
        value(LedDuration),
        value(LedRest),
    };
    if (!LinkSettings::SaveRuleLinks(*m_pData, links))
        DebugPrintf("the link settings could not all be written to Rule.ini");
}
