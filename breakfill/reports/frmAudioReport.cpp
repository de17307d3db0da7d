/*
 * Searches the playout system's carts by a criteria text and lists the finds, which can then be
 * played, edited, imported into or sent to a pad. A search reads its criteria from mCriteria
 * alone: the word box, the options dialog and a saved report's settings all end up there first.
 * Each search empties the list before filling it, so no selection survives it. Toolbar commands, a
 * double click and Enter on the list all pass through RunCommand, while saving stores mCriteria
 * under the report's name.
 */
#include "breakfill/reports/frmAudioReport.h"
#include "services/WindowClosing.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/reports/AudioSearchOptionsFN.h"
#include "breakfill/reports/ReportLayout.h"
#include "breakfill/reports/ReportWindowsFN.h"
#include "breakfill/reports/Report_FN.h"
#include "breakfill/reports/frmAudioSearchOptions.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "controls/render/Twips.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/playout/IHardDiskSearch.h"
#include "platform/playout/IHardDiskItemList.h"
#include "platform/ui/UiService.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "services/modCommandLine.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Sizes are in twips and become pixels only when applied. At 96 dots an inch a pixel is 15 twips,
// so the minimum width of 9090 is 606 pixels.
constexpr int kMinWidth = 9090;
constexpr int kMinHeight = 2500;
constexpr int kMargin = 60;
constexpr int kSearchHeight = 315;
constexpr int kButtonWidth = 1095;

void Place(QWidget* w, int left, int top, int width, int height)
{
    ReportLayout::Place(w, {left, top, width, height});
}

} // namespace

frmAudioReport::frmAudioReport(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmAudioReport");
    // Closing the window deletes it, so it must be created with new, and a pointer to it must not
    // be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Handed over as a callable, so the flag is read at the moment of asking and not fixed at
    // construction.
    WindowClosing::WatchBusy(this, [this] { return mBusy; });
    // The players' hot keys come first, with the cart of the list's current row.
    HotKeyRoute::Attach(this, [this] {
        // The route is attached before the list exists, hence the test for a null lvwCarts as well
        // as for a missing current row.
        const QTreeWidgetItem* row = lvwCarts ? lvwCarts->currentItem() : nullptr;
        return row ? row->text(0) : QString();
    });
    toolButtons = new QToolBar(this);
    toolButtons->setObjectName("toolButtons");
    toolButtons->setIconSize(QSize(16, 16));
    toolButtons->addSeparator()->setObjectName("savesep");
    QAction* save = toolButtons->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), "Save this Report's Settings");
    save->setObjectName("save");
    connect(save, &QAction::triggered, this, [this] { Save(); });
    // Editing, importing and the pad only once something takes the carts.
    struct Command {
        const char* key;
        const char* tip;
        QStyle::StandardPixmap icon;
        bool available;
    };
    // Availability is read once, while the window is built, so a hook set later does not enable
    // the button of a window already open. RunCommand tests the hooks again, as it can be called
    // without the buttons.
    for (const Command& c : {Command{"play", "Play the selected Cart", QStyle::SP_MediaPlay, true},
                             Command{"edit", "Edit the selected Cart", QStyle::SP_FileIcon, bool(ReportWindowsFN::CartEditor())},
                             Command{"pad", "Add the selected Carts to a Pad Run", QStyle::SP_ArrowRight,
                                     bool(ReportWindowsFN::PadSink())},
                             Command{"importfiles", "Import files into the cart", QStyle::SP_DirOpenIcon,
                                     bool(ReportWindowsFN::ImportWizard())},
                             Command{"importcd", "Import from a CD into the cart", QStyle::SP_DriveCDIcon,
                                     bool(ReportWindowsFN::ImportWizard())}}) {
        QAction* a = toolButtons->addAction(style()->standardIcon(c.icon), c.tip);
        a->setObjectName(c.key);
        a->setEnabled(c.available);
        // The lambda holds its own copy of the key, because c refers to an entry of a temporary
        // list that is gone after the loop.
        const QString key = QString::fromLatin1(c.key);
        connect(a, &QAction::triggered, this, [this, key] { RunCommand(key); });
    }
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName("txtSearch");
    txtSearch->setPlaceholderText("Words to find in the titles, artists and descriptions");
    cmdSearch = new QPushButton("&Search", this);
    cmdSearch->setObjectName("cmdSearch");
    connect(cmdSearch, &QPushButton::clicked, this, [this] {
        // The words typed replace only the words: the other options chosen stay in force.
        AudioSearchOptionsFN::Options o = AudioSearchOptionsFN::ReadOptions(mCriteria);
        // Typed words join the criteria only here. Words typed but not searched for are therefore
        // not saved with the report, nor shown by the options dialog.
        o.Words = txtSearch->text().trimmed();
        mCriteria = AudioSearchOptionsFN::WriteOptions(o);
        Search();
    });
    connect(txtSearch, &QLineEdit::returnPressed, cmdSearch, &QPushButton::click);
    lvwCarts = new QTreeWidget(this);
    lvwCarts->setObjectName("lvwCarts");
    lvwCarts->setRootIsDecorated(false);
    lvwCarts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwCarts->setHeaderLabels({"Cart", "Title", "Artist", "Length"});
    lvwCarts->setColumnWidth(0, Twips::ToPixelsX(900));
    lvwCarts->setColumnWidth(1, Twips::ToPixelsX(3000));
    lvwCarts->setColumnWidth(2, Twips::ToPixelsX(2400));
    // A cart chosen in the list plays.
    connect(lvwCarts, &QTreeWidget::itemDoubleClicked, this, [this] { RunCommand("play"); });
    // While the list has the focus, its key presses reach the list before this window, so Enter
    // has to be caught by a filter.
    lvwCarts->installEventFilter(this);
    StatusBar1 = new uStatusBar(this, 1);
    StatusBar1->setObjectName("StatusBar1");
    setMinimumSize(Twips::ToPixelsX(kMinWidth), Twips::ToPixelsY(kMinHeight));
    resize(Twips::ToPixelsX(10500), Twips::ToPixelsY(5500));
    SetReportName(QString());
    ChildWindows::Register(this);
}

