// The WT JSON API client against a real HTTP server on the loopback interface.
#include "links/WtApiClient.h"
#include "app/HttpSinks.h"
#include "app/MatchData.h"
#include "links/LinkSetDlgs.h"
#include "tests/platform/EventPump.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestCourt.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The include list the client appends to the match-list and single-match URLs; the expected
// targets below are built from this same string, so a change to the client's list must be made
// here as well.
const std::string kInclude =
    "include=homeCompetitor,awayCompetitor,refereeAssignment,event,matchConfiguration";

// Clears the whole fixed field first, so no tail of an earlier, longer value survives. It then
// copies at most 259 UTF-16 units, which keeps the last unit as the terminator; a 300-unit text
// keeps its first 259.
void SetWide(char16_t (&field)[260], const std::string& text) {
    const std::u16string wide = QString::fromStdString(text).toStdU16String();
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy_n(wide.begin(), std::min<std::size_t>(wide.size(), 259), field);
}

// The narrow twin of SetWide: it zero-fills the 260-byte field and copies at most 259 bytes, so
// the field always ends in a terminator.
void SetNarrow(char (&field)[260], const std::string& text) {
    std::fill(std::begin(field), std::end(field), '\0');
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 259), field);
}

// Waits until the queue has delivered everything.
bool PumpUntilDone(const WtPostQueue& queue) {
    // Gives up after ten seconds and returns false, so the caller's ASSERT fails instead of
    // hanging when a document is never taken.
    return pumpUntil([&] { return queue.Waiting() == 0; }, std::chrono::seconds(10));
}

// Each test starts the API library and points the match data at the local server with key KEY,
// match m-17 and court 3. Every expected URL, header and match id in the tests comes from these
// values.
class WtApiClientTest : public ::testing::Test, protected TestCourt {
protected:
    WtApiClientTest() {
        WtApiStartup();
        // Clears the shared reply buffer so text left by an earlier test cannot satisfy a later
        // expectation.
        g_strHttpResp.reset();
        // The /api/v1 suffix is why every target the server records starts with /api/v1.
        SetWide(md->wszWTBaseUrl, server.BaseUrl() + "/api/v1");
        SetWide(md->wszWTApiKey, "KEY");
        SetNarrow(md->szMatchId, "m-17");
        // The court number is what the match-list request sends as its mat filter.
        md->nCourtNo = 3;
    }
    // Shuts the library down and clears the reply buffer, leaving the next test the same starting
    // point as this one.
    ~WtApiClientTest() override {
        WtApiShutdown();
        g_strHttpResp.reset();
    }

    // Builds a target from the current match data. Tests that change a copy's baseUrl leave the
    // fixture's values untouched.
    WtApiTarget Target() const { return WtApiTarget::Of(*md); }

    LocalHttpServer server;
};

