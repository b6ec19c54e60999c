/*
 * Checks the link-settings layer from its pure conversions up to the live External page. The
 * conversions cover baud rates, serial ports, addresses and ports. The loaders and the serial,
 * TCP/UDP and JSON dialogs read and write ExtItf.ini. CTK_ExtItfWnd drives real TCP links and the
 * asynchronous WT connect test. Each fixture builds on TestCourt, whose home files, md match data
 * and prompter the tests write, read and answer; ExtItfPageTest adds a loopback QTcpServer and a
 * recording main window, and ConnectTestPage adds a local HTTP server whose replies a ReplyGate
 * can hold back. Waits go through pumpUntil, so socket events and queued signals run on the test's
 * own thread.
 */
#include "links/LinkSettings.h"
#include "app/AppGlobals.h"
#include "app/IniFiles.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "links/ExtItfWnd.h"
#include "links/LinkSetDlgs.h"
#include "links/LinkSlots.h"
#include "links/MatchInput.h"
#include "links/Transport.h"
#include "links/WtApiClient.h"
#include "links/WtConnectTest.h"
#include "tests/platform/EventPump.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScreenReader.h"
#include "tests/support/TestCourt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace LinkSettings;

// 0x7F000001 is 2130706433 in decimal, the value the ini files below store for the
// pre-registration address.
constexpr DWORD kLoopback = 0x7F000001;

// Reads one key back through the same ReadIniString the code under test uses, so the checks see
// the file as the program would; a key never written reads as an empty string, which the refused
// IVR save relies on.
std::string Ini(const WCHAR* section, const WCHAR* key, const WCHAR* file = u"ExtItf.ini") {
    WCHAR buffer[kIniValueChars];
    ReadIniString(section, key, buffer, file);
    return QString::fromUtf16(buffer).toStdString();
}

// Stored baud values 0 to 7 are read as indices into kBaudRates, so 0 gives 4800, 1 gives 9600 and
// 7 gives 115200; a listed rate reads as itself, and anything else, such as 8, -1 or 12345, falls
// back to 9600.
TEST(LinkSettingsTables, TheBaudRateReadsBackAsTheRateStored) {
    const std::pair<int, int> stored[] = {{9600, 9600}, {115200, 115200}, {14400, 14400},
                                          {0, 4800},    {1, 9600},        {7, 115200},
                                          {8, 9600},    {-1, 9600},       {12345, 9600}};
    for (const auto& [value, rate] : stored)
        EXPECT_EQ(BaudFromStored(value), rate) << value;
    // BaudIndex and BaudOfIndex must be inverses over all eight table entries.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(BaudIndex(kBaudRates[i]), i);
        EXPECT_EQ(BaudOfIndex(i), kBaudRates[i]);
    }
    // Rate 1 is not in the table, so it selects the 9600 entry, which sits at index 1.
    EXPECT_EQ(BaudIndex(1), 1) << "an unlisted rate shows 9600";
    EXPECT_EQ(BaudOfIndex(-1), 9600) << "no selection saves 9600";
}

