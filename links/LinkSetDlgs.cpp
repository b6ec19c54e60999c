/*
 * Three setting dialogs for the outside links: a serial one, a TCP/UDP one and one for the WT JSON
 * API. Each constructor builds the inputs and tags each one with its numeric id as object name,
 * and small lookups (List, Edit, Label, Item) find them again by that text. The constructor ends
 * with OnInitDialog, which fills the inputs from the given MatchData. The Okay button runs
 * SaveSettings, which writes the inputs back and has LinkSettings or the ini file keep them. A
 * null MatchData leaves the inputs at their defaults and makes saving do nothing.
 */
#include "links/LinkSetDlgs.h"

#include "app/IniFiles.h"
#include "app/MatchData.h"
#include "links/LinkSettings.h"
#include "links/WtApiClient.h"
#include "platform/LinkSerialPort.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// "Okay" and "Cancel" under a dialog's form; Okay runs save, which says whether the dialog may close.
template <typename Save> void AddButtons(QDialog* dialog, QLayout* layout, Save save) {
    // The box owns both buttons, and Okay is made the default so that Enter in any field presses
    // it.
    auto* buttons = new QDialogButtonBox;
    QPushButton* okay = buttons->addButton(QStringLiteral("Okay"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    okay->setDefault(true);
    // accepted is caught here rather than wired straight to accept. A save that returns false,
    // such as the TCP/UDP dialog's on a bad address, then keeps the dialog open with the typed
    // values.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, save] {
        if (save())
            dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

// The id becomes the object name, and the dialogs' lookups find the box again by that text, so two
// inputs of one dialog must not share an id.
QComboBox* Combo(int id, const QStringList& items) {
    auto* box = new QComboBox;
    box->setObjectName(QString::number(id));
    box->addItems(items);
    return box;
}

// Fills a fixed 260-unit wide field: at most 259 UTF-16 units are copied and the rest are zeroed,
// so the field always ends in a zero unit. Example: a 300-unit text keeps its first 259 units, and
// field[259] stays 0.
void CopyWide(const QString& text, char16_t (&field)[260]) {
    const std::u16string value = text.left(259).toStdU16String();
    // Zeroing every unit first clears whatever a longer earlier value left behind.
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy(value.begin(), value.end(), field);
}

} // namespace

// ---- serial ----

CTK_SerialSetDlg::CTK_SerialSetDlg(MatchData* md, int kind, QWidget* parent)
    : QDialog(parent), m_pData(md), m_nKind(kind) {
    setWindowTitle(QStringLiteral("Serial Setting"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Starts empty; the machine's ports are added by FillComPorts after the buttons are made.
    auto* port = Combo(ComPort, {});
    port->setEditable(true); // a device the list does not show can be typed as a path
    port->setMinimumContentsLength(24);
    port->setToolTip(QStringLiteral("Serial device; a path such as /dev/ttyUSB0 may be typed"));
    form->addRow(QStringLiteral("COM Port"), port);
    QStringList rates;
    // The rows follow the order of LinkSettings::kBaudRates, so BaudIndex and BaudOfIndex map
    // between a row and a rate.
    for (int rate : LinkSettings::kBaudRates)
        rates << QString::number(rate);
    form->addRow(QStringLiteral("Baudrate"), Combo(Baudrate, rates));
    // The row index is what gets stored: data bits 5 to 8 are kept as 0 to 3, and parity and stop
    // bits work the same way.
    form->addRow(QStringLiteral("Data bits"), Combo(DataBits, {"5", "6", "7", "8"}));
    form->addRow(QStringLiteral("Parity"), Combo(Parity, {"NONE", "ODD", "EVEN"}));
    form->addRow(QStringLiteral("Stop bits"), Combo(StopBits, {"1", "2"}));
    layout->addLayout(form);
    // The serial save never refuses, so Okay always closes this dialog.
    AddButtons(this, layout, [this] {
        SaveSettings();
        return true;
    });
    // The ports are listed before OnInitDialog runs, because it looks for the stored port among
    // these rows.
    std::vector<std::u16string> ports;
    for (const std::string& path : platform::ListSerialPorts())
        ports.push_back(QString::fromStdString(path).toStdU16String());
    FillComPorts(ports);
    OnInitDialog();
}

// Answers null when no combo box carries that id.
QComboBox* CTK_SerialSetDlg::List(int id) const {
    return findChild<QComboBox*>(QString::number(id));
}

void CTK_SerialSetDlg::FillComPorts(const std::vector<std::u16string>& ports) {
    QComboBox* list = List(ComPort);
    // Clearing first means a second call replaces the list instead of adding to it.
    list->clear();
    for (const std::u16string& port : ports)
        list->addItem(QString::fromStdU16String(port));
}

void CTK_SerialSetDlg::OnInitDialog() {
    // CfgOf picks the config of this link kind. A null answer leaves each box at its first row.
    const TTK_LinkCfg* cfg = m_pData ? LinkSettings::CfgOf(*m_pData, m_nKind) : nullptr;
    if (!cfg)
        return;
    QComboBox* list = List(ComPort);
    std::vector<std::u16string> ports;
    for (int i = 0; i < list->count(); ++i)
        ports.push_back(list->itemText(i).toStdU16String());
    const QString stored = QString::fromUtf16(cfg->wszComPort);
    // SelectPort gives the row of the stored port, or a negative index when no row matches. A
    // negative index leaves no row chosen, so the stored text can be shown as typed text instead.
    const int index = LinkSettings::SelectPort(ports, stored.toStdU16String());
    list->setCurrentIndex(index);
    if (index < 0)
        list->setEditText(stored); // a port the machine does not list now stays as it is
    // Stored values outside a box's rows are clamped. For example, nParity 5 shows as EVEN (row
    // 2), and a negative value shows as row 0.
    List(Baudrate)->setCurrentIndex(LinkSettings::BaudIndex(cfg->nBaudrate));
    List(DataBits)->setCurrentIndex(std::clamp(cfg->nDataBits, 0, 3));
    List(Parity)->setCurrentIndex(std::clamp(cfg->nParity, 0, 2));
    List(StopBits)->setCurrentIndex(std::clamp(cfg->nStopBits, 0, 1));
}

void CTK_SerialSetDlg::SaveSettings() {
    TTK_LinkCfg* cfg = m_pData ? LinkSettings::CfgOf(*m_pData, m_nKind) : nullptr;
    if (!cfg)
        return;
    // currentText is the typed text when the box was edited, so a path missing from the list is
    // still kept. An empty or blank box leaves the stored port as it was.
    const QString port = List(ComPort)->currentText().trimmed();
    if (!port.isEmpty())
        CopyWide(port, cfg->wszComPort);
    cfg->nBaudrate = LinkSettings::BaudOfIndex(List(Baudrate)->currentIndex());
    // currentIndex is -1 only when a box has no row chosen, and max turns that into 0.
    cfg->nDataBits = std::max(0, List(DataBits)->currentIndex());
    cfg->nParity = std::max(0, List(Parity)->currentIndex());
    cfg->nStopBits = std::max(0, List(StopBits)->currentIndex());
    // Runs only after every field of cfg is set, so the saved record is whole.
    LinkSettings::SaveSerial(*m_pData, m_nKind);
}

// ---- TCP and UDP ----

CTK_TcpUdpSetDlg::CTK_TcpUdpSetDlg(MatchData* md, int kind, int transport, QWidget* parent)
    : QDialog(parent), m_pData(md), m_nKind(kind), m_nTransport(transport == 1 ? 1 : 2) {
    // m_nTransport is 1 only when 1 was passed and 2 for any other value. 1 picks the TCP fields
    // and 2 the UDP ones.
    setWindowTitle(QStringLiteral("Setting"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Each row gets a caption and an edit, both tagged by id so that OnInitDialog can rename or
    // hide them.
    auto addEdit = [&](int id, int labelId, const char* label, int row) {
        auto* text = new QLabel(QString::fromLatin1(label));
        text->setObjectName(QString::number(labelId));
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::number(id));
        text->setBuddy(edit); // a reader names the field by its caption
        grid->addWidget(text, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    QLineEdit* address = addEdit(Address, 0, "IP Address", 0);
    // The pattern lets an address be typed step by step (up to four groups of one to three digits,
    // with a trailing dot allowed). It does not check each group's range; ParseIp does that on
    // save.
    address->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,3}(\\.[0-9]{1,3}){0,3}\\.?")), address));
    address->setPlaceholderText(QStringLiteral("192.168.0.10"));
    addEdit(Tx, TxLabel, "TX", 1)
        ->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{1,5}"), this));
    addEdit(Rx, RxLabel, "RX", 2)
        ->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{1,5}"), this));
    layout->addLayout(grid);
    // This save can refuse, which keeps the dialog open.
    AddButtons(this, layout, [this] { return SaveSettings(); });
    OnInitDialog();
}

// Answers null when no edit carries that id.
QLineEdit* CTK_TcpUdpSetDlg::Edit(int id) const {
    return findChild<QLineEdit*>(QString::number(id));
}

QLabel* CTK_TcpUdpSetDlg::Label(int id) const {
    return findChild<QLabel*>(QString::number(id));
}

void CTK_TcpUdpSetDlg::OnInitDialog() {
    if (!m_pData)
        return;
    MatchData& md = *m_pData;
    const TTK_LinkCfg* cfg = LinkSettings::CfgOf(md, m_nKind);
    // TCP has a single port: the TX row is renamed Port and the RX row is hidden, though its
    // widgets remain.
    if (m_nTransport == 1) {
        Label(TxLabel)->setText(QStringLiteral("Port"));
        Label(RxLabel)->hide();
        Edit(Rx)->hide();
    }
    DWORD ip = 0;
    int tx = 0;
    // Kind 3 is kept in MatchData's pre-registration fields, not in a link config.
    if (m_nKind == 3) {
        ip = md.dwPreRegIp;
        tx = md.nPreRegPort;
    } else if (cfg) {
        ip = m_nTransport == 1 ? cfg->dwTcpIp : cfg->dwUdpIp;
        tx = m_nTransport == 1 ? cfg->nTcpPort : cfg->nUdpTx;
        // RX is filled for TCP too, into the hidden edit; a TCP save never reads it.
        Edit(Rx)->setText(QString::number(cfg->nUdpRx));
    }
    Edit(Address)->setText(QString::fromStdU16String(LinkSettings::IpText(ip)));
    Edit(Tx)->setText(QString::number(tx));
}

bool CTK_TcpUdpSetDlg::SaveSettings() {
    if (!m_pData)
        return true;
    MatchData& md = *m_pData;
    DWORD ip = 0;
    int tx = 0;
    int rx = 0;
    // The address is checked first and the ports after it, so only the first fault is reported.
    // Each refusal returns false and keeps the dialog open.
    if (!LinkSettings::ParseIp(Edit(Address)->text().toStdU16String(), &ip)) {
        MessageBox(
            0,
            u"The IP address is not valid.\r\nPlease enter four numbers from 0 to 255, such as 192.168.0.10.",
            u"Information", MB_OK | MB_ICONWARNING);
        return false;
    }
    // RX is parsed only for UDP, since its edit is hidden for TCP.
    if (!LinkSettings::ParsePort(Edit(Tx)->text().toStdU16String(), &tx) ||
        (m_nTransport == 2 && !LinkSettings::ParsePort(Edit(Rx)->text().toStdU16String(), &rx))) {
        MessageBox(0, u"A port must be a number from 0 to 65535.", u"Information", MB_OK | MB_ICONWARNING);
        return false;
    }
    // Kind 3 saves both values through SaveTcp whatever the transport, and it ignores RX.
    if (m_nKind == 3) {
        md.dwPreRegIp = ip;
        md.nPreRegPort = tx;
        LinkSettings::SaveTcp(md, m_nKind);
        return true;
    }
    TTK_LinkCfg* cfg = LinkSettings::CfgOf(md, m_nKind);
    // Kind 4, or a kind with no config, closes the dialog but keeps nothing.
    if (!cfg || m_nKind == 4)
        return true;
    if (m_nTransport == 1) {
        cfg->dwTcpIp = ip;
        cfg->nTcpPort = tx;
        LinkSettings::SaveTcp(md, m_nKind);
    } else {
        cfg->dwUdpIp = ip;
        cfg->nUdpTx = tx;
        cfg->nUdpRx = rx;
        LinkSettings::SaveUdp(md, m_nKind);
    }
    return true;
}

// ---- WT JSON API ----

CTK_JsonSetDlg::CTK_JsonSetDlg(MatchData* md, QWidget* parent) : QDialog(parent), m_pData(md) {
    setWindowTitle(QStringLiteral("Setting"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto edit = [](int id) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::number(id));
        e->setMinimumWidth(320);
        return e;
    };
    form->addRow(QStringLiteral("Base URL"), edit(BaseUrl));
    form->addRow(QStringLiteral("X-API-Key"), edit(ApiKey));
    QStringList days;
    // The day box offers 1 to 10 and is hidden. Its row index plus one becomes nWTMat on save.
    for (int day = 1; day <= 10; ++day)
        days << QString::number(day);
    auto* dayLabel = new QLabel(QStringLiteral("Day"));
    QComboBox* mat = Combo(Mat, days);
    form->addRow(dayLabel, mat);
    dayLabel->hide();
    mat->hide();
    layout->addLayout(form);
    // This save never refuses.
    AddButtons(this, layout, [this] {
        SaveSettings();
        return true;
    });
    OnInitDialog();
}

// Returns the first widget of any type with that id, and callers cast it to the type they made.
QWidget* CTK_JsonSetDlg::Item(int id) const {
    return findChild<QWidget*>(QString::number(id));
}

void CTK_JsonSetDlg::OnInitDialog() {
    if (!m_pData)
        return;
    qobject_cast<QLineEdit*>(Item(BaseUrl))->setText(QString::fromUtf16(m_pData->wszWTBaseUrl));
    qobject_cast<QLineEdit*>(Item(ApiKey))->setText(QString::fromUtf16(m_pData->wszWTApiKey));
    // The day box always opens at row 0, so while it stays hidden each save sets nWTMat to 1.
    qobject_cast<QComboBox*>(Item(Mat))->setCurrentIndex(0);
}

void CTK_JsonSetDlg::SaveSettings() {
    if (!m_pData)
        return;
    CopyWide(qobject_cast<QLineEdit*>(Item(BaseUrl))->text(), m_pData->wszWTBaseUrl);
    // Only the base URL is written to the ini file here; the key is kept only in MatchData.
    WriteIniString(u"OVR", u"WT_Protocol_Baseurl", m_pData->wszWTBaseUrl, u"ExtItf.ini");
    CopyWide(qobject_cast<QLineEdit*>(Item(ApiKey))->text(), m_pData->wszWTApiKey);
    // Documents an earlier run left waiting go with the key typed now.
    WtApiPostQueue().SupplyKey(WtApiTarget::Of(*m_pData).apiKey);
    m_pData->nWTMat = qobject_cast<QComboBox*>(Item(Mat))->currentIndex() + 1;
}
