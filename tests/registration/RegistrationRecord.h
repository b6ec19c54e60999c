// The record as the registration dialogs' tests start from it: a nation table of two nations beside the
// empty entry, trunk protectors with head gear (type 2), three rounds of two minutes, a full-HD operator
// screen.
#pragma once

#include "app/MatchData.h"

#include <algorithm>
#include <string>

inline void PrepareRegistrationRecord(MatchData& md) {
    const char16_t* nations[][3] = {{u"", u"", u"-"}, {u"KOR", u"", u"Korea"}, {u"IRL", u"", u"Ireland"}};
    for (int i = 0; i < 3; ++i)
        for (int f = 0; f < 3; ++f)
            std::copy_n(nations[i][f], std::char_traits<char16_t>::length(nations[i][f]) + 1,
                        md.aNation[i].wszField[f]);
    md.nNationCount = 3;
    md.nPSSType = 2;
    md.nRound = 3;
    md.nMatchTime = 120;
    md.nPrimaryRight = 1920;
    md.nPrimaryBottom = 1080;
}