TEST_F(WtApiClientTest, GetsReturnTheClientCodeAndLeaveTheReplyText) {
    struct Case {
        const char* name;
        int type;
        int status;
        bool closedPort;
        int result;
        const char* reply;
    };
    // The table covers type 0 (status), type 1 (match list) and type 2 (one match). A 2xx answer
    // gives 0 and leaves the body as the reply text. A refused status gives 22, and a closed port
    // gives 7. In both of those cases the reply becomes "HTTP Response Code : N", with N = 0 when
    // nothing answered.
    const Case cases[] = {
        {"status answered", 0, 200, false, 0, "HTTP Response Code : 200"},
        {"status refused by the server", 0, 500, false, 22, "HTTP Response Code : 500"},
        {"match list answered", 1, 200, false, 0, "{\"data\":[]}"},
        {"match list not found", 1, 404, false, 22, "HTTP Response Code : 404"},
        {"one match answered", 2, 200, false, 0, "{\"data\":[]}"},
        {"nobody listening", 0, 200, true, 7, "HTTP Response Code : 0"},
        {"nobody listening for the list", 1, 200, true, 7, "HTTP Response Code : 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The responder captures the case by reference and is replaced on each pass, so each
        // case's status is the one served.
        server.SetResponder([&](const HttpRequestSeen&) { return HttpReply{c.status, "{\"data\":[]}"}; });
        WtApiTarget target = Target();
        if (c.closedPort)
            target.baseUrl = "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort());
        // The buffer is pre-filled so the comparison shows the call replaced the earlier text
        // rather than appending to it or leaving it.
        g_strHttpResp.assign("left from before");
        EXPECT_EQ(WtApiGet(c.type, target, "m-9"), c.result);
        EXPECT_EQ(g_strHttpResp.take(), std::string(c.reply));
    }
}

TEST_F(WtApiClientTest, GetsAskForTheUrlsAndHeadersTheServerExpects) {
    // The two-argument form takes its target from the match data, so these requests reach the
    // fixture's server.
    ASSERT_EQ(WtApiGet(0, nullptr), 0);
    ASSERT_EQ(WtApiGet(1, nullptr), 0);
    ASSERT_EQ(WtApiGet(2, "A 7/x"), 0); // an id with characters a path cannot hold as they are
    const std::vector<HttpRequestSeen> seen = server.Requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].target, "/api/v1/status");
    // The court number 3 becomes filter[mat]=3, and the list asks only for available matches,
    // sorted by schedule.
    EXPECT_EQ(seen[1].target,
              "/api/v1/matches?filter[mat]=3&filter[status]=available&sort=scheduled&" + kInclude);
    // The id is percent-encoded: the space becomes %20 and the slash becomes %2F, so it stays one
    // path segment.
    EXPECT_EQ(seen[2].target, "/api/v1/matches/A%207%2Fx?" + kInclude);
    for (const HttpRequestSeen& request : seen) {
        EXPECT_EQ(request.method, "GET");
        std::vector<std::string> ours;
        // Only these four header names are compared, so headers the HTTP library adds on its own
        // do not affect the result. A GET is expected to carry no content-type.
        for (const std::string& line : request.headerLines)
            if (line.rfind("cache-control", 0) == 0 || line.rfind("accept", 0) == 0 ||
                line.rfind("x-api-key", 0) == 0 || line.rfind("content-type", 0) == 0)
                ours.push_back(line);
        // The key header is compared byte for byte, with no space after the colon.
        EXPECT_EQ(ours, (std::vector<std::string>{"cache-control: no-cache",
                                                  "accept: application/vnd.api+json", "x-api-key:KEY"}));
    }
}

TEST_F(WtApiClientTest, AGetEndsWithinItsTimeOut) {
    // The server holds its reply for 2000 ms, ten times the 200 ms total limit set below.
    server.SetResponder([](const HttpRequestSeen&) { return HttpReply{200, "late", 2000ms}; });
    WtApiTransferLimits limits;
    limits.totalTimeout = 200ms;
    const auto start = std::chrono::steady_clock::now();
    // A 200 ms limit against a 2000 ms stall must end in code 28. The 1500 ms bound on the elapsed
    // time leaves room for a slow machine while still proving the call did not wait for the reply.
    EXPECT_EQ(WtApiGet(1, Target(), {}, limits), 28);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_EQ(g_strHttpResp.take(), std::string("HTTP Response Code : 0"));
}

TEST_F(WtApiClientTest, AResponsiveGetKeepsTheEventLoopTurning) {
    // A 300 ms delay on a 10 ms timer allows about 30 ticks if the loop keeps turning during the
    // request. The test needs only more than 5, and a blocking call would give none.
    server.SetResponder([](const HttpRequestSeen&) { return HttpReply{200, "{\"data\":[1]}", 300ms}; });
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    EXPECT_EQ(WtApiGetResponsive(1, Target()), 0);
    EXPECT_GT(ticks, 5);
    EXPECT_EQ(g_strHttpResp.take(), std::string("{\"data\":[1]}"));
}

TEST_F(WtApiClientTest, NoRequestWithoutTheLibrary) {
    WtApiShutdown();
    // After shutdown the call returns 2 without opening a connection; the server's empty request
    // list proves nothing was sent.
    EXPECT_EQ(WtApiGet(0, nullptr), 2);
    EXPECT_TRUE(server.Requests().empty());
}

