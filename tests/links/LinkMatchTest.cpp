// A whole match played through the program's own handlers, clock and dialogs while the outside systems
// listen on real peers (loopback TCP and UDP sockets, pseudo-terminals): for each configuration of the
// systems, the kinds of record each peer receives, in the order it receives them.
#include "app/AppGlobals.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/Messages.h"
#include "app/Timers.h"
#include "app/VeziruduzApp.h"
#include "links/LinkSlots.h"
#include "links/MatchInput.h"
#include "links/Transport.h"
#include "links/WtApiClient.h"
#include "match/RoundResultDlg.h"
#include "match/ScoreRules.h"
#include "match/VideoReplayDlg.h"
#include "match/WinSelDlg.h"
#include "platform/TickSource.h"
#include "registration/RegDlg.h"
#include "tests/links/RecordText.h"
#include "tests/match/DialogHelpers.h"
#include "tests/platform/EventPump.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestCourt.h"
#include "tools/PtyPeer.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr DWORD kLoopback = 0x7F000001;

// How a peer's byte stream falls into records, and what names a record's kind.
enum class Framing {
    ControlChar, // SOH ... DC3 command ... EOT: the command (the OVR, IVR, TVG and Swiss Timing records)
    WtText,      // lines ended by CR LF: the key, and the closing word of a clock or injury line
    WtOvr,       // the same lines ended by EOT
    Pipe,        // STX length | body ETX: the body's second field
    Colon,       // STX length | body: the body up to its colon
    Bracket,     // one datagram per record: its first bracket
};

// The key of a line; for a clock, injury or rest line also its closing word, with the ";" that ends some.
std::string WtKind(const std::string& line) {
    if (line.starts_with("Udp Port"))
        return line.ends_with(" connected") ? "Udp Port connected" : "Udp Port disconnected";
    const std::string key = line.substr(0, line.find(';'));
    if (key != "clk" && key != "ij0" && key != "brk")
        return key;
    const bool closed = line.ends_with(';');
    const std::string open = closed ? line.substr(0, line.size() - 1) : line;
    const std::string tail = open.substr(open.rfind(';') + 1);
    if (tail.empty() || !std::isalpha(static_cast<unsigned char>(tail[0])))
        return key;
    return key + " " + tail + (closed ? ";" : "");
}

std::string ControlKind(const std::string& record) {
    auto at = record.rfind('\x13');
    at = at == std::string::npos ? record.find('\x01') : at;
    std::string kind;
    for (std::size_t i = at + 1; i < record.size() && record[i] != '\x02'; ++i) {
        if (!std::isalpha(static_cast<unsigned char>(record[i])) && record[i] != '^' && record[i] != '!')
            break;
        kind += record[i];
    }
    // The TVG record of supplier 1 has the digits 1111 for its command.
    if (kind.empty())
        kind = record.substr(at + 1, 4);
    // A TVG clock record that carries a running injury clock (its second clock field) is the injury record.
    const auto body = record.find('\x02', at);
    const std::size_t injury = kind == "TM"     ? body + 1 + 11
                               : kind == "1111" ? at + 5 + 11
                                                : std::string::npos;
    if (injury != std::string::npos && injury + 5 <= record.size() && record.compare(injury, 5, "00:00") != 0)
        kind += " ij";
    return kind;
}

// The kinds of the records in a stream, in order, a run of one kind written once with a "*".
std::vector<std::string> Kinds(const std::string& bytes, Framing framing) {
    std::vector<std::string> kinds;
    auto add = [&](std::string kind) {
        if (!kinds.empty() && (kinds.back() == kind || kinds.back() == kind + "*"))
            kinds.back() = kind + "*";
        else
            kinds.push_back(std::move(kind));
    };
    auto split = [&](const std::string& end, const std::function<std::string(const std::string&)>& kindOf) {
        std::size_t at = 0;
        for (auto e = bytes.find(end); e != std::string::npos; e = bytes.find(end, at)) {
            add(kindOf(bytes.substr(at, e - at)));
            at = e + end.size();
        }
        if (at < bytes.size())
            add("cut:" + bytes.substr(at));
    };
    switch (framing) {
    case Framing::ControlChar:
        split("\x04", ControlKind);
        break;
    case Framing::WtText:
        split("\r\n", WtKind);
        break;
    case Framing::WtOvr:
        split("\x04", WtKind);
        break;
    case Framing::Pipe:
        split("\x03", [](const std::string& r) {
            const auto a = r.find('|', r.find('|') + 1);
            return r.substr(a + 1, r.find('|', a + 1) - a - 1);
        });
        break;
    case Framing::Colon:
    case Framing::Bracket: {
        // Records follow each other with no end byte: each starts with STX (colon) or '[' at a datagram's
        // start (bracket), so the stream is cut at each start.
        const char start = framing == Framing::Colon ? '\x02' : '\n';
        std::size_t at = bytes.find(start);
        while (at != std::string::npos) {
            const auto next = bytes.find(start, at + 1);
            const std::string record = bytes.substr(at + 1, next == std::string::npos ? next : next - at - 1);
            if (framing == Framing::Colon) {
                const auto bar = record.find('|');
                add(record.substr(bar + 1, record.find(':') - bar - 1));
            } else {
                add(record.substr(1, record.find(']') - 1));
            }
            at = next;
        }
        break;
    }
    }
    return kinds;
}

// One outside system's peer: what it received, as bytes.
struct Peer {
    int system = 0;
    int commType = 0;
    Framing framing = Framing::ControlChar;
    QTcpSocket* tcp = nullptr; // the server's, deleted with it
    std::unique_ptr<QUdpSocket> udp;
    std::unique_ptr<PtyPeer> pty;
    std::string bytes;

    void Collect() {
        if (tcp)
            bytes += tcp->readAll().toStdString();
        while (udp && udp->hasPendingDatagrams())
            bytes += (framing == Framing::Bracket ? "\n" : "") + udp->receiveDatagram().data().toStdString();
        if (pty)
            bytes += pty->Read(1 << 20, 5);
    }
};

using KindList = std::vector<std::string>;
using Contains = std::vector<std::pair<std::size_t, std::string>>; // a link's index and bytes it receives

struct LinkSetUp {
    int system;
    int supplier; // -1 for the pre-registration and Swiss Timing links
    int commType;
    Framing framing;
};

