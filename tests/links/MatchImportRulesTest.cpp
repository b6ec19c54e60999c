// The match import without a window: the request bytes, the reply readers' checks and limits, the WT API
// match list and the match-input file's mapping, each on a fresh match record.
#include "links/MatchInput.h"
#include "links/OvrMatchReply.h"
#include "links/OvrMatchRequest.h"
#include "links/WtMatchImport.h"

#include "app/MatchData.h"
#include "tests/links/MatchListFixture.h"
#include "tests/support/TestCourt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// The box every OVR reader below is expected to give when the reply buffer has nothing usable in
// it: an empty buffer, a reply lacking a required field, or a reply cut off before its kind field.
const char16_t* const kNoReply =
    u"There is no received data from OVR system.\r\nPlease check the OVR connection!";

// Each test gets this fixture anew, so nothing set on the MatchData record in one test carries
// into the next.
class MatchImportRulesTest : public ::testing::Test, protected TestCourt {
protected:
    // Row 0 of the nation table is the placeholder, shown as "-". An unknown country code maps to
    // it, giving nation 0. Each field is copied with its terminating zero: that is why the count
    // is length + 1.
    MatchImportRulesTest() {
        const char16_t* nations[][3] = {{u"", u"", u"-"}, {u"KOR", u"", u"Korea"}, {u"IRL", u"", u"Ireland"}};
        for (int i = 0; i < 3; ++i)
            for (int f = 0; f < 3; ++f)
                std::copy_n(nations[i][f], std::char_traits<char16_t>::length(nations[i][f]) + 1,
                            md->aNation[i].wszField[f]);
        md->nNationCount = 3;
        // Court 3 is the number the expected request heads and the fixture replies carry.
        md->nCourtNo = 3;
        // A reader checks its link before reading: with bOvrConnected 0 it returns nothing at all.
        // The OVR link is therefore given a non-null pointer and marked connected.
        md->pOvrLink = &linkStandIn;
        md->bOvrConnected = 1;
    }
    // The whole buffer is cleared first, so no bytes of an earlier, longer reply survive behind a
    // shorter one. At most size - 1 bytes are copied, so a zero byte always ends the buffer and an
    // over-long reply is cut.
    void Receive(const std::string& reply) {
        std::memset(md->szOvrRecv, 0, sizeof md->szOvrRecv);
        std::memcpy(md->szOvrRecv, reply.data(), std::min(reply.size(), sizeof md->szOvrRecv - 1));
    }
    // Only the address of this value is used, as the OVR link pointer.
    int linkStandIn = 0;
};

// ---- requests ----

TEST_F(MatchImportRulesTest, RequestBytes) {
    // In both expected NextMatch requests, the four digits equal the number of characters that
    // follow them before the end byte. For "|12|NextMatch" that is 13. For "|3|NextManualMatch|7"
    // it is 20. With the manual flag set, the typed number is appended as a last field.
    EXPECT_EQ(OvrRequest::NextMatch(12, "", false), "\x02"
                                                    "0013|12|NextMatch\x03");
    EXPECT_EQ(OvrRequest::NextMatch(3, "7", true), "\x02"
                                                   "0020|3|NextManualMatch|7\x03");
    // The adjacent-match request takes no court number. Its flag only chooses between the
    // NextMatch? and PrevMatch? texts.
    EXPECT_EQ(OvrRequest::AdjacentMatch(false), "\x02"
                                                "0015NextMatch?\x03");
    EXPECT_EQ(OvrRequest::AdjacentMatch(true), "\x02"
                                               "0015PrevMatch?\x03");
    // The court number given, 12, is written into the request as text.
    EXPECT_EQ(OvrRequest::Rin(12), "\x01\x12"
                                   "12\x13RIN\x04");

    // Tags t0 to t9 make it visible which slot of szLinkTag lands in which place of a record.
    for (int i = 0; i < 10; ++i)
        std::snprintf(md->szLinkTag[i], sizeof md->szLinkTag[i], "t%d", i);
    md->nMatchTime = 90;
    // Each control record starts with this head: the court number, then tags 1 to 7, each after a
    // \x02 byte.
    const std::string head = "\x01\x12"
                             "3\x02t1\x02t2\x02t3\x02t4\x02t5\x02t6\x02t7";
    // With szLinkTag[0] not "K", kind 1 produces no bytes at all.
    EXPECT_EQ(OvrRequest::ControlRecords(1, *md), "") << "only a reply of kind K is confirmed";
    // Kind 2 gives three records: PE, SR and TM. The TM record shows nMatchTime 90 as "1:30",
    // padded with four spaces on each side.
    EXPECT_EQ(OvrRequest::ControlRecords(2, *md), head +
                                                      "\x13PE\x02"
                                                      "1\x04" +
                                                      head +
                                                      "\x13SR\x02"
                                                      "1\x04" +
                                                      head +
                                                      "\x13TM\x02"
                                                      "1\x02    1:30    \x04");
    // Kind 7 gives a WN record and then an EF record. The WN record carries tag 8 twice and the
    // time unpadded as "1:30". The EF record has no payload after its name.
    EXPECT_EQ(OvrRequest::ControlRecords(7, *md), head +
                                                      "\x13WN\x02"
                                                      "3\x02t8\x02t8\x02 3\x02"
                                                      "1:30\x04" +
                                                      head + "\x13" + "EF\x04");
    // With tag 0 set to "K", kind 1 sends CO and then BN, and BN carries tags 8 and 9. Kind 5
    // still sends nothing.
    std::strcpy(md->szLinkTag[0], "K");
    EXPECT_EQ(OvrRequest::ControlRecords(1, *md),
              head + "\x13" + "CO\x04" + head + "\x13" + "BN\x02t8\x02t9\x04");
    EXPECT_EQ(OvrRequest::ControlRecords(5, *md), "");
}

