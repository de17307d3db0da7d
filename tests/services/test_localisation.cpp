/*
 * Checks how language files are found and read, how a language is chosen by country code and how
 * its texts reach the controls of a form. Tests write tab-separated files into a program folder,
 * call InitLocalisation and then query the loaded table. That table and the selected language
 * outlive a test, so the fixture resets them before and after. The code page checks need no files
 * and stand apart.
 */
#include "services/LocalisationFN.h"
#include "tests/services/fixtures/ServicesEnvironment.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using bftest::ServicesEnvironment;
using namespace LocalisationFN;

namespace {

class Localisation : public ::testing::Test {
protected:
    void SetUp() override { ResetLocalisation(); }
    void TearDown() override { ResetLocalisation(); }

    // The path is relative to the program folder, and the text is stored as UTF-8.
    void Write(const QString& relative, const QString& text)
    {
        ASSERT_TRUE(bftest::WriteFile(env.File("Program/" + relative), text.toUtf8()));
    }
    // Gives the languages in load order as "name=code", so one comparison covers names, codes and
    // order.
    QStringList Names() const
    {
        QStringList names;
        for (const tyLanguage& l : LoadedLanguages())
            names << l.Name + "=" + QString::number(l.CountryCode);
        return names;
    }

    ServicesEnvironment env;
};

} // namespace

