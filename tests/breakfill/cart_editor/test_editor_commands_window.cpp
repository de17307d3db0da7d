// The cart editor window's main toolbar commands, pressed as a user presses them.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/CartDetailsFN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/frmFluvoEditTransform.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "services/frmZipStatus.h"
#include "services/modDebug.h"
#include "tests/support/Answering.h"

#include "platform/playout/IAudioSettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <vector>

using cetest::CartEditorTest;
using cetest::PcmOf;

namespace {

QAction* entry(QMenu* menu, const QString& key)
{
    for (QAction* a : menu->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// What prgProgress showed while the progress panel was up: each value with the panel's
// caption, and how many archive progress windows were in view meanwhile.
class ProgressWatch {
public:
    explicit ProgressWatch(frmFluvoEdit* w)
    {
        mConnection = QObject::connect(w->prgProgress, &QProgressBar::valueChanged, [this, w](int value) {
            if (!w->pnlProgress->isVisibleTo(w))
                return;
            values.push_back(value);
            captions << w->lblProgressDesc->text();
            for (QWidget* top : QApplication::topLevelWidgets())
                archiveWindows += qobject_cast<frmZipStatus*>(top) && top->isVisible();
        });
    }
    ~ProgressWatch() { QObject::disconnect(mConnection); }
    std::vector<int> values;
    QStringList captions;
    int archiveWindows = 0;

private:
    QMetaObject::Connection mConnection;
};

} // namespace

TEST_F(CartEditorTest, ATransportExportAndImportMoveTheProgressBarAsTheArchiveIsWrittenAndRead)
{
    auto item = AddCart("12", "Carried", 3.0);
    const QByteArray pcm = PcmOf(item->AudioFileName());
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_NE(w, nullptr);
    const QString zip = mRoot.File("carried.ZIP");
    struct Case {
        const char* caption;
        QAction* button;
        std::function<void()> answers;
    };
    const Case cases[] = {
        {"Exporting... ", w->actExportTransport, [&] { mRoot.Ui().QueueFiles({zip}); }},
        {"Importing... ", w->actImport,
         [&] {
             mRoot.Ui().QueueAnswer(platform::vbYes);
             mRoot.Ui().QueueFiles({zip});
         }},
    };
    for (const Case& c : cases) {
        mRoot.Ui().Clear();
        c.answers();
        ProgressWatch watch(w);
        cetest::PressMainTool(w, c.button);
        EXPECT_TRUE(QFileInfo::exists(zip)) << c.caption << mRoot.Ui().Messages().join("|").toStdString();
        ASSERT_FALSE(watch.values.empty()) << c.caption;
        // The audio's progress, one step at a time from its start to its end.
        EXPECT_TRUE(std::any_of(watch.values.begin(), watch.values.end(), [](int v) { return v > 0 && v < 100; }))
            << c.caption;
        EXPECT_EQ(std::adjacent_find(watch.values.begin(), watch.values.end(), std::greater_equal<int>()),
                  watch.values.end())
            << c.caption;
        EXPECT_EQ(watch.values.back(), 100) << c.caption;
        EXPECT_EQ(watch.captions.filter(c.caption).size(), watch.captions.size()) << watch.captions.join("|").toStdString();
        // The window's own panel shows it: no archive window comes up over it.
        EXPECT_EQ(watch.archiveWindows, 0) << c.caption;
        EXPECT_FALSE(w->pnlProgress->isVisibleTo(w)) << c.caption;
        EXPECT_EQ(mRoot.Ui().Messages(), c.button == w->actImport
                                             ? QStringList{"This cart will be completely erased and any entered "
                                                           "information will be lost.\n\nAre you sure you want to "
                                                           "continue?"}
                                             : QStringList{})
            << c.caption;
    }
    // The cart came back through its archive as it went.
    EXPECT_EQ(PcmOf(Stored("12")->AudioFileName()), pcm);
    EXPECT_EQ(Stored("12")->ItemTitle(), "Carried");
}

TEST_F(CartEditorTest, TheSnapshotButtonMakesOneAndItsMenuPutsItBack)
{
    auto item = AddCart("12", "Jingle", 1.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_NE(w, nullptr);
    w->Commands().Now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    mRoot.Ui().Clear();
    QString offered;
    {
        bftest::Answering<frmGoodInputBox> name([&](frmGoodInputBox& box) {
            offered = box.Text1->text();
            EXPECT_EQ(box.windowTitle(), "Create Audio Snapshot");
            bftest::Press(box.cmdOK);
        });
        bftest::PressCommand(w->toolMain, "createsnapshot");
    }
    EXPECT_EQ(offered, "2024-03-05 14-07-09");
    const QString folder = QFileInfo(item->AudioFileName()).path() + "/SnapShots";
    const QString snapshot = folder + "/12.2024-03-05 14-07-09.wav";
    ASSERT_TRUE(QFileInfo::exists(snapshot)) << mRoot.Ui().Messages().join("|").toStdString();
    const QByteArray kept = PcmOf(snapshot);

    // The menu lists the cart's snapshots when it opens.
    emit w->mnuSnapshots->aboutToShow();
    QAction* revert = entry(w->mnuSnapshots, "revertsnapshot0");
    ASSERT_NE(revert, nullptr);
    EXPECT_EQ(revert->text(), "2024-03-05 14-07-09");
    EXPECT_EQ(revert->data().toString(), "12.2024-03-05 14-07-09.wav");
    EXPECT_NE(entry(w->mnuSnapshots, "createsnapshot"), nullptr);
    EXPECT_NE(entry(w->mnuSnapshots, "revertsnapshotsep"), nullptr);

    ASSERT_TRUE(cetest::WriteTone(item->AudioFileName(), 2.0));
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbYes);
    revert->trigger();
    EXPECT_EQ(mRoot.Ui().Messages().last(), "Your SnapShot was successfully restored");
    EXPECT_EQ(PcmOf(item->AudioFileName()), kept);
    // Opening the menu again lists the same snapshot once.
    emit w->mnuSnapshots->aboutToShow();
    EXPECT_NE(entry(w->mnuSnapshots, "revertsnapshot0"), nullptr);
    EXPECT_EQ(entry(w->mnuSnapshots, "revertsnapshot1"), nullptr);
}

TEST_F(CartEditorTest, TheInformationAndDeleteButtonsAskAndAct)
{
    AddCart("12", "Jingle", 1.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_NE(w, nullptr);
    w->lblAudioFormat->setText("PCM 44.1kHz");
    w->lblOriginalFileName->clear();
    mRoot.Ui().Clear();
    bftest::PressCommand(w->toolMain, "info");
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"Original Audio Information:\n\nPCM 44.1kHz\n\n"});
    EXPECT_EQ(mRoot.Ui().Records().back().style, platform::vbOKOnly | platform::vbInformation);

    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbNo);
    bftest::PressCommand(w->toolMain, "delete");
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"Are you sure you want to delete cart (number 12)?"});
    EXPECT_EQ(mRoot.Ui().Records().back().style, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
    EXPECT_TRUE(Audio().CartExists("12"));
    EXPECT_TRUE(w->isVisible());
    mRoot.Ui().QueueAnswer(platform::vbYes);
    bftest::PressCommand(w->toolMain, "delete");
    EXPECT_FALSE(Audio().CartExists("12"));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(CartEditorTest, ThePlainFileWindowOffersNewAndHidesTheCartCommands)
{
    AddCart("12", "Jingle", 1.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_NE(w, nullptr);
    for (QAction* a : {w->actCreateSnapshot, w->actImport, w->actExportTransport, w->actDelete})
        EXPECT_TRUE(a->isVisible() && a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(w->actNew->isVisible());
    w->toolMain->grab().save(QDir::currentPath() + "/frmFluvoEdit-main-toolbar.png");
    w->SetStandaloneMode(true);
    for (QAction* a : {w->actCreateSnapshot, w->actImport, w->actExportTransport, w->actDelete})
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
    EXPECT_TRUE(w->actNew->isVisible());
    EXPECT_EQ(w->actExportTransport->menu()->actions().size(), 2);
    // The audio toolbar's cart entries go too, and come back for a cart.
    const QStringList cartEntries{"copytocart", "copytocartsep", "pastecart", "mixpastecart", "exportsectiontohditem",
                                  "exportsectiontopad"};
    const auto shown = [&] {
        QStringList on;
        for (const QString& key : cartEntries) {
            const QList<QAction*> found = w->toolAudioEditor->findChildren<QAction*>(key);
            EXPECT_FALSE(found.isEmpty()) << key.toStdString();
            for (QAction* a : found)
                if (a->isVisible())
                    on << key;
        }
        return on;
    };
    EXPECT_EQ(shown(), QStringList());
    w->SetStandaloneMode(false);
    EXPECT_EQ(shown(), cartEntries);
}

TEST_F(CartEditorTest, TheEditButtonIsOfferedOnlyWhenAFullEditorIsNamed)
{
    AddCart("12", "Jingle", 1.0);
    Globals().gAudioSettings->SetFullEditorPath(QString());
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_NE(w, nullptr);
    const auto separatorShown = [&] {
        for (QAction* a : w->toolMain->actions())
            if (a->objectName() == "editsep")
                return a->isVisible();
        ADD_FAILURE() << "no editsep";
        return false;
    };
    EXPECT_FALSE(w->actEdit->isVisible());
    EXPECT_FALSE(separatorShown());
    Globals().gAudioSettings->SetFullEditorPath(mRoot.File("bin/fulleditor"));
    w->show();
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(w->actEdit->isVisible());
    EXPECT_TRUE(separatorShown());
    w->SetStandaloneMode(true);
    EXPECT_FALSE(w->actEdit->isVisible());
}

TEST_F(CartEditorTest, TheInsertKeyHandsTheCartToTheFullEditor)
{
    AddCart("12", "Jingle", 1.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(bftest::WriteFile(mRoot.File("bin/fulleditor"), "#!/bin/sh\n"));
    Globals().gAudioSettings->SetFullEditorPath(mRoot.File("bin/fulleditor"));
    QStringList ran;
    bool covered = false;
    w->Commands().RunAndWait = [&](const QString& program, const QString&, bool, qint32) {
        ran << program;
        covered = w->pnlAudioEditorRunning->isVisible() && !w->isEnabled();
        return true;
    };
    w->txtDescription[1]->setFocus();
    QTest::keyClick(w->txtDescription[1], Qt::Key_Insert);
    EXPECT_EQ(ran, QStringList{mRoot.File("bin/fulleditor")});
    EXPECT_TRUE(covered) << "the window is covered while the editor runs";
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->pnlAudioEditorRunning->isVisible());
}

TEST_F(CartEditorTest, AnAudioCommandAsksForItsValuesThroughTheTransformDialog)
{
    AddCart("12", "Jingle", 1.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->OpenHDItem("12", 3, true));
    const std::vector<qint16> before = w->Model().Editor().Frames();
    int asked = 0;
    bftest::Answering<frmFluvoEditTransform> dialog([&](frmFluvoEditTransform& d) {
        ++asked;
        EXPECT_EQ(d.Page(), frmFluvoEditTransformLayout::pgAmplify);
        EXPECT_EQ(d.Text("txtAmplifyLevel")->text(), "100");
        bftest::Press(d.cmdCancel);
    });
    bftest::PressCommand(w->toolAudioEditor, "amplify");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w->Model().Editor().Frames(), before) << "cancelled: nothing applied";
}

TEST_F(CartEditorTest, TheAudioToolbarsSectionButtonWritesTheSelectionToAFile)
{
    AddCart("12", "Jingle", 2.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->OpenHDItem("12", 3, true));
    platform::IEditorPositions& p = w->Model().Editor().Positions();
    p.SetSelection(p.MsToSamples(500), p.MsToSamples(1500));
    p.SetSelectionOn(true);
    w->UpdateButtons();
    mRoot.Ui().Clear();
    mRoot.Ui().QueueFiles({mRoot.File("section.mp3")});
    bftest::PressCommand(w->toolAudioEditor, "exportsectiontowav");
    EXPECT_EQ(mRoot.Ui().LastFileRequest().title, "Export section to an Audio File");
    platform::IAudioFileInfo info;
    ASSERT_TRUE(info.Open(mRoot.File("section.mp3"))) << mRoot.Ui().Messages().join("|").toStdString();
    EXPECT_TRUE(info.IsMP3()) << "written as its name says";
    EXPECT_NEAR(double(info.Samples()) / info.SampleRate(), 1.0, 0.1);
}

TEST_F(CartEditorTest, ThePreviewLetsGoOfTheCartsFileWhileTheFullEditorOrASnapshotTakesIt)
{
    auto item = AddCart("12", "Jingle", 2.0);
    // The "edit" button is offered only with a full editor named when the window opens.
    ASSERT_TRUE(bftest::WriteFile(mRoot.File("bin/fulleditor"), "#!/bin/sh\n"));
    Globals().gAudioSettings->SetFullEditorPath(mRoot.File("bin/fulleditor"));
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Model().AudioMode, 1);
    ASSERT_EQ(w->ctlFluvoPlayer->State(), platform::uFluvoPlayer4::fpStopped) << "the cart's audio is in the preview";

    qint32 whileEditing = -1;
    w->Commands().RunAndWait = [&](const QString&, const QString&, bool, qint32) {
        whileEditing = w->ctlFluvoPlayer->State();
        return true;
    };
    mRoot.Ui().Clear();
    bftest::PressCommand(w->toolMain, "edit");
    EXPECT_EQ(whileEditing, platform::uFluvoPlayer4::fpNoFile) << "the full editor gets the file with no player on it";
    EXPECT_EQ(w->ctlFluvoPlayer->State(), platform::uFluvoPlayer4::fpStopped) << "the cart is in the preview again";

    const QString folder = QFileInfo(item->AudioFileName()).path() + "/SnapShots";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(cetest::WriteTone(folder + "/12.older.wav", 1.0));
    emit w->mnuSnapshots->aboutToShow();
    QAction* revert = entry(w->mnuSnapshots, "revertsnapshot0");
    ASSERT_NE(revert, nullptr);
    qint32 whileReverting = -1;
    const auto rescan = w->Commands().RescanPeakFile;
    w->Commands().RescanPeakFile = [&](const QString& file) {
        whileReverting = w->ctlFluvoPlayer->State();
        if (rescan)
            rescan(file);
    };
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbYes);
    revert->trigger();
    EXPECT_EQ(mRoot.Ui().Messages().last(), "Your SnapShot was successfully restored");
    EXPECT_EQ(whileReverting, platform::uFluvoPlayer4::fpNoFile) << "the snapshot is copied over a file no player holds";
    EXPECT_EQ(w->ctlFluvoPlayer->State(), platform::uFluvoPlayer4::fpStopped);
}