// Documents --------------------------------------------------------------------------------------------

TEST_F(WtApiClientTest, DocumentsGoByKindWithThePostHeaders) {
    // The 3000-byte body checks that a document is sent whole, however long it is.
    const std::string large(3000, 'x'); // longer than any fixed buffer would hold
    // The first argument picks the document kind: 3 goes to /actions, while 4 and 5 go to /results
    // of the match queued for.
    WtApiQueuePost(3, "{\"a\":3}", 0);
    WtApiQueuePost(4, "{\"a\":4}", 1);
    // Kind 9 maps to no path, so it is dropped rather than queued.
    WtApiQueuePost(9, "{\"a\":9}", 0); // no such document: dropped
    WtApiQueuePost(5, "{\"a\":\"" + large + "\"}", 0);
    ASSERT_TRUE(server.WaitForRequests(3));
    // After three requests arrive, the short pause lets any fourth, such as the dropped kind 9,
    // show up before the count is checked.
    std::this_thread::sleep_for(50ms);
    const std::vector<HttpRequestSeen> seen = server.Requests();
    ASSERT_EQ(seen.size(), 3u);
    const std::string targets[] = {"/api/v1/matches/m-17/actions", "/api/v1/matches/m-17/results",
                                   "/api/v1/matches/m-17/results"};
    const std::string bodies[] = {"{\"a\":3}", "{\"a\":4}", "{\"a\":\"" + large + "\"}"};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].method, "POST");
        EXPECT_EQ(seen[i].target, targets[i]);
        EXPECT_EQ(seen[i].body, bodies[i]);
        std::vector<std::string> ours;
        for (const std::string& line : seen[i].headerLines)
            if (line.rfind("cache-control", 0) == 0 || line.rfind("accept", 0) == 0 ||
                line.rfind("x-api-key", 0) == 0 || line.rfind("content-type", 0) == 0)
                ours.push_back(line);
        // A POST carries the same headers as a GET plus the content-type.
        EXPECT_EQ(ours,
                  (std::vector<std::string>{"cache-control: no-cache", "accept: application/vnd.api+json",
                                            "content-type: application/vnd.api+json", "x-api-key:KEY"}));
    }
}

TEST_F(WtApiClientTest, ADocumentGoesToTheMatchItWasQueuedFor) {
    // The first post is slow, so the others are still waiting when the next match is loaded.
    server.SetResponder([](const HttpRequestSeen& r) {
        // Only the body "1" is delayed, so documents "2" and "3" are still queued when the match
        // and key change.
        return HttpReply{200, "", r.body == "1" ? 300ms : 0ms};
    });
    WtApiQueuePost(3, "1", 0);
    WtApiQueuePost(5, "2", 0);
    // Changing the match id and the key after queueing must not retarget documents already queued.
    // The target is fixed when WtApiQueuePost is called.
    SetNarrow(md->szMatchId, "m-18");
    SetWide(md->wszWTApiKey, "NEXT");
    WtApiQueuePost(3, "3", 0);
    ASSERT_TRUE(server.WaitForRequests(3));
    const std::vector<HttpRequestSeen> seen = server.Requests();
    // Document "2" was queued before the change, so it still goes to m-17 with KEY, although it is
    // sent after the change.
    EXPECT_EQ(seen[1].target, "/api/v1/matches/m-17/results");
    EXPECT_EQ(seen[1].Header("x-api-key"), "KEY");
    EXPECT_EQ(seen[2].target, "/api/v1/matches/m-18/actions");
    EXPECT_EQ(seen[2].Header("x-api-key"), "NEXT");
}

TEST_F(WtApiClientTest, ABurstKeepsItsOrderAndSpacing) {
    constexpr int kDocuments = 8;
    for (int i = 0; i < kDocuments; ++i)
        WtApiQueuePost(3, "{\"n\":" + std::to_string(i) + "}", i);
    ASSERT_TRUE(server.WaitForRequests(kDocuments));
    const std::vector<HttpRequestSeen> seen = server.Requests();
    for (int i = 0; i < kDocuments; ++i) {
        EXPECT_EQ(seen[i].body, "{\"n\":" + std::to_string(i) + "}");
        if (i > 0) {
            // Consecutive posts are expected to arrive at least 10 ms apart, so a burst is paced
            // rather than sent at once.
            EXPECT_GE(seen[i].arrived - seen[i - 1].arrived, 10ms) << i;
        }
    }
}

