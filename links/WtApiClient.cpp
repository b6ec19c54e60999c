/*
 * Talks to the WT JSON API over HTTP with libcurl. It GETs the server status, the mat's available
 * matches or one match, and it POSTs action and result documents. WtApiStartup sets the library up
 * once and opens the post queue, and WtApiShutdown stops the connection test and the queue before
 * tearing the library down; each request checks the flag they share. GETs run on the caller's
 * thread, or on a worker while the UI turns a modal event loop, and their reply text goes to
 * g_strHttpResp. POSTs go through a queue kept in a file, where one thread sends the head
 * document, retries it after a growing pause, and removes it only on a 2xx answer, so documents
 * arrive in order and outlive a restart.
 */
#include "links/WtApiClient.h"

#include "app/AppGlobals.h"
#include "app/HttpSinks.h"
#include "app/MatchData.h"
#include "links/WtConnectTest.h"
#include "platform/DebugOutput.h"
#include "platform/DurableFile.h"
#include "platform/MessageBox.h"
#include "platform/ModalLoop.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

namespace {

// The GETs carry the match list with its competitors, referees and configuration: more than a post.
constexpr std::chrono::milliseconds kGetTotalTimeout{10000};
// After every pass of the post thread, so two documents never reach the server closer than this.
constexpr std::chrono::milliseconds kPostSpacing{10};

// The related records each match GET asks to have included in its reply.
constexpr const char* kInclude =
    "include=homeCompetitor,awayCompetitor,refereeAssignment,event,matchConfiguration";

// The post thread and the GET workers read both through this lock, while startup and shutdown
// change them on another thread.
std::mutex g_libraryMutex; // guards g_bLibraryUp and the CA file
bool g_bLibraryUp = false;
std::string g_strCaFile;

// Reads up to the first zero unit, or all N units when there is none, so a field with no
// terminator is never read past its end; the result is UTF-8.
template <std::size_t N> std::string WideFieldUtf8(const char16_t (&field)[N]) {
    std::size_t length = 0;
    while (length < N && field[length] != u'\0')
        ++length;
    return QString::fromUtf16(field, static_cast<qsizetype>(length)).toStdString();
}

// Same bound as the wide version: the copy stops at the first zero or at N bytes.
template <std::size_t N> std::string NarrowField(const char (&field)[N]) {
    std::size_t length = 0;
    while (length < N && field[length] != '\0')
        ++length;
    return {field, length};
}

bool PlainUrlChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

// Each byte outside A-Z, a-z, 0-9 and - _ . ~ becomes %XX in upper-case hex, one byte at a time,
// so UTF-8 is encoded per byte. Example: "a b/é" gives "a%20b%2F%C3%A9".
std::string PercentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (PlainUrlChar(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// The header list of one request, freed with it.
struct HeaderList {
    curl_slist* list = nullptr;
    // The destructor frees the list, so every return path of a request releases it.
    ~HeaderList() { curl_slist_free_all(list); }
    bool Add(const std::string& line) {
        // On failure curl_slist_append answers null and leaves the old list intact, so list is
        // kept and is still freed.
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (!grown)
            return false;
        list = grown;
        return true;
    }
};

struct EasyHandle {
    // curl_easy_init answers null on failure, and callers check handle before using it.
    CURL* handle = curl_easy_init();
    ~EasyHandle() {
        if (handle)
            curl_easy_cleanup(handle);
    }
};

bool LibraryUp() {
    std::lock_guard lock(g_libraryMutex);
    return g_bLibraryUp;
}

// libcurl's progress call: a non-zero answer ends the transfer with CURLE_ABORTED_BY_CALLBACK.
int CancelCheck(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // cancel points to an atomic<bool>; when another thread sets it, the transfer stops at its
    // next progress call.
    return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

// The options every request shares: headers, certificate checks, time-outs, no signals (the post thread).
void SetCommon(CURL* curl, const HeaderList& headers, const WtApiTransferLimits& limits) {
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    // With no CA file, peer and host checks are switched off. With one, both checks are on and
    // that file is the trust store.
    if (limits.caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    } else {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_CAINFO, limits.caFile.c_str());
    }
    // NOSIGNAL keeps libcurl from using signals for its time-outs, which it requires when
    // transfers run on threads other than the main one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    // Progress calls are switched on only when a cancel flag is given; without one, a transfer
    // runs until it ends or times out.
    if (limits.cancel) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CancelCheck);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, limits.cancel);
    }
}

} // namespace

