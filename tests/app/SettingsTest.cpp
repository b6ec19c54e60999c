/*
 * Tests the loaders that fill a MatchData record from a court's program folder: Rule.ini and
 * JudgeDev.ini rule values with range checks and replacements, nation.csv rows, and the
 * WeightDiv.ini division and weight-class tables with their factory levels. The fixture points the
 * global g_strAppDir at a fresh temporary folder before each test, so every loader resolves ini/
 * and Cfg/ files inside it. Each test writes files through that folder, calls one or more loaders,
 * and then checks the record's fields and the files' bytes. Division tables are heap tables owned
 * by the record, so teardown frees them. ShippedHomeTest copies the shipped default files into the
 * folder and checks that they load unchanged.
 */
#include "app/AppGlobals.h"
#include "app/IniFiles.h"
#include "app/MatchData.h"
#include "app/NationTable.h"
#include "app/RuleSettings.h"
#include "app/WeightDivisions.h"
#include "platform/CodePage.h"
#include "platform/ProfileFile.h"
#include "tests/support/OddFiles.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>

#include <QDateTime>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Converts UTF-8 to UTF-16 through the platform code-page helper, so test keys and sections reach
// the INI reader in its wide form.
std::u16string Wide(const std::string& utf8) {
    return MultiByteToWide(utf8, CP_UTF8);
}

// Reverse of Wide; the shipped-file test also relies on the pair as a round trip, where invalid
// UTF-8 would not come back byte for byte.
std::string Utf8(std::u16string_view text) {
    return WideToMultiByte(text, CP_UTF8);
}

