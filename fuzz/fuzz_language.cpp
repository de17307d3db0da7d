// Language files beside the program: a set of "lang-<code>.txt" files or one
// "language.txt", read into the table of interface texts.
#include "fuzz/FuzzSupport.h"

#include "services/LocalisationFN.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the file's name (and with it how the languages are found).
    static const char* const names[] = {"language.txt", "lang-44.txt", "lang-1-English.txt",
                                        "Languages/lang-49-Deutsch.txt"};
    const QString folder = bffuzz::Scratch("program");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + "/Languages");
    bffuzz::WriteFile(folder + "/" + names[data[0] % 4], bffuzz::Bytes(data + 1, size - 1));

    cGeneralFunctions::SetApp("CorvaneBreakfill4", folder);
    LocalisationFN::ResetLocalisation();
    LocalisationFN::InitLocalisation(true);
    for (const tyLanguage& language : LocalisationFN::LoadedLanguages()) {
        (void)language.Text(1);
        (void)LocalisationFN::FindLanguageIndex(language.CountryCode);
    }
    for (qint32 id : {0, 1, 2, 100, 2147483647})
        (void)LocalisationFN::LanguageText(id);
    LocalisationFN::SetLanguageByCountry(49);
    LocalisationFN::SetLanguageByCountry(-1);
    return 0;
}