TEST(CodePages, CharacterSetOfACodePage)
{
    struct Case {
        const char* codePage;
        qint16 charset;
    };
    // Code pages without an entry, such as 65001, 1258 or an empty text, give 0, the same as 1252.
    const Case cases[] = {{"932", 128}, {"936", 134}, {"949", 129}, {"950", 136}, {"1250", 238}, {"1251", 204},
                          {"1252", 0},  {"1253", 161}, {"1254", 162}, {"1255", 177}, {"1256", 178}, {"1257", 186},
                          {"65001", 0}, {"", 0},      {"1258", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CodePageToCharset(c.codePage), c.charset) << c.codePage;
    // The text is cut at the first null character, and a text without one stays whole.
    EXPECT_EQ(TrimAtNull(QString("1252") + QChar(0) + "junk"), "1252");
    EXPECT_EQ(TrimAtNull("1252"), "1252");
}

TEST_F(Localisation, FilesOfTheLanguagesFolderEachKeepTheirOwnTexts)
{
    // The number in the file name is the country code and the heading gives the language name.
    // Both columns of lang-33.txt therefore get 33, and that file is read before lang-44. The file
    // outside the Languages folder is ignored as long as the folder supplies some.
    Write("Languages/lang-44-English.txt", "ID\tEnglish\r\n1\tFile\r\n2\tOpen\r\n");
    Write("Languages/lang-33.txt", "ID\tFrançais\tBreton\r\n2\tOuvrir\tDigeriñ\r\n3\tFermer\r\n");
    Write("lang-49.txt", "ID\tDeutsch\r\n1\tDatei\r\n");
    InitLocalisation(true);
    EXPECT_EQ(Names(), QStringList({"Français=33", "Breton=33", "English=44"}));
    // The index counts from 1, with 0 for none, while the vector below counts from 0.
    EXPECT_EQ(LanguageIndex(), 3);
    EXPECT_EQ(LanguageCode(), 44);
    const auto& langs = LoadedLanguages();
    EXPECT_EQ(langs[0].Text(2), "Ouvrir");
    EXPECT_EQ(langs[0].Text(1), "") << "an identifier of another file only";
    EXPECT_EQ(langs[1].Text(2), QString::fromUtf8("Digeriñ"));
    EXPECT_EQ(langs[1].Text(3), "") << "a missing trailing column is empty";
    EXPECT_EQ(langs[2].Text(1), "File");
    EXPECT_EQ(LanguageText(2), "Open");
    EXPECT_TRUE(langs[2].FileName.endsWith("/Languages/lang-44-English.txt"));
}

TEST_F(Localisation, ProgramFolderFilesThenTheSingleFile)
{
    Write("lang-49.txt", "ID\tDeutsch\r\n1\tDatei\r\n");
    // This file would supply language 44, but it is not read once a numbered file is found in the
    // program folder.
    Write("language.txt", "ID\tEnglish (44)\r\n1\tFile\r\n");
    InitLocalisation(true);
    EXPECT_EQ(Names(), QStringList({"Deutsch=49"}));
    EXPECT_EQ(LanguageCode(), 1) << "neither 44 nor 1 loaded";
    EXPECT_EQ(LanguageIndex(), 0);
}

TEST_F(Localisation, SingleFileTakesCodesFromItsHeadings)
{
    // Codes come from the brackets in the headings; a heading without one, or with a negative one,
    // gets 1. The blank line and the lines with identifier "abc" or 0 are skipped.
    Write("language.txt", "ID\tEnglish (44)\tFrench (33)\tOther\tBad (-5)\r\n"
                          "10\tYes\tOui\tJa\r\n"
                          "\r\n"
                          "abc\tignored\r\n"
                          "0\tignored\r\n"
                          "10\tYes!\tOui!\r\n"
                          "2000000000\tFar\r\n");
    InitLocalisation(true);
    EXPECT_EQ(Names(), QStringList({"English (44)=44", "French (33)=33", "Other=1", "Bad (-5)=1"}));
    const auto& langs = LoadedLanguages();
    EXPECT_EQ(langs[0].Text(10), "Yes!") << "a repeated identifier: the later line wins";
    EXPECT_EQ(langs[2].Text(10), "") << "the later line has no column for it";
    EXPECT_EQ(langs[0].Text(2000000000), "Far");
    // The two entries are 10 and 2000000000, so the skipped lines left nothing behind.
    EXPECT_EQ(langs[0].Texts.size(), 2u) << "a far identifier costs one entry, not a table";
    EXPECT_EQ(LanguageText(10), "Yes!");
}

TEST_F(Localisation, OneColumnFileAddsNoLanguage)
{
    Write("language.txt", "ID\r\n1\tFile\r\n");
    InitLocalisation(true);
    EXPECT_TRUE(LoadedLanguages().empty());
    EXPECT_EQ(LanguageCode(), 1);
    // Loaded means that the files were read, even if no language came out of them.
    EXPECT_TRUE(LanguagesLoaded());
}

TEST_F(Localisation, SelectionFallsBackTo44ThenNone)
{
    struct Case {
        QString headings;
        qint32 asked;
        QString selected; // empty: none
    };
    // A code that is not loaded falls back to 44, and 44 itself falls back to 1. Asking for 33
    // with only 1 loaded therefore selects nothing, although asking for 44 would find it.
    const Case cases[] = {
        {"ID\tEnglish (44)\tUS (1)", 33, "English (44)"},
        {"ID\tUS (1)", 44, "US (1)"},
        {"ID\tUS (1)", 33, ""},
        {"ID\tEnglish (44)\tFrench (33)", 33, "French (33)"},
    };
    for (const Case& c : cases) {
        // The previous case's languages have to go before the file is read again.
        ResetLocalisation();
        Write("language.txt", c.headings + "\r\n1\tx\tx\r\n");
        InitLocalisation(true);
        SetLanguageByCountry(c.asked);
        // The code stays as asked even when another language, or none, is selected.
        EXPECT_EQ(LanguageCode(), c.asked);
        const qint16 index = LanguageIndex();
        EXPECT_EQ(index == 0 ? QString() : LoadedLanguages()[index - 1].Name, c.selected) << c.headings.toStdString();
    }
    // These use the file of the last case, where French is the second language.
    EXPECT_EQ(FindLanguageIndex(33), 2);
    EXPECT_EQ(FindLanguageIndex(99), 0);
}

TEST_F(Localisation, NoFilesLeaveTheTableEmpty)
{
    InitLocalisation(true);
    EXPECT_TRUE(LoadedLanguages().empty());
    EXPECT_EQ(FindLanguageIndex(44), 0);
    SetLanguageByCountry(33);
    // With no languages loaded the request is ignored and 44 stays, unlike above, where the code
    // asked for was kept.
    EXPECT_EQ(LanguageCode(), 44);
    QWidget form;
    auto* label = new QLabel("Original", &form);
    label->setProperty("Tag", "~1");
    TranslateControls(&form);
    EXPECT_EQ(label->text(), "Original");
}

TEST_F(Localisation, TranslateControlsUsesTheTagOfMarkedControls)
{
    Write("language.txt", "ID\tEnglish (44)\r\n7\tCaption seven\r\n8\tTip eight\r\n9\tNine\r\n");
    InitLocalisation(true);
    QWidget form;
    auto* marked = new QLabel("old", &form);
    // "~7" takes text 7 as the caption and the next one, 8, as the tool tip.
    marked->setProperty("Tag", "~7");
    marked->setToolTip("old tip");
    auto* noTip = new QLabel("old", &form);
    // There is no text 10, so the tool tip of "~9" becomes empty.
    noTip->setProperty("Tag", "~9");
    noTip->setToolTip("old tip");
    auto* unmarked = new QLabel("keep", &form);
    // Without the leading "~" a number in the tag has no effect.
    unmarked->setProperty("Tag", "7");
    auto* button = new QPushButton("button", &form);
    button->setProperty("Tag", "~7");

    TranslateControls(&form);
    EXPECT_EQ(marked->text(), "Caption seven");
    EXPECT_EQ(marked->toolTip(), "Tip eight");
    EXPECT_EQ(noTip->text(), "Nine");
    EXPECT_EQ(noTip->toolTip(), "") << "an empty text clears the tool tip";
    EXPECT_EQ(unmarked->text(), "keep");
    EXPECT_EQ(button->text(), "button") << "only labels and hover buttons take part";
    // A null form must be accepted without a crash.
    TranslateControls(nullptr);
}

TEST_F(Localisation, CharacterSetCallsTraceAtTheFullestLevel)
{
    const QString trace = env.TraceInto(10);
    // Without a form the call fails but still writes a start and an exit line.
    EXPECT_FALSE(SetControlsToSysCharSet(nullptr));
    QWidget form;
    form.setObjectName("frmTest");
    new QLabel(&form);
    EXPECT_TRUE(SetControlsToSysCharSet(&form));
    QStringList texts;
    for (const QString& line : ServicesEnvironment::Lines(trace))
        texts << line.mid(12 + 22); // time and the two memory figures
    // The first two lines belong to the null call and the other five to the form. Lines written
    // inside a call are indented by four blanks.
    EXPECT_EQ(texts, QStringList({"Start LocalisationFN:SetControlsToSysCharSet",
                                  "Exit LocalisationFN:SetControlsToSysCharSet - No Form specified",
                                  "Start LocalisationFN:SetControlsToSysCharSet", "    Form: frmTest",
                                  "    Start LocalisationFN:SetItemsControlsToSysCharSet",
                                  "    Finish LocalisationFN:SetItemsControlsToSysCharSet",
                                  "Finish LocalisationFN:SetControlsToSysCharSet"}));
}