// ---- replies ----

const std::string kGeneric = "\x01\x12"
                             "3\x13RIN|105|M|-68 kg|Final|C-77|KIM|KOR|H-88|ROSS|IRL|2|1|25|30|20|10|12\x04";
// The SCEU-style reply, split on '|'. Fields 9 and 12 are the country codes. Fields 17 and 18,
// empty here, are where the team codes go.
const std::string kCategory = "\x02"
                              "0|1|2|205|WSEN|M|-80 kg|LEE|C-1|KOR|HALL|H-2|IRL|0|120|22|28|||no\x03";
// The ATOS-style reply, split on ','. Some fields carry a label before a colon, such as "M:301"
// and "R:2".
const std::string kWeight = "\x02"
                            "M:301,KEY,WJUN,MEN,U58,N:PARK,C-5,KOR,ROSS,H-6,IRL,R:2,90,30,no,18\x03";
// The Vordex RIN reply, split on '|'. Field 0 holds the start bytes and the court. Fields 22 to 25
// are four device addresses. Field 26 is the kind, "K".
const std::string kRin = "\x01\x12"
                         "3|1|2|3|4|5|6|401|Sen|M|-74|Final|C9|CHOI|KOR|H9|LEE|IRL|1|2|24|26|"
                         "00150005E7750A1B|00150005E7750A1C|10150005E7750A1D|10150005E7750A1E|K\x04";

// The reply with field n emptied.
std::string Without(const std::string& reply, char separator, int n) {
    // Skips n separators, then cuts up to the next one. For example, Without("a|b|c\x04", '|', 1)
    // gives "a||c\x04". With n 0 the first field, start bytes included, is emptied.
    std::size_t start = 0;
    for (int i = 0; i < n; ++i)
        start = reply.find(separator, start) + 1;
    std::size_t end = reply.find(separator, start);
    // The last field has no separator after it, so it ends at the first end byte instead. Without
    // this, the last field could not be emptied.
    if (end == std::string::npos)
        end = reply.find_first_of("\x03\x04", start);
    return reply.substr(0, start) + reply.substr(end);
}

// Field indexes count from 0, with the start bytes part of field 0. "required" lists the fields
// that make the reader refuse when emptied. "optional" lists those the reader takes the reply
// without.
struct RequiredCase {
    const char* reader;
    std::function<ImportOutcome(MatchData&)> read;
    std::string reply;
    char separator;
    std::vector<int> required;
    std::vector<int> optional;
};

TEST_F(MatchImportRulesTest, AReplyLackingARequiredFieldChangesNothing) {
    // Both flags false: the OVR link, not the pre-registration one, and the individual layout, not
    // the team one.
    const auto rin = [](MatchData& m) { return OvrReply::ReadRin(m, false, false); };
    const RequiredCase cases[] = {
        {"generic",
         [](MatchData& m) { return OvrReply::ReadGeneric(m, false); },
         kGeneric,
         '|',
         {1, 2, 5, 9, 13, 17},
         {}},
        {"category",
         [](MatchData& m) { return OvrReply::ReadCategory(m, false); },
         kCategory,
         '|',
         {0, 3, 8, 10, 11, 13, 16, 19},
         {9, 12, 17, 18}},
        {"weight",
         [](MatchData& m) { return OvrReply::ReadWeight(m, false); },
         kWeight,
         ',',
         {0, 1, 4, 11, 14, 15},
         {}},
        {"rin", rin, kRin, '|', {0, 6, 7, 12, 13, 21, 22, 23, 24, 25}, {}},
    };
    // With protector type 2, all four address fields of the RIN reply count as required. The next
    // test shows that lower types need fewer of them.
    md->nPSSType = 2;
    for (const RequiredCase& c : cases) {
        for (const int n : c.required) {
            Receive(Without(c.reply, c.separator, n));
            // "old" is a sentinel. If it survives, the refused reader wrote nothing into the
            // record before giving up.
            std::strcpy(md->szContestNo, "old");
            const ImportOutcome outcome = c.read(*md);
            EXPECT_FALSE(outcome.taken) << c.reader << " field " << n;
            EXPECT_EQ(outcome.boxes, std::vector<std::u16string>{kNoReply}) << c.reader << " field " << n;
            EXPECT_STREQ(md->szContestNo, "old") << c.reader << " field " << n;
        }
        // For the category reply, the country codes (9, 12) and the team codes (17, 18) may be
        // missing.
        for (const int n : c.optional) {
            Receive(Without(c.reply, c.separator, n));
            EXPECT_TRUE(c.read(*md).taken) << c.reader << " field " << n;
        }
        // Each reader treats an empty buffer as no reply, with the same box.
        Receive("");
        EXPECT_EQ(c.read(*md).boxes, std::vector<std::u16string>{kNoReply}) << c.reader;
    }
    // A reply that ends before its kind field.
    Receive(kRin.substr(0, kRin.rfind('|')));
    EXPECT_FALSE(OvrReply::ReadRin(*md, false, false).taken);
}