class LinkMatchTest : public ::testing::Test, protected TestCourt {
protected:
    LinkMatchTest() : m_savedMain(g_hMainWnd) {
        server.listen(QHostAddress::LocalHost);
        // Court 3, contest 101: best of three rounds of three seconds, three seconds of rest.
        md->nCourtNo = 3;
        md->nRound = 3;
        md->nMatchTime = 3;
        md->nRestTime = 3;
        md->nKyeShiTime = 2;
        md->nCompetitionRule = 1;
        md->nGamJeom = 5;
        md->nEBPPoint = 2;
        md->nEHPPoint = 3;
        md->nGamJeomPoint = 1;
        md->nGameState = 1;
        md->nOvrSupplier = md->nIvrSupplier = md->nTvgSupplier = -1;
        std::strcpy(md->szContestNo, "101");
        std::strcpy(md->szPhase, "Final");
        std::strcpy(md->szWeightClass, "Senior");
        std::strcpy(md->szWeight, "-68kg");
        std::strcpy(md->aPlayer[0].szName, "KIM Minjun");
        std::strcpy(md->aPlayer[0].szNationCode, "KOR");
        std::strcpy(md->aPlayer[1].szName, "SMITH John");
        std::strcpy(md->aPlayer[1].szNationCode, "GBR");
        // A round's start writes the match's row: the records are kept, as on a court.
        EXPECT_EQ(home.makeLocalDatabase(), "");
        theApp.m_dbLocal.Close(); // whatever an earlier test of this program left open
        EXPECT_TRUE(theApp.m_dbLocal.Open(home.localConnection().c_str())) << theApp.m_dbLocal.lastError();
        view = std::make_unique<CMainWnd>();
        g_hMainWnd = view->GetSafeHwnd();
    }
    ~LinkMatchTest() override {
        view.reset(); // closes every link
        theApp.m_dbLocal.Close();
        g_hMainWnd = m_savedMain;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the system's link on the transport to a new peer of this test.
    Peer& Open(const LinkSetUp& s) {
        auto peer = std::make_unique<Peer>();
        peer->system = s.system;
        peer->commType = s.commType;
        peer->framing = s.framing;
        TTK_LinkCfg& cfg = s.system == LINK_IVR   ? md->cfgIvr
                           : s.system == LINK_TVG ? md->cfgTvg
                           : s.system == LINK_ST  ? md->cfgSt
                                                  : md->cfgOvr;
        switch (s.system) {
        case LINK_OVR:
            md->nOvrSupplier = s.supplier;
            md->nOvrCommType = s.commType;
            break;
        case LINK_IVR:
            md->nIvrSupplier = s.supplier;
            md->nIvrCommType = s.commType;
            break;
        case LINK_TVG:
            md->nTvgSupplier = s.supplier;
            md->nTvgCommType = s.commType;
            break;
        default:
            break;
        }
        cfg.dwTcpIp = cfg.dwUdpIp = kLoopback;
        cfg.nTcpPort = server.serverPort();
        if (s.commType == COMM_SERIAL) {
            peer->pty = std::make_unique<PtyPeer>();
            const std::string& path = peer->pty->Path();
            std::fill(std::begin(cfg.wszComPort), std::end(cfg.wszComPort), u'\0');
            std::copy(path.begin(), path.end(), cfg.wszComPort);
            cfg.nBaudrate = 115200;
            cfg.nDataBits = 3;
        } else if (s.commType == COMM_UDP) {
            peer->udp = std::make_unique<QUdpSocket>();
            peer->udp->bind(QHostAddress::LocalHost, 0);
            cfg.nUdpTx = peer->udp->localPort();
            QUdpSocket probe;
            probe.bind(QHostAddress::LocalHost, 0);
            cfg.nUdpRx = probe.localPort();
        }
        const LPARAM open = s.system == LINK_OVR || s.system == LINK_PREREG ? 0 : 1;
        SendMessage(view->GetSafeHwnd(), UM_EXT_LINK_CONTROL, s.system, open);
        const LinkSlot slot = SlotOf(*md, s.system);
        if (s.commType == COMM_TCP) {
            EXPECT_TRUE(pumpUntil([&] { return server.hasPendingConnections(); }));
            peer->tcp = server.nextPendingConnection();
        }
        EXPECT_TRUE(pumpUntil([&] { return SlotUp(slot); }));
        peers.push_back(std::move(peer));
        return *peers.back();
    }

    void Collect() {
        for (auto& peer : peers)
            peer->Collect();
    }
    // Each peer receives the kinds of record `expected` names for it (in the order of the links), waited for
    // as the last records come (the serial ones through the port's own thread); then each of `contains`'
    // bytes at the peer it goes to.
    void ExpectPeersReceive(const std::vector<KindList>& expected, const Contains& contains) {
        std::vector<KindList> got(peers.size());
        pumpUntil(
            [&] {
                Collect();
                for (std::size_t i = 0; i < peers.size(); ++i)
                    got[i] = Kinds(peers[i]->bytes, peers[i]->framing);
                return got == expected;
            },
            std::chrono::seconds(5));
        for (std::size_t i = 0; i < peers.size(); ++i) {
            SCOPED_TRACE(i);
            std::string shown;
            for (const std::string& k : got[i])
                shown += "\"" + k + "\", ";
            EXPECT_EQ(got[i], expected.at(i)) << shown;
        }
        for (const auto& [link, bytes] : contains) {
            SCOPED_TRACE(bytes);
            EXPECT_NE(peers.at(link)->bytes.find(bytes), std::string::npos) << peers.at(link)->bytes;
        }
    }
    // Moves the program's clock in steps of 100 ms, delivering what each step posted.
    void Advance(int ms) {
        for (int done = 0; done < ms; done += 100) {
            clock.advance(100);
            Pump();
            Collect();
        }
    }
    // The round result dialog of the ended round confirmed as it proposes.
    void ConfirmRoundResult() {
        ASSERT_TRUE(pumpUntil([&] { return !view->m_pRndResDlg.isNull(); }));
        Child<QPushButton>(*view->m_pRndResDlg, CTK_RndResDlg::IDOK)->click();
        Pump();
    }

    // The match loaded, and its first round started a second later; a second of it played.
    void StartTheFirstRound() {
        view->StartNextMatch();
        Advance(1000);
        view->OnClickedStart();
        Advance(1000);
    }
    // Contest 101 loaded, started and decided for Chung by the winner button while its clock runs.
    void DecideForChungWhileTheClockRuns() {
        view->StartNextMatch();
        view->OnClickedStart();
        Advance(1000);
        WhenModal([](QWidget& dialog) { Child<QPushButton>(dialog, CTK_WinSelDlg::IDC_OK)->click(); });
        view->OnClickedChungWinner();
        Pump();
        ASSERT_EQ(md->nGameState, 11);
    }
    // Waits until the video replay's peer and the TVG have heard the decision just taken: its records wait
    // for the event log's commit on the writer's thread, so what the peers hold before then is not yet all
    // the decided match told them.
    void AwaitTheDecisionHeard(const Peer& ivr, const Peer& tvg) {
        ASSERT_TRUE(pumpUntil(
            [&] {
                Collect();
                const KindList kinds = Kinds(ivr.bytes, ivr.framing);
                return std::find(kinds.begin(), kinds.end(), "WN") != kinds.end() &&
                       tvg.bytes.find("\r\nwin;") != std::string::npos;
            },
            std::chrono::seconds(10)))
            << "the decision's records never reached the peers";
    }
    // The video-replay system's peer hears contest 101 end, then contest 102 start.
    void ExpectTheEndOfContest101BeforeTheStartOf102(Peer& ivr) {
        const std::string ended = Bytes("[SOH][DC2]3[STX]   101[DC3]EF[STX]");
        const std::string next = Bytes("[SOH][DC2]3[STX]   102[DC3]SF[STX]");
        ASSERT_TRUE(pumpUntil([&] {
            Collect();
            return ivr.bytes.find(next) != std::string::npos;
        }));
        EXPECT_EQ(Kinds(ivr.bytes, ivr.framing), (KindList{"MI", "SF", "CK", "FP", "WN", "EF", "SF"}));
        EXPECT_LT(ivr.bytes.find(ended), ivr.bytes.find(next));
    }

    // The match: loaded; round 1 with a trunk kick for Chung, a protector hit of Hong's, a stop, a gam-jeom
    // for Hong, an injury count and the restart, played out to its end and confirmed; the rest; round 2 with
    // a head kick for Chung, played out; the decision for Chung; the match finished.
    void PlayMatch() {
        StartTheFirstRound();
        view->AddPoint(view->m_strClockText, ScoreRules::kDevice, 0, ScoreRules::kTrunk, -1, 2);
        view->AddPoint(view->m_strClockText, ScoreRules::kDevice, 1, ScoreRules::kTrunkHit, 0, 25);
        view->OnClickedStop();
        view->AddGamJeom(1);
        view->OnClickedKyeShi();
        Advance(1000);
        view->OnClickedStart();
        Advance(2500);
        ConfirmRoundResult();
        Advance(1000);
        view->PauseRest();
        view->ResumeRest();
        Advance(2000);
        view->NextRound();
        Advance(1000);
        view->AddPoint(view->m_strClockText, ScoreRules::kDevice, 0, ScoreRules::kHead, -1, 3);
        Advance(2500);
        ConfirmRoundResult();
        WhenModal([](QWidget& dialog) { Child<QPushButton>(dialog, CTK_WinSelDlg::IDC_OK)->click(); });
        view->OnClickedChungWinner();
        Pump();
        view->OnClickedFinishGame();
        Pump();
    }

    QTcpServer server;
    ScriptedPrompter answers{IDYES};
    platform::ManualTime clock{1000};
    std::unique_ptr<CMainWnd> view;
    std::vector<std::unique_ptr<Peer>> peers;

private:
    HWND m_savedMain;
};

struct MatchCase {
    const char* name;
    std::vector<LinkSetUp> links;
    std::vector<KindList> expected; // per link, in the order of links
    Contains contains = {};
};

void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << c.name;
}

class LinkMatchCaseTest : public LinkMatchTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(LinkMatchCaseTest, EachPeerReceivesEveryRecordOfTheMatchAtItsMoment) {
    const MatchCase& c = GetParam();
    for (const LinkSetUp& s : c.links)
        Open(s);
    PlayMatch();
    ExpectPeersReceive(c.expected, c.contains);
}

// What the WT text systems hear of the match.
const KindList kWt = {
    // loaded: the match, the athletes, the officials, penalties, scores, clock and round, the round
    // results
    "pre", "mch", "at1", "ref", "wg1", "sc1", "s11", "sup", "clk", "rnd", "rdy", "wrd",
    // round 1: started, a second, a point, stopped, a gam-jeom, the injury count, restarted
    "clk start", "rnd", "sup", "clk", "pt1", "sc1", "s11", "sup", "clk stop", "wg1", "sc1", "s11", "sup",
    "ij0 show", "ij0*", "ij0 hide", "clk start", "rnd", "sup", "clk",
    // the time runs out, the round ends, the rest begins, the round's results, the rest paused by key and
    // resumed, the rest runs out
    "clk stopEnd;", "clk stopEnd", "brk", "wrd", "s11", "rst", "rsr", "brk", "brk stop", "brk", "brk stop",
    // round 2: started, a point, played out, its results; the winner
    "clk start", "rnd", "sup", "clk", "pt1", "sc1", "s11", "sup", "clk", "clk stopEnd;", "clk stopEnd", "brk",
    "wrd", "s11", "rst", "rsr", "win", "wmh"};