void frmAudioReport::SetReportName(const QString& name)
{
    mReportName = name;
    setWindowTitle(name.isEmpty() ? QStringLiteral("Audio Report") : "Audio Report - '" + name + "'");
}

QString frmAudioReport::SettingsText() const
{
    return mCriteria;
}

// Replaces the whole criteria text unchecked, and the word box shows only its SearchString part.
// Settings that cannot be read come to light in Search, as a status bar message.
void frmAudioReport::RunSettings(const QString& settings)
{
    mCriteria = settings;
    txtSearch->setText(GetCommandLineParameter(settings, "SearchString", "=", true));
    Search();
}

bool frmAudioReport::DisplayOptions()
{
    // The dialog works on a copy, so cancelling leaves the current criteria and the word box
    // untouched.
    QString criteria = mCriteria;
    // A window kept hidden owns no dialog: it would not be seen over it.
    if (!frmAudioSearchOptions::GetSettings(criteria, isVisible() ? this : nullptr))
        return false;
    mCriteria = criteria;
    txtSearch->setText(GetCommandLineParameter(criteria, "SearchString", "=", true));
    return true;
}

// Runs on mCriteria as it stands and reports the outcome in the status bar. The list is cleared
// before anything can fail, so finds of an earlier search never stand beside a failure message.
void frmAudioReport::Search()
{
    // This copy of the shared pointer keeps the audio system alive until the search and the
    // reading of its results are done.
    auto audio = Globals().gPlayoutSystemAudio;
    lvwCarts->clear();
    if (!audio) {
        StatusBar1->SetPanelText(1, "There is no audiowall to search.");
        return;
    }
    mBusy = true;
    IHardDiskSearch search(*audio);
    const AudioSearchOptionsFN::Options options = AudioSearchOptionsFN::ReadOptions(mCriteria);
    const qint32 found = search.Search(AudioSearchOptionsFN::EngineCriteria(mCriteria));
    // Reset before the result is looked at, so a failed search leaves the window as closable as a
    // successful one.
    mBusy = false;
    // A negative count means failure. Zero is a valid search without finds and goes on to show "0
    // cart(s) found."
    if (found < 0) {
        StatusBar1->SetPanelText(1, "These search settings cannot be read.");
        return;
    }
    auto results = search.Results();
    int shown = 0;
    // Results are numbered from 1 up to and including Count.
    for (qint32 i = 1; i <= results->Count(); ++i) {
        auto item = results->Item(i).Item;
        // The length limits are applied to the engine's finds here, so fewer rows may appear than
        // were found: 10 finds with 3 outside the limits show "7 cart(s) found."
        if (!AudioSearchOptionsFN::WithinLength(options, item->Length()))
            continue;
        ++shown;
        auto* row = new QTreeWidgetItem(lvwCarts);
        // Column 0 must hold the cart reference: CurrentCart, SendToPad and the hot keys all read
        // it back from there.
        row->setText(0, item->ItemReference());
        row->setText(1, item->ItemTitle());
        row->setText(2, item->ItemArtist(1));
        row->setText(3, cTimeFunctions::FormatTime(item->PlayLength(1), 2));
    }
    StatusBar1->SetPanelText(1, QString::number(shown) + " cart(s) found.");
}