TEST_F(CartEditorTest, TheTimeStretchButtonIsOfferedOnlyWhereTheAudiowallAllowsIt)
{
    AddCart("12", "Jingle", 1.0);
    AddCart("13", "Sting", 1.0);
    Audio().AudiowallSettings().SetTimeStretchAllowed(false);
    frmFluvoEdit* barred = AudioEditor_FN::EditHDItem(nullptr, "12", 3);
    ASSERT_NE(barred, nullptr);
    Audio().AudiowallSettings().SetTimeStretchAllowed(true);
    frmFluvoEdit* allowed = AudioEditor_FN::EditHDItem(nullptr, "13", 3);
    ASSERT_NE(allowed, nullptr);
    ASSERT_NE(allowed, barred) << "each cart has a window of its own";
    for (auto [w, offered] : {std::pair{barred, false}, std::pair{allowed, true}}) {
        QAction* stretch = w->toolAudioEditor->findChild<QAction*>("timestretch");
        ASSERT_NE(stretch, nullptr);
        QWidget* button = w->toolAudioEditor->widgetForAction(stretch);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isVisible(), offered);
        // The buttons beside it stay.
        QWidget* pitch = w->toolAudioEditor->widgetForAction(w->toolAudioEditor->findChild<QAction*>("pitchshift"));
        ASSERT_NE(pitch, nullptr);
        EXPECT_TRUE(pitch->isVisible());
    }
}