// The bodies the server has seen, in order.
std::vector<std::string> Bodies(const LocalHttpServer& server) {
    // Bodies are collected in arrival order, which lets the retry tests compare sequences such as
    // a, a, b exactly.
    std::vector<std::string> bodies;
    for (const HttpRequestSeen& r : server.Requests())
        bodies.push_back(r.body);
    return bodies;
}

// Short limits, so a refused document comes round again quickly.
WtApiTransferLimits QuickRetry() {
    WtApiTransferLimits limits;
    // Both limits are 500 ms, so the 1500 ms stall case below is cut long before the server
    // answers.
    limits.connectTimeout = limits.totalTimeout = 500ms;
    // The first retry comes after 20 ms and no retry waits longer than 100 ms, which keeps each
    // case short.
    limits.retryFirst = 20ms;
    limits.retryLongest = 100ms;
    return limits;
}

TEST_F(WtApiClientTest, ADocumentTheServerDidNotTakeIsSentAgainBeforeAnyLaterOne) {
    // Each case sets the first answer to "a" only. Every refusal, whether 500, 404, a stall past
    // the limit or a cut connection, must bring "a" again before "b". The 201 and 204 answers
    // count as taken, so the sequence is a, b.
    const struct {
        const char* name;
        HttpReply firstAnswer; // to the first sending of "a"; everything else gets 200
        std::vector<std::string> seen;
    } cases[] = {
        {"500", {500, "", 0ms}, {"a", "a", "b"}},
        {"404", {404, "", 0ms}, {"a", "a", "b"}},
        {"a stall past the time-out", {200, "", 1500ms}, {"a", "a", "b"}},
        {"the connection cut", {200, "", 0ms, true}, {"a", "a", "b"}},
        {"201 is taken", {201, "", 0ms}, {"a", "b"}},
        {"204 is taken", {204, "", 0ms}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh peer for each case starts its request list at zero, so Bodies shows only this
        // case's traffic.
        LocalHttpServer peer;
        bool first = true;
        peer.SetResponder([&](const HttpRequestSeen& r) {
            if (r.body == "a" && first) {
                first = false;
                return c.firstAnswer;
            }
            return HttpReply{};
        });
        WtApiTarget target = Target();
        target.baseUrl = peer.BaseUrl();
        // A separate queue with quick retry limits, independent of the program-wide queue.
        WtPostQueue queue(QuickRetry());
        ASSERT_TRUE(queue.Append(5, "a", 0, target));
        ASSERT_TRUE(queue.Append(3, "b", 0, target));
        // Waiting for the expected count first, then for an empty queue, ensures the full sequence
        // is in before Bodies is compared. It also catches a stray extra sending.
        ASSERT_TRUE(peer.WaitForRequests(c.seen.size()));
        ASSERT_TRUE(PumpUntilDone(queue));
        EXPECT_EQ(Bodies(peer), c.seen);
    }
}

TEST_F(WtApiClientTest, TheDefaultTimeOutEndsAStalledPostWhichIsThenSentAgain) {
    // The server's thread may still answer after the test body has returned: the flag lives with the
    // responder.
    auto first = std::make_shared<bool>(true);
    // The first sending of "slow" stalls for 4000 ms. The flag is cleared once "slow" has been
    // seen, so its second sending is answered at once.
    server.SetResponder([first](const HttpRequestSeen& r) {
        const bool stall = r.body == "slow" && *first;
        *first = *first && r.body != "slow";
        return HttpReply{200, "", stall ? 4000ms : 0ms};
    });
    WtApiQueuePost(5, "slow", 0);
    WtApiQueuePost(3, "next", 0);
    // The limit is 15 s because the stall plus the default limit take several seconds before the
    // retry and "next" arrive.
    ASSERT_TRUE(server.WaitForRequests(3, 15s));
    EXPECT_EQ(Bodies(server), (std::vector<std::string>{"slow", "slow", "next"}));
    const std::vector<HttpRequestSeen> seen = server.Requests();
    // The second sending cannot start until the first is cut. The 2900 ms floor allows some slack
    // below the stated limit.
    EXPECT_GE(seen[1].arrived - seen[0].arrived, 2900ms) << "the time-out is three seconds";
}

TEST_F(WtApiClientTest, StoppingKeepsTheWaitingDocumentsForTheNextStart) {
    // Each post takes 100 ms, so most of the 20 documents are still waiting when Stop is called.
    server.SetResponder([](const HttpRequestSeen&) { return HttpReply{200, "", 100ms}; });
    WtPostQueue queue;
    const WtApiTarget target = Target();
    std::vector<std::string> all;
    for (int i = 0; i < 20; ++i) {
        all.push_back("{\"n\":" + std::to_string(i) + "}");
        ASSERT_TRUE(queue.Append(3, all.back(), i, target));
    }
    ASSERT_TRUE(server.WaitForRequests(1));
    queue.Stop();
    EXPECT_FALSE(queue.Running());
    const std::size_t sent = server.Requests().size();
    // Every document either reached the server or is still waiting; none is lost or counted twice
    // across Stop.
    EXPECT_EQ(queue.Waiting(), all.size() - sent);

    all.push_back("again");
    // Appending after Stop starts sending again. The earlier waiting documents go first, and
    // "again" comes last.
    ASSERT_TRUE(queue.Append(4, "again", 0, target));
    ASSERT_TRUE(server.WaitForRequests(all.size()));
    EXPECT_EQ(Bodies(server), all);
}

TEST_F(WtApiClientTest, WaitingDocumentsSurviveARestartWithoutTheirKeyOnDisk) {
    const std::string store = home.file("Earlier.queue");
    server.SetResponder([](const HttpRequestSeen&) { return HttpReply{503, "", 0ms}; });
    {
        // The first run: the server takes nothing, then the program ends.
        WtPostQueue queue(QuickRetry());
        // Opening the store before appending makes the queue write each document to disk as it is
        // queued.
        ASSERT_TRUE(queue.Open(store));
        // The body with a line break checks that the store keeps bodies containing newlines
        // intact.
        for (const char* body : {"{\"n\":0}", "{\"n\":1}", "line\nbreak"})
            ASSERT_TRUE(queue.Append(3, body, 0, Target()));
        // Two requests show the queue tried and retried against the 503 answers before the program
        // "ends".
        ASSERT_TRUE(server.WaitForRequests(2));
        EXPECT_EQ(queue.Undelivered(), 3u);
        queue.Close();
    }
    QFile file(QString::fromStdString(store));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("KEY")) << "the API key is never written";
    file.close();

    // The next run: the server wants a key; the documents read back go with the next one's.
    server.SetResponder([](const HttpRequestSeen& r) {
        return HttpReply{r.Header("x-api-key").empty() ? 401 : 200, "", 0ms};
    });
    const std::size_t before = server.Requests().size();
    WtPostQueue queue(QuickRetry());
    ASSERT_TRUE(queue.Open(store));
    // All three stored documents come back as waiting on Open.
    EXPECT_EQ(queue.Waiting(), 3u);
    ASSERT_TRUE(server.WaitForRequests(before + 1));
    // The new document carries the fixture's key. The test expects the stored ones to go out with
    // that key too, and in their stored order, ahead of it.
    ASSERT_TRUE(queue.Append(4, "{\"n\":3}", 0, Target()));
    ASSERT_TRUE(PumpUntilDone(queue));
    std::vector<std::string> delivered;
    const std::vector<HttpRequestSeen> seen = server.Requests();
    // Keyless attempts were refused with 401, so only keyed requests count as deliveries.
    for (std::size_t i = before; i < seen.size(); ++i)
        if (!seen[i].Header("x-api-key").empty())
            delivered.push_back(seen[i].target + " " + seen[i].body);
    EXPECT_EQ(delivered, (std::vector<std::string>{"/api/v1/matches/m-17/actions {\"n\":0}",
                                                   "/api/v1/matches/m-17/actions {\"n\":1}",
                                                   "/api/v1/matches/m-17/actions line\nbreak",
                                                   "/api/v1/matches/m-17/results {\"n\":3}"}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(store))) << "an empty queue leaves no store";
}