KindList After(KindList head, const KindList& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

const MatchCase kMatchCases[] = {
    {"control-character OVR (TCP), IVR supplier 1 (UDP), TVG supplier 0 (serial), Swiss Timing",
     {{LINK_OVR, 0, COMM_TCP, Framing::ControlChar},
      {LINK_IVR, 1, COMM_UDP, Framing::ControlChar},
      {LINK_TVG, 0, COMM_SERIAL, Framing::ControlChar},
      {LINK_ST, -1, COMM_SERIAL, Framing::ControlChar}},
     {{"PE", "SR", "TM*", "PT", "GJ", "TM*", "PE", "SR", "TM*", "PT", "TM*", "WN", "EF"},
      {"MI", "SF", "CK", "PT", "HIT", "FP", "PT", "RP", "CK", "ER",
       "RW", "FP", "SR", "CK", "PT",  "CK", "ER", "RW", "WN", "EF"},
      {"TM*", "PT", "TM*", "TM ij*", "TM*", "PT", "TM*"},
      {"st*"}}},
    {"WT text to the OVR (serial), the IVR (TCP) and the TVG (UDP)",
     {{LINK_OVR, 6, COMM_SERIAL, Framing::WtOvr},
      {LINK_IVR, 2, COMM_TCP, Framing::WtText},
      {LINK_TVG, 2, COMM_UDP, Framing::WtText}},
     {kWt, After({"Udp Port connected"}, kWt), After({"Udp Port connected"}, kWt)},
     {{0, "win;BLUE\x04wmh;KIM MINJUN;2-0 PTF\x04"},
      {1, "mch;101;Final;Final Senior -68kg;3;#0000ff;#FFFFFF;#ff0000;#FFFFFF;7e3b90c4;"
          "Senior;3;3;cntDown;0;0\r\n"},
      {1, "win;BLUE\r\nwmh;KIM MINJUN;2-0 PTF\r\n"},
      {1, "wrd;rd1;1;rd2;0;rd3;0\r\ns11; 3;s21; 0;s12;0;s22;0;s13;0;s23;0\r\n"
          "rst;1;st1;1;0;0;0;0;0;st2;0;0;0;0;0;1;\r\nrsr;\r\n"},
      {1, "wrd;rd1;1;rd2;1;rd3;0\r\n"},
      {1, "clk;0.00;stopEnd;\r\nclk;0:00;stopEnd\r\n"}}},
    {"pipe OVR (TCP), IVR supplier 0 (serial), TVG supplier 1 (TCP)",
     {{LINK_OVR, 7, COMM_TCP, Framing::Pipe},
      {LINK_IVR, 0, COMM_SERIAL, Framing::ControlChar},
      {LINK_TVG, 1, COMM_TCP, Framing::ControlChar}},
     {{"NewMatch", "MatchStart", "RoundStart", "RoundTime*", "Score", "Timeout", "Penalty", "Resume",
       "RoundTime*", "RoundEnd", "MatchStart", "RoundStart", "RoundTime*", "Score", "RoundTime*", "RoundEnd",
       "MatchEnd", "MatchResults"},
      {"MI", "SF", "CK", "PT", "HIT", "FP", "PT", "RP", "CK", "ER", "FP", "SR", "CK", "PT", "CK", "ER", "WN",
       "EF"},
      {"TM*", "1111 ij*", "TM*"}}},
    {"colon OVR (TCP)",
     {{LINK_OVR, 2, COMM_TCP, Framing::Colon}},
     {{"NewMatch", "MatchStart", "RoundStart", "Score", "Timeout", "Penalty", "Resume", "RoundEnd",
       "MatchStart", "RoundStart", "Score", "RoundEnd", "MatchEnd", "MatchResults", "Winner"}}},
    {"bracket OVR (UDP)",
     {{LINK_OVR, 4, COMM_UDP, Framing::Bracket}},
     {{"NEW_FIGHT", "FIGHT_START", "FIGHT_TIME", "NEW_POINT", "FIGHT_LONG_PAUSE", "NEW_POINT", "FIGHT_RESUME",
       "FIGHT_TIME*", "FIGHT_STOP", "FIGHT_ROUNDWINNER", "FIGHT_LONG_PAUSE", "FIGHT_START", "FIGHT_TIME",
       "NEW_POINT", "FIGHT_TIME*", "FIGHT_STOP", "FIGHT_ROUNDWINNER", "FIGHT_STOP"}}},
};

// A case's test name: the words of its description joined by '_', without their punctuation.
template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    bool gap = false;
    for (const char c : std::string_view(info.param.name)) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !name.empty())
                name += '_';
            name += c;
            gap = false;
        } else if (c != '\'') {
            gap = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EachConfiguration, LinkMatchCaseTest, ::testing::ValuesIn(kMatchCases),
                         CaseName<MatchCase>);

