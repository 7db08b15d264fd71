// Any bytes as a lamp database and a profile file (split at the first NUL):
// each slot gets the name line before its variable's match or the empty
// text, and a profile written from those slots has its 150 lines and its
// fixed lines whatever the slots hold.
#include "creator/core/lamp_database.h"
#include "creator/core/profile_file.h"
#include "creator/core/profile_loading.h"

#include "fuzz/creator_fuzz.h"

using namespace veska;
using namespace veska::creator;
using namespace veska::creator::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes = bytesOf(data, size);
    const std::size_t cut = bytes.find('\0');
    const LampDatabase db(LineFile::fromBytes(bytes.substr(0, cut)));
    const LineFile profile = LineFile::fromBytes(cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1));
    for (Language language : {Language::German, Language::English}) {
        const SlotTexts slots = slotsFromProfile(profile, db, language);
        for (int j = 1; j <= kLampSlots; ++j) {
            const std::string &slot = slots[static_cast<std::size_t>(j - 1)];
            const long long p = db.lineMatch(profile.line(4 + j));
            check(slot == (p < 0 ? std::string() : db.lines().line(p - languageOffset(language))));
        }
        ProfileBuffer buffer;
        buffer.fillTemplate(slots, db, language);
        const LineFile written = LineFile::fromBytes(buffer.toBytes());
        check(written.count() == ProfileBuffer::kLines + 1);
        check(written.line(30) == "bremse_halte" && written.line(36) == "cockpit_light_tuerkontrolle");
    }
    return 0;
}