// Fields 22 and 24 hold the body addresses and 23 and 25 the head addresses, as the supplier table
// of OvrImportTest maps them.
TEST_F(MatchImportRulesTest, DeviceFieldsOfTheVordexReplyAreRequiredByTheProtectorType) {
    struct Case {
        int pssType;
        int onlyMatchInfo;
        int emptied;
        bool taken;
    };
    // Read from the table: type 0 needs no address. Type 1 needs the body addresses (22 and 24)
    // but not 23. Type 2 needs field 25 as well. bOnlyMatchInfo 1 lifts the need for 22 and 25.
    const Case cases[] = {{0, 0, 22, true},  {1, 0, 22, false}, {1, 0, 23, true}, {1, 0, 24, false},
                          {2, 0, 25, false}, {2, 1, 22, true},  {2, 1, 25, true}};
    for (const Case& c : cases) {
        md->nPSSType = c.pssType;
        md->bOnlyMatchInfo = c.onlyMatchInfo;
        Receive(Without(kRin, '|', c.emptied));
        EXPECT_EQ(OvrReply::ReadRin(*md, false, false).taken, c.taken)
            << "type " << c.pssType << " only-info " << c.onlyMatchInfo << " field " << c.emptied;
    }
    // The last case empties field 25 with only-info set, so the record's second head address is
    // left empty.
    EXPECT_STREQ(md->aPlayer[1].szMacHead, "") << "an empty address is stored as it came";
}

TEST_F(MatchImportRulesTest, ReadersNeedTheirLinkAndThePreRegistrationReplyHasItsOwnBox) {
    // With the OVR link down, the generic reader returns without a box, though the buffer holds a
    // full reply.
    Receive(kGeneric);
    md->bOvrConnected = 0;
    const ImportOutcome none = OvrReply::ReadGeneric(*md, false);
    EXPECT_FALSE(none.taken);
    EXPECT_TRUE(none.boxes.empty());
    // The pre-registration reader checks its own link pointer and flag, not the OVR ones. Nothing
    // was placed in szPreRegRecv, so it reports no reply with its own wording.
    int preReg = 0;
    md->pPreRegLink = &preReg;
    md->bPreRegConnected = 1;
    EXPECT_EQ(OvrReply::ReadRin(*md, true, false).boxes,
              std::vector<std::u16string>{
                  u"There is no received data from Pre-registration system.\r\nPlease check "
                  u"the Pre-registration connection!"});
}

TEST_F(MatchImportRulesTest, OverlongFieldsAreCutOnACharacterAndEchoTextsAtNineBytes) {
    const std::string longName(300, 'N');
    std::string reply = kRin;
    // Fields 1 and 2 become a 12-byte ASCII text and a text of four three-byte characters, also 12
    // bytes. Field 8 becomes 200 'S', one three-byte character and 100 'x', 303 bytes in all.
    reply.replace(reply.find("|1|2|"), 5, "|123456789ABC|\xED\x95\x9C\xEA\xB8\x80\xED\x95\x9C\xEA\xB8\x80|");
    reply.replace(reply.find("|Sen|"), 5,
                  "|" + std::string(200, 'S') + "\xEA\xB8\x80" + std::string(100, 'x') + "|");
    Receive(reply);
    md->nPSSType = 0;
    ASSERT_TRUE(OvrReply::ReadRin(*md, false, false).taken);
    // szLinkTag[2] holds field 1, cut to its first nine bytes.
    EXPECT_STREQ(md->szLinkTag[2], "123456789");
    // Cutting at nine bytes falls exactly after the third character, so all three are kept whole.
    EXPECT_STREQ(md->szLinkTag[3], "\xED\x95\x9C\xEA\xB8\x80\xED\x95\x9C") << "three whole characters fit";
    // 259 bytes are kept: the 200 'S', the whole three-byte character and 56 'x'.
    EXPECT_EQ(std::strlen(md->szWeightClass), 259u);

    // A text that is not UTF-8 is stored as valid UTF-8.
    std::string latin = kGeneric;
    // \xC9 followed by 'M' is no valid UTF-8 sequence. The expected result holds U+FFFD, encoded
    // as EF BF BD, in its place.
    latin.replace(latin.find("KIM"), 3, "K\xC9M");
    Receive(latin);
    ASSERT_TRUE(OvrReply::ReadGeneric(*md, false).taken);
    EXPECT_STREQ(md->aPlayer[0].szName, "K\xEF\xBF\xBDM");
}