// The match is decided while its round clock runs, by the winner button (round-win system) or by the engine
// at a point ceiling reached by a protector's point (without it); then it is finished. Every peer hears the
// clock stop as the operator's Stop tells it, before the decision's records; the score texts keep their
// "%2d" width from the round's reset on; the video-replay system's match end names the contest that ended.
struct StopCase {
    const char* name;
    bool roundWins;
    std::vector<LinkSetUp> links;
    std::vector<KindList> expected;
    Contains contains;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class DecisionStopTest : public LinkMatchTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(DecisionStopTest, EveryPeerHearsTheStopBeforeTheDecision) {
    const StopCase& c = GetParam();
    md->nCompetitionRule = c.roundWins ? 1 : 0;
    md->bUsePointCeil = c.roundWins ? 0 : 1;
    md->nPointCeil = 2;
    view->SetupControls(); // the operator screen whole, gam-jeom counts included
    for (const LinkSetUp& s : c.links)
        Open(s);
    StartTheFirstRound();
    WhenModal([](QWidget& dialog) { Child<QPushButton>(dialog, CTK_WinSelDlg::IDC_OK)->click(); });
    if (c.roundWins)
        view->OnClickedChungWinner();
    else
        view->AddPoint(view->m_strClockText, ScoreRules::kDevice, 0, ScoreRules::kTrunk, -1, 2);
    Pump();
    ASSERT_EQ(md->nGameState, 11);
    view->OnClickedFinishGame();
    Pump();
    ExpectPeersReceive(c.expected, c.contains);
}

// What the WT text systems hear of the match as it is loaded and its first round started.
const KindList kWtLoadedAndStarted = {"pre", "mch", "at1", "ref", "wg1",       "sc1", "s11", "sup",
                                      "clk", "rnd", "rdy", "wrd", "clk start", "rnd", "sup", "clk"};

const StopCase kStopCases[] = {
    {"the winner button: pipe OVR (TCP), IVR supplier 0 (UDP), WT text to the TVG (serial)",
     true,
     {{LINK_OVR, 7, COMM_TCP, Framing::Pipe},
      {LINK_IVR, 0, COMM_UDP, Framing::ControlChar},
      {LINK_TVG, 2, COMM_SERIAL, Framing::WtText}},
     {{"NewMatch", "MatchStart", "RoundStart", "RoundTime*", "Timeout", "MatchEnd", "MatchResults"},
      {"MI", "SF", "CK", "FP", "WN", "EF"},
      After(kWtLoadedAndStarted, {"clk stop", "wrd", "s11", "rst", "rsr", "win", "wmh"})},
     {{1, Bytes("[SOH][DC2]3[STX]   101[DC3]CK[STX]1[STX]0:02[STX] 0[STX] 0[STX]0[STX]0[EOT]")},
      {1, Bytes("[SOH][DC2]3[STX]   101[DC3]FP[STX]1[STX]0:02[EOT][SOH][DC2]3[STX]   101[DC3]WN[STX]")},
      {1, Bytes("[SOH][DC2]3[STX]   101[DC3]EF[STX]")},
      {2, "clk;0:02;stop\r\nwrd;rd1;1;rd2;0;rd3;0\r\ns11; 0;s21; 0;s12;0;s22;0;s13;0;s23;0\r\n"}}},
    {"the engine at a point ceiling: colon OVR (TCP), IVR supplier 1 (TCP)",
     false,
     {{LINK_OVR, 2, COMM_TCP, Framing::Colon}, {LINK_IVR, 1, COMM_TCP, Framing::ControlChar}},
     {{"NewMatch", "MatchStart", "RoundStart", "Score", "Timeout", "MatchEnd", "MatchResults", "Winner"},
      {"MI", "SF", "CK", "PT", "FP", "WN", "EF"}},
     {{1, Bytes("[DC3]CK[STX]1[STX]0:02[STX] 0[STX] 0[STX]0[STX]0[EOT]")},
      {1, Bytes("[DC3]PT[STX]1[STX]B[STX]2[STX]P[STX]2[STX] 2[STX] 0[STX]0:02[EOT]")},
      {1, Bytes("[DC3]FP[STX]1[STX]0:02[EOT][SOH][DC2]3[STX]   101[DC3]WN[STX]")}}},
};

INSTANTIATE_TEST_SUITE_P(EachDecision, DecisionStopTest, ::testing::ValuesIn(kStopCases), CaseName<StopCase>);

// A score change that ends the match (or, under the round-win system, the round) at once: a protector's
// point at the point ceiling or gap, the judges' point, a video replay's point, a gam-jeom at the limit.
// Every peer receives the change itself (its points, the scores, the gam-jeoms) before the stop and the
// decision it brings.
enum class Change { Protector, Judges, VideoReplay, GamJeom };

struct ChangeCase {
    const char* name;
    Change change;
    bool roundWins;
    bool pointGap; // the gap of 2 decides instead of the ceiling of 2 (one round, so the gap counts at once)
    std::vector<LinkSetUp> links;
    std::vector<KindList> expected;
    Contains contains;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class DecidingChangeTest : public LinkMatchTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(DecidingChangeTest, EveryPeerReceivesTheChangeBeforeWhatItEnds) {
    const ChangeCase& c = GetParam();
    md->nCompetitionRule = c.roundWins ? 1 : 0;
    md->bUsePointCeil = c.pointGap ? 0 : 1;
    md->nPointCeil = 2;
    md->bUsePointGap = c.pointGap ? 1 : 0;
    md->nPointGap = 2;
    if (c.pointGap)
        md->nRound = 1;
    md->nJudgeNumber = 1; // one wired judge device
    md->bJudgeWired[0] = 1;
    md->nJudgeQuorum = 1;
    md->nJudgeButtonTime = 1000;
    md->nJudgePointBottom = 1;
    md->nJudgePointMiddle = 2;
    md->nJudgePointTop = 3;
    if (c.change == Change::GamJeom)
        md->nGamJeom = 1;
    view->SetupControls();
    for (const LinkSetUp& s : c.links)
        Open(s);
    StartTheFirstRound();
    if (!c.roundWins) // the decision's winner selection, confirmed as it proposes
        WhenModal([](QWidget& dialog) { Child<QPushButton>(dialog, CTK_WinSelDlg::IDC_OK)->click(); });
    switch (c.change) {
    case Change::Protector:
        view->AddPoint(view->m_strClockText, ScoreRules::kDevice, 0, ScoreRules::kTrunk, -1, 2);
        break;
    case Change::Judges: {
        int flag = -1;
        view->OnJudgeInput(0, "2,0",
                           &flag); // Chung's middle button: the one judge's press scores at the tick
        Advance(100);
        break;
    }
    case Change::VideoReplay:
        view->OnClickedStop();
        view->OnFinalDecision("B,B,P,3,A,2"); // Chung's request accepted: three points for Chung
        break;
    case Change::GamJeom:
        view->OnClickedStop();
        view->AddGamJeom(1);
        break;
    }
    Pump();
    if (c.roundWins)
        ASSERT_TRUE(pumpUntil([&] { return !view->m_pRndResDlg.isNull(); }));
    else
        ASSERT_EQ(md->nGameState, 11);
    ExpectPeersReceive(c.expected, c.contains);
}

// What the WT text systems hear of the match as it is loaded and its first round started (points system).
const KindList kWtPointsStarted = {"pre", "mch", "at1", "ref",       "wg1", "sc1",
                                   "clk", "rnd", "rdy", "clk start", "rnd", "clk"};

const ChangeCase kChangeCases[] = {
    {"a protector's point at the point ceiling: IVR supplier 0 (UDP), WT text to the TVG (serial)",
     Change::Protector,
     false,
     false,
     {{LINK_IVR, 0, COMM_UDP, Framing::ControlChar}, {LINK_TVG, 2, COMM_SERIAL, Framing::WtText}},
     {{"MI", "SF", "CK", "PT", "FP", "WN"},
      After(kWtPointsStarted, {"pt1", "sc1", "clk stop", "win", "wmh"})},
     {{0, Bytes("[DC3]PT[STX]1[STX]B[STX]2[STX]P[STX] 2[STX] 0[STX]0:02[EOT][SOH][DC2]3[STX]   "
                "101[DC3]FP[STX]1[STX]0:02[EOT]")},
      {1, "pt1;2\r\nsc1; 2;sc2; 0\r\nclk;0:02;stop\r\nwin;"}}},
    {"a protector's point at the point gap: WT text to the OVR (TCP), IVR supplier 1 (TCP)",
     Change::Protector,
     false,
     true,
     {{LINK_OVR, 6, COMM_TCP, Framing::WtOvr}, {LINK_IVR, 1, COMM_TCP, Framing::ControlChar}},
     {After(kWtPointsStarted, {"pt1", "sc1", "clk stop", "win", "wmh"}),
      {"MI", "SF", "CK", "PT", "FP", "WN"}},
     {{0, "pt1;2\x04sc1; 2;sc2; 0\x04"
          "clk;0:02;stop\x04win;"}}},
    {"the judges' point at the point ceiling: WT text to the IVR (UDP), pipe OVR (TCP)",
     Change::Judges,
     false,
     false,
     {{LINK_IVR, 2, COMM_UDP, Framing::WtText}, {LINK_OVR, 7, COMM_TCP, Framing::Pipe}},
     {After({"Udp Port connected"}, After(kWtPointsStarted, {"pt1", "sc1", "clk stop", "win", "wmh"})),
      {"NewMatch", "MatchStart", "RoundStart", "RoundTime*", "Score", "Timeout", "MatchEnd", "MatchResults"}},
     {{0, "sc1; 2;sc2; 0\r\nclk;0:02;stop\r\nwin;"}}},
    {"a video replay's point at the point ceiling: WT text to the TVG (serial), IVR supplier 0 (UDP)",
     Change::VideoReplay,
     false,
     false,
     {{LINK_TVG, 2, COMM_SERIAL, Framing::WtText}, {LINK_IVR, 0, COMM_UDP, Framing::ControlChar}},
     {After(kWtPointsStarted, {"clk stop", "ch1*", "pt1", "sc1", "win", "wmh"}),
      {"MI", "SF", "CK", "FP", "PT", "WN"}},
     {{0, "sc1; 3;sc2; 0\r\nwin;"}}},
    {"a gam-jeom at the limit: WT text to the IVR (UDP), colon OVR (TCP)",
     Change::GamJeom,
     false,
     false,
     {{LINK_IVR, 2, COMM_UDP, Framing::WtText}, {LINK_OVR, 2, COMM_TCP, Framing::Colon}},
     {After({"Udp Port connected"}, After(kWtPointsStarted, {"clk stop", "wg1", "sc1", "win", "wmh"})),
      {"NewMatch", "MatchStart", "RoundStart", "Timeout", "Penalty", "MatchEnd", "MatchResults", "Winner"}},
     {{0, "wg1;0;wg2;1\r\nsc1; 1;sc2; 0\r\nwin;"}}},
    {"a protector's point at the point gap ends the round (round-win system): WT text to the TVG (serial)",
     Change::Protector,
     true,
     true,
     {{LINK_TVG, 2, COMM_SERIAL, Framing::WtText}},
     {After(kWtLoadedAndStarted, {"pt1", "sc1", "s11", "sup", "clk stop"})},
     {{0, "pt1;2\r\nsc1; 2;sc2; 0\r\ns11; 2;s21; 0;"}}},
};

INSTANTIATE_TEST_SUITE_P(EachChange, DecidingChangeTest, ::testing::ValuesIn(kChangeCases),
                         CaseName<ChangeCase>);

// A decided match is finished by the next match's load, whose contest the record holds by then: the
// match end names the contest that ended, the next match goes on under its own.
TEST_F(LinkMatchTest, TheMatchEndOfADecidedMatchFinishedByTheNextLoadNamesItsOwnContest) {
    view->SetupControls();
    Peer& ivr = Open({LINK_IVR, 0, COMM_UDP, Framing::ControlChar});
    ASSERT_NO_FATAL_FAILURE(DecideForChungWhileTheClockRuns());
    std::strcpy(md->szContestNo, "102");
    view->StartNextMatch();
    view->OnClickedStart();
    Advance(100);
    ExpectTheEndOfContest101BeforeTheStartOf102(ivr);
}

// The WT JSON match API's server, on a local HTTP server, for the tests that make it the court's results
// supplier.
class JsonApiLinkTest : public LinkMatchTest {
protected:
    JsonApiLinkTest() { WtApiStartup(); }
    ~JsonApiLinkTest() override {
        view.reset(); // stops its post thread before the library is cleaned up
        WtApiShutdown();
    }