// The full editor leaves a shorter file whose details still name points past its end: before
// the cart is saved the window shows the times it took over, fitted to the file's length.
TEST_F(CartEditorTest, TheFullEditorsTimesAreShownFittedToTheEditedFileBeforeTheCartIsSaved)
{
    AddCart("12", "Jingle", 2.0);
    ASSERT_TRUE(bftest::WriteFile(mRoot.File("bin/fulleditor"), "#!/bin/sh\n"));
    Globals().gAudioSettings->SetFullEditorPath(mRoot.File("bin/fulleditor"));
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->lblLength->text(), "00:00:02.00");
    w->Commands().RunAndWait = [](const QString&, const QString& file, bool, qint32) {
        // One second of audio whose details carry points of the longer audio.
        if (!cetest::WriteTone(file, 1.0))
            return false;
        IHardDiskItem d;
        d.SetItemTitle("Jingle");
        d.SetLength(1.0f);
        d.SetStartPoint(1, 0.0f);
        d.SetEndPoint(1, 1.0f);
        d.SetIntroEnd(1, 1.6f);
        d.SetHookStart(1, 1.2f);
        d.SetHookEnd(1, 1.8f);
        return CartDetailsFN::WriteDetails(d, file);
    };
    // The waveform is scanned again after the times are shown and before the cart is saved.
    QString lengthShown, introEndShown;
    float introEndHeld = -1;
    const auto rescan = w->Commands().RescanPeakFile;
    w->Commands().RescanPeakFile = [&](const QString& file) {
        lengthShown = w->lblLength->text();
        introEndShown = w->mtxtIntroEnd->text();
        introEndHeld = w->Model().CurrentItem->IntroEnd(1);
        if (rescan)
            rescan(file);
    };
    mRoot.Ui().Clear();
    bftest::PressCommand(w->toolMain, "edit");
    EXPECT_EQ(lengthShown, "00:00:01.00");
    EXPECT_EQ(introEndShown, "00:00:01.00");
    EXPECT_FLOAT_EQ(introEndHeld, 1.0f) << "the point is fitted before the save";
    const auto stored = Stored("12");
    ASSERT_TRUE(stored);
    EXPECT_NEAR(stored->Length(), 1.0, 0.01);
    for (const auto& [name, value] : {std::pair{"intro end", stored->IntroEnd(1)}, std::pair{"hook start", stored->HookStart(1)},
                                      std::pair{"hook end", stored->HookEnd(1)}})
        EXPECT_LE(value, stored->Length() + 0.001f) << name << " lies within the saved length";
}