TEST_F(MatchImportRulesTest, WeightGenderAndRoundTexts) {
    struct Case {
        std::string from, to;
        const char* weight;
        const char* gender;
        int genderItem;
        int rounds;
    };
    // A "U" weight code becomes "-n kg" and an "O" code "+n kg". MEN, WOMEN and MIX map to combo
    // items 0, 1 and 2. "R:0" yields three rounds and "R:2" yields two.
    const Case cases[] = {
        {"U58", "U58", "-58 kg", "Male", 0, 2},     {"U58", "O87", "+87 kg", "Male", 0, 2},
        {"MEN", "WOMEN", "-58 kg", "Female", 1, 2}, {"MEN", "MIX", "-58 kg", "Mixed", 2, 2},
        {"R:2", "R:0", "-58 kg", "Male", 0, 3},
    };
    for (const Case& c : cases) {
        std::string reply = kWeight;
        // Only the first match of the text is replaced. Each "from" occurs once in kWeight.
        reply.replace(reply.find(c.from), c.from.size(), c.to);
        Receive(reply);
        const ImportOutcome outcome = OvrReply::ReadWeight(*md, false);
        ASSERT_TRUE(outcome.taken) << c.to;
        EXPECT_STREQ(md->szWeight, c.weight) << c.to;
        EXPECT_STREQ(md->szGender, c.gender) << c.to;
        EXPECT_EQ(outcome.genderItem, c.genderItem) << c.to;
        EXPECT_EQ(md->nRound, c.rounds) << c.to;
    }
}

TEST_F(MatchImportRulesTest, TeamReadersKeepThePunchLevelAndReadEightSlotsOfAddresses) {
    // Punch level 7 differs from every level in the reply, so a team reader that wrote it would be
    // caught.
    md->nLevelPunch = 7;
    Receive(kCategory);
    ASSERT_TRUE(OvrReply::ReadCategory(*md, true).taken);
    // The individual SCEU reader sets the punch level to the body level (22 in OvrImportTest). The
    // team reader leaves it alone.
    EXPECT_EQ(md->nLevelBody, 22);
    EXPECT_EQ(md->nLevelPunch, 7);

    // kRin without its last two bytes ends with "...0A1E|". The six slots added give 12 more
    // address fields, 16 in all, body before head in each slot. The kind therefore moves from
    // field 26 to field 38.
    std::string team = kRin.substr(0, kRin.size() - 2); // without "K" and the end byte
    for (int slot = 2; slot < 8; ++slot)
        team += "00A" + std::to_string(slot) + "|00B" + std::to_string(slot) + "|";
    team += "K\x04";
    Receive(team);
    md->nPSSType = 2;
    ASSERT_TRUE(OvrReply::ReadRin(*md, false, true).taken);
    EXPECT_EQ(md->nLevelPunch, 7);
    EXPECT_STREQ(md->aPlayer[1].szMacHead, "10150005E7750A1E");
    EXPECT_STREQ(md->aPlayer[7].szMacBody, "00A7");
    EXPECT_STREQ(md->aPlayer[7].szMacHead, "00B7");
    EXPECT_STREQ(md->szLinkTag[0], "K");
    Receive(kRin);
    // Read as a team reply, kRin has no field 38, so it is refused.
    EXPECT_FALSE(OvrReply::ReadRin(*md, false, true).taken) << "the kind field of a team reply is field 38";
}

// ---- the WT API match list ----

