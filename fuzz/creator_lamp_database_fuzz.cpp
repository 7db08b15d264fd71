// Any bytes as a lamp database: the lamp list and both lookups only ever
// hand back lines of the file, and a name found is one that matches.
#include "creator/core/lamp_database.h"

#include "fuzz/creator_fuzz.h"

#include <algorithm>

using namespace veska;
using namespace veska::creator;
using namespace veska::creator::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const LampDatabase db(LineFile::fromBytes(bytesOf(data, size)));
    const LineFile &lines = db.lines();
    for (Language language : {Language::German, Language::English}) {
        const auto names = db.listNames(language, LampDatabase::kStartCap);
        check(db.listNames(language, LampDatabase::kSwitchCap).size() == std::min<std::size_t>(names.size(), 179));
        for (std::size_t r = 0; r < names.size(); ++r) {
            check(!names[r].empty());
            check(names[r] == lines.line(static_cast<long long>(14 + 3 * r + (language == Language::German))));
        }
        // Every line of the file as a query, as a slot text or a profile line would be.
        for (std::size_t i = 0; i < lines.count() && i < 64; ++i) {
            const std::string &query = lines.line(i);
            const long long p = db.lineMatch(query);
            check(p <= static_cast<long long>(i));
            if (p >= 0)
                check(equalIgnoringCase(lines.line(p), query));
            check(db.variableOf(query, language) == lines.line(p + languageOffset(language)));
            const std::string &name = db.nameOf(query, language);
            check(p >= 0 || name.empty());
        }
    }
    return 0;
}