// The match id comes from the narrow field and the URL and key from the wide fields, each cut at
// its first zero; mat is the court number.
WtApiTarget WtApiTarget::Of(const MatchData& md) {
    return {WideFieldUtf8(md.wszWTBaseUrl), WideFieldUtf8(md.wszWTApiKey), NarrowField(md.szMatchId),
            md.nCourtNo};
}

// GETs get the longer total time-out, and the other limits keep their defaults.
WtApiTransferLimits WtApiGetLimits() {
    WtApiTransferLimits limits;
    limits.totalTimeout = kGetTotalTimeout;
    limits.caFile = WtApiCaFile();
    return limits;
}

void WtApiSetCaFile(std::string path) {
    std::lock_guard lock(g_libraryMutex);
    g_strCaFile = std::move(path);
}

std::string WtApiCaFile() {
    std::lock_guard lock(g_libraryMutex);
    return g_strCaFile;
}

// The key header keeps only bytes from 0x20 up, except 0x7F, so a CR or LF in a typed key cannot
// split the header block. Example: the key "ab\r\n" gives "x-api-key:ab".
std::vector<std::string> WtApiText::Headers(std::string_view apiKey, bool post) {
    std::vector<std::string> headers{"cache-control: no-cache", "accept: application/vnd.api+json"};
    if (post)
        headers.emplace_back("content-type: application/vnd.api+json");
    std::string key = "x-api-key:";
    for (const char c : apiKey)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            key += c;
    headers.push_back(std::move(key));
    return headers;
}

// Type 0 is the status, type 1 the mat's available matches in schedule order, and type 2 one match
// by its percent-encoded id. Any other type gives an empty URL, which PerformGet treats as a
// failed set-up.
std::string WtApiText::GetUrl(int type, const WtApiTarget& target) {
    switch (type) {
    case 0:
        return target.baseUrl + "/status";
    case 1:
        return target.baseUrl + "/matches?filter[mat]=" + std::to_string(target.mat) +
               "&filter[status]=available&sort=scheduled&" + kInclude;
    case 2:
        return target.baseUrl + "/matches/" + PercentEncoded(target.matchId) + "?" + kInclude;
    default:
        return {};
    }
}

// Kind 3 posts to /actions and kinds 4 and 5 to /results. Any other kind gives an empty URL, and
// the post thread drops a document with no URL.
std::string WtApiText::PostUrl(int kind, std::string_view baseUrl, std::string_view matchId) {
    const char* tail = kind == 3 ? "/actions" : (kind == 4 || kind == 5) ? "/results" : nullptr;
    if (!tail)
        return {};
    return std::string(baseUrl) + "/matches/" + PercentEncoded(matchId) + tail;
}

// A second call returns at the flag. When set-up fails the queue is not opened: later documents
// have no store file, and Deliver refuses them while the flag stays false.
void WtApiStartup() {
    {
        std::lock_guard lock(g_libraryMutex);
        if (g_bLibraryUp)
            return;
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            OutputDebugString("WT JSON API: the HTTP library could not be set up; no request can be sent");
            return;
        }
        g_bLibraryUp = true;
    }
    WtApiPostQueue().Open(QString::fromStdU16String(WtApiPostStorePath()).toStdString());
}