TEST_F(MatchImportRulesTest, TheScheduledMatchOfThisMatIsMappedWhole) {
    // Both values are preset so that the test shows which ones the import overwrites and which
    // ones it keeps.
    md->aPlayer[1].nNation = 2;
    md->aSide[1].nVRRemain = 4;
    // The arguments after the document are: choose by number, the number, and the team list. Here
    // they mean the first fitting match of the individual list.
    const ImportOutcome outcome = WtMatchImport::Load(*md, MatchList(), false, "", false);
    ASSERT_TRUE(outcome.taken);
    EXPECT_TRUE(outcome.boxes.empty());
    EXPECT_STREQ(md->szMatchId, "m-1");
    EXPECT_STREQ(md->szContestNo, "105");
    EXPECT_STREQ(md->szPhase, "Semifinals");
    EXPECT_STREQ(md->szWeightClass, "Senior");
    EXPECT_STREQ(md->szWeight, "-68");
    EXPECT_STREQ(md->szSportClass, "K44");
    EXPECT_EQ(md->nCompetitionType, 2);
    EXPECT_STREQ(md->aPlayer[0].szShortName, "KIM M.");
    EXPECT_STREQ(md->aPlayer[0].szName, "KIM Minsu");
    EXPECT_STREQ(md->aPlayer[0].szExtId, "c-1");
    EXPECT_EQ(md->aPlayer[0].nNation, 1);
    EXPECT_STREQ(md->aPlayer[1].szShortName, "ROSS");
    EXPECT_STREQ(md->aPlayer[1].szName, "S. ROSS");
    // The unknown country code is still stored as it came. Only the nation row falls back to 0.
    EXPECT_STREQ(md->aPlayer[1].szNationCode, "XYZ");
    EXPECT_EQ(md->aPlayer[1].nNation, 0) << "an unknown country gives no nation";
    EXPECT_EQ(outcome.nationRow[0], 1);
    EXPECT_EQ(outcome.nationRow[1], 0);
    EXPECT_EQ(md->nCompetitionRule, 1);
    EXPECT_EQ(md->nRound, 3);
    EXPECT_EQ(md->nMatchTime, 90);
    EXPECT_EQ(md->nRestTime, 45);
    EXPECT_EQ(md->nKyeShiTime, 60);
    EXPECT_EQ(md->nLevelBody, 21);
    EXPECT_EQ(md->nLevelHead, 14);
    // With no punch threshold in the list, the punch level takes the body threshold, 21.
    EXPECT_EQ(md->nLevelPunch, 21) << "no punch threshold: the body's";
    EXPECT_EQ(md->aSide[0].nVRRemain, 1);
    EXPECT_EQ(md->aSide[1].nVRRemain, 4) << "an absent quota keeps its value";
    EXPECT_EQ(md->bGoldenPoint, 1);
    EXPECT_EQ(md->nGRndMatchTime, 60);
    EXPECT_EQ(md->nTeamGRndMatchTime, 60);
    EXPECT_EQ(md->nPointGap, 12);
    EXPECT_EQ(md->nGamJeom, 5);
}

TEST_F(MatchImportRulesTest, WhichElementOfTheListIsTaken) {
    // A second scheduled match on mat 3, number 106, with empty referee, event and configuration
    // objects.
    const std::string second = R"(,{"id":"m-2","attributes":{"number":"106","mat":3,"phase":"F",
"schedule":{"status":"SCHEDULED"}},"relationships":{"homeCompetitor":{"data":{"id":"c-2"}},
"awayCompetitor":{"data":{"id":"c-1"}},"refereeAssignment":{},"event":{},"matchConfiguration":{}}}])";
    struct Case {
        const char* name;
        std::function<void(std::string&)> edit;
        bool byNumber;
        const char* number;
        // The match id expected afterwards. "" means none is taken and szMatchId keeps "old".
        const char* taken; // the match id, or "" for none
    };
    // The cases show the following. A match on another mat, a mat given as the text "3", or a
    // finished match is passed over. A match without attributes, without timing in its
    // configuration, or with a competitor without a country yields no match. Referees, event or
    // configuration missing from the relationships does not stop the load.
    const Case cases[] = {
        {"first of two", [&](std::string& d) { Replace(d, "}}}}]", "}}}}" + second); }, false, "", "m-1"},
        {"by number", [&](std::string& d) { Replace(d, "}}}}]", "}}}}" + second); }, true, "106", "m-2"},
        {"number not listed", {}, true, "107", ""},
        {"another mat", [](std::string& d) { Replace(d, R"("mat":3)", R"("mat":4)"); }, false, "", ""},
        {"mat as text", [](std::string& d) { Replace(d, R"("mat":3)", R"("mat":"3")"); }, false, "", ""},
        {"finished", [](std::string& d) { Replace(d, "SCHEDULED", "FINISHED"); }, false, "", ""},
        {"another mat first",
         [&](std::string& d) {
             // Once the first element is moved to mat 9, the case expects the later m-2, which is
             // still on mat 3.
             Replace(d, "}}}}]", "}}}}" + second);
             Replace(d, R"("mat":3)", R"("mat":9)");
         },
         false, "", "m-2"},
        {"no attributes", [](std::string& d) { Replace(d, R"("attributes":{"number")", R"("x":{"number")"); },
         false, "", ""},
        {"referees not yet assigned",
         [](std::string& d) { Replace(d, R"("refereeAssignment":{"data":null},)", ""); }, false, "", "m-1"},
        {"relationships lack the event",
         [](std::string& d) { Replace(d, R"("event":{"data")", R"("e":{"data")"); }, false, "", "m-1"},
        {"relationships lack the configuration",
         [](std::string& d) { Replace(d, R"("matchConfiguration":{"data")", R"("k":{"data")"); }, false, "",
         "m-1"},
        {"configuration without timing", [](std::string& d) { Replace(d, R"("timing")", R"("t")"); }, false,
         "", ""},
        {"competitor without country",
         [](std::string& d) { Replace(d, R"("country":"KOR")", R"("c":"KOR")"); }, false, "", ""},
    };
    for (const Case& c : cases) {
        // szMatchId keeps "old" unless a match is taken.
        std::strcpy(md->szMatchId, "old");
        const ImportOutcome outcome =
            WtMatchImport::Load(*md, MatchList(c.edit), c.byNumber, c.number, false);
        EXPECT_EQ(outcome.taken, c.taken[0] != '\0') << c.name;
        EXPECT_STREQ(md->szMatchId, c.taken[0] ? c.taken : "old") << c.name;
        if (!outcome.taken) {
            // Each refusal in these cases gives the same single box.
            EXPECT_EQ(outcome.boxes, std::vector<std::u16string>{u"There is no scheduled match."}) << c.name;
        }
    }
}