// The store's disk fills up while the server takes nothing: the store keeps its last whole state, the
// operator screen says the documents are not saved, and once the disk has room the post thread writes the
// store again, without another document, so a restart would send every one.
TEST_F(WtApiClientTest, AStoreTheFullDiskRefusedIsWrittenAgainOnceThereIsRoom) {
    SmallDisk disk;
    // The test is skipped, not failed, where the small disk cannot be mounted.
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    const std::string store = disk.path() + "WtPosts.queue";
    server.SetResponder([](const HttpRequestSeen&) { return HttpReply{503, "", 0ms}; });
    // The program-wide queue is used because WtApiDeliveryNotice reports on it. It is closed and
    // reopened so its store lives on the small disk.
    WtPostQueue& queue = WtApiPostQueue();
    queue.Close();
    ASSERT_TRUE(queue.Open(store));
    ASSERT_TRUE(queue.Append(3, "{\"n\":0}", 0, Target()));
    // The lambda counts the documents in the file by the {"n": marker, or returns -1 when the file
    // cannot be opened.
    const auto stored = [&] {
        QFile file(QString::fromStdString(store));
        return file.open(QIODevice::ReadOnly) ? file.readAll().count("{\"n\":") : qsizetype{-1};
    };
    ASSERT_EQ(stored(), 1);
    EXPECT_FALSE(queue.StoreStale());

    ASSERT_TRUE(disk.Fill());
    // Appends still succeed on a full disk because the documents are kept in memory even though
    // the store cannot be rewritten.
    ASSERT_TRUE(queue.Append(3, "{\"n\":1}", 0, Target()));
    ASSERT_TRUE(queue.Append(3, "{\"n\":2}", 0, Target()));
    EXPECT_TRUE(queue.StoreStale());
    EXPECT_EQ(stored(), 1) << "the store keeps its last whole state";
    EXPECT_EQ(WtApiDeliveryNotice(), u"WT server: 3 document(s) waiting, not saved on the disk");

    ASSERT_TRUE(disk.Free());
    // No new document is appended here, so the store reaching three documents shows the post
    // thread rewrote it by itself once there was room.
    EXPECT_TRUE(pumpUntil([&] { return stored() == 3; }, std::chrono::seconds(20)));
    EXPECT_FALSE(queue.StoreStale());
    EXPECT_TRUE(pumpUntil(
        [] { return WtApiDeliveryNotice() == u"WT server: 3 document(s) waiting to be delivered"; }));
    // The program-wide queue is closed so it is not left bound to this store.
    queue.Close();
}