// SelectPort compares without regard to case and returns -1 when nothing fits, including an empty
// stored name or an empty port list.
TEST(LinkSettingsTables, ThePortSelectionMatchesExactlyFirst) {
    using Ports = std::vector<std::u16string>;
    struct Case {
        Ports ports;
        std::u16string stored;
        int selected;
    };
    // In the second case the exact match COM1 at index 1 wins over COM10 at index 0, even though
    // COM10 also begins with the stored name.
    const Case cases[] = {
        {{u"COM1", u"COM10"}, u"COM1", 0},
        {{u"COM10", u"COM1"}, u"com1", 1},
        {{u"/dev/ttyS0", u"/dev/ttyUSB0"}, u"/dev/TTYUSB0", 1},
        // No exact entry: from the second entry round to the first, the first that begins with it.
        {{u"/dev/ttyUSB0", u"/dev/ttyUSB1"}, u"/dev/ttyUSB", 1},
        {{u"/dev/ttyUSB0", u"/dev/ttyACM0"}, u"/dev/ttyUSB", 0},
        {{u"/dev/ttyS0"}, u"/dev/pts/3", -1},
        {{u"/dev/ttyS0"}, u"", -1},
        {{}, u"/dev/ttyS0", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectPort(c.ports, c.stored), c.selected)
            << QString::fromStdU16String(c.stored).toStdString();
}

// ParseIp takes exactly four dotted decimal parts of 0 to 255, with the first part as the top
// byte; too few or too many parts, an empty part, letters or 256 are refused.
TEST(LinkSettingsTables, AddressesAndPortsFromTheDialogs) {
    DWORD ip = 0;
    EXPECT_TRUE(ParseIp(u"192.168.0.10", &ip));
    EXPECT_EQ(ip, 0xC0A8000Au);
    EXPECT_EQ(IpText(ip), u"192.168.0.10");
    for (const char16_t* bad : {u"192.168.0", u"256.1.1.1", u"1.2.3.4.5", u"a.b.c.d", u"", u"1..2.3"})
        EXPECT_FALSE(ParseIp(bad, &ip)) << QString::fromUtf16(bad).toStdString();
    int port = 0;
    // ParsePort takes the whole text as a decimal no larger than 65535; a sign, trailing letters,
    // empty text or 65536 all fail.
    EXPECT_TRUE(ParsePort(u"65535", &port));
    EXPECT_EQ(port, 65535);
    for (const char16_t* bad : {u"65536", u"-1", u"", u"80a"})
        EXPECT_FALSE(ParsePort(bad, &port)) << QString::fromUtf16(bad).toStdString();
    // KillRecord's bytes depend on the court number; the page tests later compare what a peer
    // receives against KillRecord(3), matching the fixture's court 3.
    EXPECT_EQ(KillRecord(3), std::string("\x01\x12\x33\x13\x5E\x4B\x49\x4C\x4C\x21\x04", 11));
}

// Pairs gtest with TestCourt, whose home files, md match data and prompter the file tests use
// directly.
class LinkSettingsFiles : public ::testing::Test, protected TestCourt {};

// Tcp_IP is stored as a signed 32-bit number: -1062731766 plus 4294967296 is 3232235530, which is
// 0xC0A8000A, so LoadExtItf must reinterpret negative values as unsigned rather than reject them.
TEST_F(LinkSettingsFiles, ExtItfLoadsEverySectionAndKeepsNegativeAddresses) {
    home.write("ini/ExtItf.ini",
               "[OVR]\r\nSerial_COM_Port=/dev/ttyUSB0\r\nSerial_Baudrate=1\r\nSerial_Dat_Bits=9\r\n"
               "Serial_Parity=2\r\nSerial_Stop_Bits=1\r\nTcp_IP=-1062731766\r\nTcp_Port=5100\r\n"
               "Udp_IP=-1062731766\r\nUdp_TX=5101\r\nUdp_RX=5102\r\n"
               "WT_Protocol_Baseurl=https://wt.example/api\r\n"
               "[PREREG]\r\nTcp_IP=2130706433\r\nTcp_Port=5400\r\n");
    // Serial_Baudrate=1 is a table index and reads as 9600, while Serial_Dat_Bits=9 lies outside
    // the data-bit list and falls back to index 3.
    LoadExtItf(*md);
    EXPECT_EQ(md->cfgOvr.dwTcpIp, 0xC0A8000Au) << "192.168.0.10";
    EXPECT_EQ(md->cfgOvr.dwUdpIp, 0xC0A8000Au);
    EXPECT_EQ(md->cfgOvr.nTcpPort, 5100);
    EXPECT_EQ(md->cfgOvr.nUdpTx, 5101);
    EXPECT_EQ(md->cfgOvr.nUdpRx, 5102);
    EXPECT_EQ(QString::fromUtf16(md->cfgOvr.wszComPort), "/dev/ttyUSB0");
    EXPECT_EQ(md->cfgOvr.nBaudrate, 9600) << "an index reads as its rate";
    EXPECT_EQ(md->cfgOvr.nDataBits, 3) << "outside the list: 8 data bits";
    EXPECT_EQ(md->cfgOvr.nParity, 2);
    EXPECT_EQ(md->cfgOvr.nStopBits, 1);
    // The [PREREG] section holds the loopback value 2130706433 and port 5400, which load into the
    // separate pre-registration fields.
    EXPECT_EQ(md->dwPreRegIp, kLoopback);
    EXPECT_EQ(md->nPreRegPort, 5400);
    EXPECT_EQ(QString::fromUtf16(md->wszWTBaseUrl), "https://wt.example/api");
    // No [ST] section: the Swiss Timing settings stay empty.
    EXPECT_EQ(md->cfgSt.wszComPort[0], u'\0');
    // Even with no section at all, the baud rate takes the 9600 default rather than zero.
    EXPECT_EQ(md->cfgSt.nBaudrate, 9600);
}

// The constructor arguments pick the link and transport: here (0, 1) writes [OVR] TCP keys, and
// further down (1, 2) writes [IVR] UDP keys.
TEST_F(LinkSettingsFiles, TheTcpDialogWritesTheAddressAsASignedNumberThatReadsBackTheSame) {
    CTK_TcpUdpSetDlg dialog(md, 0, 1);
    EXPECT_FALSE(dialog.Edit(CTK_TcpUdpSetDlg::Rx)->isVisibleTo(&dialog)) << "TCP has one port";
    EXPECT_EQ(dialog.Label(CTK_TcpUdpSetDlg::TxLabel)->text(), "Port");
    dialog.Edit(CTK_TcpUdpSetDlg::Address)->setText("192.168.0.10");
    dialog.Edit(CTK_TcpUdpSetDlg::Tx)->setText("5100");
    // SaveSettings writes 0xC0A8000A through a signed int, giving the same -1062731766 that the
    // loading test turned back into the address.
    ASSERT_TRUE(dialog.SaveSettings());
    EXPECT_EQ(Ini(u"OVR", u"Tcp_IP"), "-1062731766");
    EXPECT_EQ(Ini(u"OVR", u"Tcp_Port"), "5100");
    // Clearing the field first proves the reloaded value comes from the file, not from what the
    // save left in memory.
    md->cfgOvr.dwTcpIp = 0;
    LoadExtItf(*md);
    EXPECT_EQ(md->cfgOvr.dwTcpIp, 0xC0A8000Au);

    // Bad input says why and writes nothing.
    CTK_TcpUdpSetDlg udp(md, 1, 2);
    // Three dotted parts fail ParseIp, and then 70000 fails ParsePort; the box count and the
    // still-empty key together show both refusals.
    udp.Edit(CTK_TcpUdpSetDlg::Address)->setText("192.168.0");
    EXPECT_FALSE(udp.SaveSettings());
    udp.Edit(CTK_TcpUdpSetDlg::Address)->setText("10.0.0.1");
    udp.Edit(CTK_TcpUdpSetDlg::Rx)->setText("70000");
    EXPECT_FALSE(udp.SaveSettings());
    EXPECT_EQ(prompter.boxes().size(), 2u);
    EXPECT_EQ(Ini(u"IVR", u"Udp_IP"), "");
    udp.Edit(CTK_TcpUdpSetDlg::Rx)->setText("5202");
    ASSERT_TRUE(udp.SaveSettings());
    // 0x0A000001 is below 2^31, so it is written as the plain positive 167772161; the save also
    // updates cfgIvr in memory.
    EXPECT_EQ(Ini(u"IVR", u"Udp_IP"), "167772161");
    EXPECT_EQ(Ini(u"IVR", u"Udp_RX"), "5202");
    EXPECT_EQ(md->cfgIvr.nUdpRx, 5202);
}

// The dialog is filled from stored indices: baud index 1 shows 9600, data-bit index 2 shows 7,
// parity 1 shows ODD and stop-bit index 1 shows 2. FillComPorts runs before OnInitDialog, so the
// stored port can be selected from that list.
TEST_F(LinkSettingsFiles, TheSerialDialogShowsAStoredIndexAsItsRateAndKeepsATypedPort) {
    md->cfgTvg.nBaudrate = 1;
    md->cfgTvg.nDataBits = 2;
    md->cfgTvg.nParity = 1;
    md->cfgTvg.nStopBits = 1;
    // Copies five char16_t units, so the literal's terminating zero comes along.
    std::copy_n(u"COM1", 5, md->cfgTvg.wszComPort);
    CTK_SerialSetDlg dialog(md, 2);
    dialog.FillComPorts({u"COM1", u"COM10"});
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.List(CTK_SerialSetDlg::ComPort)->currentText(), "COM1");
    EXPECT_EQ(dialog.List(CTK_SerialSetDlg::Baudrate)->currentText(), "9600");
    EXPECT_EQ(dialog.List(CTK_SerialSetDlg::DataBits)->currentText(), "7");
    EXPECT_EQ(dialog.List(CTK_SerialSetDlg::Parity)->currentText(), "ODD");
    EXPECT_EQ(dialog.List(CTK_SerialSetDlg::StopBits)->currentText(), "2");
    // Saving writes the real rate, so index 1 becomes 9600 both in the file and in cfgTvg, while
    // data bits stay stored as the index 2.
    dialog.SaveSettings();
    EXPECT_EQ(Ini(u"TVG", u"Serial_Baudrate"), "9600");
    EXPECT_EQ(Ini(u"TVG", u"Serial_COM_Port"), "COM1");
    EXPECT_EQ(Ini(u"TVG", u"Serial_Dat_Bits"), "2");
    EXPECT_EQ(md->cfgTvg.nBaudrate, 9600);

    // A path the machine does not list (a pty, a by-id name) stays as typed.
    std::copy_n(u"/dev/pts/7", 11, md->cfgSt.wszComPort);
    CTK_SerialSetDlg st(md, 4);
    st.FillComPorts({u"/dev/ttyS0"});
    st.OnInitDialog();
    EXPECT_EQ(st.List(CTK_SerialSetDlg::ComPort)->currentText(), "/dev/pts/7");
    // Index 2 of kBaudRates is 14400, which is the rate that lands in [ST].
    st.List(CTK_SerialSetDlg::Baudrate)->setCurrentIndex(2);
    st.SaveSettings();
    EXPECT_EQ(Ini(u"ST", u"Serial_COM_Port"), "/dev/pts/7");
    EXPECT_EQ(Ini(u"ST", u"Serial_Baudrate"), "14400");
}