// Builds a UTF-16LE file image: the byte-order mark first, then each code unit low byte first. For
// example, u'A' (0x0041) becomes the bytes 0x41 0x00. Surrogate pairs pass through as their two
// units unchanged.
std::string Utf16Le(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Binary mode keeps the CR LF bytes, so a shipped file is copied into the test folder exactly as
// stored.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets a fresh program folder and a zero-filled record, as the frame creates it.
class SettingsTest : public ::testing::Test {
protected:
    // Must run before any loader, because every loader builds its paths from g_strAppDir.
    void SetUp() override { g_strAppDir = home.widePath(); }
    // LoadWeightDivisions allocates tables on md, so they are released here even when a test fails
    // part way. The global is cleared so the next test cannot reach this test's folder.
    void TearDown() override {
        FreeWeightDivisions(*md);
        g_strAppDir.clear();
    }
    // Reads through the program's own INI reader rather than parsing the text itself. A check
    // therefore sees what the program sees, including in UTF-16 files. The file is a bare name
    // such as u"Rule.ini", the same form the tests pass to WriteIniString.
    std::string IniValue(const char16_t* section, const char16_t* key, const char16_t* file) {
        WCHAR buffer[kIniValueChars];
        ReadIniString(section, key, buffer, file);
        return Utf8(buffer);
    }

    TempHome home;
    // make_unique value-initializes the record. A fresh one per test keeps values loaded by one
    // test from satisfying another.
    std::unique_ptr<MatchData> md = std::make_unique<MatchData>();
};

// ---- Rule.ini and JudgeDev.ini ----

// The expected rules, written independently of the loader's table.
struct RuleCase {
    // Name of the file the key lives in; only "Rule.ini" and "JudgeDev.ini" appear, and the loop
    // below treats them differently.
    const char* file;
    const char* section;
    const char* key;
    // min and max are inclusive bounds. INT_MIN as min means the key has no lower bound, and the
    // below-min case is skipped.
    int min;
    int max;
    // Value the loader stores when the key is missing, non-numeric or out of range.
    int replacement;
    // Reads the loaded value back as an int, widening the BYTE flags so they compare like the
    // numeric keys.
    int (*field)(const MatchData&);
};

// Walked by the key-by-key test and by the shipped-folder test. Several key names repeat across
// sections (Supplier, Comminucation_Type), so each case is identified by its section and key
// together.
const RuleCase kRules[] = {
    {"Rule.ini", "Rule", "Court_No", 1, 32, 1, [](const MatchData& m) { return m.nCourtNo; }},
    {"Rule.ini", "Rule", "Channel_No", 0, 15, 0, [](const MatchData& m) { return m.nChannelNo; }},
    {"Rule.ini", "Rule", "Competition_Type", 0, 2, 0, [](const MatchData& m) { return m.nCompetitionType; }},
    {"Rule.ini", "Rule", "Competition_Rule", 0, 1, 0, [](const MatchData& m) { return m.nCompetitionRule; }},
    {"Rule.ini", "Rule", "Team_Type", 0, 3, 1, [](const MatchData& m) { return m.nTeamType; }},
    {"Rule.ini", "Rule", "Round", 1, 4, 3, [](const MatchData& m) { return m.nRound; }},
    {"Rule.ini", "Rule", "Gam-jeom", 1, 50, 10, [](const MatchData& m) { return m.nGamJeom; }},
    {"Rule.ini", "Rule", "Gam-jeom_Point", 0, 5, 1, [](const MatchData& m) { return m.nGamJeomPoint; }},
    {"Rule.ini", "Rule", "VR_Quota", 0, 5, 1, [](const MatchData& m) { return m.nVRQuota; }},
    {"Rule.ini", "Rule", "Point_Gap", 5, 50, 20, [](const MatchData& m) { return m.nPointGap; }},
    {"Rule.ini", "Rule", "Use_Point_Gap", 0, 1, 1, [](const MatchData& m) { return int(m.bUsePointGap); }},
    {"Rule.ini", "Rule", "Point_Ceil", 10, 50, 40, [](const MatchData& m) { return m.nPointCeil; }},
    {"Rule.ini", "Rule", "Use_Point_Ceil", 0, 1, 1, [](const MatchData& m) { return int(m.bUsePointCeil); }},
    {"Rule.ini", "Rule", "Match_Time", 10, 599, 120, [](const MatchData& m) { return m.nMatchTime; }},
    {"Rule.ini", "Rule", "GRnd_Match_Time", 10, 599, 60, [](const MatchData& m) { return m.nGRndMatchTime; }},
    {"Rule.ini", "Rule", "Rest_Time", 10, 599, 60, [](const MatchData& m) { return m.nRestTime; }},
    {"Rule.ini", "Rule", "KyeShi_Time", 10, 599, 60, [](const MatchData& m) { return m.nKyeShiTime; }},
    {"Rule.ini", "Rule", "RC_Time", 10, 599, 30, [](const MatchData& m) { return m.nRCTime; }},
    {"Rule.ini", "Rule", "Team_Match_Time_1", 10, 900, 240,
     [](const MatchData& m) { return m.nTeamMatchTime[0]; }},
    {"Rule.ini", "Rule", "Team_Match_Time_2", 10, 599, 180,
     [](const MatchData& m) { return m.nTeamMatchTime[1]; }},
    {"Rule.ini", "Rule", "Team_Match_Time_3", 10, 599, 240,
     [](const MatchData& m) { return m.nTeamMatchTime[2]; }},
    {"Rule.ini", "Rule", "Team_Match_Time_4", 10, 599, 240,
     [](const MatchData& m) { return m.nTeamMatchTime[3]; }},
    {"Rule.ini", "Rule", "Team_GRnd_Match_Time", 10, 599, 60,
     [](const MatchData& m) { return m.nTeamGRndMatchTime; }},
    {"Rule.ini", "Rule", "Team_Ind_Competition_Time", 10, 599, 60,
     [](const MatchData& m) { return m.nTeamIndCompetitionTime; }},
    {"Rule.ini", "Rule", "Team_GRnd_GPoint", 1, 4, 2, [](const MatchData& m) { return m.nTeamGRndGPoint; }},
    {"Rule.ini", "Rule", "Team_PTG_Check_Round", 0, 4, 2,
     [](const MatchData& m) { return m.nTeamPTGCheckRound; }},
    {"Rule.ini", "Rule", "Team_1Rnd_Match_Type", INT_MIN, 1, 0,
     [](const MatchData& m) { return m.nTeam1RndMatchType; }},
    {"Rule.ini", "Rule", "Team_GRnd_Match_Type", INT_MIN, 1, 0,
     [](const MatchData& m) { return m.nTeamGRndMatchType; }},
    {"Rule.ini", "Rule", "Team_Draw_Use", 0, 1, 0, [](const MatchData& m) { return int(m.bTeamDrawUse); }},
    {"Rule.ini", "Rule", "Team_VR_Quota", 0, 5, 0, [](const MatchData& m) { return m.nTeamVRQuota; }},
    {"Rule.ini", "Rule", "Team_Lev_B", 1, 18, 18, [](const MatchData& m) { return m.nTeamLevB; }},
    {"Rule.ini", "Rule", "Team_Lev_H", 1, 3, 1, [](const MatchData& m) { return m.nTeamLevH; }},
    {"Rule.ini", "Rule", "Team_Lev_P", 1, 100, 20, [](const MatchData& m) { return m.nTeamLevP; }},
    {"Rule.ini", "Rule", "PSS_Type", 0, 2, 2, [](const MatchData& m) { return m.nPSSType; }},
    {"Rule.ini", "Rule", "Use_eSocks", 0, 1, 1, [](const MatchData& m) { return int(m.bUseESocks); }},
    {"Rule.ini", "Rule", "EBP_Point", 1, 5, 2, [](const MatchData& m) { return m.nEBPPoint; }},
    {"Rule.ini", "Rule", "EHP_Point", 1, 5, 3, [](const MatchData& m) { return m.nEHPPoint; }},
    {"Rule.ini", "Rule", "Judge_Number", 0, 3, 3, [](const MatchData& m) { return m.nJudgeNumber; }},
    {"Rule.ini", "Rule", "Judge_Point_Top", 0, 5, 1, [](const MatchData& m) { return m.nJudgePointTop; }},
    {"Rule.ini", "Rule", "Judge_Point_Middle", -1, 5, 2,
     [](const MatchData& m) { return m.nJudgePointMiddle; }},
    {"Rule.ini", "Rule", "Judge_Point_Bottom", 0, 5, 1,
     [](const MatchData& m) { return m.nJudgePointBottom; }},
    {"Rule.ini", "Rule", "Use_Device_List", 0, 1, 1,
     [](const MatchData& m) { return int(m.bUseDeviceList); }},
    {"Rule.ini", "Rule", "PSS_Auto_Off", 0, 1, 1, [](const MatchData& m) { return int(m.bPSSAutoOff); }},
    {"Rule.ini", "Rule", "Use_Sound_Effect", 0, 1, 1,
     [](const MatchData& m) { return int(m.bUseSoundEffect); }},
    {"Rule.ini", "Rule", "Use_Vibration", 0, 1, 1, [](const MatchData& m) { return int(m.bUseVibration); }},
    {"Rule.ini", "Rule", "Use_Kgf_Unit", 0, 1, 1, [](const MatchData& m) { return int(m.bUseKgfUnit); }},
    {"Rule.ini", "Rule", "Use_PUnch", 0, 1, 1, [](const MatchData& m) { return int(m.bUsePunch); }},
    {"Rule.ini", "Rule", "Display_Resolution", 0, 1, 0,
     [](const MatchData& m) { return m.nDisplayResolution; }},
    {"Rule.ini", "Rule", "Show_Referee_Info", 0, 1, 1,
     [](const MatchData& m) { return int(m.bShowRefereeInfo); }},
    {"Rule.ini", "OVR", "Use_WT_Protocol", 0, 1, 1, [](const MatchData& m) { return int(m.bUseWTProtocol); }},
    {"Rule.ini", "OVR", "Supplier", 0, 8, 0, [](const MatchData& m) { return m.nOvrSupplier; }},
    {"Rule.ini", "OVR", "Comminucation_Type", 0, 2, 1, [](const MatchData& m) { return m.nOvrCommType; }},
    {"Rule.ini", "IVR", "Supplier", 0, 2, 0, [](const MatchData& m) { return m.nIvrSupplier; }},
    {"Rule.ini", "IVR", "Comminucation_Type", 0, 2, 1, [](const MatchData& m) { return m.nIvrCommType; }},
    {"Rule.ini", "TVG", "Supplier", 0, 2, 0, [](const MatchData& m) { return m.nTvgSupplier; }},
    {"Rule.ini", "TVG", "Comminucation_Type", 0, 2, 1, [](const MatchData& m) { return m.nTvgCommType; }},
    {"Rule.ini", "LED", "Number_of_Blink", 1, 5, 2, [](const MatchData& m) { return m.nLedNumberOfBlink; }},
    {"Rule.ini", "LED", "Duration_Time", 100, 5000, 500,
     [](const MatchData& m) { return m.nLedDurationTime; }},
    {"Rule.ini", "LED", "Rest_Time", 0, 1000, 100, [](const MatchData& m) { return m.nLedRestTime; }},
    {"JudgeDev.ini", "JUDGE_1", "Use", 0, 1, 0, [](const MatchData& m) { return m.nJudgeUse[0]; }},
    {"JudgeDev.ini", "JUDGE_2", "Use", 0, 1, 0, [](const MatchData& m) { return m.nJudgeUse[1]; }},
    {"JudgeDev.ini", "JUDGE_3", "Use", 0, 1, 0, [](const MatchData& m) { return m.nJudgeUse[2]; }},
    {"Rule.ini", "Rule", "Reverse_Screen", 0, 1, 0, [](const MatchData& m) { return m.nReverseScreen; }},
    {"Rule.ini", "Rule", "Show_Test_Lev", 0, 1, 0, [](const MatchData& m) { return int(m.bShowTestLev); }},
    {"Rule.ini", "Rule", "Stand_Alone_Mode", 0, 1, 0,
     [](const MatchData& m) { return int(m.bStandAloneMode); }},
    {"Rule.ini", "Rule", "Team_Tag_Time", 0, 60, 60, [](const MatchData& m) { return m.nTeamTagTime; }},
    {"Rule.ini", "Rule", "Judge_Button_Time", 1, 5000, 1000,
     [](const MatchData& m) { return m.nJudgeButtonTime; }},
    {"Rule.ini", "Rule", "Judge_Tech_Time", 1, 5000, 1000,
     [](const MatchData& m) { return m.nJudgeTechTime; }},
};

// Only these two keys are written back to Rule.ini when replaced. Every other key is replaced in
// the record alone.
bool WritesBack(const RuleCase& rule) {
    return std::string(rule.key) == "Judge_Button_Time" || std::string(rule.key) == "Judge_Tech_Time";
}

// A Rule.ini whose two write-back keys are valid, so only the key under test can cause a write.
std::string RuleFileWith(const RuleCase& rule, const std::string* value) {
    // For Judge_Button_Time with value "0", the result is
    // "[Rule]\r\nJudge_Tech_Time=1000\r\nJudge_Button_Time=0\r\n". For OVR Supplier with "3", both
    // judge times come first under [Rule], then "[OVR]\r\nSupplier=3\r\n".
    std::string rule_section = "[Rule]\r\n";
    // The key under test is left out of this list so it never appears twice.
    for (const char* key : {"Judge_Button_Time", "Judge_Tech_Time"}) {
        if (std::string(rule.key) != key)
            rule_section += std::string(key) + "=1000\r\n";
    }
    // A null value leaves the key out, but a non-Rule section header is still written, so the
    // "missing" case tests a missing key rather than a missing section.
    const std::string line = value != nullptr ? std::string(rule.key) + "=" + *value + "\r\n" : std::string();
    if (std::string(rule.section) == "Rule")
        return rule_section + line;
    return rule_section + "[" + rule.section + "]\r\n" + line;
}

struct ValueCase {
    const char* name;
    bool present;
    std::string text;
    int read; // what the text means as a number
};

// Runs every rule through missing, non-numeric, boundary and just-outside values. It checks both
// the stored value and whether Rule.ini was rewritten.
TEST_F(SettingsTest, EveryRuleKeyKeepsValidValuesAndReplacesOthers) {
    for (const RuleCase& rule : kRules) {
        // Missing and non-numeric text read as 0, so they are valid exactly when 0 is in range.
        // For Channel_No (0..15) they keep 0; for Court_No (1..32) they become the replacement 1.
        std::vector<ValueCase> cases = {
            {"missing", false, "", 0},
            {"non-numeric", true, "abc", 0},
            {"at min", true, std::to_string(rule.min), rule.min},
            {"at max", true, std::to_string(rule.max), rule.max},
            {"above max", true, std::to_string(rule.max + 1), rule.max + 1},
        };
        // min - 1 would overflow for INT_MIN, and such keys have no lower bound to step below
        // anyway.
        if (rule.min != INT_MIN)
            cases.push_back({"below min", true, std::to_string(rule.min - 1), rule.min - 1});
        for (const ValueCase& c : cases) {
            SCOPED_TRACE(std::string(rule.section) + " " + rule.key + " " + c.name);
            // For a JudgeDev.ini key, Rule.ini is built from kRules[0] with no value. That gives
            // only the two valid judge times and no Court_No, so nothing in it can be replaced or
            // rewritten.
            const bool judgeDev = std::string(rule.file) == "JudgeDev.ini";
            const std::string* value = c.present ? &c.text : nullptr;
            const std::string ruleFile =
                judgeDev ? RuleFileWith(kRules[0], nullptr) : RuleFileWith(rule, value);
            home.write("ini/Rule.ini", ruleFile);
            // The JUDGE_n section is written only when the value is present; the missing case gets
            // an empty JudgeDev.ini.
            home.write("ini/JudgeDev.ini",
                       judgeDev && c.present ? "[" + std::string(rule.section) + "]\r\nUse=" + c.text + "\r\n"
                                             : "");

            // A new zeroed record per case keeps a value left by the previous case from matching
            // the expectation.
            auto record = std::make_unique<MatchData>();
            LoadRuleSettings(*record);

            // Example: Point_Gap (5..50, replacement 20) with "4" reads 4, which is below 5, so 20
            // is expected; with "abc" it reads 0 and also gets 20.
            const bool valid = c.read >= rule.min && c.read <= rule.max;
            EXPECT_EQ(rule.field(*record), valid ? c.read : rule.replacement);
            // A replaced judge time must be rewritten as 1000. In every other case Rule.ini must
            // keep its exact bytes, which also shows that a JudgeDev.ini value never touches
            // Rule.ini.
            if (WritesBack(rule) && !valid) {
                EXPECT_EQ(IniValue(u"Rule", Wide(rule.key).c_str(), u"Rule.ini"), "1000");
            } else {
                EXPECT_EQ(home.read("ini/Rule.ini"), ruleFile) << "nothing may be written back";
            }
        }
    }
}

// An empty file reads every key as 0. Keys whose range holds 0 keep it, which is why all the flags
// stay off even where their replacement is 1. Keys whose range starts above 0 take replacements,
// such as Round 3 and Court_No 1. Only the judge times are written back, under a newly created
// [Rule] header.
TEST_F(SettingsTest, EmptyRuleFileGivesTheReplacementsAndWritesBackTheJudgeTimes) {
    home.write("ini/Rule.ini", "");
    LoadRuleSettings(*md);

    EXPECT_EQ(md->nCourtNo, 1);
    EXPECT_EQ(md->nChannelNo, 0);
    EXPECT_EQ(md->nRound, 3);
    EXPECT_EQ(md->nGamJeom, 10);
    EXPECT_EQ(md->nMatchTime, 120);
    EXPECT_EQ(md->nJudgeNumber, 0);
    // The quorum comes from the judge count after the count is checked: 0 judges give 1.
    EXPECT_EQ(md->nJudgeQuorum, 1);
    EXPECT_EQ(md->nPSSType, 0);
    for (BYTE flag :
         {md->bUsePointGap, md->bUsePointCeil, md->bTeamDrawUse, md->bUseESocks, md->bUseDeviceList,
          md->bPSSAutoOff, md->bUseSoundEffect, md->bUseVibration, md->bUseKgfUnit, md->bUsePunch,
          md->bShowRefereeInfo, md->bUseWTProtocol, md->bShowTestLev, md->bStandAloneMode})
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(md->nJudgeButtonTime, 1000);
    EXPECT_EQ(md->nJudgeTechTime, 1000);
    EXPECT_EQ(home.read("ini/Rule.ini"), "[Rule]\r\nJudge_Button_Time=1000\r\nJudge_Tech_Time=1000\r\n");
}

// Example with "7": it is out of the 0..1 range, so Use_Point_Gap takes its replacement 1 (on) and
// Team_Draw_Use takes 0 (off). "0" and "1" are in range and kept as written.
TEST_F(SettingsTest, FlagsFollowTheirReplacement) {
    // Replacement 1: anything but 0 is on. Replacement 0: only 1 is on.
    const struct {
        const char* value;
        int pointGap;
        int drawUse;
    } cases[] = {{"0", 0, 0}, {"1", 1, 1}, {"7", 1, 0}, {"-1", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        home.write("ini/Rule.ini", std::string("[Rule]\r\nUse_Point_Gap=") + c.value +
                                       "\r\nTeam_Draw_Use=" + c.value + "\r\n");
        LoadRuleSettings(*md);
        EXPECT_EQ(md->bUsePointGap, c.pointGap);
        EXPECT_EQ(md->bTeamDrawUse, c.drawUse);
    }
}

// With INT_MIN as the lower bound, any value up to 1 is kept, down to the smallest int. "2" is
// above max and becomes 0. Text beyond int range also ends as 0, the replacement.
TEST_F(SettingsTest, MatchTypeKeysKeepEverythingUpToOne) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {{"-5", -5}, {"-2147483648", INT_MIN}, {"0", 0}, {"1", 1}, {"2", 0}, {"99999999999", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        home.write("ini/Rule.ini", std::string("[Rule]\r\nTeam_1Rnd_Match_Type=") + c.value +
                                       "\r\nTeam_GRnd_Match_Type=" + c.value + "\r\n");
        LoadRuleSettings(*md);
        EXPECT_EQ(md->nTeam1RndMatchType, c.expected);
        EXPECT_EQ(md->nTeamGRndMatchType, c.expected);
    }
}

// Only Team_Match_Time_1 has 900 as its max; the other three stop at 599. So 900 in those keys
// gives their replacements 180, 240 and 240, while 599 is kept by all four.
TEST_F(SettingsTest, OnlyTheFirstTeamMatchTimeAcceptsNineHundredSeconds) {
    home.write("ini/Rule.ini", "[Rule]\r\nTeam_Match_Time_1=900\r\nTeam_Match_Time_2=900\r\n"
                               "Team_Match_Time_3=900\r\nTeam_Match_Time_4=900\r\n");
    LoadRuleSettings(*md);
    EXPECT_EQ(md->nTeamMatchTime[0], 900);
    EXPECT_EQ(md->nTeamMatchTime[1], 180);
    EXPECT_EQ(md->nTeamMatchTime[2], 240);
    EXPECT_EQ(md->nTeamMatchTime[3], 240);

    home.write("ini/Rule.ini", "[Rule]\r\nTeam_Match_Time_1=599\r\nTeam_Match_Time_2=599\r\n"
                               "Team_Match_Time_3=599\r\nTeam_Match_Time_4=599\r\n");
    LoadRuleSettings(*md);
    for (int time : md->nTeamMatchTime)
        EXPECT_EQ(time, 599);
}

// 0 or 1 judges give a quorum of 1, and 2 or 3 give 2. 4 and -1 are outside Judge_Number's 0..3,
// so the count becomes its replacement 3 and the quorum 2.
TEST_F(SettingsTest, JudgeQuorumFollowsTheJudgeCount) {
    const struct {
        const char* judges;
        int quorum;
    } cases[] = {{"0", 1}, {"1", 1}, {"2", 2}, {"3", 2}, {"4", 2}, {"-1", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.judges);
        home.write("ini/Rule.ini", std::string("[Rule]\r\nJudge_Number=") + c.judges + "\r\n");
        LoadRuleSettings(*md);
        EXPECT_EQ(md->nJudgeQuorum, c.quorum);
    }
}

// The first file sets every team key; the second changes them all. Judge times are valid in both,
// so no write-back alters the file between loads.
TEST_F(SettingsTest, TeamReloadKeepsTheFirstTwoTeamMatchTimesAndEveryOtherKey) {
    const std::string judgeTimes = "Judge_Button_Time=1000\r\nJudge_Tech_Time=1000\r\n";
    home.write("ini/Rule.ini",
               "[Rule]\r\n" + judgeTimes +
                   "Match_Time=100\r\nTeam_Match_Time_1=101\r\nTeam_Match_Time_2=102\r\n"
                   "Team_Match_Time_3=103\r\nTeam_Match_Time_4=104\r\nTeam_GRnd_Match_Time=105\r\n"
                   "Team_Ind_Competition_Time=106\r\nTeam_GRnd_GPoint=1\r\n"
                   "Team_PTG_Check_Round=1\r\nTeam_1Rnd_Match_Type=1\r\n"
                   "Team_GRnd_Match_Type=1\r\nTeam_Draw_Use=1\r\nTeam_VR_Quota=1\r\n"
                   "Team_Lev_B=11\r\nTeam_Lev_H=1\r\nTeam_Lev_P=14\r\n");
    LoadRuleSettings(*md);
    home.write("ini/Rule.ini",
               "[Rule]\r\n" + judgeTimes +
                   "Match_Time=200\r\nTeam_Match_Time_1=201\r\nTeam_Match_Time_2=202\r\n"
                   "Team_Match_Time_3=203\r\nTeam_Match_Time_4=204\r\nTeam_GRnd_Match_Time=205\r\n"
                   "Team_Ind_Competition_Time=206\r\nTeam_GRnd_GPoint=3\r\n"
                   "Team_PTG_Check_Round=3\r\nTeam_1Rnd_Match_Type=-3\r\n"
                   "Team_GRnd_Match_Type=5\r\nTeam_Draw_Use=0\r\nTeam_VR_Quota=9\r\n"
                   "Team_Lev_B=12\r\nTeam_Lev_H=7\r\nTeam_Lev_P=25\r\n");

    // The return value counts replacements. Team_1Rnd_Match_Type=-3 is kept because that key has
    // no lower bound. GRnd_Match_Type 5 > 1, VR_Quota 9 > 5 and Lev_H 7 > 3 make three.
    EXPECT_EQ(LoadTeamRules(*md), 3); // Team_GRnd_Match_Type, Team_VR_Quota and Team_Lev_H are out of range

    // LoadTeamRules leaves Match_Time and the first two team match times as loaded; only later
    // keys take the second file's values.
    EXPECT_EQ(md->nMatchTime, 100);
    EXPECT_EQ(md->nTeamMatchTime[0], 101);
    EXPECT_EQ(md->nTeamMatchTime[1], 102);
    EXPECT_EQ(md->nTeamMatchTime[2], 203);
    EXPECT_EQ(md->nTeamMatchTime[3], 204);
    EXPECT_EQ(md->nTeamGRndMatchTime, 205);
    EXPECT_EQ(md->nTeamIndCompetitionTime, 206);
    EXPECT_EQ(md->nTeamGRndGPoint, 3);
    EXPECT_EQ(md->nTeamPTGCheckRound, 3);
    EXPECT_EQ(md->nTeam1RndMatchType, -3);
    EXPECT_EQ(md->nTeamGRndMatchType, 0);
    EXPECT_EQ(md->bTeamDrawUse, 0);
    EXPECT_EQ(md->nTeamVRQuota, 0);
    EXPECT_EQ(md->nTeamLevB, 12);
    EXPECT_EQ(md->nTeamLevH, 1);
    EXPECT_EQ(md->nTeamLevP, 25);
}

// The file is UTF-16LE with a byte-order mark. Judge_Button_Time=0 is below its min of 1, so it
// becomes 1000. The rewrite changes only that value and keeps the encoding, key order and the
// other sections' bytes.
TEST_F(SettingsTest, Utf16RuleFileLoadsAndTheWriteBackKeepsItsEncoding) {
    home.write("ini/Rule.ini", Utf16Le(u"[Rule]\r\nCourt_No=7\r\nMatch_Time=90\r\nJudge_Button_Time=0\r\n"
                                       u"Judge_Tech_Time=250\r\n[OVR]\r\nSupplier=3\r\n"));
    LoadRuleSettings(*md);
    EXPECT_EQ(md->nCourtNo, 7);
    EXPECT_EQ(md->nMatchTime, 90);
    EXPECT_EQ(md->nOvrSupplier, 3);
    EXPECT_EQ(md->nJudgeButtonTime, 1000);
    EXPECT_EQ(md->nJudgeTechTime, 250);
    EXPECT_EQ(home.read("ini/Rule.ini"),
              Utf16Le(u"[Rule]\r\nCourt_No=7\r\nMatch_Time=90\r\nJudge_Button_Time=1000\r\n"
                      u"Judge_Tech_Time=250\r\n[OVR]\r\nSupplier=3\r\n"));
}

// ---- nation.csv ----

std::u16string Field(const MatchData& md, int row, int field) {
    // field is 0 to 3 (code, short code, name, flag file); the stored text is copied up to its
    // terminator.
    return md.aNation[row].wszField[field];
}

// Each line becomes one row, and an empty line counts as a row. Short lines fill the missing
// fields with empty text, and fields past the fourth are dropped. A trailing comma adds nothing. A
// UTF-8 byte-order mark is not part of the first code. LF-only endings and a last line without an
// ending still give a row.
TEST_F(SettingsTest, NationLinesSplitIntoFourBoundedFields) {
    const std::string longText(300, 'x');
    // A field keeps at most 259 UTF-16 units. A 300-character run is cut to 259, and a surrogate
    // pair that would straddle that limit is dropped whole, leaving 258 units.
    const std::string cutInsidePair = std::string(258, 'y') + "\xF0\x9F\x98\x80"; // U+1F600 at units 259-260
    const struct {
        std::string line;
        std::u16string fields[4];
    } rows[] = {
        {"\xEF\xBB\xBFKOR,KR,Republic of Korea,KOR.gif\r\n",
         {u"KOR", u"KR", u"Republic of Korea", u"KOR.gif"}},
        {"JPN,JP,Japan\r\n", {u"JPN", u"JP", u"Japan", u""}},
        {"CHN\r\n", {u"CHN", u"", u"", u""}},
        {"\r\n", {u"", u"", u"", u""}},
        {"A,B,C,D,E,F\r\n", {u"A", u"B", u"C", u"D"}},
        {"A,B,C,D,\r\n", {u"A", u"B", u"C", u"D"}},
        {",,,none.gif\r\n", {u"", u"", u"", u"none.gif"}},
        {"LF,only,line,ending.gif\n", {u"LF", u"only", u"line", u"ending.gif"}},
        {"CIV,CI,C\xC3\xB4te d'Ivoire,CIV.gif\r\n", {u"CIV", u"CI", u"C\u00F4te d'Ivoire", u"CIV.gif"}},
        {longText + "," + cutInsidePair + "\r\n",
         {std::u16string(259, u'x'), std::u16string(258, u'y'), u"", u""}},
        {"TUR,TR,T\xC3\xBCrkiye,TUR.gif",
         {u"TUR", u"TR", u"T\u00FCrkiye", u"TUR.gif"}}, // no line end at the end
    };
    std::string file;
    for (const auto& row : rows)
        file += row.line;
    home.write("Cfg/nation.csv", file);

    ASSERT_TRUE(LoadNationTable(*md));
    ASSERT_EQ(md->nNationCount, static_cast<int>(std::size(rows)));
    for (int i = 0; i < md->nNationCount; ++i) {
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE("row " + std::to_string(i) + " field " + std::to_string(f));
            EXPECT_EQ(Field(*md, i, f), rows[i].fields[f]);
        }
    }
    // The loader also stores the program folder in narrow form in szAppDirA.
    EXPECT_STREQ(md->szAppDirA, home.path().c_str());
}

// Five lines more than the table holds are written. The last kept row is N299, so lines after the
// table's final row are ignored.
TEST_F(SettingsTest, NationTableStopsAtItsCapacity) {
    std::string file;
    for (int i = 0; i < kNationRows + 5; ++i)
        file += "N" + std::to_string(i) + ",x,Nation " + std::to_string(i) + ",n.gif\r\n";
    home.write("Cfg/nation.csv", file);
    // This value must still be there after the load, showing that the extra lines wrote nothing
    // past the last row.
    std::strcpy(md->szMatchId, "match-7"); // the field right after the table

    ASSERT_TRUE(LoadNationTable(*md));
    EXPECT_EQ(md->nNationCount, kNationRows);
    EXPECT_EQ(Field(*md, kNationRows - 1, 0), u"N299");
    EXPECT_STREQ(md->szMatchId, "match-7");
}

// A missing file, a folder, a named pipe or a device node in the nation file's place must make the
// load fail. On failure the prefilled row and count stay as they were.
TEST_F(SettingsTest, UnreadableNationFileLeavesTableAndCountUntouched) {
    const struct {
        const char* name;
        std::optional<OddFile> kind; // none: missing
    } cases[] = {{"missing", std::nullopt},
                 {"a folder", OddFile::Folder},
                 {"a named pipe", OddFile::Pipe},
                 {"a device node", OddFile::Device}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome other;
        // Each case uses its own folder, so an odd file from one case cannot affect the next;
        // TearDown still clears the global.
        g_strAppDir = other.widePath();
        const QString path = QString::fromStdString(other.file("Cfg/nation.csv"));
        if (c.kind) {
            ASSERT_TRUE(MakeOddFile(*c.kind, path));
        }
        PipeRescue rescue({path});
        auto record = std::make_unique<MatchData>();
        // Row 0 and the count are set before the call, so a failed load that cleared or rewrote
        // them would show.
        std::memcpy(record->aNation[0].wszField[0], u"KOR", sizeof(u"KOR"));
        record->nNationCount = 5;

        EXPECT_FALSE(LoadNationTable(*record));
        EXPECT_EQ(record->nNationCount, 5);
        EXPECT_EQ(Field(*record, 0, 0), u"KOR");
        // szAppDirA is filled even when the file cannot be read.
        EXPECT_STREQ(record->szAppDirA, other.path().c_str());
        // The failure message ties a rescue to the loader having waited on the pipe instead of
        // returning.
        EXPECT_FALSE(rescue.rescued()) << "the start waited on the pipe";
    }
}

// After a three-row load, a one-row reload must empty the rows beyond the new count, not just
// lower nNationCount.
TEST_F(SettingsTest, ShorterNationFileClearsTheRowsAfterIt) {
    home.write("Cfg/nation.csv", ",,,none.gif\r\nKOR,KR,Korea,KOR.gif\r\nJPN,JP,Japan,JPN.gif\r\n");
    ASSERT_TRUE(LoadNationTable(*md));
    home.write("Cfg/nation.csv", ",,,none.gif\r\n");
    ASSERT_TRUE(LoadNationTable(*md));
    EXPECT_EQ(md->nNationCount, 1);
    EXPECT_EQ(Field(*md, 1, 0), u"");
    EXPECT_EQ(Field(*md, 2, 2), u"");
}

// ---- WeightDiv.ini ----

std::string Divisions(const std::string& number, const std::string& current) {
    // Two division names, with the count and current-division text given by the caller, so
    // out-of-range values can be written directly.
    return "[Division]\r\nNumber=" + number + "\r\nCurrent_Division=" + current +
           "\r\nName_0=Senior\r\nName_1=Junior\r\n";
}

// Current_Division is stored as written. SelectedDivision returns it only when it is at least 0
// and below the count. With 2 divisions, "1" selects 1, while "2", "3" and "-1" select 0.
TEST_F(SettingsTest, CurrentDivisionAboveTheCountBecomesZero) {
    const struct {
        const char* current;
        int stored;
        int selected;
    } cases[] = {{"1", 1, 1}, {"2", 2, 0}, {"3", 0, 0}, {"-1", -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        home.write("ini/WeightDiv.ini", Divisions("2", c.current));
        LoadWeightDivisions(*md);
        EXPECT_EQ(md->nDivisionCount, 2);
        EXPECT_EQ(md->nCurDivision, c.stored);
        EXPECT_EQ(SelectedDivision(*md), c.selected);
    }
}

// Counts are clamped before any table is sized. -3 divisions gives 0, INT_MAX gives kMaxDivisions,
// -1 classes gives 0 and 1000 gives kMaxWeightClasses.
TEST_F(SettingsTest, DivisionAndClassCountsAreBoundedBeforeTheyAllocate) {
    const struct {
        const char* number;
        const char* classes;
        int divisions;
        int classCount;
    } cases[] = {
        {"-3", "8", 0, 0}, {"2147483647", "0", kMaxDivisions, 0},
        {"1", "-1", 1, 0}, {"1", "1000", 1, kMaxWeightClasses},
        {"1", "8", 1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " / " + c.classes);
        home.write("ini/WeightDiv.ini", Divisions(c.number, "0") + "[Senior_Male]\r\nCat_Number=" +
                                            c.classes + "\r\nCat_Name_0=-54kg\r\nLevel_Body_0=21\r\n");
        LoadWeightDivisions(*md);
        EXPECT_EQ(md->nDivisionCount, c.divisions);
        EXPECT_EQ(WeightClassCount(*md, 0), c.classCount);
        if (c.classCount == 0)
            continue;
        // The class section for division 0 is Senior_Male, the first division name followed by the
        // gender suffix.
        EXPECT_EQ(std::u16string(WeightClassText(*md, WeightText::Name, 0, 0, 0)), u"-54kg");
        EXPECT_EQ(*LevelEntry(*md, 0, 0, 0), 21);
        // All twelve level tables are sized to the class count: table 11 has an entry at the last
        // class, and no table has one at the count itself.
        EXPECT_NE(LevelEntry(*md, 11, 0, c.classCount - 1), nullptr);
        EXPECT_EQ(LevelEntry(*md, 0, 0, c.classCount), nullptr);
    }
}

// Cadet_Female says 1 class, yet its class 1 loads, because both genders use the male count of 2.
// Kg and lb texts come from Cat_kg_n and Cat_lb_n. A key with no entry gives empty text or a 0
// level.
TEST_F(SettingsTest, FemaleClassesUseTheMaleCountAndFactoryLevelsComeFromTheInitFile) {
    home.write("ini/WeightDiv.ini",
               "[Division]\r\nNumber=1\r\nCurrent_Gender=1\r\nCurrent_Weight=1\r\n"
               "Current_Phase=4\r\nName_0=Cadet\r\n"
               "[Cadet_Male]\r\nCat_Number=2\r\nCat_Name_1=-37kg\r\nCat_kg_1=-37kg\r\n"
               "Cat_lb_1=-81.6lb\r\nLevel_Body_1=12\r\nLevel_Head_1=2\r\nLevel_Punch_1=9\r\n"
               "[Cadet_Female]\r\nCat_Number=1\r\nCat_Name_1=-33kg\r\nLevel_Body_1=10\r\n");
    home.write("ini/WeightDiv_init.ini",
               "[Cadet_Male]\r\nLevel_Body_1=15\r\nLevel_Head_1=3\r\nLevel_Punch_1=8\r\n"
               "[Cadet_Female]\r\nLevel_Body_1=11\r\n");
    LoadWeightDivisions(*md);

    EXPECT_EQ(std::u16string(DivisionName(*md, 0)), u"Cadet");
    EXPECT_EQ(WeightClassCount(*md, 0), 2);
    EXPECT_EQ(std::u16string(WeightClassText(*md, WeightText::Kg, 0, 0, 1)), u"-37kg");
    EXPECT_EQ(std::u16string(WeightClassText(*md, WeightText::Lb, 0, 0, 1)), u"-81.6lb");
    EXPECT_EQ(std::u16string(WeightClassText(*md, WeightText::Name, 1, 0, 1)), u"-33kg");
    // Tables 0-2 hold male body, head and punch levels, and tables 3-5 the female ones, all from
    // WeightDiv.ini. Tables 6-11 hold the same from WeightDiv_init.ini. Keys absent from both
    // files, such as female head and punch, stay 0.
    const int expected[12] = {12, 2, 9, 10, 0, 0, 15, 3, 8, 11, 0, 0};
    for (int table = 0; table < 12; ++table) {
        SCOPED_TRACE(table);
        ASSERT_NE(LevelEntry(*md, table, 0, 1), nullptr);
        EXPECT_EQ(*LevelEntry(*md, table, 0, 1), expected[table]);
    }
    // Gender 1 is below 2 and weight 1 is below the count of 2, so both stored values are selected
    // as written.
    EXPECT_EQ(SelectedGender(*md), 1);
    EXPECT_EQ(SelectedWeight(*md), 1);
    EXPECT_EQ(md->nCurPhase, 4);
}

// Both files hold 64 divisions × 2 genders × 64 classes of keys. The read counter must rise by
// exactly 2, once per file, instead of once per key.
TEST_F(SettingsTest, ALargeDivisionFileIsReadFromTheDiskOnce) {
    constexpr int kDivisions = 64;
    constexpr int kClasses = 64;
    std::string file = "[Division]\r\nNumber=" + std::to_string(kDivisions) + "\r\n";
    for (int d = 0; d < kDivisions; ++d)
        file += "Name_" + std::to_string(d) + "=D" + std::to_string(d) + "\r\n";
    std::string factory;
    for (int d = 0; d < kDivisions; ++d)
        for (const char* gender : {"_Male", "_Female"}) {
            const std::string section = "[D" + std::to_string(d) + gender + "]\r\nCat_Number=64\r\n";
            file += section;
            factory += section;
            for (int k = 0; k < kClasses; ++k) {
                const std::string n = std::to_string(k);
                file += "Cat_Name_" + n + "=-" + n + "kg\r\nLevel_Body_" + n + "=" + n + "\r\n";
                factory += "Level_Body_" + n + "=" + std::to_string(k + 1) + "\r\n";
            }
        }
    home.write("ini/WeightDiv.ini", file);
    home.write("ini/WeightDiv_init.ini", factory);
    for (const char* name : {"ini/WeightDiv.ini", "ini/WeightDiv_init.ini"}) { // settled, as on a court
        QFile written(QString::fromStdString(home.file(name)));
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        ASSERT_TRUE(written.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                        QFileDevice::FileModificationTime));
    }
    // The difference is taken around the load, so reads made earlier in the test or process do not
    // count.
    const unsigned before = platform::profileFileReadsForTests();
    LoadWeightDivisions(*md);
    EXPECT_EQ(platform::profileFileReadsForTests() - before, 2u) << "each file once";
    ASSERT_EQ(WeightClassCount(*md, 63), 64);
    EXPECT_EQ(std::u16string(WeightClassText(*md, WeightText::Name, 1, 63, 63)), u"-63kg");
    // Table 3 is female body from WeightDiv.ini, where class 63 has level 63. Table 9 is the
    // factory female body from the init file, written as k + 1 = 64.
    EXPECT_EQ(*LevelEntry(*md, 3, 63, 63), 63);
    EXPECT_EQ(*LevelEntry(*md, 9, 63, 63), 64);

    // A file changed on the disk is read again; one written by the program too.
    home.write("ini/WeightDiv.ini",
               "[Division]\r\nNumber=1\r\nName_0=Only\r\n[Only_Male]\r\nCat_Number=1\r\n");
    LoadWeightDivisions(*md);
    EXPECT_EQ(std::u16string(DivisionName(*md, 0)), u"Only");
    // A value written through the program's own INI writer must also show up on the next load.
    ASSERT_TRUE(WriteIniString(u"Division", u"Name_0", u"Renamed", u"WeightDiv.ini"));
    LoadWeightDivisions(*md);
    EXPECT_EQ(std::u16string(DivisionName(*md, 0)), u"Renamed");
}

// Indexes outside the loaded tables return null or a count of 0: a negative or too-high division,
// a gender of 2, a class of -1, or a table of -1 or 12.
TEST_F(SettingsTest, LookupsOutsideTheLoadedTablesFindNothing) {
    home.write("ini/WeightDiv.ini", "[Division]\r\nNumber=1\r\nCurrent_Gender=2\r\nCurrent_Weight=5\r\n"
                                    "Name_0=Senior\r\n[Senior_Male]\r\nCat_Number=2\r\n");
    LoadWeightDivisions(*md);
    EXPECT_EQ(DivisionName(*md, -1), nullptr);
    EXPECT_EQ(DivisionName(*md, 1), nullptr);
    EXPECT_EQ(WeightClassCount(*md, 1), 0);
    EXPECT_EQ(WeightClassText(*md, WeightText::Name, 2, 0, 0), nullptr);
    EXPECT_EQ(WeightClassText(*md, WeightText::Name, 0, 0, -1), nullptr);
    EXPECT_EQ(LevelEntry(*md, 12, 0, 0), nullptr);
    EXPECT_EQ(LevelEntry(*md, -1, 0, 0), nullptr);
    // With a file loaded, an out-of-range stored gender or weight selects 0. The stored values 2
    // and 5 are kept unchanged.
    EXPECT_EQ(SelectedGender(*md), 0);
    EXPECT_EQ(SelectedWeight(*md), 0);
    EXPECT_EQ(md->nCurGender, 2);
    EXPECT_EQ(md->nCurWeight, 5);
}

// With no division file, the selections are -1, where a loaded file with out-of-range values would
// give 0.
TEST_F(SettingsTest, MissingDivisionFileLoadsNothingAndSelectsNothing) {
    LoadWeightDivisions(*md);
    EXPECT_EQ(md->nDivisionCount, 0);
    EXPECT_EQ(SelectedDivision(*md), -1);
    EXPECT_EQ(SelectedWeight(*md), -1);
    EXPECT_EQ(DivisionName(*md, 0), nullptr);
}

// Freeing a record that never loaded, and freeing twice, must be allowed. After a free the count
// is 0 and every table pointer is null, checked here on the class counts, names, first class-name
// table and last level table.
TEST_F(SettingsTest, FreeingDivisionsIsSafeTwiceAndOnARecordThatNeverLoaded) {
    auto never = std::make_unique<MatchData>();
    FreeWeightDivisions(*never);
    FreeWeightDivisions(*never);

    home.write("ini/WeightDiv.ini", Divisions("2", "0") + "[Senior_Male]\r\nCat_Number=3\r\n");
    LoadWeightDivisions(*md);
    LoadWeightDivisions(*md); // a reload releases the first tables (the leak checker would see them)
    ASSERT_EQ(md->nDivisionCount, 2);
    FreeWeightDivisions(*md);
    EXPECT_EQ(md->nDivisionCount, 0);
    EXPECT_EQ(md->pClassCount, nullptr);
    EXPECT_EQ(md->pDivisionName, nullptr);
    EXPECT_EQ(md->pClassName[0], nullptr);
    EXPECT_EQ(md->pLevelTable[11], nullptr);
    FreeWeightDivisions(*md);
}

// ---- all loaders ----

TEST_F(SettingsTest, LoadersLeaveTheCurrentDirectoryAlone) {
    // Every loader builds its paths from g_strAppDir, so none may change the process working
    // directory.
    const std::filesystem::path before = std::filesystem::current_path();
    home.write("Cfg/nation.csv", ",,,none.gif\r\n");
    home.write("ini/WeightDiv.ini", Divisions("1", "0"));
    LoadNationTable(*md);
    LoadRuleSettings(*md);
    LoadTeamRules(*md);
    LoadWeightDivisions(*md);
    EXPECT_EQ(std::filesystem::current_path(), before);
}

// The default program folder of a new court must load as shipped: every key present and valid, nothing
// replaced, nothing written back.
class ShippedHomeTest : public SettingsTest {
protected:
    // The base SetUp runs first so the folder is set. Then each shipped file is copied byte for
    // byte from the source tree's resources/home folder.
    void SetUp() override {
        SettingsTest::SetUp();
        for (const char* file : kFiles)
            home.write(file, ReadFile(std::filesystem::path(BELVANTA_SOURCE_DIR "/resources/home") / file));
    }
    // Every shipped file the program reads at start; all of them must be present for the tests
    // below.
    static constexpr const char* kFiles[] = {
        "ini/Rule.ini",   "ini/JudgeDev.ini", "ini/WeightDiv.ini", "ini/WeightDiv_init.ini",
        "ini/DevMgr.ini", "ini/ExtItf.ini",   "Cfg/nation.csv"};
};

// Each shipped file must be non-empty, valid UTF-8 by round trip, use CR LF for every line feed,
// and end with CR LF.
TEST_F(ShippedHomeTest, FilesAreUtf8WithCrlfLineEndings) {
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        const std::string bytes = home.read(file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(Utf8(Wide(bytes)), bytes) << "not valid UTF-8";
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at byte " << i;
            }
        }
        EXPECT_TRUE(bytes.ends_with("\r\n"));
    }
}

