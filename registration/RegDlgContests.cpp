// The registration dialog's contests: the list from PLAYER, saving the form, deleting rows, loading a
// contest into the match, and the start time, round and levels.
#include "registration/RegDlg.h"

#include "app/IniFiles.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/MatchInfo.h"
#include "app/Messages.h"
#include "app/TextConvert.h"
#include "app/VeziruduzApp.h"
#include "controls/MaskedEdit.h"
#include "match/DecisionRules.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "records/EventLog.h"
#include "records/EventLogWriter.h"
#include "registration/ContestList.h"
#include "registration/PlayerTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Registration;

namespace {

// The length bound handed to SaveStatements for an individual form; the team form gets the larger
// bound below, and an empty result from SaveStatements means the form did not fit.
constexpr std::size_t kMaxStatement = 1024;
constexpr std::size_t kMaxTeamStatement = 2048;

// The size is passed with the data, so the view need not end in a null character.
QString Narrow(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Selects the item whose text matches exactly; when none matches, the combo keeps its current
// selection.
void Select(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

} // namespace

// Reads the court's contests from the local database into the list. When the read fails the list
// is left as it was rather than cleared.
void CTK_RegDlg::LoadContestList() {
    std::vector<ContestRow> rows;
    // An open database that fails the read gets a box for the operator; a closed one only leaves a
    // debug line.
    if (!LoadContestRows(theApp.m_dbLocal, rows)) {
        // A list shown empty would say the court has no contests.
        if (theApp.m_dbLocal.bOpen)
            ShowNoticeBox(GetSafeHwnd(), LocalDatabaseReadFailure(theApp.m_dbLocal));
        else
            DebugPrintf("contest list not read: %s", theApp.m_dbLocal.lastError().c_str());
        return;
    }
    FillContestList(rows);
}

// Replaces the list's rows and derives the next free contest number from the previous one and the
// new rows.
void CTK_RegDlg::FillContestList(const std::vector<ContestRow>& rows) {
    m_list->SetRows(rows);
    m_nNextNumber = NextContestNumber(m_nNextNumber, rows);
    // The contest number edit always shows the number as ContestNumberText formats it, here and
    // after saves and deletions.
    SetDlgItemText(1050, QString::fromStdU16String(ContestNumberText(m_nNextNumber)));
}

// Copies the rows in the order the list shows them, including rows shown as waiting.
std::vector<ContestRow> CTK_RegDlg::ListRows() const {
    std::vector<ContestRow> rows;
    for (int r = 0; r < m_list->rowCount(); ++r)
        rows.push_back(m_list->Row(r));
    return rows;
}

// The statements are moved in, so on false they are gone and the caller must not reuse them.
bool CTK_RegDlg::QueueContestWrite(std::vector<std::string> statements) {
    EventLogWriter* writer = LocalDatabaseWriter();
    // A dialog closed by then is told nothing; the write goes in all the same.
    if (!writer || writer->Post(std::move(statements), GetSafeHwnd()) == 0)
        return false;
    // Counted only when the writer took the write; each one is settled in OnContestWriteSettled.
    ++m_nPendingWrites;
    return true;
}

// Runs once for each attempt the writer reports back for a write this dialog queued.
void CTK_RegDlg::OnContestWriteSettled(LPARAM result) {
    // A failed write is not uncounted, so it keeps the list from being reread until a later
    // attempt settles it.
    if (result == EventLogWriter::kFailed) {
        // Kept by the writer and tried again; the rows stay shown as waiting meanwhile.
        if (!m_bWriteErrorShown) {
            // The box is shown once per run of failures: with two writes pending and both failing,
            // the operator sees one "DB Error!", and the flag clears only when the count reaches
            // zero.
            m_bWriteErrorShown = true;
            ShowNoticeBox(GetSafeHwnd(), u"DB Error!");
        }
        return;
    }
    // Written and set-aside results both uncount. The list is reread only when the last pending
    // write has settled, so the rows of writes still queued keep showing as waiting.
    if (--m_nPendingWrites > 0)
        return;
    m_bWriteErrorShown = false;
    // The rows as the table holds them now; the form's number was set when the write was handed over.
    std::vector<ContestRow> rows;
    if (LoadContestRows(theApp.m_dbLocal, rows))
        m_list->SetRows(rows);
    else
        ShowNoticeBox(GetSafeHwnd(), LocalDatabaseReadFailure(theApp.m_dbLocal));
}

// Saves the form as a new contest row. The write goes through the local database's writer, and the
// row shows as waiting until it is in.
void CTK_RegDlg::OnRegistration() {
    const std::optional<int> number = ParseContestNumber(GetDlgItemText(1050).toStdU16String());
    // An empty, garbled or out-of-range number stops the save before anything is queued.
    if (!number) {
        MessageBox(GetSafeHwnd(), u"Enter a correct number from '1' to '999'.", u"Information",
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The next number is derived from the entered one, so saving 7 moves on from 7 even if the
    // edit showed another number before.
    m_nNextNumber = *number;
    auto* cls = static_cast<QComboBox*>(GetDlgItem(1296));
    // The chosen class is recorded in the match data even when the save below is then refused.
    if (m_pMatchData)
        m_pMatchData->nCurDivision = cls->currentIndex();
    PlayerForm form;
    form.number = *number;
    form.cls = cls->currentText().toStdString();
    form.gender = GetDlgItemText(1298).toStdString();
    // The team form carries no weight.
    form.weight = m_bTeam ? std::string() : GetDlgItemText(1299).toStdString();
    form.phase = GetDlgItemText(1297).toStdString();
    form.chungName = GetDlgItemText(1302).toStdString();
    form.hongName = GetDlgItemText(1304).toStdString();
    form.chungNation = GetDlgItemText(1306).toStdString();
    form.hongNation = GetDlgItemText(1307).toStdString();
    form.chungTeam = GetDlgItemText(1303).toStdString();
    form.hongTeam = GetDlgItemText(1305).toStdString();
    std::vector<std::string> statements = SaveStatements(form, m_bTeam ? kMaxTeamStatement : kMaxStatement);
    if (statements.empty()) {
        // Nothing is saved and the form stays for the operator to shorten.
        MessageBox(GetSafeHwnd(), u"The names or teams are too long to be saved.\r\nPlease shorten them.",
                   u"Information", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!QueueContestWrite(std::move(statements))) {
        MessageBox(GetSafeHwnd(), u"DB Error!");
        return; // the form stays, nothing was saved
    }
    // The row appears at once, marked as waiting, before the database has taken it.
    m_list->ShowPendingSave(FormRow(form));
    // ListRows now includes the waiting row, so its number is already counted as used.
    m_nNextNumber = NextContestNumber(m_nNextNumber, ListRows());
    SetDlgItemText(1050, QString::fromStdU16String(ContestNumberText(m_nNextNumber)));
    // Only names and teams are cleared; class, gender, phase, weight and nations stay for the next
    // entry of the same division.
    for (const int id : {1302, 1304, 1303, 1305})
        SetDlgItemText(id, QString());
    const std::u16string division = QString::number(cls->currentIndex()).toStdU16String();
    // The class index is kept in WeightDiv.ini for the next run.
    WriteIniString(u"Division", u"Current_Division", division.c_str(), u"WeightDiv.ini");
}

// Queues one delete statement for each selected row in a single write. The contest loaded into the
// match is kept and the operator told so.
void CTK_RegDlg::DeleteSelectedPlayers() {
    bool spared = false;
    std::vector<std::string> statements;
    std::vector<int> deleted;
    for (const int index : m_list->SelectedRows()) {
        const ContestRow row = m_list->Row(index);
        // Deleting the loaded contest would leave the running match without its row.
        if (m_pMatchData && IsLoadedContest(*m_pMatchData, row)) {
            spared = true;
            continue;
        }
        statements.push_back(DeleteStatement(row));
        deleted.push_back(index);
    }
    // When only the loaded contest was selected, nothing is queued and only the box below is
    // shown.
    if (!statements.empty()) {
        if (QueueContestWrite(std::move(statements))) {
            for (const int index : deleted)
                m_list->ShowPendingDelete(index);
            // The next number as if they were gone, which they are once the write is in.
            std::vector<ContestRow> left;
            // The remaining rows are every row except the ones just marked, so
            // NextNumberAfterDelete sees the list as it will be.
            for (int r = 0; r < m_list->rowCount(); ++r)
                if (std::find(deleted.begin(), deleted.end(), r) == deleted.end())
                    left.push_back(m_list->Row(r));
            const int next = NextNumberAfterDelete(left);
            // The edit is only rewritten when the number changes, so a number the operator typed
            // is not overwritten needlessly.
            if (next != m_nNextNumber) {
                m_nNextNumber = next;
                SetDlgItemText(1050, QString::fromStdU16String(ContestNumberText(next)));
            }
        } else {
            DebugPrintf("contests not deleted: the local database is not open");
            ShowNoticeBox(GetSafeHwnd(), u"DB Error!"); // the rows stay listed, as they stay in the table
        }
    }
    if (spared)
        MessageBox(GetSafeHwnd(), u"The contest of the loaded match is kept; it was not deleted.",
                   u"Information", MB_OK | MB_ICONINFORMATION);
}

// Loads the double-clicked contest into the match. It refuses while a game runs, except for the
// team dialog reloading the tournament's playing match, and it refuses while the OVR link supplies
// matches from suppliers other than 3 and 4.
void CTK_RegDlg::OnContestListDblClk() {
    if (!m_pMatchData)
        return;
    MatchData& md = *m_pMatchData;
    const bool tournament = TournamentMode();
    const std::string& flag = g_MatchInfoNew[TTK_MatchInfo::kWhich];
    // The team dialog may reload the tournament's playing match while it runs.
    const bool reloadPlaying = m_bTeam && tournament && flag == "2";
    // Any game state above 1 counts as a game under way.
    const bool running = md.nGameState > 1;
    if (running && !reloadPlaying) {
        MessageBox(GetSafeHwnd(), u"Please finish the previous game.");
        return;
    }
    // Only the individual dialog checks the link; the team dialog loads from the list even while
    // the link is up.
    if (!m_bTeam && LinkUp() && md.nOvrSupplier != 3 && md.nOvrSupplier != 4) {
        MessageBox(GetSafeHwnd(),
                   u"The OVR system provides a match info.!\r\nPlaese check the OVR configuration!");
        return;
    }
    const std::vector<int> selected = m_list->SelectedRows();
    if (selected.empty())
        return;
    ContestRow row = m_list->Row(selected.back()); // the first selected
    if (tournament) {
        // "7[Next]" is contest 7; the phase is the stage column of the tournament layout.
        row.column[1] = row.column[1].substr(0, row.column[1].find(u'['));
        // The stage cell may be missing, and then the phase is left empty.
        const QTableWidgetItem* stage = m_list->item(selected.back(), 14);
        row.column[12] = stage ? stage->text().toStdU16String() : std::u16string();
    }
    LoadMode mode;
    mode.nationByCode = tournament;
    mode.whileRunning = reloadPlaying;
    // LoadContest writes the row into the match data; on refusal its message explains why and the
    // form is left untouched.
    const LoadResult result = LoadContest(md, row, m_bTeam, mode);
    if (!result.loaded) {
        MessageBox(GetSafeHwnd(), result.message, u"Information", MB_OK | MB_ICONINFORMATION);
        return;
    }
    SetDlgItemText(1050, Narrow(FieldText(md.szContestNo)));
    SetDlgItemText(1302, QString::fromStdU16String(row.column[2]));
    SetDlgItemText(1304, QString::fromStdU16String(row.column[4]));
    SetDlgItemText(1303, QString::fromStdU16String(row.column[10]));
    SetDlgItemText(1305, QString::fromStdU16String(row.column[11]));
    for (int side = 0; side < 2; ++side)
        if (result.nationRow[side])
            static_cast<QComboBox*>(GetDlgItem(side ? 1307 : 1306))->setCurrentIndex(*result.nationRow[side]);
    auto* cls = static_cast<QComboBox*>(GetDlgItem(1296));
    // A class index beyond the combo's items falls back to the first class.
    cls->setCurrentIndex(result.classIndex < cls->count() ? result.classIndex : 0);
    static_cast<QComboBox*>(GetDlgItem(1298))->setCurrentIndex(result.genderIndex);
    // The weight list is refilled after class and gender are set and before the row's weight is
    // selected in it; a weight it does not hold leaves the combo's selection as it is.
    RefillWeightCombo();
    if (!m_bTeam)
        Select(static_cast<QComboBox*>(GetDlgItem(1299)), QString::fromStdU16String(row.weight()));
    if (result.phaseIndex >= 0)
        static_cast<QComboBox*>(GetDlgItem(1297))->setCurrentIndex(result.phaseIndex);
    bool newMatch = true;
    bool answered = true;
    // Outside tournament mode the match always counts as new and answered.
    if (tournament) {
        answered = LoadTournamentRow();
        // The individual dialog starts the next or the playing match. The team dialog reloads the playing
        // match while it runs without starting it again; when none runs it starts it like the next one, or
        // the results of this match would be written onto the previous match's row.
        newMatch = m_bTeam ? flag == "1" || (flag == "2" && !running) : flag == "1" || flag == "2";
        // The current tournament info follows the selected one only for a new match; a reload of
        // the playing match keeps it.
        if (newMatch)
            g_MatchInfoCur = g_MatchInfoNew;
    }
    // keepFields 0 makes the match boxes show the newly loaded players and levels.
    ShowMatchRecord(0);
    if (newMatch)
        SendMessage(g_hMainWnd, UM_MATCH_INFO_CHANGED, 0, 0);
    // The view always hears of the load; it hears of a changed match only when one was started.
    SendMessage(g_hMainWnd, UM_MATCH_LOADED, 0, 0);
    // The warning comes after the load and the messages, so the match is loaded with the court's
    // own quota and levels either way.
    if (!answered)
        MessageBox(GetSafeHwnd(),
                   u"The tournament database did not answer for this match.\r\n"
                   u"The video-replay quota and the power levels of this court are used; please check them.",
                   u"Information", MB_OK | MB_ICONWARNING);
}

// Shows the loaded match's names, nations, levels and protector addresses. A non-zero keepFields
// leaves the name, nation and level boxes as the operator has them.
void CTK_RegDlg::ShowMatchRecord(int keepFields) {
    if (!m_pMatchData)
        return;
    MatchData& md = *m_pMatchData;
    if (m_bTeam) {
        ShowTeamMatchRecord(keepFields);
        return;
    }
    SetDlgItemText(1280, Narrow(FieldText(md.szContestNo)));
    // A match counts as loaded when its contest number is not empty.
    const bool loaded = !FieldText(md.szContestNo).empty();
    if (loaded && keepFields == 0) {
        for (int side = 0; side < 2; ++side) {
            TTK_Player& p = md.aPlayer[side];
            SetDlgItemText(side ? 1009 : 1008, Narrow(FieldText(p.szName)));
            // An empty short name is filled from the full name in the match data itself, copying
            // the short name's full size.
            if (FieldText(p.szShortName).empty())
                std::memcpy(p.szShortName, p.szName, sizeof p.szShortName);
            // A nation index outside the table shows row 0.
            const int nation = p.nNation >= 0 && p.nNation < kNationRows ? p.nNation : 0;
            SetDlgItemText(side ? 1284 : 1282, QString::fromUtf16(md.aNation[nation].wszField[2]));
        }
        // The individual dialog shows the body level in 1048 and the punch level in 1056.
        SetDlgItemText(1048, QString::number(md.nLevelBody));
        SetDlgItemText(1056, QString::number(md.nLevelPunch));
    } else if (!loaded && keepFields == 0) {
        for (const int id : {1008, 1009, 1282, 1284, 1048})
            SetDlgItemText(id, QString());
        return;
    }
    if (LinkUp() || PreRegUp()) {
        SetDlgItemText(1044, Narrow(FieldText(md.aPlayer[0].szMacBody)));
        SetDlgItemText(1046, Narrow(FieldText(md.aPlayer[1].szMacBody)));
        // The head addresses are shown only for PSS type 2 and are blanked otherwise.
        SetDlgItemText(1045, md.nPSSType == 2 ? Narrow(FieldText(md.aPlayer[0].szMacHead)) : QString());
        SetDlgItemText(1047, md.nPSSType == 2 ? Narrow(FieldText(md.aPlayer[1].szMacHead)) : QString());
        // With only pre-registration up, the label names the pre-registration tag instead of the
        // contest number.
        if (PreRegUp() && !LinkUp())
            SetDlgItemText(1280, QStringLiteral("PRE: ") + Narrow(FieldText(md.szLinkTag[7])));
    }
}

// The team form of ShowMatchRecord: member addresses in place of player addresses, and three
// levels.
void CTK_RegDlg::ShowTeamMatchRecord(int keepFields) {
    MatchData& md = *m_pMatchData;
    SetDlgItemText(1280, Narrow(FieldText(md.szContestNo)));
    const bool loaded = !FieldText(md.szContestNo).empty();
    // Unlike the individual dialog, the label shows the pre-registration tag whenever either
    // connection is up.
    if (LinkUp() || PreRegUp()) {
        ShowMemberAddresses(false);
        SetDlgItemText(1280, QStringLiteral("PRE: ") + Narrow(FieldText(md.szLinkTag[7])));
    }
    if (loaded) {
        for (int side = 0; side < 2; ++side) {
            TTK_Player& p = md.aPlayer[side];
            SetDlgItemText(side ? 1009 : 1008, Narrow(FieldText(p.szName)));
            if (FieldText(p.szShortName).empty())
                std::memcpy(p.szShortName, p.szName, sizeof p.szShortName);
            const int nation = p.nNation >= 0 && p.nNation < kNationRows ? p.nNation : 0;
            SetDlgItemText(side ? 1284 : 1282, QString::fromUtf16(md.aNation[nation].wszField[2]));
        }
        SetDlgItemText(1048, QString::number(md.nLevelBody));
        // The team dialog has a separate head level; the punch level moves to 1080.
        SetDlgItemText(1056, QString::number(md.nLevelHead));
        SetDlgItemText(1080, QString::number(md.nLevelPunch));
    } else if (keepFields == 0) {
        for (const int id : {1008, 1009, 1282, 1284})
            SetDlgItemText(id, QString());
        // With competition type 1 the level boxes keep their values when nothing is loaded.
        if (md.nCompetitionType != 1)
            for (const int id : {1048, 1056, 1080})
                SetDlgItemText(id, QString());
    }
}

// Fills the round combo from the match's round count. For example nRound 3 gives "1", "2", "3" and
// "G", and nCurRound 4 selects "G".
void CTK_RegDlg::InitRoundTime() {
    if (!m_pMatchData)
        return;
    auto* round = static_cast<QComboBox*>(GetDlgItem(1043));
    round->clear();
    for (int r = 1; r <= m_pMatchData->nRound; ++r)
        round->addItem(QString::number(r));
    round->addItem(QStringLiteral("G"));
    // The clamp keeps a current round of 0 at the first item and one beyond the list at "G".
    round->setCurrentIndex(std::clamp(m_pMatchData->nCurRound - 1, 0, round->count() - 1));
    m_edtTime->SetWindowText(QString::fromStdU16String(FormatRemainTime(m_pMatchData->nRemainTime, m_bTeam)));
}

void CTK_RegDlg::OnSpinTime(bool up) {
    m_edtTime->SetWindowText(
        QString::fromStdU16String(SpinRoundTime(m_edtTime->GetWindowText().toStdU16String(), up, m_bTeam)));
}

void CTK_RegDlg::OnSpinContestNumber(bool up) {
    // An unreadable number is taken as 0 when spinning up and 2 when spinning down.
    const int number = ParseContestNumber(GetDlgItemText(1050).toStdU16String()).value_or(up ? 0 : 2);
    const std::optional<int> next = SpinContestNumber(number, up);
    if (!next) {
        MessageBox(GetSafeHwnd(), u"Enter a correct number from '1' to '999'.", u"Information",
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    SetDlgItemText(1050, QString::fromStdU16String(ContestNumberText(*next)));
}

void CTK_RegDlg::OnStartOption() {
    // Checking the start option only enables the round controls; unchecking it does not disable
    // them.
    if (static_cast<QCheckBox*>(GetDlgItem(1057))->isChecked())
        SetRoundControlsEnabled(true);
}

// A decided match takes no round and time: Winner Cancel comes first. True when the box said so.
bool CTK_RegDlg::RefuseRoundTimeOnDecidedMatch() {
    // Game state 11 is the decided state this refusal is about.
    if (!m_pMatchData || m_pMatchData->nGameState != 11)
        return false;
    MessageBox(GetSafeHwnd(), DecisionRules::kDecidedRoundTime, u"Information", MB_OK | MB_ICONINFORMATION);
    return true;
}

// The steps run in order: decided match, then the configuration's refusal, then the operator's
// confirmation, and only then is the time applied.
void CTK_RegDlg::OnApplyRoundTime() {
    if (RefuseRoundTimeOnDecidedMatch())
        return;
    // Refused as the configuration refuses its times: nothing is asked and the field keeps what it shows.
    if (const auto refusal = RoundTimeRefusal(m_edtTime->GetWindowText().toStdU16String(), m_bTeam)) {
        AfxMessageBox(*refusal, MB_OK | MB_ICONWARNING);
        return;
    }
    if (MessageBox(GetSafeHwnd(), u"Are you sure to pass a set round and play time?", u"Information",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The combo index maps to a round number, so "G", which sits after the last round, becomes
    // nRound + 1.
    const int round = static_cast<QComboBox*>(GetDlgItem(1043))->currentIndex() + 1;
    const RoundTimeApply apply = ApplyRoundTime(m_edtTime->GetWindowText().toStdU16String(), round, m_bTeam);
    m_edtTime->SetWindowText(QString::fromStdU16String(apply.shown));
    // The message string lives in apply until this function returns, which is long enough because
    // SendMessage waits for the view.
    SendMessage(g_hMainWnd, UM_SET_ROUND_TIME, 0, reinterpret_cast<LPARAM>(apply.message.c_str()));
    // After applying, the start option is cleared and the round controls are locked again until it
    // is checked.
    static_cast<QCheckBox*>(GetDlgItem(1057))->setChecked(false);
    SetRoundControlsEnabled(false);
}

void CTK_RegDlg::OnResetRoundTime() {
    if (!m_pMatchData || RefuseRoundTimeOnDecidedMatch() ||
        MessageBox(GetSafeHwnd(), u"Are you sure to reset a game as a default round and play time?",
                   u"Information", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The default time comes from the match's configured match time, and the round goes back to
    // the first.
    const RoundTimeApply reset = ResetRoundTime(m_pMatchData->nMatchTime, m_bTeam);
    m_edtTime->SetWindowText(QString::fromStdU16String(reset.shown));
    SendMessage(g_hMainWnd, UM_SET_ROUND_TIME, 0, reinterpret_cast<LPARAM>(reset.message.c_str()));
    static_cast<QComboBox*>(GetDlgItem(1043))->setCurrentIndex(0);
    static_cast<QCheckBox*>(GetDlgItem(1057))->setChecked(false);
    SetRoundControlsEnabled(false);
}

// Parses all the level boxes before changing anything, so one bad box leaves every level as it
// was.
void CTK_RegDlg::OnApplyLevels() {
    if (!m_pMatchData)
        return;
    const std::optional<int> body = ParseLevel(GetDlgItemText(1048).toStdU16String());
    // The individual dialog has no head level box; its head value is a fixed 0 and is not stored.
    const std::optional<int> head = m_bTeam ? ParseLevel(GetDlgItemText(1056).toStdU16String()) : 0;
    const std::optional<int> punch = ParseLevel(GetDlgItemText(m_bTeam ? 1080 : 1056).toStdU16String());
    if (!body || !head || !punch) {
        // The levels in force stay; an empty or garbled box never becomes 0.
        MessageBox(GetSafeHwnd(),
                   u"A power level is a whole number from 0 to 100.\r\nPlease check the levels.",
                   u"Information", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_pMatchData->nLevelBody = *body;
    m_pMatchData->nLevelPunch = *punch;
    // Only the team levels are written to Rule.ini; the individual levels change in the match data
    // alone.
    if (m_bTeam) {
        m_pMatchData->nLevelHead = *head;
        const std::pair<const char16_t*, int> keys[] = {
            {u"Team_Lev_B", *body}, {u"Team_Lev_H", *head}, {u"Team_Lev_P", *punch}};
        for (const auto& [key, value] : keys) {
            const std::u16string text = QString::number(value).toStdU16String();
            if (!WriteIniString(u"Rule", key, text.c_str(), u"Rule.ini"))
                DebugPrintf("Rule.ini could not be written; the level stays for this run only");
        }
    }
    // The view is told after the match data holds the new levels.
    SendMessage(g_hMainWnd, UM_POWER_LEVEL_CHANGED, 0, 0);
}