// Putting a snapshot back copies it without overwriting anything: to a passing name that is
// then renamed over the cart's file. A copy that fails says so and leaves the cart's audio
// and the snapshot as they were.
TEST_F(CartEditorTest, ASnapshotPutBackOverwritesNothingWhileItIsCopiedAndAFailedCopySaysSo)
{
    auto item = AddCart("12", "Jingle", 2.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_NE(w, nullptr);
    const QString cartFile = item->AudioFileName();
    const QString folder = QFileInfo(cartFile).path() + "/SnapShots";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString snapshot = folder + "/12.older.wav";
    ASSERT_TRUE(cetest::WriteTone(snapshot, 1.0));
    const QByteArray snapshotAudio = PcmOf(snapshot);
    struct Copy {
        QString source, destination;
        bool overwrite;
    };
    std::vector<Copy> copies;
    int fail = 0;
    const auto copyFile = w->Commands().CopyFile;
    w->Commands().CopyFile = [&](const QString& source, const QString& destination, const QString& caption, bool overwrite) {
        copies.push_back({source, destination, overwrite});
        return fail ? fail : copyFile(source, destination, caption, overwrite);
    };
    auto revert = [&] {
        emit w->mnuSnapshots->aboutToShow();
        QAction* a = entry(w->mnuSnapshots, "revertsnapshot0");
        ASSERT_NE(a, nullptr);
        mRoot.Ui().Clear();
        mRoot.Ui().QueueAnswer(platform::vbYes);
        a->trigger();
    };

    fail = cFileFunctions::ErrorAccessDenied;
    const QByteArray before = PcmOf(cartFile);
    revert();
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_FALSE(mRoot.Ui().Messages().isEmpty());
    EXPECT_TRUE(mRoot.Ui().Messages().last().startsWith("The SnapShot 'older' could not be restored"))
        << mRoot.Ui().Messages().last().toStdString();
    EXPECT_EQ(PcmOf(cartFile), before) << "the cart keeps its audio";
    EXPECT_EQ(PcmOf(snapshot), snapshotAudio) << "the snapshot stays";

    fail = 0;
    copies.clear();
    revert();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].source, snapshot);
    EXPECT_FALSE(copies[0].overwrite) << "the copy may overwrite nothing";
    EXPECT_NE(QFileInfo(copies[0].destination).absoluteFilePath(), QFileInfo(cartFile).absoluteFilePath());
    EXPECT_EQ(mRoot.Ui().Messages().last(), "Your SnapShot was successfully restored");
    EXPECT_EQ(PcmOf(cartFile), snapshotAudio) << "the cart holds the snapshot's audio";
    EXPECT_EQ(PcmOf(snapshot), snapshotAudio);
    EXPECT_FALSE(QFileInfo::exists(copies[0].destination)) << "the passing file is gone";
    EXPECT_NEAR(Stored("12")->Length(), 1.0, 0.01);
}