// The referees, the event and the configuration may be assigned after the match is listed: the match loads
// with what it has and keeps the values it has no member for. Its competitors it cannot do without.
TEST_F(MatchImportRulesTest, OnlyTheCompetitorsRelationshipsAreRequired) {
    // These sentinels show that a match without event and configuration keeps the record's class
    // and match time, since it has no member for them.
    std::strcpy(md->szWeightClass, "before");
    md->nMatchTime = 77;
    // Both the event relationship and the configuration relationship are removed from the list.
    const ImportOutcome bare = WtMatchImport::Load(*md, MatchList([](std::string& d) {
        Replace(d, R"("refereeAssignment":{"data":null},"event":{"data":{"id":"e-1"}},)", "");
        Replace(d, "},\n\"matchConfiguration\":{\"data\":{\"id\":\"k-1\"}}", "}");
    }),
                                                   false, "", false);
    ASSERT_TRUE(bare.taken);
    EXPECT_TRUE(bare.boxes.empty());
    EXPECT_STREQ(md->szContestNo, "105");
    EXPECT_STREQ(md->aPlayer[0].szName, "KIM Minsu");
    EXPECT_STREQ(md->aPlayer[1].szExtId, "c-2");
    EXPECT_STREQ(md->szWeightClass, "before");
    EXPECT_EQ(md->nMatchTime, 77);

    // A match of this court without a competitor is refused with the reason, and no later one is taken.
    const std::string later = R"(,{"id":"m-2","attributes":{"number":"106","mat":3,"phase":"F",
"schedule":{"status":"SCHEDULED"}},"relationships":{"homeCompetitor":{},"awayCompetitor":{}}}])";
    // So is one whose competitor names no one or one the list does not hold, in a team match too: its results
    // would go out under no competitor. And one that names one competitor (or team) for both sides.
    struct Case {
        // A text to find in the list, and the text that replaces it (or "" to remove it). "team"
        // loads the list as a team list.
        const char* relationship;
        const char* with;
        bool team;
        const char16_t* box;
    };
    // Each refusal names its reason. A missing relationship gets its own wording, as does data
    // that names no one, an id absent from "included", and one id on both sides. When "included"
    // itself is gone, the home competitor is reported first.
    const Case cases[] = {
        {R"("homeCompetitor":{"data":{"id":"c-1"}},)", "", false,
         u"The match was not loaded: it names no home competitor ('homeCompetitor').\r\nPlease check the "
         u"match in the results system!"},
        {R"("awayCompetitor":{"data":{"id":"c-2"}},)", "", false,
         u"The match was not loaded: it names no away competitor ('awayCompetitor').\r\nPlease check the "
         u"match in the results system!"},
        {R"("homeCompetitor":{"data":{"id":"c-1"}})", R"("homeCompetitor":{"data":null})", false,
         u"The match was not loaded: its home competitor ('homeCompetitor') names no one.\r\nPlease check "
         u"the "
         u"match in the results system!"},
        {R"("awayCompetitor":{"data":{"id":"c-2"}})", R"("awayCompetitor":{"data":{}})", true,
         u"The match was not loaded: its away competitor ('awayCompetitor') names no one.\r\nPlease check "
         u"the "
         u"match in the results system!"},
        {R"("awayCompetitor":{"data":{"id":"c-2"}})", R"("awayCompetitor":{"data":{"id":"c-9"}})", false,
         u"The match was not loaded: its away competitor 'c-9' is not among the records sent with it "
         u"('included').\r\nPlease check the match in the results system!"},
        {R"("type":"competitors","id":"c-1")", R"("type":"competitors","id":"c-0")", false,
         u"The match was not loaded: its home competitor 'c-1' is not among the records sent with it "
         u"('included').\r\nPlease check the match in the results system!"},
        {R"("included":[)", R"("x":[)", false,
         u"The match was not loaded: its home competitor 'c-1' is not among the records sent with it "
         u"('included').\r\nPlease check the match in the results system!"},
        {R"("awayCompetitor":{"data":{"id":"c-2"}})", R"("awayCompetitor":{"data":{"id":"c-1"}})", false,
         u"The match was not loaded: it names one competitor, 'c-1', as both its home and its away "
         u"competitor.\r\nPlease check the match in the results system!"},
        {R"("homeCompetitor":{"data":{"id":"c-1"}})", R"("homeCompetitor":{"data":{"id":"c-2"}})", true,
         u"The match was not loaded: it names one competitor, 'c-2', as both its home and its away "
         u"competitor.\r\nPlease check the match in the results system!"},
    };
    for (const Case& c : cases) {
        // The trace names the case, since the cases have no name field of their own.
        SCOPED_TRACE(c.relationship + std::string(" -> ") + c.with);
        std::strcpy(md->szMatchId, "old");
        std::strcpy(md->aPlayer[0].szName, "before");
        const ImportOutcome outcome = WtMatchImport::Load(*md, MatchList([&](std::string& d) {
            Replace(d, c.relationship, c.with);
            // The later match has empty competitors. The expected box is always the first match's
            // reason, so the search stops at the refused match.
            Replace(d, "}}}}]", "}}}}" + later);
        }),
                                                          false, "", c.team);
        EXPECT_FALSE(outcome.taken);
        EXPECT_EQ(outcome.boxes, std::vector<std::u16string>{c.box});
        EXPECT_STREQ(md->szMatchId, "old");
        // The competitor name shows that nothing of the refused match reached the record.
        EXPECT_STREQ(md->aPlayer[0].szName, "before");
    }
}