// SaveSettings puts the API key only into md->wszWTApiKey and sets nWTMat to 1, while the base URL
// goes to [OVR] in ExtItf.ini; the last check scans the raw file text for any part of the key.
TEST_F(LinkSettingsFiles, TheApiKeyLivesInMemoryOnlyWhileTheBaseUrlIsWritten) {
    CTK_JsonSetDlg dialog(md);
    qobject_cast<QLineEdit*>(dialog.Item(CTK_JsonSetDlg::BaseUrl))->setText("https://wt.example/api");
    qobject_cast<QLineEdit*>(dialog.Item(CTK_JsonSetDlg::ApiKey))->setText("secret-key");
    dialog.SaveSettings();
    EXPECT_EQ(QString::fromUtf16(md->wszWTApiKey), "secret-key");
    EXPECT_EQ(md->nWTMat, 1);
    EXPECT_EQ(Ini(u"OVR", u"WT_Protocol_Baseurl"), "https://wt.example/api");
    EXPECT_EQ(home.read("ini/ExtItf.ini").find("secret"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------------
// The page over a live operator view.

class PageView : public CMainWnd {
public:
    // Records each WT message as "wt target code side" text instead of sending it; the fourth
    // argument is ignored.
    void SendWtMessage(int target, int code, int side, int) override {
        calls.push_back("wt " + std::to_string(target) + " " + std::to_string(code) + " " +
                        std::to_string(side));
    }
    // Records the call and, when match data exists, sets bOvrConnected to connectDatabase, so a
    // test decides whether the database link shows as open.
    void ConnectTournamentDb() override {
        calls.push_back("database");
        if (g_pMatchData)
            g_pMatchData->bOvrConnected = connectDatabase;
    }
    std::vector<std::string> calls;
    // Defaults to 1, so the database supplier opens as connected.
    int connectDatabase = 1;
};

// Builds a page whose OVR and pre-registration links both point at one loopback server, with court
// 3 and TCP as the OVR transport.
class ExtItfPageTest : public ::testing::Test, protected TestCourt {
protected:
    ExtItfPageTest() {
        // With no port given, listen lets the system pick a free one, which is then written into
        // the ini before the page reads it.
        server.listen(QHostAddress::LocalHost);
        home.write("ini/ExtItf.ini",
                   "[OVR]\r\nTcp_IP=2130706433\r\nTcp_Port=" + std::to_string(server.serverPort()) +
                       "\r\n[PREREG]\r\nTcp_IP=2130706433\r\nTcp_Port=" +
                       std::to_string(server.serverPort()) + "\r\n");
        md->nCourtNo = 3;
        md->nOvrCommType = COMM_TCP;
        view = std::make_unique<PageView>();
        // g_hMainWnd is set before the page is built, so the page is created with the recording
        // view already registered.
        g_hMainWnd = view->GetSafeHwnd();
        page = std::make_unique<CTK_ExtItfWnd>(md);
    }
    // The page goes before the view it was registered against. The global handle is cleared so a
    // later test cannot reach a freed view, and deferred deletes are flushed so objects queued
    // with deleteLater are destroyed within this test.
    ~ExtItfPageTest() override {
        page.reset();
        view.reset();
        g_hMainWnd = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPushButton* Button(int id) { return qobject_cast<QPushButton*>(page->Item(id)); }
    // The lamp state is read from the end of its tooltip text: closed, connecting or open.
    QString LampState(int id) { return page->Item(id)->toolTip(); }
    // Pumps events until the page's connect reaches the server; on a timeout the EXPECT fails and
    // a null socket comes back.
    QTcpSocket* Accept() {
        EXPECT_TRUE(pumpUntil([&] { return server.hasPendingConnections(); }));
        return server.nextPendingConnection();
    }

    QTcpServer server;
    std::unique_ptr<PageView> view;
    std::unique_ptr<CTK_ExtItfWnd> page;
};

// Answering No to the confirmation ends the connect attempt at once, leaving no link and the
// closed state.
TEST_F(ExtItfPageTest, NoWhileTheConnectIsUnderWayClosesTheLink) {
    prompter.answer(IDNO);
    Button(CTK_ExtItfWnd::OvrOpen)->click();
    EXPECT_EQ(prompter.texts(), (std::vector<std::string>{"Are you sure to connect to the OVR system?"}));
    EXPECT_EQ(md->pOvrLink, nullptr);
    EXPECT_EQ(md->bOvrConnected, 0);
    EXPECT_EQ(Button(CTK_ExtItfWnd::OvrOpen)->text(), "Connect");
    EXPECT_TRUE(LampState(CTK_ExtItfWnd::OvrLamp).endsWith("closed"));
}

TEST_F(ExtItfPageTest, YesLeavesTheConnectUnderWayAndThePageFollowsItsState) {
    prompter.answer(IDYES);
    Button(CTK_ExtItfWnd::OvrOpen)->click();
    ASSERT_NE(md->pOvrLink, nullptr);
    // Until the peer has answered the link shows as connecting and the button gives up waiting.
    EXPECT_EQ(Button(CTK_ExtItfWnd::OvrOpen)->text(), "Cancel");
    EXPECT_EQ(ReaderName(Button(CTK_ExtItfWnd::OvrOpen)), "OVR Cancel"); // a reader hears what it does now
    EXPECT_TRUE(LampState(CTK_ExtItfWnd::OvrLamp).endsWith("connecting"));
    // The transport combo stays disabled while a link is connecting or open, and becomes enabled
    // again once the link is closed.
    EXPECT_FALSE(page->Item(CTK_ExtItfWnd::OvrComm)->isEnabled());
    QTcpSocket* peer = Accept();
    // The text changes only after the peer accepts, so the wait follows the socket's connected
    // signal through the event loop.
    ASSERT_TRUE(pumpUntil([&] { return Button(CTK_ExtItfWnd::OvrOpen)->text() == "Disconnect"; }));
    EXPECT_EQ(ReaderName(Button(CTK_ExtItfWnd::OvrOpen)), "OVR Disconnect");
    EXPECT_TRUE(LampState(CTK_ExtItfWnd::OvrLamp).endsWith("open"));
    EXPECT_FALSE(page->Item(CTK_ExtItfWnd::OvrComm)->isEnabled());

    // The peer goes: the page shows the link closed again.
    peer->close();
    ASSERT_TRUE(pumpUntil([&] { return Button(CTK_ExtItfWnd::OvrOpen)->text() == "Connect"; }));
    EXPECT_TRUE(page->Item(CTK_ExtItfWnd::OvrComm)->isEnabled());
}

// The second click, made while connecting, closes the link without asking: the prompter still
// holds only the first question.
TEST_F(ExtItfPageTest, CancelWhileConnectingClosesTheLinkWithoutAQuestion) {
    prompter.answer(IDYES);
    Button(CTK_ExtItfWnd::OvrOpen)->click();
    ASSERT_EQ(Button(CTK_ExtItfWnd::OvrOpen)->text(), "Cancel");
    Button(CTK_ExtItfWnd::OvrOpen)->click();
    EXPECT_EQ(prompter.texts(), (std::vector<std::string>{"Are you sure to connect to the OVR system?"}));
    EXPECT_EQ(md->pOvrLink, nullptr);
    EXPECT_EQ(Button(CTK_ExtItfWnd::OvrOpen)->text(), "Connect");
    EXPECT_TRUE(LampState(CTK_ExtItfWnd::OvrLamp).endsWith("closed"));
}

// Once bOvrConnected is 1, a Yes to the disconnect question sends the kill record for court 3,
// drops the link at once and clears szOvrRecv.
TEST_F(ExtItfPageTest, ClosingASupplier0LinkSendsTheKillRecordFirst) {
    prompter.answer(IDYES);
    Button(CTK_ExtItfWnd::OvrOpen)->click();
    QTcpSocket* peer = Accept();
    ASSERT_TRUE(pumpUntil([&] { return md->bOvrConnected == 1; }));
    std::strcpy(md->szOvrRecv, "old reply");
    prompter.answer(IDYES);
    Button(CTK_ExtItfWnd::OvrOpen)->click();
    EXPECT_EQ(md->pOvrLink, nullptr);
    // Waits for either the close or all 11 bytes, then up to two more seconds for the close, so
    // readAll sees everything the page sent before the socket ended.
    ASSERT_TRUE(pumpUntil(
        [&] { return peer->state() == QAbstractSocket::UnconnectedState || peer->bytesAvailable() >= 11; }));
    pumpUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }, std::chrono::seconds(2));
    EXPECT_EQ(peer->readAll().toStdString(), KillRecord(3));
    EXPECT_STREQ(md->szOvrRecv, "");
}

// With pre-registration on and connected, closing OVR sends the kill record over the
// pre-registration link instead. The OVR peer sees only the close, and the pre-registration link
// stays up.
TEST_F(ExtItfPageTest, WithPreRegistrationInUseTheKillRecordGoesToThePreRegistrationLink) {
    prompter.answer(IDYES);
    Button(CTK_ExtItfWnd::OvrOpen)->click();
    QTcpSocket* ovrPeer = Accept();
    // Ticking pre-registration sets bUsePreReg and enables its Connect button.
    qobject_cast<QCheckBox*>(page->Item(CTK_ExtItfWnd::PreRegCheck))->click();
    EXPECT_EQ(md->bUsePreReg, 1);
    ASSERT_TRUE(Button(CTK_ExtItfWnd::PreRegConnect)->isEnabled());
    prompter.answer(IDYES);
    Button(CTK_ExtItfWnd::PreRegConnect)->click();
    QTcpSocket* preRegPeer = Accept();
    ASSERT_TRUE(pumpUntil([&] { return md->bOvrConnected && md->bPreRegConnected; }));
    ASSERT_TRUE(pumpUntil([&] { return Button(CTK_ExtItfWnd::PreRegConnect)->text() == "Disconnect"; }));

    prompter.answer(IDYES);
    Button(CTK_ExtItfWnd::OvrOpen)->click();
    ASSERT_TRUE(pumpUntil([&] { return preRegPeer->bytesAvailable() >= 11; }));
    EXPECT_EQ(preRegPeer->readAll().toStdString(), KillRecord(3));
    pumpUntil([&] { return ovrPeer->state() == QAbstractSocket::UnconnectedState; }, std::chrono::seconds(2));
    EXPECT_EQ(ovrPeer->readAll(), "") << "the OVR link closed without it";
    EXPECT_EQ(md->bPreRegConnected, 1);
}

// Supplier index 5 sets bOvrConnected and g_MatchInput.bValid without any socket; closing it is
// confirmed with Yes and clears both.
TEST_F(ExtItfPageTest, TheVmsAndDatabaseSuppliersOpenNoLinkAndShowTheirState) {
    qobject_cast<QComboBox*>(page->Item(CTK_ExtItfWnd::OvrSupplier))->setCurrentIndex(5);
    Button(CTK_ExtItfWnd::OvrOpen)->click();
    EXPECT_EQ(md->bOvrConnected, 1);
    EXPECT_EQ(g_MatchInput.bValid, 1);
    EXPECT_TRUE(LampState(CTK_ExtItfWnd::OvrLamp).endsWith("open"));
    prompter.answer(IDYES);
    Button(CTK_ExtItfWnd::OvrOpen)->click();
    EXPECT_EQ(md->bOvrConnected, 0);
    EXPECT_EQ(g_MatchInput.bValid, 0);
    EXPECT_EQ(md->pOvrLink, nullptr);

    // Supplier index 3 hands the connect to the main window's ConnectTournamentDb. The button
    // shows Disconnect because PageView set bOvrConnected from connectDatabase.
    qobject_cast<QComboBox*>(page->Item(CTK_ExtItfWnd::OvrSupplier))->setCurrentIndex(3);
    Button(CTK_ExtItfWnd::OvrOpen)->click();
    EXPECT_EQ(view->calls, (std::vector<std::string>{"database"}));
    EXPECT_EQ(Button(CTK_ExtItfWnd::OvrOpen)->text(), "Disconnect");
    Button(CTK_ExtItfWnd::OvrOpen)->click(); // closes without a question
    EXPECT_EQ(md->bOvrConnected, 0);
    EXPECT_EQ(Button(CTK_ExtItfWnd::OvrOpen)->text(), "Connect") << "a closed database link shows closed";
    EXPECT_TRUE(LampState(CTK_ExtItfWnd::OvrLamp).endsWith("closed"));
}

// With the WT protocol ticked, OVR Open is disabled, Connect Test is enabled, and Supplier is
// saved as 8 in Rule.ini although index 2 was shown. The OVR type set by the fixture is saved as
// 1, and the IVR combo's index 2 is saved as 2.
TEST_F(ExtItfPageTest, SavingWritesTheRuleKeysWithTheWtSupplierWhenTheProtocolIsOn) {
    qobject_cast<QComboBox*>(page->Item(CTK_ExtItfWnd::OvrSupplier))->setCurrentIndex(2);
    qobject_cast<QComboBox*>(page->Item(CTK_ExtItfWnd::IvrComm))->setCurrentIndex(2);
    qobject_cast<QCheckBox*>(page->Item(CTK_ExtItfWnd::UseWtCheck))->click();
    EXPECT_FALSE(Button(CTK_ExtItfWnd::OvrOpen)->isEnabled());
    EXPECT_TRUE(Button(CTK_ExtItfWnd::ConnectTest)->isEnabled());
    qobject_cast<QLineEdit*>(page->Item(CTK_ExtItfWnd::LedBlinks))->setText("0");
    qobject_cast<QLineEdit*>(page->Item(CTK_ExtItfWnd::LedDuration))->setText("50");
    qobject_cast<QLineEdit*>(page->Item(CTK_ExtItfWnd::LedRest))->setText("100");
    // In memory, nLedNumberOfBlink and nLedDurationTime become 2 and 500 from the typed 0, 50 and
    // 100, while SaveSettings writes the LED texts to Rule.ini unchanged.
    page->OnClickedLedSet();
    EXPECT_EQ(md->nLedNumberOfBlink, 2);
    EXPECT_EQ(md->nLedDurationTime, 500);
    page->SaveSettings();
    EXPECT_EQ(Ini(u"OVR", u"Supplier", u"Rule.ini"), "8");
    EXPECT_EQ(Ini(u"OVR", u"Use_WT_Protocol", u"Rule.ini"), "1");
    EXPECT_EQ(Ini(u"OVR", u"Comminucation_Type", u"Rule.ini"), "1");
    EXPECT_EQ(Ini(u"IVR", u"Comminucation_Type", u"Rule.ini"), "2");
    EXPECT_EQ(Ini(u"LED", u"Number_of_Blink", u"Rule.ini"), "0") << "saved as typed";
    EXPECT_EQ(Ini(u"LED", u"Duration_Time", u"Rule.ini"), "50");
    EXPECT_EQ(md->nOvrSupplier, 8);
}

// Each tick of the External page takes effect alike by every way it is set and cleared: the mouse, the
// space bar and a reader's toggle. Pre-registration offers its Setting and Connect, the WT protocol its
// Setting and Connect Test in place of the OVR link (and is saved with the WT supplier), and "match
// information only" is what the match uses.
TEST_F(ExtItfPageTest, EveryTickTakesEffectAlikeByEveryWayItIsSetAndCleared) {
    // Each way acts on the check box as a QAbstractButton, so one list can drive every tick; the
    // reader's toggle must also report success.
    const std::pair<const char*, std::function<void(QAbstractButton*)>> ways[] = {
        {"a click", [](QAbstractButton* box) { box->click(); }},
        {"the space bar", [](QAbstractButton* box) { SpaceBar(box); }},
        {"a reader's toggle", [](QAbstractButton* box) { EXPECT_TRUE(ReaderToggle(box)); }},
    };
    // Each tick names its check box and a check of what must follow when it is on or off; the WT
    // entry saves and reads Rule.ini back each time.
    const struct {
        const char* tick;
        int id;
        std::function<void(bool on)> seen;
    } ticks[] = {
        {"pre-registration", CTK_ExtItfWnd::PreRegCheck,
         [this](bool on) {
             EXPECT_EQ(Button(CTK_ExtItfWnd::PreRegSetting)->isEnabled(), on);
             EXPECT_EQ(Button(CTK_ExtItfWnd::PreRegConnect)->isEnabled(), on);
             EXPECT_EQ(md->bUsePreReg, on ? 1 : 0);
         }},
        {"WT protocol", CTK_ExtItfWnd::UseWtCheck,
         [this](bool on) {
             EXPECT_EQ(Button(CTK_ExtItfWnd::WtSetting)->isEnabled(), on);
             EXPECT_EQ(Button(CTK_ExtItfWnd::ConnectTest)->isEnabled(), on);
             EXPECT_EQ(Button(CTK_ExtItfWnd::OvrOpen)->isEnabled(), !on);
             page->SaveSettings();
             EXPECT_EQ(Ini(u"OVR", u"Use_WT_Protocol", u"Rule.ini"), on ? "1" : "0");
             if (on) {
                 EXPECT_EQ(Ini(u"OVR", u"Supplier", u"Rule.ini"), "8");
             }
         }},
        {"match information only", CTK_ExtItfWnd::OnlyMatchInfoCheck,
         [this](bool on) { EXPECT_EQ(md->bOnlyMatchInfo, on ? 1 : 0); }},
    };
    for (const auto& [way, act] : ways) {
        for (const auto& tick : ticks) {
            // A new page is built for each way and tick on the md state left behind. Each tick is
            // set and then cleared, so it ends off for the next pass.
            page = std::make_unique<CTK_ExtItfWnd>(md);
            auto* box = qobject_cast<QAbstractButton*>(page->Item(tick.id));
            for (const bool on : {true, false}) {
                SCOPED_TRACE(testing::Message() << way << ", " << tick.tick << (on ? " set" : " cleared"));
                act(box);
                // Lets queued signal handlers run before the outcome is checked.
                QCoreApplication::processEvents();
                ASSERT_EQ(box->isChecked(), on);
                tick.seen(on);
            }
        }
    }
}

// One step off: opening the page shows the stored ticks and changes nothing; with the WT protocol on, the
// OVR supplier shown is still the stored one.
TEST_F(ExtItfPageTest, OpeningThePageShowsTheStoredTicksAndChangesNothing) {
    // The constructor must not rerun the tick handlers: nOvrSupplier stays 2 rather than the 8
    // that saving with WT on would write, and the WT and pre-registration buttons are enabled to
    // match the stored ticks.
    md->bUseWTProtocol = 1;
    md->nOvrSupplier = 2;
    md->bUsePreReg = 1;
    md->bOnlyMatchInfo = 1;
    page = std::make_unique<CTK_ExtItfWnd>(md);
    for (const int id :
         {CTK_ExtItfWnd::UseWtCheck, CTK_ExtItfWnd::PreRegCheck, CTK_ExtItfWnd::OnlyMatchInfoCheck})
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(page->Item(id))->isChecked()) << id;
    EXPECT_EQ(qobject_cast<QComboBox*>(page->Item(CTK_ExtItfWnd::OvrSupplier))->currentIndex(), 2);
    EXPECT_EQ(md->nOvrSupplier, 2);
    EXPECT_TRUE(Button(CTK_ExtItfWnd::ConnectTest)->isEnabled());
    EXPECT_TRUE(Button(CTK_ExtItfWnd::PreRegSetting)->isEnabled());
}

// Until the test lets it go, a request waits in the server, as at a WT server that answers late.
class ReplyGate {
public:
    // Sets the flag under the lock and notifies after releasing it; once open, a gate stays open,
    // so every later Wait returns at once.
    void Open() {
        {
            std::lock_guard lock(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }
    // Blocks the calling server thread until Open; the predicate form also covers a notify that
    // came before the wait began, and spurious wakeups.
    void Wait() {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
};

class ConnectTestPage : public ExtItfPageTest {
protected:
    // Starts the WT HTTP client, ticks the WT protocol so Connect Test is enabled, and points the
    // base URL at the local server's /wt path.
    ConnectTestPage() {
        WtApiStartup();
        qobject_cast<QCheckBox*>(page->Item(CTK_ExtItfWnd::UseWtCheck))->click();
        SetBaseUrl(api.BaseUrl() + "/wt");
    }
    ~ConnectTestPage() override {
        gate->Open(); // before the server goes: its thread may wait here
        WtApiShutdown();
    }
    // Zero-fills the whole buffer before copying, so a shorter URL leaves no tail of a longer
    // earlier one and ends at the zeros already in place.
    void SetBaseUrl(const std::string& url) {
        const std::u16string base = QString::fromStdString(url).toStdU16String();
        std::fill(std::begin(md->wszWTBaseUrl), std::end(md->wszWTBaseUrl), u'\0');
        std::copy(base.begin(), base.end(), md->wszWTBaseUrl);
    }
    // The status request is answered with status once the gate opens.
    void AnswerAfterGate(int status) {
        // Captures the gate held at the time of the call, so a test that wants a new gate must
        // replace gate before calling; the responder runs and blocks on the server's thread.
        api.SetResponder([gate = gate, status](const HttpRequestSeen&) {
            gate->Wait();
            return HttpReply{status, ""};
        });
    }
    // Testing and TestEnded each require both the button text and its enabled state to match.
    bool Testing() {
        return Button(CTK_ExtItfWnd::ConnectTest)->text() == "Testing..." &&
               !Button(CTK_ExtItfWnd::ConnectTest)->isEnabled();
    }
    bool TestEnded() {
        return Button(CTK_ExtItfWnd::ConnectTest)->text() == "Connect Test" &&
               Button(CTK_ExtItfWnd::ConnectTest)->isEnabled();
    }

    LocalHttpServer api;
    std::shared_ptr<ReplyGate> gate = std::make_shared<ReplyGate>();
};

// After WtApiShutdown the click returns the button to idle without sending a request, showing a
// box or touching the OVR slot.
TEST_F(ConnectTestPage, WithoutTheHttpLibraryNothingIsAskedAndTheOvrSlotStaysClosed) {
    WtApiShutdown();
    Button(CTK_ExtItfWnd::ConnectTest)->click();
    ASSERT_TRUE(pumpUntil([&] { return TestEnded(); }));
    EXPECT_TRUE(prompter.boxes().empty());
    EXPECT_TRUE(api.Requests().empty());
    EXPECT_EQ(md->pOvrLink, nullptr);
    EXPECT_EQ(md->bOvrConnected, 0);
}

TEST_F(ConnectTestPage, ShowsTheServersAnswerAndMarksTheOvrSlot) {
    // Only the exact target /wt/status gets 200, so the base URL alone decides the answer.
    api.SetResponder([](const HttpRequestSeen& r) {
        return HttpReply{r.target == "/wt/status" ? 200 : 404, ""};
    });
    struct Case {
        std::string base;
        const char* box;
        int connected;
    };
    // A base URL on a closed port yields status 0 in the box; only 200 sets bOvrConnected and
    // creates an OVR link.
    const Case cases[] = {
        {api.BaseUrl() + "/wt", "HTTP Response Code : 200", 1},
        {api.BaseUrl() + "/elsewhere", "HTTP Response Code : 404", 0},
        {"http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()), "HTTP Response Code : 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        SetBaseUrl(c.base);
        // Counting boxes before the click lets each case check that exactly one new box appears.
        const std::size_t boxes = prompter.texts().size();
        Button(CTK_ExtItfWnd::ConnectTest)->click();
        ASSERT_TRUE(pumpUntil([&] { return prompter.texts().size() > boxes; }));
        ASSERT_EQ(prompter.texts().size(), boxes + 1);
        EXPECT_EQ(prompter.texts().back(), c.box);
        EXPECT_EQ(md->bOvrConnected, c.connected);
        EXPECT_EQ(md->pOvrLink != nullptr, c.connected == 1);
        EXPECT_TRUE(TestEnded());
    }
}

// The click returns at once; the page says the test runs and takes no second one, the UI thread's timers
// keep running, and the answer shown is the one the server gives when it finally answers.
TEST_F(ConnectTestPage, ALateServerLeavesThePageAnsweringAndItsAnswerIsShown) {
    const std::pair<int, const char*> answers[] = {{200, "HTTP Response Code : 200"},
                                                   {503, "HTTP Response Code : 503"}};
    for (const auto& [status, box] : answers) {
        SCOPED_TRACE(status);
        // A fresh gate for each answer is assigned before AnswerAfterGate, so the new responder
        // captures it; the previous pass has already opened the old gate.
        gate = std::make_shared<ReplyGate>();
        AnswerAfterGate(status);
        const std::size_t requests = api.Requests().size();
        const std::size_t boxes = prompter.texts().size();
        Button(CTK_ExtItfWnd::ConnectTest)->click();
        EXPECT_TRUE(Testing());
        EXPECT_FALSE(page->Item(CTK_ExtItfWnd::UseWtCheck)->isEnabled());
        // The request reaching the server while the button still reads Testing... shows the click
        // handed the request to another thread and returned.
        ASSERT_TRUE(api.WaitForRequests(requests + 1));

        // Ten ticks of a 5 ms timer can fire only if the UI thread's event loop keeps running
        // while the server holds the request.
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(5);
        ASSERT_TRUE(pumpUntil([&] { return ticks >= 10; }));
        Button(CTK_ExtItfWnd::ConnectTest)->click(); // still testing: no second request
        EXPECT_TRUE(Testing());
        EXPECT_EQ(prompter.texts().size(), boxes) << "nothing is shown before the server answers";

        // Once the gate opens, the reply comes back and the result box appears; the status decides
        // bOvrConnected, and the request count shows the ignored click sent nothing.
        gate->Open();
        ASSERT_TRUE(pumpUntil([&] { return prompter.texts().size() > boxes; }));
        EXPECT_EQ(prompter.texts().back(), box);
        EXPECT_EQ(md->bOvrConnected, status == 200 ? 1 : 0);
        EXPECT_EQ(api.Requests().size(), requests + 1);
        EXPECT_TRUE(TestEnded());
        EXPECT_TRUE(page->Item(CTK_ExtItfWnd::UseWtCheck)->isEnabled());
    }
}

// The page is reset while the request waits: the worker still finishes, but its result finds no
// page, so no box appears and bOvrConnected stays 0.
TEST_F(ConnectTestPage, AnAnswerAfterThePageClosedFindsNoPageAndAReopenedPageTestsAgain) {
    AnswerAfterGate(200);
    Button(CTK_ExtItfWnd::ConnectTest)->click();
    ASSERT_TRUE(api.WaitForRequests(1));
    page.reset();
    gate->Open();
    // With no page left to watch, the wait follows the connect test's own Running flag.
    ASSERT_TRUE(pumpUntil([] { return !WtApiConnectTest().Running(); }));
    QCoreApplication::processEvents(); // the worker's post, for a window that is gone
    EXPECT_TRUE(prompter.texts().empty());
    EXPECT_EQ(md->bOvrConnected, 0) << "a closed page applies nothing";

    // The gate is already open, so the reopened page's test is answered at once and applied
    // normally.
    page = std::make_unique<CTK_ExtItfWnd>(md);
    SetBaseUrl(api.BaseUrl() + "/wt"); // the page read ExtItf.ini's over it
    ASSERT_TRUE(TestEnded());
    Button(CTK_ExtItfWnd::ConnectTest)->click();
    ASSERT_TRUE(pumpUntil([&] { return !prompter.texts().empty(); }));
    EXPECT_EQ(prompter.texts().back(), "HTTP Response Code : 200");
    EXPECT_EQ(md->bOvrConnected, 1);
}

// The program closes while the server says nothing: the shutdown cuts the request short instead of
// waiting out its time-out, and nothing is shown.
TEST_F(ConnectTestPage, AProgramClosingDuringATestEndsItWithoutABox) {
    // The reply is held for an hour, far longer than the request's own time-out.
    api.SetResponder([](const HttpRequestSeen&) { return HttpReply{200, "", std::chrono::hours(1)}; });
    Button(CTK_ExtItfWnd::ConnectTest)->click();
    ASSERT_TRUE(api.WaitForRequests(1));
    // Timing WtApiShutdown shows that it aborts the pending request instead of waiting it out.
    const auto start = std::chrono::steady_clock::now();
    WtApiShutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8))
        << "well before the request's own time-out of 10 s";
    EXPECT_FALSE(WtApiConnectTest().Running());
    // Several event passes give any queued result a chance to arrive; none may show a box or mark
    // the OVR slot.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(prompter.texts().empty());
    EXPECT_EQ(md->bOvrConnected, 0);
}

} // namespace