    void UseJsonApi() {
        const std::string base = http.BaseUrl() + "/api/v1";
        std::fill(std::begin(md->wszWTBaseUrl), std::end(md->wszWTBaseUrl), u'\0');
        std::copy(base.begin(), base.end(), md->wszWTBaseUrl);
        std::fill(std::begin(md->wszWTApiKey), std::end(md->wszWTApiKey), u'\0');
        std::copy_n(u"KEY", 3, md->wszWTApiKey);
        std::strcpy(md->szMatchId, "m-101");
        md->nOvrSupplier = 8;
    }
    // Every document the server has received so far, by its action or, for a result, its status.
    KindList JsonDocuments() {
        Advance(3000); // the action queue hands every document to the post thread
        EXPECT_TRUE(pumpUntil([] { return WtApiPostQueue().Waiting() == 0; }, std::chrono::seconds(10)));
        KindList got;
        for (const HttpRequestSeen& request : http.Requests()) {
            for (const std::string key : {"\"action\":\"", "\"status\":\""}) {
                const auto at = request.body.find(key);
                if (at != std::string::npos) {
                    const auto from = at + key.size();
                    got.push_back(request.body.substr(from, request.body.find('"', from) - from));
                    break;
                }
            }
        }
        return got;
    }

    LocalHttpServer http;
};

// A decided match, under either system, hears nothing more from the court until Winner Cancel: the presses
// that would take it back to play or change it (the injury count, Start, Stop, the coach's time-out, a score,
// a gam-jeom, a video-replay request, the registration's round and time, a protector's point) reach no
// peer, the results supplier being the pipe OVR or the WT JSON API. Winner Cancel and Start are heard again.
struct DecidedCase {
    const char* name;
    int competitionRule;
    bool jsonApi; // the WT JSON API instead of the pipe OVR
};

void PrintTo(const DecidedCase& c, std::ostream* out) {
    *out << c.name;
}

class DecidedMatchLinkTest : public JsonApiLinkTest, public ::testing::WithParamInterface<DecidedCase> {};

TEST_P(DecidedMatchLinkTest, NoPeerHearsAPressUntilWinnerCancel) {
    const DecidedCase& c = GetParam();
    md->nCompetitionRule = c.competitionRule;
    view->SetupControls();
    if (c.jsonApi)
        UseJsonApi();
    else
        Open({LINK_OVR, 7, COMM_TCP, Framing::Pipe});
    Peer& ivr = Open({LINK_IVR, 1, COMM_TCP, Framing::ControlChar});
    Peer& tvg = Open({LINK_TVG, 2, COMM_UDP, Framing::WtText});
    ASSERT_NO_FATAL_FAILURE(DecideForChungWhileTheClockRuns());
    ASSERT_NO_FATAL_FAILURE(AwaitTheDecisionHeard(ivr, tvg));
    Advance(2000);
    std::vector<std::string> heard;
    for (const auto& peer : peers)
        heard.push_back(peer->bytes);
    const std::string ivrHeard = ivr.bytes;
    const KindList posted = JsonDocuments();
    if (c.jsonApi) {
        ASSERT_FALSE(posted.empty());
        ASSERT_EQ(posted.back(), "UNCONFIRMED") << "the server has the decision";
    }

    const char roundTime[] = "30,1";
    const std::function<void()> presses[] = {
        [&] { view->OnClickedKyeShi(); },
        [&] { view->OnClickedStart(); },
        [&] { view->OnClickedStop(); },
        [&] { view->OnClickedCoachTimeout(); },
        [&] { view->OnClickedPointButton(1120); },   // Chung's trunk
        [&] { view->OnClickedGamJeomButton(1134); }, // a gam-jeom against Hong
        [&] { view->OnClickedHongVideoReplay(); },
        [&] { view->OnClickedIvrRequest(); },
        [&] { SendMessage(view->GetSafeHwnd(), UM_SET_ROUND_TIME, 0, reinterpret_cast<LPARAM>(roundTime)); },
        [&] { view->AddPoint(view->m_strClockText, ScoreRules::kDevice, 1, ScoreRules::kTrunk, -1, 2); },
    };
    for (const auto& press : presses)
        press();
    Advance(3000);
    EXPECT_EQ(md->nGameState, 11);
    for (std::size_t i = 0; i < peers.size(); ++i)
        EXPECT_EQ(peers[i]->bytes, heard[i]) << "link " << i << " heard a press on the decided match";
    EXPECT_EQ(JsonDocuments(), posted) << "the JSON API heard a press on the decided match";

    view->OnClickedWinnerCancel();
    view->OnClickedStart();
    Advance(1000);
    EXPECT_EQ(md->nGameState, 3);
    EXPECT_NE(ivr.bytes, ivrHeard) << "the video replay hears the round run again";
    if (c.jsonApi) {
        EXPECT_GT(JsonDocuments().size(), posted.size()) << "the JSON API hears the round run again";
    }
}

const DecidedCase kDecidedCases[] = {
    {"Points", 0, false},
    {"RoundWins", 1, false},
    {"PointsToTheJsonApi", 0, true},
    {"RoundWinsToTheJsonApi", 1, true},
};

INSTANTIATE_TEST_SUITE_P(PointsAndRoundWins, DecidedMatchLinkTest, ::testing::ValuesIn(kDecidedCases),
                         CaseName<DecidedCase>);

// The registration with the match picked from a match-input file instead of the file dialog.
class PickingRegDlg : public CTK_RegDlg {
public:
    std::u16string pick;

protected:
    std::u16string AskMatchInputFile() override { return pick; }
};

// The next match's file loaded through the registration over a decided match: the decided match is finished
// while the record still holds it; the video-replay system hears its end under its own contest, then the
// next match under the file's. Nothing of the decided match's players stays: the WT peer hears the file's
// players under their names, the file having no short names, as after finish. So for a team match.
class NextMatchFileTest : public LinkMatchTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NextMatchFileTest, TheNextMatchFileLoadedOverADecidedMatchEndsItUnderItsOwnContest) {
    md->nCompetitionType = GetParam() ? 1 : 0;
    std::fill(std::begin(md->nTeamMatchTime), std::end(md->nTeamMatchTime), 3);
    view->SetupControls();
    Peer& ivr = Open({LINK_IVR, 0, COMM_UDP, Framing::ControlChar});
    Peer& wt = Open({LINK_TVG, 2, COMM_UDP, Framing::WtText});
    md->nOvrSupplier = 5; // the match-input files
    md->bOvrConnected = 1;
    g_MatchInput.bValid = 1;
    std::strcpy(md->aPlayer[0].szShortName, "KIM MIN");
    std::strcpy(md->aPlayer[1].szShortName, "LEE SEO");
    ASSERT_NO_FATAL_FAILURE(DecideForChungWhileTheClockRuns());
    Collect();
    ASSERT_NE(wt.bytes.find(";KIM MIN;"), std::string::npos) << wt.bytes;
    wt.bytes.clear();

    auto* registration = new PickingRegDlg;
    const auto load = [&](const char* roundTime) {
        const std::string path = home.file("A-0102.ini");
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Match_Input]\nmatch=102\nvma_key=V-1\nblue_name=PARK JIHO\nblue_id=B7\nblue_flag=KOR\n"
                   "red_name=EVANS\nred_id=R9\nred_flag=IRL\ngender=male\nweight=-68 kg\nbody_level=20\n"
                   "head_level=10\n[Timing]\nround_time=" +
                   QByteArray(roundTime) + "\nrest_time=10\n");
        file.close();
        registration->pick = QString::fromStdString(path).toStdU16String();
        static_cast<QPushButton*>(registration->GetDlgItem(1290))->click(); // "Load VM File"
        Pump();
    };
    // A file the court refuses loads nothing and finishes nothing: the match stays decided.
    ASSERT_NO_FATAL_FAILURE(load("3"));
    ASSERT_STREQ(md->szContestNo, "101");
    ASSERT_EQ(md->nGameState, 11);
    ASSERT_NO_FATAL_FAILURE(load("90"));
    delete registration;
    g_MatchInput = TTK_MatchInput();
    ASSERT_STREQ(md->szContestNo, "102");
    EXPECT_EQ(md->nGameState, 1);
    view->OnClickedStart();
    Advance(100);
    ExpectTheEndOfContest101BeforeTheStartOf102(ivr);
    Collect();
    const std::size_t at1 = wt.bytes.find("at1;");
    ASSERT_NE(at1, std::string::npos) << wt.bytes;
    EXPECT_EQ(wt.bytes.substr(at1, wt.bytes.find("\r\n", at1) + 2 - at1),
              "at1;PARK JIHO;PARK JIHO;;at2;EVANS;EVANS;\r\n");
}

