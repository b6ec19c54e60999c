// The contests of the court in the local database's table PLAYER: the list, and the statements that save a
// form (update of the row with the same key, else a new row) and delete a row, which the dialogs hand to
// the local database's writer (records/EventLogWriter.h). A row's key is its contest number, class, weight
// class and gender. Every value goes into the statements quoted, so a name or team with an apostrophe is
// stored as typed; player names keep the backtick that stands for an apostrophe in their stored form.
//
// Thread: user-interface thread (the database wrapper's); the statement builders are pure.
#pragma once

#include "registration/RegistrationRules.h"

#include <string>
#include <vector>

class CAdoObject;

namespace Registration {

// The rows in the list's column order, by ascending contest number. False when the query failed (rows
// empty).
bool LoadContestRows(CAdoObject& db, std::vector<ContestRow>& rows);

// The form as the operator filled it (UTF-8 texts).
struct PlayerForm {
    int number = 0; // 1..999
    std::string cls, chungName, chungNation, hongName, hongNation, weight, gender, chungTeam, hongTeam, phase;
};
// Player names as stored: "CHUNG" / "HONG" for an empty name, every apostrophe a backtick.
std::string StoredPlayerName(std::string_view name, bool hong);

// The statements that save the form, run in one transaction: the row with the form's key updated, else a
// new row; running them again changes nothing more. Empty when one would be longer than maxStatement (the
// dialogs' limit: 1024 bytes, 2048 in the team dialog).
std::vector<std::string> SaveStatements(const PlayerForm& form, std::size_t maxStatement);
// The row the contest list shows for a saved form.
ContestRow FormRow(const PlayerForm& form);

// The statement that deletes the row with this key.
std::string DeleteStatement(const ContestRow& row);

} // namespace Registration