TEST_F(MatchImportRulesTest, MatchListDocumentsThatAreRefusedAndConfigurationNotes) {
    struct Case {
        const char* name;
        std::string document;
        bool taken;
        std::vector<std::u16string> boxes;
    };
    // An empty reply counts as no reply. An unreadable document gives "Invalid value.". A "data"
    // that is no array, or no "data" at all, gives "Invalid data". An empty list has no scheduled
    // match. A missing or wrongly typed configuration member still loads the match, with one note
    // for each.
    const Case cases[] = {
        {"empty reply", "", false, {kNoReply}},
        {"parse error", "{\"data\":[", false, {u"Invalid value."}},
        {"data an object", R"({"data":{}})", false, {u"Invalid data"}},
        {"no data", R"({"included":[]})", false, {u"Invalid data"}},
        {"empty list", R"({"data":[]})", false, {u"There is no scheduled match."}},
        {"maxDifference missing",
         MatchList([](std::string& d) { Replace(d, R"("maxDifference":12,)", ""); }),
         true,
         {u"There is no 'MatchConfiguration - maxDifference' member"}},
        {"maxPenalties and golden time wrong",
         MatchList([](std::string& d) {
             Replace(d, R"("maxPenalties":5)", R"("maxPenalties":"5")");
             Replace(d, R"("time":"01:00")", R"("time":60)");
         }),
         true,
         {u"Please check the 'MatchConfiguration - goldenPoint - time' data",
          u"Please check the 'MatchConfiguration - maxPenalties' data"}},
    };
    for (const Case& c : cases) {
        // The three values are reset before each case, so the record after the loop shows only
        // what the last case did.
        md->nPointGap = 99;
        md->nGamJeom = 98;
        md->nGRndMatchTime = 97;
        const ImportOutcome outcome = WtMatchImport::Load(*md, c.document, false, "", false);
        EXPECT_EQ(outcome.taken, c.taken) << c.name;
        EXPECT_EQ(outcome.boxes, c.boxes) << c.name;
    }
    // The last case kept what was wrong and took the rest.
    EXPECT_EQ(md->nGamJeom, 98);
    // The wrongly typed penalty limit and golden-point time kept their preset values.
    // maxDifference, present and well typed, set the point gap to 12.
    EXPECT_EQ(md->nGRndMatchTime, 97);
    EXPECT_EQ(md->nPointGap, 12);
}

