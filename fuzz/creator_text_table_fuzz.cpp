// Any bytes as the interface text table: every caption is its line, or its
// two lines joined, of the current language.
#include "creator/core/interface_text.h"

#include "fuzz/creator_fuzz.h"

using namespace veska;
using namespace veska::creator;
using namespace veska::creator::fuzzing;

// Reads any bytes as the text table, then for each listed caption compares tableText in both
// languages with a direct reading: the line at that language's index, followed by its second line
// when that index is not negative. Any mismatch ends the run through check's trap.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const LineFile table = LineFile::fromBytes(bytesOf(data, size));
    const TextLines all[] = {
        text::File1, text::Profilladen1, text::Profilspeichern1, text::Beenden1, text::Sprache1, text::Deutsch1,
        text::Englisch1, text::LampListHeading, text::SlotsHeading, text::NameInstruction, text::NameSave,
        text::NameCancel, text::NameTitle, text::LoadQuestion, text::LoadWarningHead, text::LoadWarning,
        text::LoadCheckBox,
    };
    for (const TextLines &t : all) {
        const std::string german = tableText(table, Language::German, t);
        const std::string english = tableText(table, Language::English, t);
        const std::string expectGerman = table.line(t.german) + (t.germanSecond >= 0 ? table.line(t.germanSecond) : "");
        const std::string expectEnglish =
            table.line(t.english) + (t.englishSecond >= 0 ? table.line(t.englishSecond) : "");
        check(german == expectGerman && english == expectEnglish);
    }
    return 0;
}