// The edited flags set the save buttons themselves: an edit of the audio offers "save"
// before its operation has ended, and clearing the flags takes "save" away again; the
// clearing is traced. "saveas" is a plain file's: there it goes with the flags and, once
// they are cleared, with the audio there is; in a cart's window it is never offered.
TEST_F(CartEditorTest, TheEditedFlagsSetTheSaveButtonsThemselvesAndClearingThemIsTraced)
{
    AddCart("12", "Jingle", 2.0);
    User()->Preferences().SaveSetting("EditorUsesAudioEditor", "1");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12", 3);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Model().AudioMode, 3);
    ASSERT_FALSE(w->actSave->isEnabled());
    platform::IAudioEditor& ed = w->Model().Editor();
    ed.Positions().SetSelection(ed.Positions().MsToSamples(250), ed.Positions().MsToSamples(750));
    w->UpdateButtons();
    bool saveOffered = false, saveAsOffered = false;
    const auto ended = ed.OperationEnded;
    ed.OperationEnded = [&](bool ok) {
        saveOffered = w->actSave->isEnabled();
        saveAsOffered = w->actSaveAs->isEnabled();
        if (ended)
            ended(ok);
    };
    QAction* cut = w->toolAudioEditor->findChild<QAction*>("cut");
    ASSERT_TRUE(cut && cut->isEnabled());
    cut->trigger();
    EXPECT_TRUE(saveOffered) << "offered by the edit itself, before the operation's end";
    EXPECT_FALSE(saveAsOffered) << "a cart's window";
    ed.OperationEnded = ended;

    // Traced into a file of the test's own.
    const QString exe = cGeneralFunctions::AppEXEName(), path = cGeneralFunctions::AppPath(),
                  title = cGeneralFunctions::AppTitle();
    cGeneralFunctions::SetApp("EditorTrace", mRoot.File("Program"), title);
    cGeneralFunctions::SetDebugMode(10);
    cGeneralFunctions::SetDebugPath(mRoot.File("Logs/"));
    w->Model().ClearEdits();
    const QString trace = QString::fromUtf8(bftest::ReadFile(modDebug::TraceFileName()));
    cGeneralFunctions::SetDebugMode(0);
    cGeneralFunctions::SetDebugPath(QString());
    cGeneralFunctions::SetApp(exe, path, title);
    modDebug::ResetTraceState();
    EXPECT_FALSE(w->actSave->isEnabled());
    EXPECT_FALSE(w->actSaveAs->isEnabled());
    EXPECT_FALSE(w->Model().DetailsEdited || w->Model().AudioEdited);
    const qsizetype startAt = trace.indexOf("Start frmFluvoEdit:ClearEdits");
    EXPECT_GE(startAt, 0) << trace.toStdString();
    EXPECT_GT(trace.indexOf("Finish frmFluvoEdit:ClearEdits"), startAt);

    w->SetStandaloneMode(true);
    w->Model().ClearEdits();
    EXPECT_TRUE(w->actSaveAs->isEnabled()) << "the editor holds audio";
    w->Model().SetTextEdited();
    EXPECT_TRUE(w->actSave->isEnabled());
    EXPECT_TRUE(w->actSaveAs->isEnabled());
    // Without audio in the editor "saveas" goes with the flags.
    ed.CloseAudio();
    w->Model().ClearEdits();
    EXPECT_FALSE(w->actSave->isEnabled());
    EXPECT_FALSE(w->actSaveAs->isEnabled());
}

