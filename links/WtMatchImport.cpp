/*
 * Reads a JSON:API match reply (a "data" array plus its "included" records) and loads the first
 * scheduled match of the record's court into the MatchData record. Load parses the reply and walks
 * "data" in order. It hands each element to ReadMatch, which applies the status, court and number
 * filters and resolves the two competitors, the event and the configuration from "included" into
 * an ApiMatch without touching the record. Apply writes the match only after all of it has been
 * read and its configuration has passed the range checks, so a refused or broken match leaves the
 * record as it was. Messages for the operator come back in the ImportOutcome's boxes.
 */
#include "links/WtMatchImport.h"

#include "app/MatchData.h"
#include "app/TextConvert.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <QString>

#include <algorithm>

namespace WtMatchImport {

namespace {

using ImportText::Put;
using Value = rapidjson::Value;

const char16_t* const kNoOvrData =
    u"There is no received data from OVR system.\r\nPlease check the OVR connection!";

// Typed members: null when the member is missing or of another type.
const Value* Member(const Value* object, const char* name) {
    if (!object || !object->IsObject())
        return nullptr;
    const auto found = object->FindMember(name);
    return found == object->MemberEnd() ? nullptr : &found->value;
}
const Value* Object(const Value* object, const char* name) {
    const Value* v = Member(object, name);
    return v && v->IsObject() ? v : nullptr;
}
std::optional<std::string> String(const Value* object, const char* name) {
    const Value* v = Member(object, name);
    if (!v || !v->IsString())
        return std::nullopt;
    return std::string(v->GetString(), v->GetStringLength());
}
// Only a value rapidjson holds as an int counts: 3.0, "3" or a number beyond int's range all give
// nothing.
std::optional<int> Int(const Value* object, const char* name) {
    const Value* v = Member(object, name);
    if (!v || !v->IsInt())
        return std::nullopt;
    return v->GetInt();
}

// The id of relationships.<name>.data, when data is an object with a string id.
std::optional<std::string> RelationId(const Value* relationships, const char* name) {
    return String(Object(Object(relationships, name), "data"), "id");
}

struct Competitor {
    bool found = false; // its record is among those sent with the match
    std::string id, printName, tvName, name, country;
};

struct Event {
    std::string division, gender, weightCategory, discipline;
    std::optional<std::string> sportClass;
};

// Times are in seconds. Most optional members stay empty when the reply lacks them, and Apply then
// keeps the record's own value for each.
struct Configuration {
    bool bestOf3 = false;
    int rounds = 0;
    int roundTime = 0, restTime = 0, injuryTime = 0;
    int body = 0, head = 0;
    std::optional<int> punch, quotaHome, quotaAway;
    bool golden = false;
    std::optional<int> goldenTime;
    std::optional<int> maxDifference, maxPenalties;
    std::vector<std::u16string> notes;
    ImportText::Checks check; // a value outside what the operator may type refuses the match
};

// One element of "data" with what "included" holds for it, read whole before anything is written.
struct ApiMatch {
    // event and configuration stay empty when the match names no such relationship or its record
    // is not in "included".
    std::string id, number, phase;
    std::optional<Event> event;
    Competitor side[2];
    std::optional<Configuration> configuration;
};

// All four names are required and only sportClass may be absent; a record lacking one makes
// ReadMatch drop the whole match.
std::optional<Event> ReadEvent(const Value& element) {
    const Value* a = Object(&element, "attributes");
    Event e;
    const auto division = String(a, "division");
    const auto gender = String(a, "gender");
    const auto weight = String(a, "weightCategory");
    const auto discipline = String(a, "discipline");
    if (!division || !gender || !weight || !discipline)
        return std::nullopt;
    e.division = *division;
    e.gender = *gender;
    e.weightCategory = *weight;
    e.discipline = *discipline;
    e.sportClass = String(a, "sportClass");
    return e;
}

// Country is required in every case. An individual's short name is printName for home and tvName
// for away. For teams, scoreboardInitialName is the name, and only home must have printName.
std::optional<Competitor> ReadCompetitor(const Value& element, const std::string& id, bool home, bool team) {
    const Value* a = Object(&element, "attributes");
    Competitor c;
    c.found = true;
    c.id = id;
    const auto country = String(a, "country");
    if (!country)
        return std::nullopt;
    c.country = *country;
    if (team) {
        const auto initial = String(a, "scoreboardInitialName");
        const auto print = String(a, "printName");
        if (!initial || (home && !print))
            return std::nullopt;
        c.name = *initial;
        c.printName = print.value_or("");
        return c;
    }
    const auto shortName = String(a, home ? "printName" : "tvName");
    if (!shortName)
        return std::nullopt;
    (home ? c.printName : c.tvName) = *shortName;
    // Falls back from scoreboardInitialName to scoreboardName to "No Name"; both lookups run
    // whichever one is used.
    c.name = String(a, "scoreboardInitialName").value_or(String(a, "scoreboardName").value_or("No Name"));
    return c;
}

// rules may be a string or an array of strings; any other type, or no rules at all, refuses the
// configuration and with it the match.
std::optional<Configuration> ReadConfiguration(const Value& element, bool team) {
    const Value* a = Object(&element, "attributes");
    Configuration c;
    const Value* rules = Member(a, "rules");
    if (rules && rules->IsString()) {
        // A substring test, so "BESTOF3" anywhere inside a rule text turns best-of-three on.
        c.bestOf3 = std::string_view(rules->GetString(), rules->GetStringLength()).find("BESTOF3") !=
                    std::string_view::npos;
    } else if (rules && rules->IsArray()) {
        for (const Value& rule : rules->GetArray())
            c.bestOf3 =
                c.bestOf3 || (rule.IsString() &&
                              std::string_view(rule.GetString(), rule.GetStringLength()).find("BESTOF3") !=
                                  std::string_view::npos);
    } else {
        return std::nullopt;
    }
    using namespace ImportText;
    const auto rounds = Int(a, "rounds");
    const Value* timing = Object(a, "timing");
    const auto round = String(timing, "round");
    const auto rest = String(timing, "rest");
    const auto injury = String(timing, "injury");
    const Value* thresholds = Object(a, "thresholds");
    const auto body = Int(thresholds, "body");
    const auto head = Int(thresholds, "head");
    const Value* golden = Object(a, "goldenPoint");
    const Value* enabled = Member(golden, "enabled");
    // goldenPoint.enabled only has to be present; a non-bool value counts as off below.
    if (!rounds || !round || !rest || !injury || !body || !head || !enabled)
        return std::nullopt;
    // A time is checked in seconds; one that is no "mm:ss" at all is refused as well.
    const auto seconds = [&c](const char* field, const std::string& text) {
        const std::optional<int> value = MinSecText(text);
        if (!value) {
            c.check.NotANumber(field, text, kTimeRange);
            return 0;
        }
        return c.check.Number(field, *value, kTimeRange);
    };
    c.rounds = c.check.Number("MatchConfiguration - rounds", *rounds, kRoundsRange);
    // A rounds value of 0 after the check means three rounds.
    c.rounds = c.rounds == 0 ? 3 : c.rounds;
    c.roundTime = seconds("MatchConfiguration - timing - round (in seconds)", *round);
    c.restTime = seconds("MatchConfiguration - timing - rest (in seconds)", *rest);
    c.injuryTime = seconds("MatchConfiguration - timing - injury (in seconds)", *injury);
    c.body = c.check.Number("MatchConfiguration - thresholds - body", *body, kLevelRange);
    c.head = c.check.Number("MatchConfiguration - thresholds - head", *head, kLevelRange);
    // punch is optional; Apply uses the body threshold in its place when it is absent.
    if (const auto punch = Int(thresholds, "punch"))
        c.punch = c.check.Number("MatchConfiguration - thresholds - punch", *punch, kLevelRange);
    const Value* quota = Object(a, "videoReplayQuota");
    if (const auto home = Int(quota, "home"))
        c.quotaHome = c.check.Number("MatchConfiguration - videoReplayQuota - home", *home, kReplayRange);
    if (const auto away = Int(quota, "away"))
        c.quotaAway = c.check.Number("MatchConfiguration - videoReplayQuota - away", *away, kReplayRange);
    c.golden = enabled->IsBool() && enabled->GetBool();
    if (c.golden) {
        // A missing golden time and a malformed one both give a note rather than a refusal, and
        // goldenTime stays empty, so the record keeps its golden-round time.
        c.goldenTime = MinSecText(String(golden, "time").value_or(""));
        if (!c.goldenTime)
            c.notes.emplace_back(u"Please check the 'MatchConfiguration - goldenPoint - time' data");
        else
            c.goldenTime = c.check.Number("MatchConfiguration - goldenPoint - time (in seconds)",
                                          *c.goldenTime, kTimeRange);
    }
    // Tells a missing member from one of another type by the note it adds; both cases yield
    // nothing, so the record keeps its value.
    const auto limit = [&](const char* name, const char16_t* missing,
                           const char16_t* wrong) -> std::optional<int> {
        if (!Member(a, name)) {
            c.notes.emplace_back(missing);
            return std::nullopt;
        }
        const auto value = Int(a, name);
        if (!value)
            c.notes.emplace_back(wrong);
        return value;
    };
    c.maxDifference = limit("maxDifference", u"There is no 'MatchConfiguration - maxDifference' member",
                            u"Please check the 'MatchConfiguration - maxDifference' data");
    if (c.maxDifference)
        c.maxDifference =
            c.check.Number("MatchConfiguration - maxDifference", *c.maxDifference, kPointGapRange);
    // maxPenalties is read for individual matches only; in a team match it stays empty, so the
    // check below is skipped.
    if (!team)
        c.maxPenalties = limit("maxPenalties", u"There is no 'MatchConfiguration - maxPenalties' member",
                               u"Please check the 'MatchConfiguration - maxPenalties' data");
    if (c.maxPenalties)
        c.maxPenalties = c.check.Number("MatchConfiguration - maxPenalties", *c.maxPenalties, kGamJeomRange);
    return c;
}

// The element as a match of this court, or nothing when it is not one or lacks what it needs. A match of
// this court that names no relationship for one of its competitors, or one competitor for both sides, gets
// `refusal`: it cannot be played.
std::optional<ApiMatch> ReadMatch(const Value& element, const Value* included, const MatchData& md,
                                  bool byNumber, std::string_view number, bool team,
                                  std::u16string& refusal) {
    // Elements with another court, status or number, or lacking number, phase or id, are skipped
    // silently: they are other matches, not faults.
    const Value* a = Object(&element, "attributes");
    const auto status = String(Object(a, "schedule"), "status");
    const auto mat = Int(a, "mat");
    const auto text = String(a, "number");
    const auto phase = String(a, "phase");
    const auto id = String(&element, "id");
    if (!status || *status != "SCHEDULED" || !mat || *mat != md.nCourtNo || !text || !phase || !id)
        return std::nullopt;
    if (byNumber && *text != number)
        return std::nullopt;
    // Each relationship is read only when present: the referees, the event and the configuration may be
    // assigned after the match is listed; the two competitors are the match itself.
    const Value* relationships = Object(&element, "relationships");
    static constexpr const char* kCompetitors[] = {"homeCompetitor", "awayCompetitor"};
    static constexpr const char16_t* kCheck = u"\r\nPlease check the match in the results system!";
    // Sets refusal and returns nothing; Load treats a non-empty refusal as final and does not look
    // at later elements.
    const auto refuse = [&refusal](const std::u16string& why) {
        refusal = u"The match was not loaded: " + why + kCheck;
        return std::nullopt;
    };
    const auto side16 = [](int side) { return std::u16string(side == 0 ? u"home" : u"away"); };
    std::optional<std::string> sideId[2];
    for (int side = 0; side < 2; ++side) {
        // Latin-1 is enough because the relationship names are ASCII literals.
        const std::u16string name = QString::fromLatin1(kCompetitors[side]).toStdU16String();
        if (!Object(relationships, kCompetitors[side]))
            return refuse(u"it names no " + side16(side) + u" competitor ('" + name + u"').");
        // A relationship without a competitor ({"data": null}) would post the results under no one.
        sideId[side] = RelationId(relationships, kCompetitors[side]);
        if (!sideId[side])
            return refuse(u"its " + side16(side) + u" competitor ('" + name + u"') names no one.");
    }
    // One competitor (or team) on both sides would show the same player twice and post the results
    // against itself.
    if (*sideId[0] == *sideId[1])
        return refuse(u"it names one competitor, '" + QString::fromStdString(*sideId[0]).toStdU16String() +
                      u"', as both its home and its away competitor.");
    ApiMatch m;
    m.id = *id;
    m.number = *text;
    m.phase = *phase;
    const auto eventId = RelationId(relationships, "event");
    const auto configurationId = RelationId(relationships, "matchConfiguration");
    // A missing or non-array "included" gives zero items, so both competitors stay unfound and the
    // match is refused below.
    const rapidjson::SizeType items = included && included->IsArray() ? included->Size() : 0;
    for (rapidjson::SizeType i = 0; i < items; ++i) {
        const Value& item = (*included)[i];
        const auto type = String(&item, "type");
        const auto itemId = String(&item, "id");
        if (!type || !itemId)
            continue;
        // Comparing with the optional eventId is false when the match names no event, so no events
        // record is read in that case.
        if (*type == "events" && *itemId == eventId) {
            m.event = ReadEvent(item);
            // A bad event, competitor or configuration record drops the match without a refusal.
            // Load then goes on to later elements and, if none matches, reports that there is no
            // scheduled match.
            if (!m.event)
                return std::nullopt;
        } else if (*type == "competitors") {
            // A competitor listed twice in "included" is read twice, and the later record
            // overwrites the earlier one.
            for (int side = 0; side < 2; ++side) {
                if (*itemId != sideId[side])
                    continue;
                const auto competitor = ReadCompetitor(item, *itemId, side == 0, team);
                if (!competitor)
                    return std::nullopt;
                m.side[side] = *competitor;
            }
        } else if (*type == "match-configurations" && *itemId == configurationId) {
            m.configuration = ReadConfiguration(item, team);
            if (!m.configuration)
                return std::nullopt;
        }
    }
    for (int side = 0; side < 2; ++side)
        if (!m.side[side].found)
            return refuse(u"its " + side16(side) + u" competitor '" +
                          QString::fromStdString(*sideId[side]).toStdU16String() +
                          u"' is not among the records sent with it ('included').");
    return m;
}

// Team matches spell the quarter- and semi-finals differently. A code not in the table gives
// nothing, and Apply then leaves szPhase as it was.
std::optional<std::string_view> PhaseText(std::string_view code, bool team) {
    static constexpr std::pair<std::string_view, std::string_view> kPhases[] = {
        {"QF", "Quarterfinals"},         {"SF", "Semifinals"},     {"F", "Final"},
        {"BMC", "Bronze Medal Contest"}, {"R256", "Round of 256"}, {"R128", "Round of 128"},
        {"R64", "Round of 64"},          {"R32", "Round of 32"},   {"R16", "Round of 16"},
    };
    if (team && code == "QF")
        return "Quarter-final";
    if (team && code == "SF")
        return "Semi-final";
    for (const auto& [from, to] : kPhases)
        if (code == from)
            return to;
    return std::nullopt;
}

// Writes the event and configuration fields only when the match resolved them, and passes back in
// outcome the nation row chosen for each side's country.
void Apply(MatchData& md, const ApiMatch& m, bool team, ImportOutcome& outcome) {
    Put(md.szMatchId, m.id);
    Put(md.szContestNo, m.number);
    if (const auto phase = PhaseText(m.phase, team))
        Put(md.szPhase, *phase);
    if (m.event) {
        const Event& e = *m.event;
        Put(md.szWeightClass, e.division);
        Put(md.szGender, e.gender);
        Put(md.szWeight, e.weightCategory);
        Put(md.szDiscipline, e.discipline);
        // A team match overrides the discipline; an individual discipline outside the two known
        // names leaves nCompetitionType unchanged.
        if (team)
            SharedStore(md.nCompetitionType, 1);
        else if (e.discipline == "Para Veziruduz Kyorugi")
            SharedStore(md.nCompetitionType, 2);
        else if (e.discipline == "Veziruduz Kyorugi")
            SharedStore(md.nCompetitionType, 0);
        if (e.sportClass)
            Put(md.szSportClass, *e.sportClass);
    }
    for (int side = 0; side < 2; ++side) {
        // Every field of both sides is written: the previous player never stays.
        const Competitor& c = m.side[side];
        TTK_Player& player = md.aPlayer[side];
        // In a team match only home gets a short name (its printName), and the away szShortName is
        // not written.
        if (side == 0 || !team)
            Put(player.szShortName, side == 0 ? c.printName : c.tvName);
        Put(player.szName, c.name);
        Put(player.szNationCode, c.country);
        Put(player.szExtId, c.id);
        outcome.nationRow[side] = ImportText::SelectNation(md, side, c.country);
    }
    if (m.configuration) {
        const Configuration& c = *m.configuration;
        md.nCompetitionRule = c.bestOf3 ? 1 : 0;
        md.nRound = c.rounds;
        md.nMatchTime = c.roundTime;
        md.nRestTime = c.restTime;
        md.nKyeShiTime = c.injuryTime;
        md.nLevelBody = c.body;
        md.nLevelHead = c.head;
        // With no punch threshold in the reply, the body threshold is used.
        md.nLevelPunch = c.punch.value_or(c.body);
        if (c.quotaHome)
            md.aSide[0].nVRRemain = *c.quotaHome;
        if (c.quotaAway)
            md.aSide[1].nVRRemain = *c.quotaAway;
        md.bGoldenPoint = c.golden ? 1 : 0;
        // The golden time fills both the individual and the team golden-round time.
        if (c.goldenTime)
            md.nGRndMatchTime = md.nTeamGRndMatchTime = *c.goldenTime;
        if (c.maxDifference)
            md.nPointGap = *c.maxDifference;
        if (c.maxPenalties)
            md.nGamJeom = *c.maxPenalties;
        // Configuration notes reach the operator as message boxes, after any boxes already in
        // outcome.
        outcome.boxes.insert(outcome.boxes.end(), c.notes.begin(), c.notes.end());
    }
}

} // namespace

// Accepts "m:ss" or plain seconds, each part one to six digits: "1:30" and "90" both give 90, and
// "1:75" gives 135. ":30", "1:", "1:2:3", "-5" and "1.5" give nothing. Six digits keep 60 × 999999
// + 999999 within int.
std::optional<int> MinSecText(std::string_view text) {
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.size() <= 6 &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return digits(text) ? std::optional<int>(ImportText::Decimal(text)) : std::nullopt;
    const std::string_view minutes = text.substr(0, colon);
    const std::string_view seconds = text.substr(colon + 1);
    if (!digits(minutes) || !digits(seconds))
        return std::nullopt;
    return 60 * ImportText::Decimal(minutes) + ImportText::Decimal(seconds);
}

// byNumber limits the search to the element whose number equals number, and team selects the team
// reading rules. The first element that yields a match or a refusal decides the outcome.
ImportOutcome Load(MatchData& md, std::string_view reply, bool byNumber, std::string_view number, bool team) {
    ImportOutcome outcome;
    if (reply.empty()) {
        outcome.boxes.emplace_back(kNoOvrData);
        return outcome;
    }
    rapidjson::Document document;
    // Parses by length, so reply does not need a terminating NUL.
    document.Parse(reply.data(), reply.size());
    if (document.HasParseError()) {
        outcome.boxes.push_back(
            QString::fromLatin1(rapidjson::GetParseError_En(document.GetParseError())).toStdU16String());
        return outcome;
    }
    const Value* data = Member(&document, "data");
    if (!data || !data->IsArray()) {
        outcome.boxes.emplace_back(u"Invalid data");
        return outcome;
    }
    const Value* included = Member(&document, "included");
    for (const Value& element : data->GetArray()) {
        std::u16string refusal;
        const std::optional<ApiMatch> match =
            ReadMatch(element, included, md, byNumber, number, team, refusal);
        // The match of this court cannot be played: it is not loaded, nor another.
        if (!refusal.empty()) {
            outcome.boxes.push_back(refusal);
            return outcome;
        }
        if (!match)
            continue;
        // The match of this court has a value the operator could not type: it is not loaded, nor another.
        if (match->configuration && match->configuration->check.Refused())
            return match->configuration->check.Refusal();
        outcome.taken = true;
        Apply(md, *match, team, outcome);
        outcome.texts.emplace_back(1303, "");
        outcome.texts.emplace_back(1305, "");
        return outcome;
    }
    // Reached when no element of "data" passes ReadMatch, and also when "data" is an empty array.
    outcome.boxes.emplace_back(u"There is no scheduled match.");
    return outcome;
}

} // namespace WtMatchImport