TEST_F(MatchImportRulesTest, TheTeamListTakesTeamPhasesInitialNamesAndNoPenaltyLimit) {
    md->nGamJeom = 98;
    const ImportOutcome outcome = WtMatchImport::Load(
        *md, MatchList([](std::string& d) { Replace(d, R"("maxPenalties":5)", R"("x":5)"); }), false, "",
        true);
    // A team list takes its competitor name from "scoreboardInitialName". The unedited list has
    // none, so the match is refused.
    ASSERT_FALSE(outcome.taken) << "the home team has no initial name";
    const ImportOutcome team = WtMatchImport::Load(*md, MatchList([](std::string& d) {
        Replace(d, R"("scoreboardName":"KIM Minsu")", R"("scoreboardInitialName":"KOR A")");
        Replace(d, R"("maxPenalties":5)", R"("x":5)");
    }),
                                                   false, "", true);
    ASSERT_TRUE(team.taken);
    EXPECT_TRUE(team.boxes.empty());
    // Compared with the individual list of the same match, the team list gives the phase
    // "Semi-final", not "Semifinals", and competition type 1, not 2.
    EXPECT_STREQ(md->szPhase, "Semi-final");
    EXPECT_EQ(md->nCompetitionType, 1);
    EXPECT_STREQ(md->aPlayer[0].szName, "KOR A");
    // The short name comes from another member and stays "KIM M.".
    EXPECT_STREQ(md->aPlayer[0].szShortName, "KIM M.");
    // With no penalty limit in a team list, nGamJeom keeps 98.
    EXPECT_EQ(md->nGamJeom, 98);
}

TEST_F(MatchImportRulesTest, MinutesAndSecondsTexts) {
    struct Case {
        const char* text;
        std::optional<int> seconds;
    };
    // "m:ss" and "mm:ss" count minutes and seconds, so "2:05" gives 125. A bare number counts as
    // seconds. An empty text, a missing seconds part, a non-digit or a sign gives no value.
    const Case cases[] = {
        {"01:30", 90},      {"1:30", 90},         {"2:05", 125},          {"10:00", 600},         {"45", 45},
        {"", std::nullopt}, {"1:", std::nullopt}, {"a:30", std::nullopt}, {"-1:30", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(WtMatchImport::MinSecText(c.text), c.seconds) << c.text;
}

// ---- the match-input file ----

TEST_F(MatchImportRulesTest, MatchInputGenderAndLevels) {
    struct Case {
        const char16_t* gender;
        int item;
    };
    // In these cases, "male", "M" and "m" give item 0 and all others give item 1, "x" included.
    const Case cases[] = {{u"male", 0}, {u"M", 0}, {u"m", 0}, {u"female", 1},
                          {u"F", 1},    {u"w", 1}, {u"x", 1}};
    // The levels and times are set once, so every gender case has a complete input.
    TTK_MatchInput input;
    input.field[TTK_MatchInput::BodyLevel] = u"19";
    input.field[TTK_MatchInput::HeadLevel] = u"27";
    input.field[TTK_MatchInput::RoundTime] = u"90";
    input.field[TTK_MatchInput::RestTime] = u"45";
    for (const Case& c : cases) {
        input.field[TTK_MatchInput::Gender] = c.gender;
        const ImportOutcome outcome = ApplyMatchInput(*md, input);
        EXPECT_EQ(outcome.genderItem, c.item);
        EXPECT_STREQ(md->szGender, c.item ? "Female" : "Male");
    }
    // After the loop, the record holds the levels and the round time of the input.
    EXPECT_EQ(md->nLevelBody, 19);
    EXPECT_EQ(md->nLevelHead, 27);
    EXPECT_EQ(md->nMatchTime, 90);

    // A level that is no number is refused, not read as 0 (every hit would score).
    input.field[TTK_MatchInput::BodyLevel] = u"abc";
    // The match number is set to 77 so that the contest number shows whether anything of the
    // refused input was taken.
    input.field[TTK_MatchInput::Match] = u"77";
    const ImportOutcome refused = ApplyMatchInput(*md, input);
    EXPECT_FALSE(refused.taken);
    // The refusal gives exactly one box, and the record keeps the body level of the previous
    // input.
    EXPECT_EQ(refused.boxes.size(), 1u);
    EXPECT_EQ(md->nLevelBody, 19);
    EXPECT_STRNE(md->szContestNo, "77");
}

TEST(ImportNumbers, OnlyWholeNumbersInTheirRangePass) {
    struct Case {
        const char* text;
        bool passes;
        int value;
    };
    // The range is 0 to 100, both ends included. Spaces around the number and a leading '+' are
    // allowed. A sign '-', trailing text, an inner space, an empty text or a value beyond int is
    // refused. A refused text returns 0.
    const Case cases[] = {
        {"0", true, 0},   {"100", true, 100}, {" 42 ", true, 42}, {"+7", true, 7},
        {"-5", false, 0}, {"101", false, 0},  {"abc", false, 0},  {"12abc", false, 0},
        {"", false, 0},   {"1 2", false, 0},  {"-", false, 0},    {"9999999999", false, 0},
    };
    for (const Case& c : cases) {
        // A fresh Checks for each case, so a refusal cannot carry over into the next text.
        ImportText::Checks check;
        EXPECT_EQ(check.Text("trunk level", c.text, ImportText::kLevelRange), c.value) << c.text;
        EXPECT_EQ(check.Refused(), !c.passes) << c.text;
    }
}

} // namespace
