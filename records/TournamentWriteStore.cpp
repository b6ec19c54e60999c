/*
 * Keeps the writes still waiting for the tournament database in a file and reads them back. The
 * file holds a fixed first line, then the server's identity as a length-prefixed piece, then each
 * statement. A statement is stored as its keyFrom and value count, its SQL, and its typed values.
 * TournamentServerOf reduces a connection text to that identity without its password or DBQ
 * entries. Saving an empty list removes the file rather than writing one.
 */
#include "records/TournamentWriteStore.h"

#include "platform/DebugOutput.h"
#include "platform/DurableFile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <cassert>
#include <string_view>
#include <utility>

namespace {

// The exact first line every file must start with, newline included; the reader checks it with
// startsWith.
constexpr char kHead[] = "belvanta-tournament-writes 1\n";

// "Key=value;" pairs; a value in braces may hold ';' and a doubled '}'.
std::vector<std::pair<std::string, std::string>> Keywords(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t equals = text.find('=', at);
        // Trailing text that holds no further '=' is ignored.
        if (equals == std::string::npos)
            break;
        std::string key = text.substr(at, equals - at);
        // Only ASCII letters are upper-cased, so "pwd" and "Pwd" both match "PWD" later.
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
        std::string value;
        at = equals + 1;
        if (at < text.size() && text[at] == '{') {
            // Pwd={a;b}};x} gives the value a;b};x: "}}" keeps one brace, and a single '}' closes
            // the value.
            for (++at; at < text.size(); ++at) {
                if (text[at] == '}') {
                    if (at + 1 < text.size() && text[at + 1] == '}') {
                        value += '}';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                value += text[at];
            }
            // Anything between the closing brace and the next ';' is dropped.
            at = text.find(';', at);
        } else {
            const std::size_t end = text.find(';', at);
            value = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end;
        }
        at = at == std::string::npos ? text.size() : at + 1;
        out.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

// Each piece as "<bytes>\n<piece>\n": the length keeps every byte of a statement or a value intact.
void Piece(QByteArray& out, const std::string& piece) {
    // "abc" is written as "3\nabc\n".
    out += QByteArray::number(static_cast<qsizetype>(piece.size())) + '\n';
    out += QByteArray::fromStdString(piece) + '\n';
}

class Reader {
public:
    // The reader holds a reference, so the byte array must outlive it; m_at is the read offset.
    explicit Reader(const QByteArray& text) : m_text(text) {}
    bool AtEnd() const { return m_at >= m_text.size(); }
    // The fields of the next line, split at blanks.
    bool Line(QList<QByteArray>& fields) {
        const qsizetype eol = m_text.indexOf('\n', m_at);
        // A last line without a newline counts as no line.
        if (eol < 0)
            return false;
        fields = m_text.mid(m_at, eol - m_at).split(' ');
        m_at = eol + 1;
        return true;
    }
    bool Piece(std::string& out) {
        QList<QByteArray> fields;
        bool ok = false;
        if (!Line(fields) || fields.size() != 1)
            return false;
        const qsizetype bytes = fields[0].toLongLong(&ok);
        // The declared length must fit in what is left and be followed by the piece's own newline;
        // otherwise the piece is refused.
        if (!ok || bytes < 0 || m_at + bytes + 1 > m_text.size() || m_text[m_at + bytes] != '\n')
            return false;
        out = m_text.mid(m_at, bytes).toStdString();
        m_at += bytes + 1;
        return true;
    }

private:
    const QByteArray& m_text;
    qsizetype m_at = 0;
};

// One statement: "<keyFrom> <values>\n", the SQL as a piece, then each value: "t" and a piece
// for a text, "i <number>" for an integer, "n" for NULL.
void Statement(QByteArray& out, const TournamentStatement& s) {
    out += QByteArray::number(static_cast<qulonglong>(s.keyFrom)) + ' ' +
           QByteArray::number(static_cast<qulonglong>(s.values.size())) + '\n';
    Piece(out, s.sql);
    for (const DbVariant& v : s.values) {
        switch (v.type()) {
        case DbVariant::Type::Null:
            out += "n\n";
            break;
        case DbVariant::Type::Int32:
        case DbVariant::Type::Int64:
            out += "i " + QByteArray::number(static_cast<qlonglong>(v.asInt64())) + '\n';
            break;
        case DbVariant::Type::Text:
            out += "t\n";
            Piece(out, v.asText());
            break;
        default:
            // The statements bind texts only (the server keeps its scores as text).
            assert(!"a tournament statement's value of another type");
            out += "n\n";
            break;
        }
    }
}

bool ReadStatement(Reader& in, TournamentStatement& s) {
    QList<QByteArray> fields;
    if (!in.Line(fields) || fields.size() != 2)
        return false;
    bool ok[2] = {};
    const qulonglong keyFrom = fields[0].toULongLong(&ok[0]);
    const qulonglong count = fields[1].toULongLong(&ok[1]);
    // More than 1000 values, or a key start past the value count, refuses the statement.
    if (!ok[0] || !ok[1] || keyFrom > count || count > 1000 || !in.Piece(s.sql))
        return false;
    s.keyFrom = keyFrom;
    for (qulonglong i = 0; i < count; ++i) {
        if (!in.Line(fields) || fields.isEmpty())
            return false;
        if (fields[0] == "n" && fields.size() == 1) {
            s.values.emplace_back();
        } else if (fields[0] == "i" && fields.size() == 2) {
            bool number = false;
            const qlonglong value = fields[1].toLongLong(&number);
            if (!number)
                return false;
            s.values.push_back(DbVariant::integer(value));
        } else if (fields[0] == "t" && fields.size() == 1) {
            std::string text;
            if (!in.Piece(text))
                return false;
            s.values.push_back(DbVariant::text(std::move(text)));
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

std::string TournamentServerOf(const std::string& connectionText) {
    auto keywords = Keywords(connectionText);
    // Keys compare upper-cased, so password and DBQ entries are removed whatever their case.
    std::erase_if(keywords, [](const auto& k) {
        return k.first == "PWD" || k.first == "PASSWORD" || k.first == "DBQ";
    });
    // Sorting the pairs makes the result independent of keyword order, so two texts that differ
    // only in that order give the same identity.
    std::sort(keywords.begin(), keywords.end());
    std::string out;
    for (const auto& [key, value] : keywords)
        out += key + "={" + value + "};";
    return out;
}

bool SaveTournamentWrites(const std::string& path, const TournamentKeptWrites& writes) {
    const QString name = QString::fromStdString(path);
    if (writes.statements.empty())
        return !QFile::exists(name) || QFile::remove(name);
    QByteArray text(kHead);
    Piece(text, writes.server);
    for (const TournamentStatement& s : writes.statements)
        Statement(text, s);
    std::string error;
    // A failed replacement is logged and reported as false.
    if (!platform::ReplaceFileDurably(path, std::string_view(text.constData(), text.size()), &error)) {
        DebugPrintf("tournament database: the waiting writes could not be kept in %s (%s)", path.c_str(),
                    error.c_str());
        return false;
    }
    return true;
}

bool ReadTournamentWrites(const std::string& path, TournamentKeptWrites& out) {
    // out is reset first. A file refused part way through may still leave the statements read
    // before the refusal.
    out = TournamentKeptWrites{};
    QFile file(QString::fromStdString(path));
    // A missing or empty file means nothing waits, which counts as success.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    if (text.isEmpty())
        return true;
    if (!text.startsWith(kHead))
        return false;
    Reader in(text);
    QList<QByteArray> head;
    // Reads past the first line, whose content startsWith has already checked.
    if (!in.Line(head) || !in.Piece(out.server))
        return false;
    while (!in.AtEnd()) {
        TournamentStatement s;
        // One malformed statement makes the whole read return false.
        if (!ReadStatement(in, s))
            return false;
        out.statements.push_back(std::move(s));
    }
    return true;
}
