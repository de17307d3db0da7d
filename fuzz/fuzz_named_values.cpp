// Named values (key="value" items: settings strings and the program's own command line)
// and the helper library's other readers of outside text: fields, delimiters, numbers,
// time texts and escaping.
#include "fuzz/FuzzSupport.h"

#include "services/modCommandLine.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

QString takeText(FuzzedDataProvider& in, size_t max)
{
    return QString::fromStdString(in.ConsumeRandomLengthString(max));
}

// A key as callers use them: letters only, so it cannot be confused with the text around it.
QString takeKey(FuzzedDataProvider& in)
{
    QString key;
    for (char c : in.ConsumeRandomLengthString(12))
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            key += QLatin1Char(c);
    return key.isEmpty() ? QStringLiteral("Key") : key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using G = cGeneralFunctions;
    FuzzedDataProvider in(data, size);
    static const char* const assigns[] = {"=", ":", "=>"};
    static const char* const separators[] = {" ", ";", "|", ",", "\t"};
    const QString assign = assigns[in.ConsumeIntegralInRange<int>(0, 2)];
    const QString separator = separators[in.ConsumeIntegralInRange<int>(0, 4)];
    const bool escape = in.ConsumeBool();
    const QString key = takeKey(in);
    const QString value = takeText(in, 64);
    const QString text = QString::fromStdString(in.ConsumeRemainingBytesAsString());

    // Reading whatever text comes.
    (void)G::GetNamedValue(text, key, assign, true, separator);
    (void)G::GetNamedValue(text, key, assign, false, separator);
    (void)GetCommandLineParameter(text, key, assign, escape, separator);
    (void)GetCommandLineParameter(text, "<" + key, ">", escape, separator);
    (void)GetCommandLineParameterEx(text, key, assign, escape, separator, escape);
    (void)G::ParameterPostProcess(text);
    (void)G::ParameterPostProcessEx(text);
    const QString changed = G::SetNamedValue(text, key, value, assign, escape, separator);
    (void)G::GetNamedValue(changed, key, assign, true, separator);
    for (int n = 0; n < 4; ++n)
        (void)G::DelimitedField(text, n, separator);
    int start = 1, found = 0;
    for (int n = 0; n < 32 && start <= text.size(); ++n)
        (void)G::TextUpToDelimiter(text, start, separator, found);
    const double v = G::Val(text);
    bool ok = false;
    (void)G::CInt(v, &ok);
    (void)G::CLng(v, &ok);
    (void)G::RoundHalfEven(v, 2);
    for (int format : {0, 1, 2, 3, 4, 12, 202})
        (void)G::TimeTextToSeconds(text, format);
    (void)G::TextToCharacter(text);
    (void)G::Soundex(text);
    (void)G::UnescapeText(text);

    // What the writers promise to give back.
    const QString written = G::SetNamedValue(QString(), key, value, assign, true, separator);
    BF_FUZZ_CHECK(G::GetNamedValue(written, key, assign, true, separator) == value);
    BF_FUZZ_CHECK(G::UnescapeText(G::EscapeText(value)) == value);
    return 0;
}
