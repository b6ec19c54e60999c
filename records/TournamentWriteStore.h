// The file that keeps the tournament writes not yet taken by the server, in their order, so a close, a
// crash or a power cut during an outage loses none of them: the next start sends them. It names the server
// they belong to (its connection without the password), so they never go to another one. Any thread; the
// tournament writer uses one file from one thread at a time.
#pragma once

#include "records/TournamentStatements.h"

#include <string>
#include <vector>

// The server a connection text reaches: its keywords (upper case) and values without braces, sorted,
// without the password and without what the others make up (DBQ). Two texts naming the same server, in
// another order or spelling, give the same text.
std::string TournamentServerOf(const std::string& connectionText);

struct TournamentKeptWrites {
    std::string server; // TournamentServerOf the connection they were meant for
    std::vector<TournamentStatement> statements;
};

// Replaces the file with the writes (removes it when there is none). False when the file could not be
// written whole or removed; the previous file is left as it was.
bool SaveTournamentWrites(const std::string& path, const TournamentKeptWrites& writes);
// The writes the file holds; a missing file holds none. False when some of it could not be read (what could
// be read whole is kept in out).
bool ReadTournamentWrites(const std::string& path, TournamentKeptWrites& out);
