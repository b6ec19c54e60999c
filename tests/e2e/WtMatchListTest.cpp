// A match loaded from the WT JSON API's match list: the server on a local HTTP server, the API chosen and its
// connection tested on the configuration's External page, the match loaded by the registration's "Load OVR
// Match"; what the operator screen and the public scoreboard then name.
#include "tests/e2e/Court.h"

#include "links/ExtItfWnd.h"
#include "registration/RegDlg.h"
#include "registration/RegDlgTeam.h"
#include "screens/ExtScrDlg.h"
#include "screens/OperatorLayout.h"
#include "screens/ScoreboardLayout.h"
#include "tests/links/MatchListFixture.h"
#include "tests/support/LocalHttpServer.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

namespace {

// The names both screens show, Chung's then Hong's, each as "operator screen / public scoreboard".
using Names = std::pair<std::string, std::string>;

// The parameter: a team match (the team registration dialog) or an individual one.
class WtMatchList : public Court, public ::testing::WithParamInterface<bool> {
protected:
    WtMatchList() {
        http.SetResponder([this](const HttpRequestSeen& request) {
            std::lock_guard lock(m_listLock);
            return HttpReply{200, request.target.rfind("/api/matches?", 0) == 0 ? m_list : "{}"};
        });
    }
    // The venue's server address, as the WT protocol's settings keep it.
    void PrepareFolder() override {
        const std::string path = folder + "ini/ExtItf.ini";
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        std::string ini = text.str();
        const std::string key = "\nWT_Protocol_Baseurl=";
        const std::size_t at = ini.find(key);
        ASSERT_NE(at, std::string::npos);
        ini.insert(at + key.size(), http.BaseUrl() + "/api");
        std::ofstream(path) << ini;
    }
    void Serve(std::string list) {
        std::lock_guard lock(m_listLock);
        m_list = std::move(list);
    }

    // The External page: "Use WT Protocol" ticked and "Connect Test" answered by the server; "Okay".
    void UseTheJsonApi() {
        ASSERT_NE(OpenExternalPage(), nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(ExternalItem(CTK_ExtItfWnd::UseWtCheck)));
        ASSERT_NO_FATAL_FAILURE(Click(ExternalItem(CTK_ExtItfWnd::ConnectTest)));
        ASSERT_TRUE(Until([&] { return md->bOvrConnected == 1; }));
        ASSERT_EQ(md->nOvrSupplier, 8);
        ASSERT_NO_FATAL_FAILURE(ConfirmConfiguration());
    }

    // "Load OVR Match" in the open registration; the list is read 2 s later.
    void LoadTheList() {
        CTK_RegDlg* dialog = GetParam() ? view->m_pRegDlgTeam : view->m_pRegDlg;
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->GetDlgItemText(1290), QStringLiteral("Load OVR Match"));
        ASSERT_NO_FATAL_FAILURE(Click(dialog->GetDlgItem(1290)));
        Advance(2000);
        ASSERT_TRUE(Until([&] { return dialog->GetDlgItem(1290)->isEnabled(); }));
    }

    Names Shown() const {
        const auto label = [this](int id) { return view->Static(id)->text().toStdString(); };
        std::string board[2] = {"<not drawn>", "<not drawn>"};
        CExtScrDlg& scoreboard = *view->m_pExtScrDlg;
        scoreboard.grab(); // a whole paint
        const Scoreboard::Layout layout = Scoreboard::LayoutOf(*md);
        for (const CExtScrDlg::DrawnText& t : scoreboard.DrawnTexts())
            for (const int right : {0, 1})
                if (t.area == Scoreboard::NameTextRect(layout, right == 1))
                    board[right] = t.text.toStdString();
        return {label(OperatorIds::NameChung) + " / " + board[0],
                label(OperatorIds::NameHong) + " / " + board[1]};
    }

private:
    std::mutex m_listLock;
    std::string m_list = "{}";

protected:
    LocalHttpServer http; // last: its thread, which answers from the list, ends first
};

// A match that names one competitor (or team) for both sides is refused with the reason; the court keeps the
// match it had, both screens naming its two sides. Two different competitors load.
TEST_P(WtMatchList, AMatchNamingOneCompetitorForBothSidesIsRefusedAndTheLoadedOneStays) {
    const bool team = GetParam();
    ASSERT_NO_FATAL_FAILURE(Configure(3, 0, team));
    ASSERT_NO_FATAL_FAILURE(UseTheJsonApi());
    const auto list = [team](const std::function<void(std::string&)>& edit) {
        return MatchList([&](std::string& d) {
            Replace(d, R"("discipline":"Para Veziruduz Kyorugi")", R"("discipline":"Veziruduz Kyorugi")");
            if (team)
                Replace(d, R"("scoreboardName":"KIM Minsu")", R"("scoreboardInitialName":"KOR A")");
            if (edit)
                edit(d);
        });
    };
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(1308)));
    Serve(list({}));
    ASSERT_NO_FATAL_FAILURE(LoadTheList());
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"HTTP Response Code : 200"});
    ASSERT_STREQ(md->szContestNo, "105");
    const Names loaded = team ? Names{"KOR A / KOR A", "S. ROSS / S. ROSS"}
                              : Names{"KIM MINSU / KIM MINSU", "S. ROSS / S. ROSS"};
    ASSERT_EQ(Shown(), loaded);

    Serve(list([](std::string& d) {
        Replace(d, R"("number":"105")", R"("number":"106")");
        Replace(d, R"("awayCompetitor":{"data":{"id":"c-2"}})", R"("awayCompetitor":{"data":{"id":"c-1"}})");
    }));
    ASSERT_NO_FATAL_FAILURE(LoadTheList());
    EXPECT_EQ(prompter.texts().back(),
              "The match was not loaded: it names one competitor, 'c-1', as both its home and its away "
              "competitor.\r\nPlease check the match in the results system!");
    EXPECT_STREQ(md->szContestNo, "105");
    EXPECT_STREQ(md->aPlayer[1].szExtId, "c-2");
    EXPECT_EQ(Shown(), loaded);
}

INSTANTIATE_TEST_SUITE_P(IndividualAndTeam, WtMatchList, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("TeamMatch") : std::string("Individual");
                         });

} // namespace