// Choosing a content type and category by their numbers: both are selected and the cart takes
// them; a content type the list does not hold leaves both lists alone, even with a category
// that exists.
TEST_F(CartEditorTest, SetContentTypeSelectsBothListsOnlyWhenTheContentTypeIsThere)
{
    AddCart("12", "Jingle", 1.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_NE(w, nullptr);
    struct Case {
        qint32 type, category;
        qint32 typeAfter, categoryAfter; // item data selected afterwards
    };
    const qint32 type0 = w->comboContentType->currentData().toInt();
    const qint32 category0 = w->comboCategory->currentData().toInt();
    ASSERT_NE(w->comboContentType->findData(1), -1);
    ASSERT_NE(w->comboCategory->findData(2), -1);
    ASSERT_NE(type0, 1);
    ASSERT_NE(category0, 2);
    const qint16 item0 = w->Model().CurrentItem->ContentType();
    for (const Case& c : {Case{99, 2, type0, category0}, Case{1, 2, 1, 2}, Case{4, 77, 4, 2}}) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.category));
        w->SetContentType(c.type, c.category);
        EXPECT_EQ(w->comboContentType->currentData().toInt(), c.typeAfter);
        EXPECT_EQ(w->comboCategory->currentData().toInt(), c.categoryAfter);
        EXPECT_EQ(w->Model().CurrentItem->ContentType(), c.type == 99 ? item0 : qint16(c.typeAfter));
    }
    EXPECT_EQ(w->Model().CurrentItem->Category(), 2);
    EXPECT_EQ(w->Model().CurrentItem->ContentTypeText(), w->comboContentType->currentText().section('|', 0, 0).trimmed());
    EXPECT_TRUE(w->actSave->isEnabled()) << "a change of the details";
    w->Model().ClearEdits();
    w->HideMe();
}
