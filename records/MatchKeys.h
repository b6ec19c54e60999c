// The keys of the matches started on one local database. A key names one match: its GAMET row, its
// CHUNGLOG / HONGLOG rows and the result browser's row. It is the match's starting minute, "yyyyMMddHHmm"
// in local time, the form every reader of the database takes it in; a match whose minute already names
// another match takes the first later minute that names none.
//
// Whether a key is taken cannot always be asked of the database (another program may hold it), so the keys
// given are also kept in a file beside it (MatchKeyLedger), which a later start reads before its first match.
// User-interface thread only.
#pragma once

#include <QDateTime>

#include <deque>
#include <functional>
#include <string>

// The minute stamp of a local time: "yyyyMMddHHmm".
std::string MinuteKey(const QDateTime& at);

// The key of a match started at `started`: its minute, or the first later minute `taken` does not hold.
std::string FreeMatchKey(const QDateTime& started, const std::function<bool(const std::string&)>& taken);

// The last kKept keys given on one database, one a line in a file beside it (the newest last). Each key
// given replaces the file through the file writer, so the user-interface thread never waits for the disk.
class MatchKeyLedger {
public:
    static constexpr std::size_t kKept = 1000; // far more than a court starts between two runs' overlap

    // Reads the file at path (a missing or unreadable file holds no key).
    void Open(const std::string& path);
    const std::string& path() const { return m_path; }
    bool Has(const std::string& key) const;
    // Keeps the key and queues the file's replacement.
    void Add(const std::string& key);

private:
    std::string m_path;
    std::deque<std::string> m_keys;
};