// The connection test and the post thread end before curl_global_cleanup, so no transfer is
// running while the library is torn down.
void WtApiShutdown() {
    WtApiConnectTest().Stop();
    WtApiPostQueue().Close();
    std::lock_guard lock(g_libraryMutex);
    if (!g_bLibraryUp)
        return;
    curl_global_cleanup();
    g_bLibraryUp = false;
}

namespace {

// One GET of the type to request within limits: libcurl's result and, in code, the HTTP status (0 when no
// reply came). The body of types 1 and 2 goes to g_strHttpResp; the status reply is read and dropped.
// sent is false, and the result CURLE_FAILED_INIT, when no request could be made.
int PerformGet(int type, const WtApiTarget& request, const WtApiTransferLimits& limits, long& code,
               bool& sent) {
    // Reset first, so every early return reports no status and nothing sent.
    code = 0;
    sent = false;
    const std::string url = WtApiText::GetUrl(type, request);
    if (url.empty() || !LibraryUp())
        return CURLE_FAILED_INIT;
    HeaderList headers;
    for (const std::string& line : WtApiText::Headers(request.apiKey, false))
        if (!headers.Add(line))
            return CURLE_FAILED_INIT;
    EasyHandle easy;
    if (!easy.handle)
        return CURLE_FAILED_INIT;
    CURL* curl = easy.handle;
    SetCommon(curl, headers, limits);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The chunk lives only for this call, so a status reply's body is dropped when the call
    // returns.
    HttpReplyChunk chunk;
    if (type == 0) {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WtApiWriteStatus);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &chunk);
    } else {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WtApiWriteBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    }
    // FAILONERROR turns a status of 400 or above into a libcurl error, so the body of such a reply
    // is not written; the code is still read below.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    const CURLcode result = curl_easy_perform(curl);
    // Set whatever the result: a time-out or a refused connection still counts as sent, with code
    // 0.
    sent = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    if (result != CURLE_OK)
        DebugPrintf("WT JSON API: GET %s failed: %s (HTTP %ld)", url.c_str(), curl_easy_strerror(result),
                    code);
    return result;
}

std::string ResponseCodeText(long code) {
    char text[64];
    std::snprintf(text, sizeof text, "HTTP Response Code : %ld", code);
    return text;
}

} // namespace

int WtApiGet(int type, const WtApiTarget& target, std::string_view matchId,
             const WtApiTransferLimits& limits) {
    // A copy, so the given match id can replace the target's own without changing the caller's
    // target.
    WtApiTarget request = target;
    request.matchId = std::string(matchId);
    // Cleared first, so a set-up failure leaves no stale text behind.
    g_strHttpResp.clearIfPresent();
    long code = 0;
    bool sent = false;
    const int result = PerformGet(type, request, limits, code, sent);
    // After a sent request, a failure or a status GET overwrites the reply with the status line. A
    // successful match GET keeps the body WtApiWriteBody stored. Example: a 401 on type 1 leaves
    // "HTTP Response Code : 401".
    if (sent && (result != CURLE_OK || type == 0))
        g_strHttpResp.assign(ResponseCodeText(code));
    return result;
}

// Unlike WtApiGet, this leaves g_strHttpResp alone and hands back the status line in reply, which
// is empty when nothing was sent.
int WtApiStatusGet(const WtApiTarget& target, const WtApiTransferLimits& limits, std::string& reply) {
    long code = 0;
    bool sent = false;
    const int result = PerformGet(0, target, limits, code, sent);
    reply = sent ? ResponseCodeText(code) : std::string();
    return result;
}

// The target comes from the current match record, and a null matchId counts as empty.
int WtApiGet(int type, const char* matchId) {
    const MatchData* md = g_pMatchData;
    if (!md) {
        g_strHttpResp.clearIfPresent();
        return CURLE_FAILED_INIT;
    }
    return WtApiGet(type, WtApiTarget::Of(*md), matchId ? matchId : "");
}