TEST_F(ShippedHomeTest, RuleSettingsLoadWithoutReplacementOrWriteBack) {
    const std::string rule = home.read("ini/Rule.ini");
    const std::string judgeDev = home.read("ini/JudgeDev.ini");

    // LoadRuleSettings and LoadTeamRules return 0 when no value was replaced.
    EXPECT_EQ(LoadRuleSettings(*md), 0);
    EXPECT_EQ(LoadTeamRules(*md), 0);

    for (const RuleCase& r : kRules) {
        SCOPED_TRACE(std::string(r.section) + " " + r.key);
        // Each key must be present, and its text must equal the loaded value in plain decimal. So
        // a shipped value like "03" or "1.0" would fail even though it loads.
        const std::string text = IniValue(Wide(r.section).c_str(), Wide(r.key).c_str(), Wide(r.file).c_str());
        ASSERT_FALSE(text.empty()) << "key missing";
        EXPECT_EQ(std::to_string(r.field(*md)), text);
    }
    EXPECT_EQ(md->nCourtNo, 1);
    EXPECT_EQ(md->nCompetitionType, 0);
    EXPECT_EQ(md->nRound, 3);
    EXPECT_EQ(md->nMatchTime, 120);
    // The quorum follows the shipped judge count.
    EXPECT_EQ(md->nJudgeQuorum, 2);
    // Nothing is replaced, so neither file may be rewritten.
    EXPECT_EQ(home.read("ini/Rule.ini"), rule);
    EXPECT_EQ(home.read("ini/JudgeDev.ini"), judgeDev);
}

