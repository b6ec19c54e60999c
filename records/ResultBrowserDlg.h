// "Result View": the matches stored in the local event log. It opens on the newest match; the operator
// searches by court, match number and player name, deletes matches (with their event rows) and opens one
// match's result sheet. User-interface thread only.
#pragma once

#include "records/ResultBrowser.h"

#include "platform/WindowMessages.h"

#include <QDialog>

#include <cstdint>
#include <map>
#include <vector>

class QComboBox;
class QLineEdit;
class QTableWidget;

class CTK_ResViewDlg : public QDialog, public MessageWindow {
    Q_OBJECT
public:
    enum : int {
        IDC_LATEST = 1000,
        IDC_REMOVE_ALL = 1001,
        IDC_SEARCH = 1002,
        IDC_CRITERION1 = 1042,
        IDC_CRITERION2 = 1043,
        IDC_VALUE1 = 1044,
        IDC_VALUE2 = 1045,
        IDC_LIST = 1363,
    };
    static constexpr int kKeyColumn = 8;

    explicit CTK_ResViewDlg(QWidget* parent = nullptr);

    void LoadLatest();
    void OnSelchangeCriterion1();
    void OnSearch();
    // Asks first; on Yes hands the emptying of the three tables to the local database's writer. The rows
    // show as waiting (grey, struck out) until it is done, then leave the list.
    void OnRemoveAll();
    // Hands the deletion of every selected match with its event rows (one transaction) to the writer, the
    // same way.
    void OnDeleteSelected();
    // Deletions the local database has not taken yet.
    int PendingDeletions() const { return static_cast<int>(m_deletions.size()); }
    // UM_LOCAL_DB_WRITTEN: how an attempt at a deletion ended.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Opens the selected match's result sheet; without a selection selects the first row instead.
    void OnDblclkResultList();

    QComboBox* Criterion1() const { return m_criterion1; }
    QComboBox* Criterion2() const { return m_criterion2; }
    QLineEdit* Value1() const { return m_value1; }
    QLineEdit* Value2() const { return m_value2; }
    QTableWidget* List() const { return m_list; }

protected:
    // Shows one match's result sheet modally; tests replace it.
    virtual void OpenResultSheet(const std::u16string& key, const std::u16string& gameNo,
                                 const std::u16string& court);

private:
    void ShowRows(const std::vector<ResultListRow>& rows);
    // The rows a read of the local database brought; a failed read is told and leaves the list as it was.
    void ShowRowsRead(const std::vector<ResultListRow>& rows);
    // Queues the deletion of the matches with these keys (all: every match) and marks their rows.
    void QueueDeletion(std::vector<std::string> statements, std::vector<std::u16string> keys, bool all);
    void OnDeletionSettled(std::uint64_t sequence, LPARAM result);
    ResultSearchTerm Term(const QComboBox* criterion, QLineEdit* value) const;

    QComboBox* m_criterion1 = nullptr;
    QComboBox* m_criterion2 = nullptr;
    QLineEdit* m_value1 = nullptr;
    QLineEdit* m_value2 = nullptr;
    QTableWidget* m_list = nullptr;
    struct Deletion {
        std::vector<std::u16string> keys;
        bool all;
    };
    // Marks the deletion's rows as waiting for the database (struck out, grey), or shows them as they were.
    void MarkWaiting(const Deletion& deletion, bool waiting);
    std::map<std::uint64_t, Deletion> m_deletions; // by the writer's sequence number
    bool m_bDeletionErrorShown = false;            // "DB Error!" was shown since the last deletion went in
};