INSTANTIATE_TEST_SUITE_P(IndividualAndTeam, NextMatchFileTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("TeamMatch") : std::string("Individual");
                         });

} // namespace

namespace {

// What happens after the round's time ran out (total-score system unless the case says otherwise), or
// during an injury count or a coach time-out: a stop is heard once for each round clock that runs, never
// for a clock already stopped or for the rest; an injury count the decision ends is heard ending; events
// after the round's end carry its time, 0:00; a decision the operator cancels in the rest leaves the rest
// running.
enum class Step {
    GamJeomLimitInRest,   // the round runs out; two gam-jeoms against Hong reach the limit of 2
    ReplayCeilingInRest,  // the round runs out; an accepted replay point for Chung reaches the ceiling of 2
    KyeShiThenWinner,     // the injury count while the clock runs, then CHUNG WIN
    StopKyeShiThenWinner, // the operator's stop, the injury count, then CHUNG WIN
    TimeoutThenWinner,    // the coach time-out while the clock runs, then CHUNG WIN
};

struct FlowCase {
    const char* name;
    Step step;
    bool roundWins;
    bool team;
    std::vector<LinkSetUp> links;
    std::vector<KindList> expected;
    Contains contains;
};

void PrintTo(const FlowCase& c, std::ostream* out) {
    *out << c.name;
}

class AfterTheClockStoppedTest : public LinkMatchTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(AfterTheClockStoppedTest, EachPeerHearsOneStopPerRunningClockAndTheEventsAtTheirTime) {
    const FlowCase& c = GetParam();
    md->nCompetitionRule = c.roundWins ? 1 : 0;
    md->nCompetitionType = c.team ? 1 : 0;
    std::fill(std::begin(md->nTeamMatchTime), std::end(md->nTeamMatchTime), 3);
    md->nGamJeom = 2;
    md->bUsePointCeil = c.step == Step::ReplayCeilingInRest ? 1 : 0;
    md->nPointCeil = 2;
    md->nVRQuota = md->nTeamVRQuota = 1;
    md->nRCTime = 2; // the counts outlast the second they are given
    view->SetupControls();
    for (const LinkSetUp& s : c.links)
        Open(s);
    StartTheFirstRound();
    // The decision's winner selection, confirmed as it proposes.
    const auto confirm = [] {
        WhenModal([](QWidget& dialog) { Child<QPushButton>(dialog, CTK_WinSelDlg::IDC_OK)->click(); });
    };
    switch (c.step) {
    case Step::GamJeomLimitInRest:
        Advance(2500); // the round's time runs out; a second of the rest
        ASSERT_EQ(md->nGameState, 5);
        view->AddGamJeom(1);
        confirm();
        view->AddGamJeom(1);
        break;
    case Step::ReplayCeilingInRest:
        Advance(2500);
        ASSERT_EQ(md->nGameState, 5);
        confirm();
        view->OnFinalDecision("B,B,P,2,A,2"); // Chung's request accepted: two points for Chung
        break;
    case Step::KyeShiThenWinner:
        view->OnClickedKyeShi();
        Advance(1000);
        confirm();
        view->OnClickedChungWinner();
        break;
    case Step::StopKyeShiThenWinner:
        view->OnClickedStop();
        view->OnClickedKyeShi();
        Advance(1000);
        confirm();
        view->OnClickedChungWinner();
        break;
    case Step::TimeoutThenWinner:
        view->OnClickedCoachTimeout();
        Advance(1000);
        confirm();
        view->OnClickedChungWinner();
        break;
    }
    Pump();
    ASSERT_EQ(md->nGameState, 11);
    EXPECT_FALSE(clock.isArmed(view->GetSafeHwnd(), TIMER_KYESHI_CLOCK));
    ExpectPeersReceive(c.expected, c.contains);
}

// What the WT text systems hear of the points match as it is loaded, its first round run out and the
// rest begun.
const KindList kWtRoundRunOut = {"pre", "mch",  "at1",          "ref",         "wg1",
                                 "sc1", "clk",  "rnd",          "rdy",         "clk start",
                                 "rnd", "clk*", "clk stopEnd;", "clk stopEnd", "brk"};

const FlowCase kFlowCases[] = {
    {"two gam-jeoms reach the limit in the rest: IVR supplier 0 (UDP), pipe OVR (TCP), WT text to the TVG "
     "(serial)",
     Step::GamJeomLimitInRest,
     false,
     false,
     {{LINK_IVR, 0, COMM_UDP, Framing::ControlChar},
      {LINK_OVR, 7, COMM_TCP, Framing::Pipe},
      {LINK_TVG, 2, COMM_SERIAL, Framing::WtText}},
     {{"MI", "SF", "CK*", "ER", "PT*", "WN"},
      {"NewMatch", "MatchStart", "RoundStart", "RoundTime*", "RoundEnd", "Penalty*", "MatchEnd",
       "MatchResults"},
      After(kWtRoundRunOut, {"wg1", "sc1", "wg1", "sc1", "win", "wmh"})},
     {{0, Bytes("[DC3]PT[STX]1[STX]R[STX]G[STX]A[STX] 2[STX] 0[STX]0:00[EOT]")},
      {0, Bytes("[DC3]WN[STX]1[STX]B[STX]PUN[STX]0:00[EOT]")}}},
    {"a replay point reaches the ceiling in the rest of a team match: WT text to the OVR (TCP), IVR supplier "
     "1 "
     "(TCP)",
     Step::ReplayCeilingInRest,
     false,
     true,
     {{LINK_OVR, 6, COMM_TCP, Framing::WtOvr}, {LINK_IVR, 1, COMM_TCP, Framing::ControlChar}},
     {After(kWtRoundRunOut, {"ch1*", "pt1", "sc1", "win", "wmh"}), {"MI", "SF", "CK*", "ER", "PT", "WN"}},
     {{1, Bytes("[DC3]WN[STX]1[STX]B[STX]PTS[STX]0:00[EOT]")}}},
    {"the injury count stops the running clock, CHUNG WIN ends it: IVR supplier 0 (UDP), pipe OVR (TCP), WT "
     "text to the TVG (serial)",
     Step::KyeShiThenWinner,
     false,
     false,
     {{LINK_IVR, 0, COMM_UDP, Framing::ControlChar},
      {LINK_OVR, 7, COMM_TCP, Framing::Pipe},
      {LINK_TVG, 2, COMM_SERIAL, Framing::WtText}},
     {{"MI", "SF", "CK", "FP", "WN"},
      {"NewMatch", "MatchStart", "RoundStart", "RoundTime*", "Timeout", "MatchEnd", "MatchResults"},
      After(kWtPointsStarted, {"clk stop", "ij0 show", "ij0*", "ij0 hide", "win", "wmh"})},
     {{0, Bytes("[DC3]FP[STX]1[STX]0:02[EOT]")},
      {1, "|Timeout|101|R1|2"},
      {2, "clk;0:02;stop\r\nij0;0:02;show\r\n"},
      {2, ";hide\r\nwin;BLUE\r\n"}}},
    {"the injury count of a stopped clock (round-win system): WT text to the IVR (UDP), colon OVR (TCP)",
     Step::StopKyeShiThenWinner,
     true,
     false,
     {{LINK_IVR, 2, COMM_UDP, Framing::WtText}, {LINK_OVR, 2, COMM_TCP, Framing::Colon}},
     {After({"Udp Port connected"}, After(kWtLoadedAndStarted, {"clk stop", "ij0 show", "ij0*", "ij0 hide",
                                                                "wrd", "s11", "rst", "rsr", "win", "wmh"})),
      {"NewMatch", "MatchStart", "RoundStart", "Timeout", "MatchEnd", "MatchResults", "Winner"}},
     {}},
    {"the coach time-out stops the running clock (team match): IVR supplier 1 (TCP), bracket OVR (UDP)",
     Step::TimeoutThenWinner,
     false,
     true,
     {{LINK_IVR, 1, COMM_TCP, Framing::ControlChar}, {LINK_OVR, 4, COMM_UDP, Framing::Bracket}},
     {{"MI", "SF", "CK", "FP", "WN"},
      {"NEW_FIGHT", "FIGHT_START", "FIGHT_TIME", "FIGHT_LONG_PAUSE", "FIGHT_STOP"}},
     {{0, Bytes("[DC3]FP[STX]1[STX]0:02[EOT]")}}},
};

INSTANTIATE_TEST_SUITE_P(EachWay, AfterTheClockStoppedTest, ::testing::ValuesIn(kFlowCases),
                         CaseName<FlowCase>);

} // namespace