TEST_F(WtApiClientTest, AtStartTheProgramSendsWhatTheLastRunLeftWithTheKeyTheOperatorTypes) {
    // Shutting down first lets the next startup read the store written below.
    WtApiShutdown();
    const std::string url = server.BaseUrl() + "/api/v1/matches/m-9/results";
    // One record follows the head line: the kind (5, a results post), a 0, the URL's length and
    // the body's length (5 for "final"). The URL and then the body follow on their own lines.
    home.write("WtPosts.queue",
               "belvanta-wt-posts 1\n5 0 " + std::to_string(url.size()) + " 5\n" + url + "\nfinal\n");
    server.SetResponder([](const HttpRequestSeen& r) {
        return HttpReply{r.Header("x-api-key") == "TYPED" ? 200 : 401, "", 0ms};
    });
    WtApiStartup();
    // At startup the stored document is sent at once, without the typed key, and is refused.
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(WtApiPostQueue().Waiting(), 1u);
    ASSERT_TRUE(pumpUntil([] { return !WtApiDeliveryNotice().empty(); }));
    CTK_JsonSetDlg dialog(md);
    // Typing the key in the settings dialog and saving it must reach the waiting document, which
    // is then accepted.
    qobject_cast<QLineEdit*>(dialog.Item(CTK_JsonSetDlg::ApiKey))->setText("TYPED");
    dialog.SaveSettings();
    ASSERT_TRUE(PumpUntilDone(WtApiPostQueue()));
    const HttpRequestSeen last = server.Requests().back();
    EXPECT_EQ(last.target, "/api/v1/matches/m-9/results");
    EXPECT_EQ(last.body, "final");
    EXPECT_EQ(last.Header("x-api-key"), "TYPED");
    // Once the last document is delivered, the store file is removed.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.file("WtPosts.queue"))));
}