// Round=9 is above Round's max of 4, so it is replaced by 3 and the load reports exactly one
// replacement.
TEST_F(ShippedHomeTest, OneBadValueInTheShippedRulesCountsOnce) {
    home.write("ini/Rule.ini", [&] {
        std::string text = home.read("ini/Rule.ini");
        const std::string from = "Round=3\r\n";
        text.replace(text.find(from), from.size(), "Round=9\r\n");
        return text;
    }());
    EXPECT_EQ(LoadRuleSettings(*md), 1);
    EXPECT_EQ(md->nRound, 3);
}

// Row 0 holds only the flag none.gif. Every later row has a three-unit code that appears once, a
// non-empty name, and the flag file named after its code.
TEST_F(ShippedHomeTest, NationTableHasNoNationRowThenOneRowPerNation) {
    ASSERT_TRUE(LoadNationTable(*md));
    ASSERT_GE(md->nNationCount, 150);
    EXPECT_EQ(Field(*md, 0, 3), u"none.gif");
    std::set<std::u16string> codes;
    for (int i = 1; i < md->nNationCount; ++i) {
        SCOPED_TRACE(i);
        const std::u16string code = Field(*md, i, 0);
        EXPECT_EQ(code.size(), 3u);
        EXPECT_TRUE(codes.insert(code).second) << "duplicate code";
        EXPECT_FALSE(Field(*md, i, 2).empty());
        EXPECT_EQ(Field(*md, i, 3), code + u".gif");
    }
    EXPECT_TRUE(codes.contains(u"KOR"));
    EXPECT_TRUE(codes.contains(u"CIV"));
}

