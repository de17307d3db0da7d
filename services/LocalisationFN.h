#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <map>
#include <vector>

class QWidget;

// The system's character set for fonts, and the table of translated interface texts read
// from the language files beside the program ("Languages/lang-*.txt", "lang-*.txt" or
// "language.txt"), selected by telephone country code (44 by default, 1 as the fallback).
// Controls take part in translation through their "Tag" property: "~" and the identifier
// of their caption text; the identifier plus one holds their tool tip.

// One loaded language.
struct tyLanguage {
    QString Name;
    qint16 CountryCode = 1;
    QString FileName;
    // Texts by identifier; identifiers without a line have no entry (an empty text).
    std::map<qint32, QString> Texts;

    QString Text(qint32 id) const;
};

namespace LocalisationFN {

qint16 CodePageToCharset(const QString& CodePage);
QString TrimAtNull(const QString& Text);

// The code page of the system's locale as the number text Windows would give
// ("1252", "65001"); empty when it has no such number.
QString SystemCodePage();

void InitLocalisation(bool LoadLanguages);
void LoadLanguageFiles();
void SetLanguageByCountry(qint32 Code);
// 1-based index of the first loaded language with that code; 0 when none.
qint16 FindLanguageIndex(qint32 Code);
// Gives marked controls of the window the selected language's captions and tool tips.
void TranslateControls(QWidget* Form);
// Qt's fonts are Unicode and carry no character set, so these only walk and trace.
bool SetControlsToSysCharSet(QWidget* Form);
bool SetItemsControlsToSysCharSet(const QList<QWidget*>* ItemsControls);

// Module state.
qint16 SystemCharset();
qint32 LanguageCode();
bool LanguagesLoaded();
// The loaded languages in the order read; LoadedLanguages()[i - 1] is language i.
const std::vector<tyLanguage>& LoadedLanguages();
qint16 LanguageIndex();
// Text id of the selected language; empty when no language is selected.
QString LanguageText(qint32 id);
// Back to the state before InitLocalisation (tests).
void ResetLocalisation();

} // namespace LocalisationFN

using LocalisationFN::FindLanguageIndex;
using LocalisationFN::InitLocalisation;
using LocalisationFN::SetControlsToSysCharSet;
using LocalisationFN::SetLanguageByCountry;
using LocalisationFN::TranslateControls;