namespace {

// Total-score system, one round with a point gap of 6: the round ends 4:0 and the rest runs; then a
// decision is asked for in the rest and cancelled. The rest runs on as it was (an injury count in it too)
// and runs out; the peers hear no stop; Start does not play the ended round again (no second "end this
// game?").
enum class RestDecision {
    GapByCorrection, // the operator's correction makes 6:0 and the engine proposes PTG
    WinnerButton,    // CHUNG WIN
    KyeShiAndWinner, // an injury count in the rest, then CHUNG WIN
};

struct RestCase {
    const char* name;
    RestDecision decision;
    bool team;
};

void PrintTo(const RestCase& c, std::ostream* out) {
    *out << c.name;
}

class CancelledInTheRestTest : public LinkMatchTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(CancelledInTheRestTest, TheRestRunsOnAndTheRoundIsNotPlayedAgain) {
    const RestCase& c = GetParam();
    md->nCompetitionRule = 0;
    md->nCompetitionType = c.team ? 1 : 0;
    std::fill(std::begin(md->nTeamMatchTime), std::end(md->nTeamMatchTime), 3);
    md->nTeamPTGCheckRound = 1;
    md->nRound = 1;
    md->nRestTime = 3;
    md->bUsePointGap = 1;
    md->nPointGap = 6;
    md->nJudgePointMiddle = 2; // the trunk "+"
    view->SetupControls();
    Peer& ivr = Open({LINK_IVR, 0, COMM_UDP, Framing::ControlChar});
    StartTheFirstRound();
    view->AddPoint(view->m_strClockText, ScoreRules::kDevice, 0, ScoreRules::kTrunk, -1, 2);
    view->AddPoint(view->m_strClockText, ScoreRules::kDevice, 0, ScoreRules::kTrunk, -1, 2);
    Advance(2500); // the round runs out 4:0; a second of the rest
    ASSERT_EQ(md->nGameState, 5);
    WhenModal([](QWidget& dialog) { Child<QPushButton>(dialog, CTK_WinSelDlg::IDC_CANCEL)->click(); });
    switch (c.decision) {
    case RestDecision::GapByCorrection:
        view->OnClickedPointButton(1120); // Chung's trunk "+"
        break;
    case RestDecision::WinnerButton:
        view->OnClickedChungWinner();
        break;
    case RestDecision::KyeShiAndWinner:
        view->OnClickedKyeShi();
        view->OnClickedChungWinner();
        break;
    }
    Pump();
    // The injury count runs on under the cancelled selection, and ends by its own run-out.
    const bool counting = c.decision == RestDecision::KyeShiAndWinner;
    EXPECT_EQ(md->nGameState, counting ? 15 : 5);
    EXPECT_EQ(md->nDecisionKind, 11);
    EXPECT_EQ(md->aSide[0].nScore, c.decision == RestDecision::GapByCorrection ? 6 : 4);
    EXPECT_TRUE(clock.isArmed(view->GetSafeHwnd(), TIMER_REST_CLOCK));
    EXPECT_EQ(clock.isArmed(view->GetSafeHwnd(), TIMER_KYESHI_CLOCK), counting);
    if (counting) {
        Advance(2000);
        EXPECT_EQ(md->nGameState, 5) << "the count ran out";
    }
    Advance(3000);
    EXPECT_EQ(md->nGameState, 6) << "the rest ran out";
    view->OnClickedStart();
    Advance(1000);
    EXPECT_EQ(md->nGameState, 6);
    const std::vector<std::string> asked = answers.texts();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "Are you sure to end this game?"), 1);
    // The correction reaches the peers at the round's end, once the event log has it.
    const std::string correction = Bytes("[DC3]PT[STX]1[STX]B[STX]2[STX]P[STX] 6[STX] 0[STX]0:00[EOT]");
    const bool corrected = c.decision == RestDecision::GapByCorrection;
    EXPECT_TRUE(pumpUntil([&] {
        Collect();
        return ivr.bytes.find(Bytes("[DC3]ER[STX]1[EOT]")) != std::string::npos &&
               (!corrected || ivr.bytes.find(correction) != std::string::npos);
    })) << ivr.bytes;
    const KindList kinds = Kinds(ivr.bytes, ivr.framing);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "FP"), 0) << "no stop after the round's end";
}

const RestCase kRestCases[] = {
    {"the correction that makes the gap", RestDecision::GapByCorrection, false},
    {"the correction that makes the gap, team match", RestDecision::GapByCorrection, true},
    {"CHUNG WIN", RestDecision::WinnerButton, false},
    {"an injury count, then CHUNG WIN", RestDecision::KyeShiAndWinner, false},
};

INSTANTIATE_TEST_SUITE_P(EachDecision, CancelledInTheRestTest, ::testing::ValuesIn(kRestCases),
                         CaseName<RestCase>);

} // namespace

namespace {

// The WT JSON match API on a local HTTP server: the round runs out and two gam-jeoms reach the limit in the
// rest, or the injury count stops the running clock and CHUNG WIN ends it. The server receives a
// MATCH_TIMEOUT once for each round clock that stops (the one that ran out, the one the count stopped),
// none for the rest.
struct JsonCase {
    const char* name;
    bool countWhileRunning;
    KindList expected; // the documents the server receives, by action or result status
};

void PrintTo(const JsonCase& c, std::ostream* out) {
    *out << c.name;
}

class JsonStopTest : public JsonApiLinkTest, public ::testing::WithParamInterface<JsonCase> {
protected:
    JsonStopTest() { UseJsonApi(); }
};

TEST_P(JsonStopTest, TheServerHearsOneTimeoutPerRunningClock) {
    const JsonCase& c = GetParam();
    md->nCompetitionRule = 0;
    md->nGamJeom = 2;
    view->SetupControls();
    StartTheFirstRound();
    const auto confirm = [] {
        WhenModal([](QWidget& dialog) { Child<QPushButton>(dialog, CTK_WinSelDlg::IDC_OK)->click(); });
    };
    if (c.countWhileRunning) {
        view->OnClickedKyeShi();
        Advance(1000);
        confirm();
        view->OnClickedChungWinner();
    } else {
        Advance(2500);
        ASSERT_EQ(md->nGameState, 5);
        view->AddGamJeom(1);
        confirm();
        view->AddGamJeom(1);
    }
    Pump();
    ASSERT_EQ(md->nGameState, 11);
    EXPECT_EQ(JsonDocuments(), c.expected);
}

const JsonCase kJsonCases[] = {
    {"two gam-jeoms reach the limit in the rest",
     false,
     {"MATCH_LOADED", "MATCH_START", "ROUND_START", "MATCH_TIME", "MATCH_TIME", "MATCH_TIME", "MATCH_TIMEOUT",
      "ROUND_END", "INTERMEDIATE", "PENALTY_AWAY", "PENALTY_AWAY", "UNCONFIRMED"}},
    {"the injury count stops the running clock",
     true,
     {"MATCH_LOADED", "MATCH_START", "ROUND_START", "MATCH_TIME", "MATCH_TIME", "MATCH_TIMEOUT", "ROUND_END",
      "UNCONFIRMED"}},
};

INSTANTIATE_TEST_SUITE_P(EachWay, JsonStopTest, ::testing::ValuesIn(kJsonCases), CaseName<JsonCase>);

} // namespace