// Runs the GET on a worker thread while a local event loop keeps the window painted but takes no
// user input. It then joins the worker and returns the worker's result.
int WtApiGetResponsive(int type, const WtApiTarget& target, std::string_view matchId) {
    // The worker owns copies of everything it reads; the result comes back through the shared state, which
    // lives until both sides are done with it.
    struct Shared {
        std::atomic<int> result{CURLE_FAILED_INIT};
    };
    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    QPointer<QEventLoop> loopPtr(&loop);
    const WtApiTransferLimits limits = WtApiGetLimits();
    // The target, id and limits are captured by copy, so the worker reads nothing from the
    // caller's stack except the loop it quits.
    std::thread worker([shared, type, target, id = std::string(matchId), limits, &loop] {
        shared->result = WtApiGet(type, target, id, limits);
        // By name: Qt makes and deletes the call itself, so ThreadSanitizer sees the hand-over.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const platform::ModalLoop held;
    // ExcludeUserInputEvents stops clicks and keys from starting other actions while the request
    // is out, and the busy cursor shows that it is.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    // join comes after exec: queuing quit is the worker's last act, so the worker has ended or is
    // about to, and loop outlives it.
    worker.join();
    return shared->result;
}

WtPostQueue::WtPostQueue(WtApiTransferLimits limits) : m_limits(std::move(limits)) {}

WtPostQueue::~WtPostQueue() {
    // Stopping here joins the thread before the queue and mutex it uses are destroyed.
    Stop();
}

namespace {

// Every store must begin with this line, and ReadStoreText rejects a file that does not.
constexpr char kStoreHead[] = "belvanta-wt-posts 1\n";

// The store: its head line, then per document "kind value urlBytes bodyBytes\n", the URL, "\n", the body,
// "\n". The lengths keep any byte of a body intact.
QByteArray StoreText(const std::deque<TPostEvtData>& queue) {
    // Example: a kind-3 document with value 2, a 40-byte URL and a 10-byte body adds "3 2 40
    // 10\n", then the URL, "\n", the body and "\n".
    QByteArray text(kStoreHead);
    for (const TPostEvtData& d : queue) {
        text += QByteArray::number(d.nKind) + ' ' + QByteArray::number(d.nValue) + ' ' +
                QByteArray::number(static_cast<qsizetype>(d.strUrl.size())) + ' ' +
                QByteArray::number(static_cast<qsizetype>(d.strBody.size())) + '\n';
        text += QByteArray::fromStdString(d.strUrl) + '\n' + QByteArray::fromStdString(d.strBody) + '\n';
    }
    return text;
}

// The documents of a store text, as far as it reads whole; false when some of it did not.
bool ReadStoreText(const QByteArray& text, std::deque<TPostEvtData>& out) {
    // An empty file counts as a whole, empty store.
    if (text.isEmpty())
        return true;
    if (!text.startsWith(kStoreHead))
        return false;
    qsizetype at = static_cast<qsizetype>(std::strlen(kStoreHead));
    while (at < text.size()) {
        const qsizetype eol = text.indexOf('\n', at);
        if (eol < 0)
            return false;
        const QList<QByteArray> fields = text.mid(at, eol - at).split(' ');
        bool ok[4] = {};
        if (fields.size() != 4)
            return false;
        TPostEvtData d;
        d.nKind = fields[0].toInt(&ok[0]);
        d.nValue = fields[1].toInt(&ok[1]);
        const qsizetype urlBytes = fields[2].toLongLong(&ok[2]);
        const qsizetype bodyBytes = fields[3].toLongLong(&ok[3]);
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || urlBytes < 0 || bodyBytes < 0)
            return false;
        // The offsets follow from the lengths. Example: eol 19, urlBytes 40 and bodyBytes 10 give
        // url 20, body 61 and next 72, with the newlines at 60 and 71. A file cut short fails the
        // next > size check.
        const qsizetype url = eol + 1;
        const qsizetype body = url + urlBytes + 1;
        const qsizetype next = body + bodyBytes + 1;
        if (next > text.size() || text[body - 1] != '\n' || text[next - 1] != '\n')
            return false;
        d.strUrl = text.mid(url, urlBytes).toStdString();
        d.strBody = text.mid(body, bodyBytes).toStdString();
        // Documents before a damaged one stay in out, so the caller keeps whatever read whole.
        out.push_back(std::move(d));
        at = next;
    }
    return true;
}

} // namespace

// Called with m_mutex held. An empty queue removes the file instead of writing a head with no
// documents after it.
void WtPostQueue::SaveLocked() const {
    if (m_strStore.empty())
        return;
    const QString path = QString::fromStdString(m_strStore);
    std::string error;
    bool saved = true;
    if (m_queue.empty()) {
        saved = !QFile::exists(path) || QFile::remove(path);
        error = "it could not be emptied";
    } else {
        // Each save rewrites the whole queue, and error gets the reason when it fails.
        saved = platform::ReplaceFileDurably(m_strStore, StoreText(m_queue).toStdString(), &error);
    }
    // Told once a fault; the thread tries again after each delivery attempt until the disk takes it.
    if (!saved && !m_bStoreStale)
        DebugPrintf(
            "WT JSON API: the store %s could not be written (%s); %zu document(s) kept in memory only "
            "until it can",
            m_strStore.c_str(), error.c_str(), m_queue.size());
    else if (saved && m_bStoreStale)
        DebugPrintf("WT JSON API: the store %s is written again", m_strStore.c_str());
    // This flag is what makes Run write the store again and WtApiDeliveryNotice warn about it.
    m_bStoreStale = !saved;
}

bool WtPostQueue::StoreStale() const {
    std::lock_guard lock(m_mutex);
    return m_bStoreStale;
}

bool WtPostQueue::Open(const std::string& path) {
    Stop(); // the thread must not hold a copy of a head that the stored documents go before
    std::deque<TPostEvtData> stored;
    bool whole = true;
    QFile file(QString::fromStdString(path));
    if (file.exists()) {
        // A store that breaks part-way still yields the documents before the fault, and Open then
        // returns false.
        whole = file.open(QIODevice::ReadOnly) && ReadStoreText(file.readAll(), stored);
        if (!whole)
            DebugPrintf("WT JSON API: the store %s could not be read whole; %zu document(s) taken from it",
                        path.c_str(), stored.size());
    }
    bool waiting = false;
    {
        std::lock_guard lock(m_mutex);
        m_strStore = path;
        // Stored documents go ahead of any appended earlier in this run, so the oldest are sent
        // first.
        m_queue.insert(m_queue.begin(), std::make_move_iterator(stored.begin()),
                       std::make_move_iterator(stored.end()));
        if (!stored.empty())
            DebugPrintf("WT JSON API: %zu document(s) of an earlier run wait to be delivered", stored.size());
        // Rewrites the store at once, so the file holds the merged queue.
        SaveLocked();
        waiting = !m_queue.empty();
    }
    // The thread starts only when there is something to send; otherwise Append starts it later.
    if (waiting && !Running())
        Start();
    m_wake.notify_one();
    return whole;
}

// The queue is dropped from memory only after the thread has stopped. With m_strStore cleared, no
// later save touches the file, so it stays as last written.
void WtPostQueue::Close() {
    Stop();
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_strStore.clear();
    m_nFailures = 0;
}

bool WtPostQueue::Append(int kind, std::string body, int value, const WtApiTarget& target) {
    {
        std::lock_guard lock(m_mutex);
        // Documents read back from the store go with the key typed for this run.
        for (TPostEvtData& waiting : m_queue)
            if (waiting.strApiKey.empty())
                waiting.strApiKey = target.apiKey;
        // The URL is fixed when the document is queued, from the base URL and match id of that
        // moment.
        m_queue.push_back({kind, std::move(body), value,
                           WtApiText::PostUrl(kind, target.baseUrl, target.matchId), target.apiKey});
        SaveLocked();
    }
    // When the thread cannot start, the document is still queued and saved, and false tells the
    // caller.
    if (!Running() && !Start())
        return false;
    m_wake.notify_one();
    return true;
}

// An empty key changes nothing. Setting m_bRetryNow cuts short a retry pause, so documents that
// were waiting only for a key go at once.
void WtPostQueue::SupplyKey(const std::string& apiKey) {
    if (apiKey.empty())
        return;
    {
        std::lock_guard lock(m_mutex);
        for (TPostEvtData& waiting : m_queue) {
            if (waiting.strApiKey.empty()) {
                waiting.strApiKey = apiKey;
                m_bRetryNow = true;
            }
        }
    }
    m_wake.notify_all();
}

// joinable stays true after Run returns, until Stop joins the thread.
bool WtPostQueue::Running() const {
    return m_thread.joinable();
}

std::size_t WtPostQueue::Waiting() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

// Counts only after a failed attempt, so documents that are queued but not yet tried are not
// reported as undelivered.
std::size_t WtPostQueue::Undelivered() const {
    std::lock_guard lock(m_mutex);
    return m_nFailures > 0 ? m_queue.size() : 0;
}

bool WtPostQueue::Start() {
    {
        std::lock_guard lock(m_mutex);
        // Set before the thread exists, so the thread's first wait does not see a cleared flag and
        // return.
        m_bRun = true;
    }
    try {
        m_thread = std::thread(&WtPostQueue::Run, this);
    } catch (const std::system_error& error) {
        DebugPrintf("WT JSON API: the post thread could not be started: %s", error.what());
        std::lock_guard lock(m_mutex);
        m_bRun = false;
        return false;
    }
    return true;
}

void WtPostQueue::Stop() {
    {
        // Clearing the flag under the lock and then notifying means a thread between its check and
        // its wait cannot miss the wake.
        std::lock_guard lock(m_mutex);
        m_bRun = false;
    }
    m_wake.notify_all();
    // join waits for a delivery in progress to finish, which may last up to the transfer
    // time-outs.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    if (!m_queue.empty())
        DebugPrintf("WT JSON API: the post thread has ended; %zu document(s) wait to be delivered",
                    m_queue.size());
}

// One POST of the document: true when the server took it (a 2xx answer).
bool WtPostQueue::Deliver(const TPostEvtData& document) const {
    if (!LibraryUp()) {
        DebugPrintf("WT JSON API: the HTTP library is not set up; a document of kind %d waits",
                    document.nKind);
        return false;
    }
    HeaderList headers;
    bool headersMade = true;
    // Once one header fails, && skips the Adds after it.
    for (const std::string& line : WtApiText::Headers(document.strApiKey, true))
        headersMade = headersMade && headers.Add(line);
    EasyHandle easy;
    if (!headersMade || !easy.handle) {
        DebugPrintf("WT JSON API: no transfer for a document of kind %d; it waits", document.nKind);
        return false;
    }
    CURL* curl = easy.handle;
    SetCommon(curl, headers, m_limits);
    curl_easy_setopt(curl, CURLOPT_URL, document.strUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The body goes whole, by its length: a document is never cut at a size or a zero byte.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(document.strBody.size()));
    // libcurl reads the body from strBody's buffer during perform, and the caller holds document
    // for that whole time.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, document.strBody.c_str());
    HttpReplyChunk chunk;
    // The reply body goes to the local chunk and is dropped; only the status code decides.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WtApiWriteStatus);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &chunk);
    const CURLcode result = curl_easy_perform(curl);
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    // Any other code, a 3xx included since redirects are not followed, counts as not taken, and
    // the document is retried.
    if (result == CURLE_OK && code >= 200 && code < 300)
        return true;
    DebugPrintf("WT JSON API: POST %s not taken: %s (HTTP %ld); sent again later", document.strUrl.c_str(),
                result == CURLE_OK ? "refused" : curl_easy_strerror(result), code);
    return false;
}

void WtPostQueue::Run() {
    for (;;) {
        TPostEvtData document;
        {
            std::unique_lock lock(m_mutex);
            // Sleeps until there is a document or a stop; a stop wins even with documents waiting.
            m_wake.wait(lock, [this] { return !m_bRun || !m_queue.empty(); });
            if (!m_bRun)
                return;
            // A copy, so the lock can be released during the transfer while Append adds to the
            // tail.
            document = m_queue.front(); // stays at the head until it is delivered
            // Cleared here, so only a key supplied after this point cuts the next pause short.
            m_bRetryNow = false;
        }
        // A document whose kind gave no URL is dropped so that it cannot block the queue behind
        // it.
        const bool dropped = document.strUrl.empty();
        if (dropped)
            DebugPrintf("WT JSON API: a document of kind %d has no address; dropped", document.nKind);
        const bool done = dropped || Deliver(document);
        std::chrono::milliseconds pause = kPostSpacing;
        std::unique_lock lock(m_mutex);
        if (done) {
            // Only this thread removes documents, so the head is still the one just sent.
            m_queue.pop_front();
            m_nFailures = 0;
            SaveLocked();
        } else {
            ++m_nFailures;
            // The pause doubles from retryFirst with each failure and is capped at retryLongest.
            // Example: with 1 s and 30 s, failures 1 to 6 wait 1, 2, 4, 8, 16 and 30 s.
            pause = m_limits.retryFirst;
            for (int i = 1; i < m_nFailures && pause < m_limits.retryLongest; ++i)
                pause *= 2;
            pause = std::min(pause, m_limits.retryLongest);
        }
        // A store left stale by an earlier fault is written again here, after every attempt,
        // whether it succeeded or not.
        if (m_bStoreStale)
            SaveLocked();
        // wait_for answers true when its predicate holds. Only a cleared m_bRun ends the thread;
        // m_bRetryNow just starts the next pass early.
        if (m_wake.wait_for(lock, pause, [this] { return !m_bRun || m_bRetryNow; }) && !m_bRun)
            return;
    }
}

WtPostQueue& WtApiPostQueue() {
    // Made on first use; its destructor stops the post thread at program exit.
    static WtPostQueue queue;
    return queue;
}

std::u16string WtApiPostStorePath() {
    return AppPath(u"WtPosts.queue");
}

namespace {

// The loaded match had no API id when its last document was made; the UI thread's.
bool g_bNoMatchId = false;

} // namespace

// Always returns 0. A document is dropped instead of queued when there is no match record or the
// match id is empty, and g_bNoMatchId records the latter for the notice.
int WtApiQueuePost(int kind, std::string body, int value) {
    const MatchData* md = g_pMatchData;
    if (!md) {
        DebugPrintf("WT JSON API: no match record; a document of kind %d dropped", kind);
        return 0;
    }
    WtApiTarget target = WtApiTarget::Of(*md);
    g_bNoMatchId = target.matchId.empty();
    if (g_bNoMatchId) {
        DebugPrintf("WT JSON API: the match has no API id; a document of kind %d is not sent", kind);
        return 0;
    }
    // Append fails only when the post thread cannot start, and even then the document stays queued
    // and saved.
    if (!WtApiPostQueue().Append(kind, std::move(body), value, target))
        MessageBox(HWND{0}, u"Create post thread error", u"", MB_OK);
    return 0;
}

// Gives one notice, by priority: a store that was not written, then documents whose delivery
// failed, then a match with no id. The answer is empty when none of these applies.
std::u16string WtApiDeliveryNotice() {
    if (WtApiPostQueue().StoreStale())
        return u"WT server: " + QString::number(WtApiPostQueue().Waiting()).toStdU16String() +
               u" document(s) waiting, not saved on the disk";
    if (const std::size_t waiting = WtApiPostQueue().Undelivered())
        return u"WT server: " + QString::number(waiting).toStdU16String() +
               u" document(s) waiting to be delivered";
    if (g_bNoMatchId)
        return u"WT server: this match has no API id; nothing is sent";
    return {};
}