TEST_F(WtApiClientTest, AStoreThatDoesNotReadWholeGivesWhatItHoldsWhole) {
    const std::string store = home.file("Earlier.queue");
    const std::string url = server.BaseUrl() + "/api/v1/matches/m-17/actions";
    // One whole record for the body "one" of length 3.
    const std::string one = "3 0 " + std::to_string(url.size()) + " 3\n" + url + "\none\n";
    const struct {
        const char* name;
        std::string text;
        bool whole;
        std::vector<std::string> sent;
    } cases[] = {
        {"whole", "belvanta-wt-posts 1\n" + one + one, true, {"one", "one"}},
        {"cut in the second document", "belvanta-wt-posts 1\n" + one + one.substr(0, 20), false, {"one"}},
        {"a body longer than the file", "belvanta-wt-posts 1\n3 0 3 900\nurl\nx\n", false, {}},
        {"no store head", "garbage", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer peer;
        const std::string text = c.text;
        // Every occurrence of the fixture server's address is replaced with the peer's, so the
        // stored URLs reach this case's peer. The search resumes one past each match.
        std::string local = text;
        for (auto at = local.find(server.BaseUrl()); at != std::string::npos;
             at = local.find(server.BaseUrl(), at + 1))
            local.replace(at, server.BaseUrl().size(), peer.BaseUrl());
        home.write("Earlier.queue", local);
        WtPostQueue queue(QuickRetry());
        // Open reports whether the whole file was read. Even when it was not, the records it did
        // read whole are sent, as the cut case shows.
        EXPECT_EQ(queue.Open(store), c.whole);
        if (!c.sent.empty()) {
            ASSERT_TRUE(peer.WaitForRequests(c.sent.size()));
        }
        ASSERT_TRUE(PumpUntilDone(queue));
        EXPECT_EQ(Bodies(peer), c.sent);
        queue.Close();
    }
}

TEST_F(WtApiClientTest, AMatchWithoutAnApiIdPostsNothingAndSaysSo) {
    // An empty match id leaves nothing to post to.
    SetNarrow(md->szMatchId, "");
    WtApiQueuePost(5, "lost", 0);
    EXPECT_EQ(WtApiPostQueue().Waiting(), 0u);
    EXPECT_EQ(QString::fromStdU16String(WtApiDeliveryNotice()).toStdString(),
              "WT server: this match has no API id; nothing is sent");
    SetNarrow(md->szMatchId, "m-17");
    WtApiQueuePost(5, "kept", 0);
    ASSERT_TRUE(server.WaitForRequests(1));
    // Only "kept" arrives, so the document refused for the empty id was not held back and sent
    // later.
    EXPECT_EQ(Bodies(server), (std::vector<std::string>{"kept"}));
}

TEST_F(WtApiClientTest, TheNoticeCountsTheDocumentsTheServerHasNotTaken) {
    // The flag is atomic because the responder runs on the server's thread while the test changes
    // it.
    std::atomic<bool> refuse{true};
    server.SetResponder([&](const HttpRequestSeen&) { return HttpReply{refuse ? 500 : 200, "", 0ms}; });
    EXPECT_EQ(WtApiDeliveryNotice(), u"");
    WtApiQueuePost(3, "a", 0);
    WtApiQueuePost(5, "b", 0);
    ASSERT_TRUE(server.WaitForRequests(1));
    // The notice is filled in through the event loop, so the test pumps until it appears before
    // reading its text.
    ASSERT_TRUE(pumpUntil([] { return !WtApiDeliveryNotice().empty(); }));
    EXPECT_EQ(QString::fromStdU16String(WtApiDeliveryNotice()).toStdString(),
              "WT server: 2 document(s) waiting to be delivered");
    refuse = false;
    // Once the server accepts, retries empty the queue and the notice returns to empty.
    ASSERT_TRUE(pumpUntil([] { return WtApiPostQueue().Waiting() == 0; }, 10s));
    EXPECT_EQ(WtApiDeliveryNotice(), u"");
}

TEST_F(WtApiClientTest, ATypedKeyCannotAddAHeaderLine) {
    SetWide(md->wszWTApiKey, "KEY\r\nx-injected: 1");
    ASSERT_EQ(WtApiGet(0, nullptr), 0);
    const HttpRequestSeen seen = server.Requests().at(0);
    EXPECT_EQ(seen.Header("x-injected"), "");
    // The CR and LF are removed, so the text after them stays inside the key's value instead of
    // becoming a header line.
    EXPECT_EQ(seen.Header("x-api-key"), "KEYx-injected: 1");
}

// An HTTPS peer: the openssl tool's test server with a fresh self-signed certificate for 127.0.0.1; it
// answers every GET with 200.
class TlsPeer {
public:
    TlsPeer() {
        for (const char* name : {"server", "other"}) {
            const QString base = folder.filePath(QString::fromLatin1(name));
            QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                          "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                          "-keyout", base + "-key.pem", "-out", base + ".pem"});
        }
        // ClosedPort supplies a loopback port nothing is listening on, for the TLS server to take.
        port = LocalHttpServer::ClosedPort();
        server.start("openssl",
                     {"s_server", "-accept", "127.0.0.1:" + QString::number(port), "-cert",
                      folder.filePath("server.pem"), "-key", folder.filePath("server-key.pem"), "-www"});
        server.waitForStarted();
        // Output is read until ACCEPT appears. If five seconds pass with no output, ready stays
        // false and the test's assertion reports it.
        while (!ready && server.waitForReadyRead(5000))
            ready = server.readAllStandardOutput().contains("ACCEPT");
    }
    // The TLS server process is killed and awaited so it does not outlive the test.
    ~TlsPeer() {
        server.kill();
        server.waitForFinished();
    }
    std::string Cert(const char* name) const {
        return folder.filePath(QString::fromLatin1(name) + ".pem").toStdString();
    }

    // The temporary folder holds the keys and certificates.
    QTemporaryDir folder;
    QProcess server;
    std::uint16_t port = 0;
    bool ready = false;
};

TEST_F(WtApiClientTest, TheCertificateIsCheckedOnlyAgainstACaFileNamedForIt) {
    TlsPeer peer;
    ASSERT_TRUE(peer.ready) << "the openssl tool's test server did not start";
    WtApiTarget target = Target();
    target.baseUrl = "https://127.0.0.1:" + std::to_string(peer.port);
    const struct {
        const char* name;
        std::string caFile;
        int result;
        const char* reply;
    } cases[] = {
        {"no CA file: not checked", "", 0, "HTTP Response Code : 200"},
        {"the server's own certificate", peer.Cert("server"), 0, "HTTP Response Code : 200"},
        {"another certificate", peer.Cert("other"), 60, "HTTP Response Code : 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty CA file turns checking off, and any other file is used as the only CA for the
        // peer's certificate.
        WtApiSetCaFile(c.caFile);
        // The CA file must show in the limits that WtApiGetLimits returns.
        EXPECT_EQ(WtApiGetLimits().caFile, c.caFile);
        // Against the unrelated certificate the call fails with 60 and no HTTP status.
        EXPECT_EQ(WtApiGet(0, target), c.result);
        EXPECT_EQ(g_strHttpResp.take(), std::string(c.reply));
    }
    // The CA file is cleared so later tests do not check certificates.
    WtApiSetCaFile({});
}

} // namespace