// Collects the selected rows in list order, whatever order they were selected in. With nothing
// selected, or no audio system, it returns false without a message.
bool frmAudioReport::SendToPad()
{
    auto audio = Globals().gPlayoutSystemAudio;
    const auto& sink = ReportWindowsFN::PadSink();
    IHardDiskItemList items;
    for (int i = 0; audio && i < lvwCarts->topLevelItemCount(); ++i)
        if (lvwCarts->topLevelItem(i)->isSelected())
            items.Add(audio->HardDiskItem(lvwCarts->topLevelItem(i)->text(0), 3));
    if (items.Count() == 0)
        return false;
    // This reason stands when no sink is set. A sink that fails can put its own reason in its
    // place.
    QString error = QStringLiteral("there is no pad to take them");
    if (sink && sink(items, error))
        return true;
    platform::Ui().MsgBox("The selected Cart(s) could not be added to a Pad Run: " + error, platform::vbExclamation,
                          QString());
    return false;
}

QString frmAudioReport::CurrentCart() const
{
    const QTreeWidgetItem* row = lvwCarts->currentItem();
    return row ? row->text(0) : QString();
}

// Play, edit and import work on the current row's cart, while "pad" takes every selected row. A
// key not listed here does nothing.
void frmAudioReport::RunCommand(const QString& key)
{
    const QString cart = CurrentCart();
    const auto& audio = Globals().gPlayoutSystemAudio;
    if (key == "play")
        ReportWindowsFN::PlayCart(cart);
    else if (key == "edit") {
        // A cart the audiowall does not know opens nothing.
        if (!cart.isEmpty() && audio && audio->HardDiskItem(cart, 3) && ReportWindowsFN::CartEditor())
            ReportWindowsFN::CartEditor()(cart, this);
    } else if (key == "pad")
        SendToPad();
    else if (key == "importcd" || key == "importfiles") {
        // The wizard is told the source by number: 1 for a CD, 2 for files. The cart may be empty
        // when the list has no current row.
        if (const auto& start = ReportWindowsFN::ImportWizard())
            start(this, key == "importcd" ? 1 : 2, cart);
    }
}

void frmAudioReport::Save()
{
    // The name returned is the one the report now goes by, which may differ from the one passed
    // in. An empty return keeps the present name and title.
    const QString stored = Report_FN::SaveReportSettingsAs(Report_FN::rtAudioReport, mReportName, "hditems", mCriteria, {}, false);
    if (!stored.isEmpty())
        SetReportName(stored);
}

void frmAudioReport::keyPressEvent(QKeyEvent* event)
{

    if (event->key() == Qt::Key_Escape) {
        // Closing also deletes the window, so Escape does nothing during a search. The key still
        // counts as handled then and goes no further.
        if (!mBusy)
            close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmAudioReport::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on the list chooses its cart, as a double click does.
    if (watched == lvwCarts && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunCommand("play");
            // Returning true keeps the list from acting on the same key press as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Lays everything out in twips, with the pixel sizes converted first. Extra width goes to the word
// box and the list and extra height to the list alone, while the button keeps its size.
void frmAudioReport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = Twips::FromPixelsX(width()), h = Twips::FromPixelsY(height());
    const int bar = Twips::FromPixelsY(toolButtons->sizeHint().height());
    const int status = Twips::FromPixelsY(StatusBar1->sizeHint().height());
    Place(toolButtons, 0, 0, w, bar);
    const int top = bar + kMargin;
    // Three margins are taken off: left edge, gap before the button, right edge. At a width of
    // 10500 the box is 10500 - 180 - 1095 = 9225 wide and ends at 9285, and the button starts 60
    // further on at 9345.
    Place(txtSearch, kMargin, top, w - 3 * kMargin - kButtonWidth, kSearchHeight);
    // Starting 15 higher and being 30 taller keeps the button centred on the word box.
    Place(cmdSearch, w - kMargin - kButtonWidth, top - 15, kButtonWidth, kSearchHeight + 30);
    const int listTop = top + kSearchHeight + kMargin;
    // The list takes the height left between the word box and the status bar, less a gap of 30.
    Place(lvwCarts, kMargin, listTop, w - 2 * kMargin, h - status - 30 - listTop);
    Place(StatusBar1, 0, h - status, w, status);
}