// The shipped file has Senior and Junior divisions, with 8 Senior classes and division 0 selected.
// For every class and gender, the name and lb text are non-empty. Each current level (table
// g*3+level) is positive and equals its factory level (table 6+g*3+level).
TEST_F(ShippedHomeTest, WeightDivisionsLoadWithFactoryLevelsEqualToTheCurrentOnes) {
    const std::string divisions = home.read("ini/WeightDiv.ini");
    LoadWeightDivisions(*md);
    ASSERT_EQ(md->nDivisionCount, 2);
    EXPECT_EQ(std::u16string(DivisionName(*md, 0)), u"Senior");
    EXPECT_EQ(WeightClassCount(*md, 0), 8);
    EXPECT_EQ(std::u16string(WeightClassText(*md, WeightText::Name, 0, 0, 1)), u"-58kg");
    EXPECT_EQ(SelectedDivision(*md), 0);
    for (int d = 0; d < md->nDivisionCount; ++d) {
        for (int k = 0; k < WeightClassCount(*md, d); ++k) {
            for (int g = 0; g < 2; ++g) {
                SCOPED_TRACE(std::to_string(d) + "/" + std::to_string(k) + "/" + std::to_string(g));
                EXPECT_NE(WeightClassText(*md, WeightText::Name, g, d, k)[0], u'\0');
                EXPECT_NE(WeightClassText(*md, WeightText::Lb, g, d, k)[0], u'\0');
                for (int level = 0; level < 3; ++level) {
                    EXPECT_GT(*LevelEntry(*md, g * 3 + level, d, k), 0);
                    EXPECT_EQ(*LevelEntry(*md, g * 3 + level, d, k),
                              *LevelEntry(*md, 6 + g * 3 + level, d, k));
                }
            }
        }
    }
    // Loading divisions must not rewrite the shipped division file.
    EXPECT_EQ(home.read("ini/WeightDiv.ini"), divisions);
}

// The shipped device lists are empty. Every external link has a positive port and points at the
// loopback address, stored as the decimal text of its 32-bit number. Each judge device has a port
// set.
TEST_F(ShippedHomeTest, DeviceListsAndLinksStartEmptyAndOnLoopback) {
    for (const char* key : {"EBP_CHUNG", "EHP_CHUNG", "EBP_HONG", "EHP_HONG"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(IniValue(u"DEVICE_LIST", Wide(key).c_str(), u"DevMgr.ini"), "");
    }
    constexpr unsigned kLoopback = 0x7F000001;
    for (const char16_t* section : {u"OVR", u"IVR", u"TVG", u"PREREG"}) {
        SCOPED_TRACE(Utf8(section));
        EXPECT_EQ(IniValue(section, u"Tcp_IP", u"ExtItf.ini"), std::to_string(kLoopback));
        EXPECT_GT(ReadIniInt(section, u"Tcp_Port", u"ExtItf.ini"), 0);
    }
    for (const char16_t* section : {u"JUDGE_1", u"JUDGE_2", u"JUDGE_3"})
        EXPECT_FALSE(IniValue(section, u"Port", u"JudgeDev.ini").empty());
}

} // namespace
