/*
 * Checks the wording of problem reports, the message box and trace line they produce, and how an
 * error number is turned into a description. ReportProblem returns the sentence it built, so the
 * tests compare that text with what the scripted UI and the trace file received. ReportError adds
 * the choice of description and must leave Err() as it found it.
 */
#include "services/modErrors.h"
#include "tests/services/fixtures/ServicesEnvironment.h"

#include <gtest/gtest.h>

using bftest::ServicesEnvironment;

namespace {
// Joins the two halves of the long sentence; the quoted description follows it.
const QString Long = " and the error's description was reported as : \n\n";
}

TEST(ReportProblem, BuildsTheSentence)
{
    struct Case {
        QString what, description, expected;
    };
    // Both parts are trimmed before use. A description of blanks counts as none and gives the
    // short sentence, while " Disk full " appears in quotes without its outer blanks.
    const Case cases[] = {
        {"saving cart 42 ", "", "There was a problem saving cart 42"},
        {"  deleting the old file", "   ", "There was a problem deleting the old file"},
        {"opening the file 'a.csv' to export to", " Disk full ",
         "There was a problem opening the file 'a.csv' to export to" + Long + "\"Disk full\""},
    };
    for (const Case& c : cases) {
        ServicesEnvironment env;
        EXPECT_EQ(ReportProblem(c.what, c.description, true), c.expected);
    }
}

TEST(ReportProblem, ShowsAnExclamationBoxUnlessSilentAndAlwaysTraces)
{
    ServicesEnvironment env;
    // Tracing has to be on before the first report, since both reports are expected in the file.
    const QString trace = env.TraceInto(5);
    const QString shown = ReportProblem("while printing.", "Out of paper", false);
    ASSERT_EQ(env.Ui().Records().size(), 1u);
    EXPECT_EQ(env.Ui().Records()[0].text, shown);
    EXPECT_EQ(env.Ui().Records()[0].style, platform::vbExclamation | platform::vbOKOnly);
    EXPECT_EQ(env.Ui().Records()[0].title, "Breakfill");

    const QString silent = ReportProblem("saving cart 7", "", true);
    EXPECT_EQ(env.Ui().Records().size(), 1u) << "a silent report shows nothing";
    // The long form's line feeds stay inside its one trace line.
    EXPECT_EQ(ServicesEnvironment::Lines(trace), QStringList({"14:03:27.41 " + shown, "14:03:27.41 " + silent}));
}

namespace {
// Records whether the wait cursor was shown while a box was open.
class PointerUi : public platform::ScriptedUiService {
public:
    int MsgBox(const QString& text, int style, const QString& title) override
    {
        // The cursor is read before the base class handles the box, while the caller's setting is
        // still in force.
        busyDuringBox = WaitCursor();
        return ScriptedUiService::MsgBox(text, style, title);
    }
    // Starts as true so that the check for false also fails if no box was opened at all.
    bool busyDuringBox = true;
};
} // namespace

TEST(ReportProblem, BusyPointerIsArrowDuringTheBoxAndBackAfterwards)
{
    ServicesEnvironment env;
    auto ui = std::make_shared<PointerUi>();
    // This replaces the UI for the calls that follow, so it has to come after the environment is
    // built.
    platform::InstallUi(ui);
    ui->SetWaitCursor(true);
    ReportProblem("saving", "", false);
    EXPECT_FALSE(ui->busyDuringBox);
    EXPECT_TRUE(ui->WaitCursor());

    // The second round shows that the earlier pointer state is restored, rather than the wait
    // cursor simply being switched on after each box.
    ui->SetWaitCursor(false);
    ReportProblem("saving", "", false);
    EXPECT_FALSE(ui->WaitCursor()) << "a normal pointer stays normal";
}

TEST(ReportError, DescriptionFromTheNumberOrTheCurrentError)
{
    struct Case {
        qint32 number;
        qint32 currentNumber;
        QString currentDescription;
        QString expected;
    };
    // Number 0 adds no description, even with error 61 current. 61 finds its standard text
    // although no error is current. The negative number has no text of its own: it takes the
    // current description, with the number added, only if the current error has the same number.
    // With error 5 current, the short sentence is used.
    const Case cases[] = {
        {0, 61, "Disk full", "There was a problem saving"},
        {61, 0, "", "There was a problem saving" + Long + "\"Disk full\""},
        {-2147467259, -2147467259, "Unspecified failure",
         "There was a problem saving" + Long + "\"Unspecified failure (-2147467259)\""},
        {-2147467259, 5, "Other", "There was a problem saving"},
    };
    for (const Case& c : cases) {
        ServicesEnvironment env;
        Err().Raise(c.currentNumber, c.currentDescription);
        EXPECT_EQ(ReportError("saving", c.number, true), c.expected) << c.number;
        EXPECT_EQ(Err().Number, c.currentNumber) << "the report leaves the current error alone";
        // Clears the raised error by hand so that it is not left behind for whatever runs next.
        Err().Clear();
    }
}