namespace {

// A decided match behind the equipment test entered on it, and behind the video replay dialog Hong opened
// before the decision, under either system and in a team match: the injury count, the coach time-out, the
// point buttons, a gam-jeom, a team point, a replay quota, Start and a protector's hit in the test, and the
// dialog's rejected or accepted decision after it, reach no peer and leave the scores and quotas as the
// decision found them. After Winner Cancel the rejected decision uses Hong's request and the peers hear it.
struct SubStateCase {
    const char* name;
    int competitionRule;
    bool team;
};

void PrintTo(const SubStateCase& c, std::ostream* out) {
    *out << c.name;
}

class DecidedBehindASubStateTest : public LinkMatchTest,
                                   public ::testing::WithParamInterface<SubStateCase> {};

TEST_P(DecidedBehindASubStateTest, NoPeerHearsTheEquipmentTestOrTheReplayDialogChangeIt) {
    const SubStateCase& c = GetParam();
    md->nCompetitionRule = c.competitionRule;
    md->nCompetitionType = c.team ? 1 : 0;
    std::fill(std::begin(md->nTeamMatchTime), std::end(md->nTeamMatchTime), 3);
    view->SetupControls();
    Peer& ivr = Open({LINK_IVR, 1, COMM_TCP, Framing::ControlChar});
    Peer& tvg = Open({LINK_TVG, 2, COMM_UDP, Framing::WtText});
    view->StartNextMatch();
    md->aSide[0].nVRRemain = md->aSide[1].nVRRemain = 1;
    view->OnClickedStart();
    Advance(1000);
    view->AddPoint(view->m_strClockText, ScoreRules::kDevice, 0, ScoreRules::kTrunk, -1, 2);
    view->OnClickedHongVideoReplay(); // stops the clock; the dialog stays open
    ASSERT_FALSE(view->m_pIvrDlg.isNull());
    WhenModal([](QWidget& dialog) { Child<QPushButton>(dialog, CTK_WinSelDlg::IDC_OK)->click(); });
    view->OnClickedHongWinner();
    Pump();
    ASSERT_EQ(md->nGameState, 11);
    ASSERT_NO_FATAL_FAILURE(AwaitTheDecisionHeard(ivr, tvg));
    Advance(2000);
    std::vector<std::string> heard;
    for (const auto& peer : peers)
        heard.push_back(peer->bytes);
    const TTK_SideScore sides[] = {md->aSide[0], md->aSide[1]};
    ASSERT_EQ(sides[0].nScore, 2);

    view->OnClickedEquipmentTest(); // answered Yes
    ASSERT_EQ(md->nGameState, 13);
    const std::function<void()> inTheTest[] = {
        [&] { view->OnClickedKyeShi(); },
        [&] { view->OnClickedCoachTimeout(); },
        [&] { view->OnClickedPointButton(1120); },   // Chung's trunk
        [&] { view->OnClickedPointButton(1131); },   // Hong's head
        [&] { view->OnClickedGamJeomButton(1125); }, // a gam-jeom against Chung
        [&] { view->OnClickedAddHongTeamPoint(); },
        [&] { view->OnClickedHongReplayRejected(); },
        [&] { view->OnClickedStart(); },
        [&] { view->AddPoint(view->m_strClockText, ScoreRules::kDevice, 1, ScoreRules::kTrunk, -1, 2); },
    };
    for (const auto& press : inTheTest) {
        press();
        Advance(1000);
        EXPECT_EQ(md->nGameState, 13);
    }
    view->OnClickedEquipmentTest();
    EXPECT_EQ(md->nGameState, 11);
    EXPECT_EQ(view->OnFinalDecision("R,R,P,2,R,2"), false); // Hong's request rejected
    EXPECT_EQ(view->OnFinalDecision("R,B,P,2,A,2"), false); // Hong's request: two points for Hong
    Advance(3000);
    EXPECT_EQ(md->nGameState, 11);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        EXPECT_EQ(md->aSide[side].nScore, sides[side].nScore);
        EXPECT_EQ(md->aSide[side].nPenaltyCount1, sides[side].nPenaltyCount1);
        EXPECT_EQ(md->aSide[side].nVRRemain, sides[side].nVRRemain);
        EXPECT_EQ(std::memcmp(md->aSide[side].nPssHits, sides[side].nPssHits, sizeof sides[side].nPssHits),
                  0);
    }
    for (std::size_t i = 0; i < peers.size(); ++i)
        EXPECT_EQ(peers[i]->bytes, heard[i]) << "link " << i << " heard the decided match change";

    view->OnClickedWinnerCancel();
    EXPECT_EQ(view->OnFinalDecision("R,R,P,2,R,2"), true);
    EXPECT_EQ(md->aSide[1].nVRRemain, 0);
    EXPECT_TRUE(pumpUntil([&] {
        Collect();
        return tvg.bytes.find("ch2;0") != std::string::npos;
    })) << tvg.bytes;
    view->m_pIvrDlg->OnClose(); // answered Yes
    Pump();
}

const SubStateCase kSubStateCases[] = {
    {"Points", 0, false},
    {"RoundWins", 1, false},
    {"TeamMatch", 0, true},
};

INSTANTIATE_TEST_SUITE_P(EachSystem, DecidedBehindASubStateTest, ::testing::ValuesIn(kSubStateCases),
                         CaseName<SubStateCase>);

// An injury count or a coach time-out that stopped the running clock meets the operator's winner selection.
// Cancelled, the count runs on as it was: the press is heard by no peer, the count's own run-out ends it
// (the TVG hears the injury count's end once) and Start resumes the round. Confirmed, the count ends with
// the decision: its end is heard before the winner, and nothing of it after.
struct CountCase {
    const char* name;
    bool timeout; // the coach time-out instead of the injury count
    bool confirm;
    int competitionRule;
    bool team;
};

void PrintTo(const CountCase& c, std::ostream* out) {
    *out << c.name;
}

class CountUnderSelectionTest : public LinkMatchTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountUnderSelectionTest, OnlyAConfirmedDecisionEndsTheCount) {
    const CountCase& c = GetParam();
    md->nCompetitionRule = c.competitionRule;
    md->nCompetitionType = c.team ? 1 : 0;
    std::fill(std::begin(md->nTeamMatchTime), std::end(md->nTeamMatchTime), 3);
    md->nKyeShiTime = 3;
    md->nRCTime = 3;
    view->SetupControls();
    Peer& tvg = Open({LINK_TVG, 2, COMM_UDP, Framing::WtText});
    Peer& ivr = Open({LINK_IVR, 1, COMM_TCP, Framing::ControlChar});
    StartTheFirstRound();
    if (c.timeout)
        view->OnClickedCoachTimeout();
    else
        view->OnClickedKyeShi();
    const int countState = md->nGameState;
    ASSERT_EQ(countState, c.timeout ? 10 : 9);
    const UINT_PTR countTimer = c.timeout ? TIMER_TIMEOUT_CLOCK : TIMER_KYESHI_CLOCK;
    Advance(1000);
    Collect();
    const std::size_t tvgBefore = tvg.bytes.size();
    const std::size_t ivrBefore = ivr.bytes.size();
    const int button = c.confirm ? CTK_WinSelDlg::IDC_OK : CTK_WinSelDlg::IDC_CANCEL;
    WhenModal([button](QWidget& dialog) { Child<QPushButton>(dialog, button)->click(); });
    view->OnClickedChungWinner();
    Pump();
    const auto countEnds = [&](std::size_t from) {
        Collect();
        const std::string after = tvg.bytes.substr(from);
        int ends = 0;
        for (auto at = after.find(";hide\r\n"); at != std::string::npos; at = after.find(";hide\r\n", at + 1))
            ++ends;
        return ends;
    };
    if (!c.confirm) {
        EXPECT_EQ(md->nGameState, countState);
        EXPECT_TRUE(clock.isArmed(view->GetSafeHwnd(), countTimer));
        EXPECT_FALSE(clock.isArmed(view->GetSafeHwnd(), TIMER_ROUND_CLOCK));
        Advance(300);
        EXPECT_EQ(tvg.bytes.substr(tvgBefore), "") << "the cancelled selection is heard by no peer";
        EXPECT_EQ(ivr.bytes.substr(ivrBefore), "");
        Advance(2700); // the count runs out
        EXPECT_EQ(md->nGameState, 8) << "back to the clock the count stopped";
        EXPECT_FALSE(clock.isArmed(view->GetSafeHwnd(), countTimer));
        EXPECT_EQ(countEnds(tvgBefore), c.timeout ? 0 : 1);
        view->OnClickedStart();
        Advance(500);
        EXPECT_EQ(md->nGameState, 3);
        return;
    }
    EXPECT_EQ(md->nGameState, 11);
    EXPECT_FALSE(clock.isArmed(view->GetSafeHwnd(), countTimer));
    Advance(3000);
    EXPECT_TRUE(pumpUntil([&] {
        Collect();
        return tvg.bytes.find("win;", tvgBefore) != std::string::npos;
    })) << tvg.bytes;
    const std::string after = tvg.bytes.substr(tvgBefore);
    EXPECT_EQ(countEnds(tvgBefore), c.timeout ? 0 : 1);
    if (!c.timeout) {
        EXPECT_LT(after.find(";hide\r\n"), after.find("win;")) << after;
    }
    EXPECT_EQ(after.find("ij0", after.find("win;")), std::string::npos)
        << "nothing of the count after it ended";
}

const CountCase kCountCases[] = {
    {"KyeShiCancelled", false, false, 0, false},         {"KyeShiConfirmed", false, true, 0, false},
    {"TimeoutCancelled", true, false, 0, false},         {"KyeShiCancelledRoundWins", false, false, 1, false},
    {"KyeShiCancelledTeamMatch", false, false, 0, true}, {"KyeShiConfirmedRoundWins", false, true, 1, false},
};

INSTANTIATE_TEST_SUITE_P(EachCount, CountUnderSelectionTest, ::testing::ValuesIn(kCountCases),
                         CaseName<CountCase>);

} // namespace
