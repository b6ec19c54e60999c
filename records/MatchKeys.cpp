/*
 * Turns a match's starting minute into its key and keeps a ledger file of the keys given.
 * FreeMatchKey steps forward one minute at a time from the start until the caller's test reports a
 * key free. MatchKeyLedger reads its file once in Open; Has and Add then work on the in-memory
 * deque. Each Add trims the deque to kKept and queues a rewrite of the whole file through the file
 * writer.
 */
#include "records/MatchKeys.h"

#include "app/FileWriter.h"
#include "platform/DebugOutput.h"
#include "platform/DurableFile.h"

#include <QFile>
#include <QString>

#include <algorithm>

std::string MinuteKey(const QDateTime& at) {
    return at.toString(QStringLiteral("yyyyMMddHHmm")).toStdString();
}

std::string FreeMatchKey(const QDateTime& started, const std::function<bool(const std::string&)>& taken) {
    // What is taken is finite, so a free minute comes (an hour the clock repeats is only asked twice).
    for (qint64 minutes = 0;; ++minutes) {
        // addSecs counts real seconds: if the start minute and the one after it are both taken,
        // the third pass returns the key two minutes after the start.
        std::string key = MinuteKey(started.addSecs(60 * minutes));
        if (!taken(key))
            return key;
    }
}

void MatchKeyLedger::Open(const std::string& path) {
    m_path = path;
    // Reopening drops any earlier path's keys, so Has answers only for this file.
    m_keys.clear();
    QFile file(QString::fromStdString(path));
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        DebugPrintf("match keys: %s cannot be read (%s)", path.c_str(),
                    file.errorString().toStdString().c_str());
        return;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Trimming removes a trailing carriage return and surrounding spaces, and blank lines are
        // skipped.
        const QByteArray key = line.trimmed();
        if (!key.isEmpty())
            m_keys.push_back(key.toStdString());
    }
    // A file longer than kKept keeps only its last kKept lines, the newest.
    while (m_keys.size() > kKept)
        m_keys.pop_front();
}

bool MatchKeyLedger::Has(const std::string& key) const {
    // A linear search over at most kKept keys.
    return std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end();
}

void MatchKeyLedger::Add(const std::string& key) {
    m_keys.push_back(key);
    while (m_keys.size() > kKept)
        m_keys.pop_front();
    // Before Open, or with an empty path, the key is kept in memory only.
    if (m_path.empty())
        return;
    // The file is rebuilt from the trimmed deque, so each replacement holds exactly the keys then
    // in memory, oldest first.
    std::string text;
    for (const std::string& k : m_keys)
        text += k + '\n';
    // Path and text are captured by value because the writer runs this after Add returns, when
    // m_keys may already hold more. It returns whether the durable replace succeeded and logs the
    // error when it did not.
    TheFileWriter().Replace(m_path, [path = m_path, text] {
        std::string error;
        if (platform::ReplaceFileDurably(path, text, &error))
            return true;
        DebugPrintf("match keys: %s not written: %s", path.c_str(), error.c_str());
        return false;
    });
}
