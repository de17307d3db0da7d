/*
 * Lets the user search the audio carts and pick, double-click or drag a result. The inputs are
 * gathered into one set of choices and handed to mPane, which runs the search and answers through
 * its RowsAdded, ProgressChanged and Ended signals; the rows are then copied into the list. One
 * button serves as Find and Stop, and the inputs stay locked from the start of a search until
 * Ended arrives. Setting the audio source, the user or the core puts the whole pane back to its
 * starting values, so a host should set these before it sets search text or ranges.
 */
#include "core/audiowall/uSearchAudiowall.h"

#include "services/LocalisationFN.h"
#include "services/ListColumnFit.h"
#include "services/modListViewLayout.h"
#include "services/modWindowHelpers.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/cPropertyBag.h"
#include "controls/render/uHoverButton.h"
#include "core/audiowall/uSearchAudiowallLayout.h"
#include "core/settings/cCrvCore4.h"
#include "platform/commonctl/uListSettings.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

using namespace uSearchAudiowallLayout;

constexpr const char* kAllAudio = "<All Audio>";
// Scope and name together identify the stored column layout. createColumns loads with them and
// StoreContactPreferences saves with them, so changing either one leaves layouts already stored by
// users unread.
constexpr const char* kLayoutScope = "Corvane";
constexpr const char* kLayoutName = "SearchAudiowall";
constexpr int kKeyRole = Qt::UserRole;

struct tyColumn {
    const char* Key;
    const char* Caption;
    Qt::Alignment Align;
    bool SortsByKey; // sorts by the hidden column of its key followed by "SORT"
    qint32 Width;    // -1: the shared width of the text columns
};

// A position in this table is the logical column number. addRows puts a row's Text into column 0
// and its SubItems into the columns after it in order, so entries can only be moved together with
// the data that fills them. A width of 0 hides the column, which is how the three sort columns
// stay out of sight.
const tyColumn kColumns[] = {
    {"HDREFERENCE", "Cart", Qt::AlignLeft, true, 700},
    {"ITEMTITLE", "Title", Qt::AlignLeft, false, -1},
    {"ARTIST", "Artist", Qt::AlignLeft, false, -1},
    {"DESCRIPTION", "Description", Qt::AlignLeft, false, -1},
    {"INTRO", "Intro", Qt::AlignRight, true, 900},
    {"LENGTH", "Length", Qt::AlignRight, true, 900},
    {"HOOK", "H", Qt::AlignHCenter, false, 300},
    {"LOOP", "L", Qt::AlignHCenter, false, 300},
    {"ENDING", "Ending", Qt::AlignLeft, false, 900},
    {"HDREFERENCESORT", "", Qt::AlignLeft, false, 0},
    {"INTROSORT", "", Qt::AlignRight, false, 0},
    {"LENGTHSORT", "", Qt::AlignRight, false, 0},
};
// Must equal the number of entries in kColumns, because the loops index the table up to this
// count.
constexpr int kColumnCount = 12;

struct tyOption {
    const char* Group;
    const char* Key;
    const char* Caption;
    bool Default;
};
// The defaults hold while no user is set; with a user, fillOptions overwrites each of these values
// with the user's own.
const tyOption kOptions[] = {
    {"GENERAL", "SearchNotes", "Search Notes", false},
    {"GENERAL", "SearchCopyright", "Search Copyright", false},
    {"FILTERS", "SearchTitle", "Search Title", true},
    {"FILTERS", "SearchArtist", "Search Artist", true},
    {"FILTERS", "SearchDescription", "Search Description", true},
    {"FILTERS", "SearchSoundex", "Search for similar items", true},
    {"EXCLUDE", "ExcludeRecent", "Played Recently", false},
};

// Keep the entries in rising order: SetTimeSearchFuzzy walks the list and keeps the last one that
// does not exceed the request.
const std::pair<const char*, qint32> kTolerances[] = {{"3 Secs", tsf3Seconds},   {"5 Secs", tsf5Seconds},
                                                      {"10 Secs", tsf10Seconds}, {"30 Secs", tsf30Seconds},
                                                      {"1 Min", tsf1Minute},     {"5 Mins", tsf5Minutes}};
const std::pair<const char*, qint32> kEndings[] = {
    {"Ends", 1}, {"Fades", 2}, {"Slow Fade", 8}, {"Sustain", 4}, {"Non-Specific", 0}};

QString flag(bool v)
{
    return v ? "1" : "0";
}

// Gives the button number sent with MouseDown and MouseUp. Buttons other than left, right and
// middle, such as side buttons, are reported as 0.
qint16 vbButton(Qt::MouseButton b)
{
    return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}

// The results list: its drags carry the control's drag text, and button presses are told
// after the press has selected its row.
class cResultsList : public QTreeWidget {
public:
    explicit cResultsList(uSearchAudiowall* owner) : QTreeWidget(owner), mOwner(owner) {}
    std::function<void(qint16, bool)> OnButton;

protected:
    QStringList mimeTypes() const override { return {"text/plain"}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>&) const override { return mOwner->DragData(); }
    void startDrag(Qt::DropActions) override
    {
        // A null result means that no draggable row is selected, so no drag is begun. Once set,
        // the data belongs to the QDrag.
        QMimeData* data = mOwner->DragData();
        if (!data)
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        QTreeWidget::mousePressEvent(e);
        if (OnButton)
            OnButton(vbButton(e->button()), true);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QTreeWidget::mouseReleaseEvent(e);
        if (OnButton)
            OnButton(vbButton(e->button()), false);
    }

private:
    uSearchAudiowall* mOwner;
};

// The search box rebuilds its list from the user's recent texts each time it opens.
class cSearchCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> BeforePopup;
    void showPopup() override
    {
        if (BeforePopup)
            BeforePopup();
        QComboBox::showPopup();
    }
};

} // namespace

// The order matters. The controls must exist before anything fills or colours them, and
// clsRenderer must be set before InitialiseSearchPane, because applyColours does nothing without a
// renderer.
uSearchAudiowall::uSearchAudiowall(QWidget* parent) : QWidget(parent), mRendererService(std::make_unique<cGraRendSvc>())
{
    setObjectName("uSearchAudiowall");
    InitLocalisation(true);
    buildControls();
    clsRenderer = mRendererService->DefaultGraphicsRenderer();
    mRendererConnection = connect(clsRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, [this] { applyColours(); });
    mUseFastSearch = true;
    // The test reads mCorvane at each call, so a core set later is used without registering the
    // test again. Without a core, no item counts as recently played.
    mPane.SetRecentTest([this](const IHardDiskItem& item) { return mCorvane && mCorvane->CheckHDPlayedRecently(&item); });
    connect(&mPane, &cSearchAudiowallPane::RowsAdded, this, &uSearchAudiowall::addRows);
    connect(&mPane, &cSearchAudiowallPane::ProgressChanged, this, [this](int percent) {
        StatusBar1->SetPanelText(1, mPane.StatusText());
        // QProgressBar ignores a value outside its range, which would leave the bar standing at
        // its old position, hence the clamp.
        prgProgress->setValue(std::clamp(percent, 0, 100));
    });
    connect(&mPane, &cSearchAudiowallPane::Ended, this, &uSearchAudiowall::searchEnded);
    resize(Twips::ToPixelsX(DesignWidth), Twips::ToPixelsY(DesignHeight));
    InitialiseSearchPane();
}

// The pane is a member and the renderer may be shared, so both can still send signals here. Their
// connections are cut before the stop is requested, so that nothing the stop sets off can call
// handlers on a control that is being destroyed.
uSearchAudiowall::~uSearchAudiowall()
{
    disconnect(mRendererConnection);
    mPane.disconnect(this);
    mPane.RequestStop();
}

void uSearchAudiowall::buildControls()
{
    tbsFind = new QTabWidget(this);
    tbsFind->setObjectName("tbsFind");
    auto* page = new QWidget;
    page->setObjectName("pageSearch");
    tbsFind->addTab(page, "Search");

    lblSearchDesc = new QLabel("Search &For:", page);
    auto* combo = new cSearchCombo(page);
    combo->BeforePopup = [this] {
        // Clearing an editable combo also empties its edit field, so the typed text is kept here
        // and put back after the list is rebuilt. Recent searches are numbered from 1.
        const QString text = comboSearch->currentText();
        comboSearch->clear();
        comboSearch->addItem(kAllAudio);
        if (mUser)
            for (qint32 i = 1; i <= mUser->RecentSearchCount(); ++i)
                comboSearch->addItem(mUser->RecentSearch(i));
        comboSearch->setEditText(text);
    };
    comboSearch = combo;
    comboSearch->setEditable(true);
    comboSearch->setInsertPolicy(QComboBox::NoInsert);
    lblSearchDesc->setBuddy(comboSearch);
    lblFindOptionsDesc = new QLabel("Options:", page);
    ctlOptions = new uListSettings(page);
    chkRange = new QCheckBox("Search within a range", page);
    txtRangeStart = new QLineEdit(page);
    lblRangeSepDesc = new QLabel("-", page);
    lblRangeSepDesc->setAlignment(Qt::AlignCenter);
    txtRangeEnd = new QLineEdit(page);
    picTimeRules = new QWidget(page);
    chkTimeSearch = new QCheckBox("Time Rules", picTimeRules);
    lblTimeDesc = new QLabel("Carts Extros must be:", picTimeRules);
    mskLength = new QLineEdit(picTimeRules);
    // The mask limits typing to digits but not their range, so it does not hold minutes or seconds
    // below 60.
    mskLength->setInputMask("99:99:99");
    lblTimeDesc2 = new QLabel("+/-", picTimeRules);
    lblTimeDesc2->setAlignment(Qt::AlignCenter);
    comboLength = new QComboBox(picTimeRules);
    for (const auto& [text, value] : kTolerances)
        comboLength->addItem(text, value);
    lblMinSec = new QLabel("(hh:min:sec)", picTimeRules);
    chkEndingRules = new QCheckBox("Ending Rules", picTimeRules);
    comboEnding = new QComboBox(picTimeRules);
    cmdFind = new uHoverButton(page);
    cmdFind->SetCaption("&Find");
    picAnimation = new QWidget(page);
    animFind = new QLabel(picAnimation);
    animFind->setObjectName("animFind");
    picAnimation->hide();

    auto* list = new cResultsList(this);
    list->OnButton = [this](qint16 button, bool down) {
        if (!lvwHDItems->currentItem() || !lvwHDItems->currentItem()->isSelected())
            return;
        if (down)
            emit MouseDown(selectedReference(), button);
        else
            emit MouseUp(selectedReference(), button);
    };
    lvwHDItems = list;
    lvwHDItems->setRootIsDecorated(false);
    lvwHDItems->setUniformRowHeights(true);
    lvwHDItems->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwHDItems->setAllColumnsShowFocus(true);
    lvwHDItems->setDragEnabled(true);
    lvwHDItems->setDragDropMode(QAbstractItemView::DragOnly);
    lvwHDItems->setDefaultDropAction(Qt::CopyAction);
    lvwHDItems->header()->setSectionsClickable(true);
    lvwHDItems->header()->setSectionsMovable(true);
    lvwHDItems->header()->setStretchLastSection(false);
    StatusBar1 = new uStatusBar(this, 2);
    StatusBar1->Panel(1)->setObjectName("cart");
    StatusBar1->Panel(2)->setObjectName("progress");
    StatusBar1->Panel(1)->setFixedWidth(Twips::ToPixelsX(CartPanelWidth));
    StatusBar1->SetPanelAutoSize(2, uStatusBar::sbrSpring);
    // The "progress" panel takes the rest of the bar.
    StatusBar1->removeWidget(StatusBar1->Panel(2));
    StatusBar1->addWidget(StatusBar1->Panel(2), 1);
    // A status bar hides a widget that is removed from it, so the panel must be shown again after
    // it is added back.
    StatusBar1->Panel(2)->show();
    prgProgress = new QProgressBar(this);
    prgProgress->setRange(0, 100);
    prgProgress->setTextVisible(false);
    prgProgress->hide();

    const std::pair<const char*, QWidget*> named[] = {
        {"lblSearchDesc", lblSearchDesc},   {"comboSearch", comboSearch},     {"cmdFind", cmdFind},
        {"lblFindOptionsDesc", lblFindOptionsDesc}, {"ctlOptions", ctlOptions}, {"chkRange", chkRange},
        {"txtRangeStart", txtRangeStart}, {"lblRangeSepDesc", lblRangeSepDesc}, {"txtRangeEnd", txtRangeEnd},
        {"picTimeRules", picTimeRules},   {"chkTimeSearch", chkTimeSearch}, {"lblTimeDesc", lblTimeDesc},
        {"mskLength", mskLength},         {"lblTimeDesc2", lblTimeDesc2},   {"comboLength", comboLength},
        {"lblMinSec", lblMinSec},         {"chkEndingRules", chkEndingRules}, {"comboEnding", comboEnding},
        {"lvwHDItems", lvwHDItems},       {"StatusBar1", StatusBar1},       {"prgProgress", prgProgress},
        {"picAnimation", picAnimation}};
    for (const auto& [name, w] : named)
        w->setObjectName(name);
    DialogLook::Place(page, PagePlaces);
    DialogLook::Place(picTimeRules, RulePlaces);

    connect(cmdFind, &uHoverButton::Click, this, &uSearchAudiowall::cmdFind_Click);
    connect(chkRange, &QCheckBox::toggled, this, [this] { applyRuleChecks(); });
    connect(chkTimeSearch, &QCheckBox::toggled, this, [this] { applyRuleChecks(); });
    connect(chkEndingRules, &QCheckBox::toggled, this, [this] { applyRuleChecks(); });
    connect(ctlOptions, &uListSettings::ValueChanged, this, &uSearchAudiowall::optionChanged);
    // The activated signal comes only from a choice made by the user, so texts set by code do not
    // trigger the selection.
    connect(comboSearch, &QComboBox::activated, this, [this] { cControlFunctions::SelectAllText(comboSearch); });
    connect(lvwHDItems->header(), &QHeaderView::sectionClicked, this, &uSearchAudiowall::sortBy);
    connect(lvwHDItems, &QTreeWidget::itemClicked, this, [this] { itemClicked(false); });
    connect(lvwHDItems, &QTreeWidget::itemDoubleClicked, this, [this] { itemClicked(true); });
    // The combo holds the focus for its edit field and hands the field its keys itself, so
    // the combo is the one watched.
    for (QObject* o : {static_cast<QObject*>(comboSearch), static_cast<QObject*>(txtRangeStart),
                       static_cast<QObject*>(txtRangeEnd), static_cast<QObject*>(lvwHDItems),
                       static_cast<QObject*>(mskLength), static_cast<QObject*>(this)})
        o->installEventFilter(this);
    for (QWidget* box : {static_cast<QWidget*>(comboSearch), static_cast<QWidget*>(txtRangeStart),
                         static_cast<QWidget*>(txtRangeEnd)})
        cControlFunctions::SelectAllOnFocus(box);
    setFocusPolicy(Qt::StrongFocus);
}

// Puts every input back to its starting value and empties the result list. It runs from the
// constructor, from the setters for audio, user and core, and from ReadProperties, so each of
// those calls discards the text, ticks and rows shown before it.
void uSearchAudiowall::InitialiseSearchPane()
{
    // While this is set, optionChanged ignores changes, so values being loaded into the options
    // are not written back to the user's settings. It must be cleared again before the user can
    // work with the options.
    mFilling = true;
    comboSearch->setEditText(kAllAudio);
    // No animation player here: the search shows its progress in the status bar only.
    mAnimationAvailable = false;
    fillOptions();
    const QString first = firstCart(), last = lastCart();
    // With a user, the last range used is restored and the first and last carts serve as
    // fallbacks. Without an audio source the boxes keep whatever they hold.
    if (mUser && mAudio) {
        txtRangeStart->setText(mUser->ReadSetting("SearchAudiowall.RangeStart", first));
        txtRangeEnd->setText(mUser->ReadSetting("SearchAudiowall.RangeEnd", last));
    } else if (mAudio) {
        txtRangeStart->setText(first);
        txtRangeEnd->setText(last);
    }
    createColumns();
    chkTimeSearch->setChecked(false);
    chkRange->setChecked(false);
    // The entries were stored as qint32, and the cast makes findData compare values of the same
    // type.
    comboLength->setCurrentIndex(comboLength->findData(qint32(tsf10Seconds)));
    mskLength->setText("00:03:00");
    comboEnding->clear();
    for (const auto& [text, value] : kEndings)
        comboEnding->addItem(text, value);
    comboEnding->setCurrentIndex(0);
    PlaceFindButton();
    mPaneHidden = false;
    mFilling = false;
    UpdateSettings();
    applyColours();
    EnableControls();
    // Qt holds back the resize event of a widget that has not been shown yet, so the layout is run
    // directly. The null event tells resizeEvent to skip the base class.
    resizeEvent(nullptr);
}

void uSearchAudiowall::fillOptions()
{
    ctlOptions->Clear();
    ctlOptions->AddGroup("GENERAL", "General:");
    ctlOptions->AddGroup("FILTERS", "Text Options:");
    if (mCorvane && mCorvane->Settings().AudiowallDisplayRecentPlaysMode() != 0)
        ctlOptions->AddGroup("EXCLUDE", "Exclude Items:");
    for (const tyOption& o : kOptions)
        ctlOptions->AddCheckItem(o.Key, o.Caption, o.Group, o.Default);
    if (!mUser)
        return;
    ctlOptions->SetValue("SearchNotes", mUser->SearchNotes());
    ctlOptions->SetValue("SearchCopyright", mUser->SearchCopyright());
    // The fallback values pair with the last argument of SaveSetting in optionChanged: true here
    // with "1" there, and false below with "0". Change them together.
    for (const char* key : {"SearchTitle", "SearchArtist", "SearchDescription"})
        ctlOptions->SetValue(key, mUser->ReadFlag(key, true));
    for (const char* key : {"SearchSoundex", "ExcludeRecent"})
        ctlOptions->SetValue(key, mUser->ReadFlag(key, false));
    ctlOptions->Tree()->expandAll();
}

void uSearchAudiowall::optionChanged(const QString& key, bool value)
{
    if (mFilling || !mUser)
        return;
    if (key == "SearchNotes")
        mUser->SetSearchNotes(value);
    else if (key == "SearchCopyright")
        mUser->SetSearchCopyright(value);
    else if (key == "SearchTitle" || key == "SearchArtist" || key == "SearchDescription")
        mUser->SaveSetting(key, flag(value), "1");
    else if (key == "SearchSoundex" || key == "ExcludeRecent")
        mUser->SaveSetting(key, flag(value), "0");
}

void uSearchAudiowall::createColumns()
{
    lvwHDItems->clear();
    mShownRows = 0;
    // -1 means that no column has been chosen yet, and addRows then leaves the rows in the order
    // in which the pane delivers them.
    mSortColumn = -1;
    mSortOrder = Qt::AscendingOrder;
    lvwHDItems->setColumnCount(kColumnCount);
    auto* header = new QTreeWidgetItem;
    for (int c = 0; c < kColumnCount; ++c) {
        header->setText(c, kColumns[c].Caption);
        header->setTextAlignment(c, kColumns[c].Align | Qt::AlignVCenter);
    }
    lvwHDItems->setHeaderItem(header);
    for (int c = 0; c < kColumnCount; ++c)
        modListViewLayout::SetColumnKey(lvwHDItems, c, kColumns[c].Key);
    // The defaults go on first and the user's layout after them; the other way round, the defaults
    // would overwrite the stored widths and order.
    SetDefaultColumnWidths();
    if (mUser)
        LoadListViewLayout(mUser, lvwHDItems, kLayoutScope, kLayoutName);
}

void uSearchAudiowall::SetDefaultColumnWidths()
{
    const qint32 text = TextColumnWidth(Twips::FromPixelsX(lvwHDItems->width()));
    for (int c = 0; c < kColumnCount; ++c) {
        const qint32 w = kColumns[c].Width < 0 ? text : kColumns[c].Width;
        lvwHDItems->setColumnWidth(c, Twips::ToPixelsX(w));
        lvwHDItems->setColumnHidden(c, w == 0);
    }
    QHeaderView* header = lvwHDItems->header();
    // Moves the columns back to table order from left to right, so at step c the places before c
    // are already settled. From the order 2, 0, 1, the first step gives 0, 2, 1 and the second
    // gives 0, 1, 2.
    for (int c = 0; c < kColumnCount; ++c)
        header->moveSection(header->visualIndex(c), c);
}

void uSearchAudiowall::UpdateSettings()
{
    if (!mCorvane)
        return;
    QFont f = lvwHDItems->font();
    f.setPointSize(mCorvane->Settings().DisplayOptimiseForTouchScreen() ? 20 : 10);
    lvwHDItems->setFont(f);
}

void uSearchAudiowall::applyColours()
{
    if (!clsRenderer)
        return;
    DialogLook::Fill(this, clsRenderer->MainColour(), clsRenderer->TextColour());
    DialogLook::Fill(tbsFind, clsRenderer->MainColour(), clsRenderer->TextColour());
    DialogLook::Fill(tbsFind->widget(0), clsRenderer->MainColour(), clsRenderer->TextColour());
    DialogLook::Fill(picTimeRules, clsRenderer->MainColour(), clsRenderer->TextColour());
    // Disabled inputs read as disabled, whatever the renderer's text colour.
    for (QWidget* w : std::initializer_list<QWidget*>{this, tbsFind, tbsFind->widget(0), picTimeRules}) {
        // Only the disabled colour group is replaced, taken from the application's palette; the
        // active colours set by Fill stay as they are.
        QPalette p = w->palette();
        p.setColor(QPalette::Disabled, QPalette::WindowText, QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
        p.setColor(QPalette::Disabled, QPalette::ButtonText, QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));
        w->setPalette(p);
    }
    DialogLook::SkinButton(cmdFind, *clsRenderer);
    cmdFind->SetShowBorders(true);
}

// A null renderer is ignored and the current one stays. The old connection is cut first, otherwise
// the former renderer would go on triggering repaints here. The colours are applied at once
// because FactorsChanged only tells of later changes.
void uSearchAudiowall::SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> renderer)
{
    if (!renderer)
        return;
    disconnect(mRendererConnection);
    clsRenderer = std::move(renderer);
    mRendererConnection = connect(clsRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, [this] { applyColours(); });
    applyColours();
}

void uSearchAudiowall::setRulesEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblSearchDesc, lblFindOptionsDesc, ctlOptions})
        w->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{comboSearch, picTimeRules, chkRange, chkTimeSearch, chkEndingRules,
                                                       lblTimeDesc, mskLength, lblTimeDesc2, comboLength, lblMinSec,
                                                       comboEnding})
        EnableControl(w, on);
    // The range boxes only change colour; their rule enables them.
    for (QLineEdit* box : {txtRangeStart, txtRangeEnd}) {
        // EnableControl is called here for its colours, so the enabled state is saved before it
        // and restored after it.
        const bool enabled = box->isEnabled();
        EnableControl(box, on);
        box->setEnabled(enabled);
    }
}

void uSearchAudiowall::DisableControls()
{
    setRulesEnabled(false);
}

// setRulesEnabled turns on the time and ending inputs whether or not their rule is ticked, so
// applyRuleChecks must follow to switch off those whose box is clear.
void uSearchAudiowall::EnableControls()
{
    setRulesEnabled(true);
    applyRuleChecks();
}

void uSearchAudiowall::applyRuleChecks()
{
    // The state of chkRange stands for the whole set of inputs: setRulesEnabled switches it off
    // during a search. The time and ending fields then stay locked even if a host changes their
    // ticks by code, while the range boxes follow their own tick in either case.
    const bool inputs = chkRange->isEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{txtRangeStart, lblRangeSepDesc, txtRangeEnd})
        w->setEnabled(chkRange->isChecked());
    if (inputs) {
        for (QWidget* w : std::initializer_list<QWidget*>{lblTimeDesc, mskLength, lblTimeDesc2, comboLength, lblMinSec})
            w->setEnabled(chkTimeSearch->isChecked());
        comboEnding->setEnabled(chkEndingRules->isChecked());
    }
    PlaceFindButton();
}

void uSearchAudiowall::PlaceFindButton()
{
    // The layout function works in twips and the widgets in pixels, so the geometry is converted
    // on the way in and out. All three widgets are children of the same page, so their positions
    // can be compared directly.
    const auto place = [](QWidget* w) {
        const QRect r = w->geometry();
        return Twips::tyPlace{"", Twips::FromPixelsX(r.x()), Twips::FromPixelsY(r.y()), Twips::FromPixelsX(r.width()),
                              Twips::FromPixelsY(r.height())};
    };
    const auto p = uSearchAudiowallLayout::PlaceFindButton(place(picTimeRules), place(picAnimation));
    cmdFind->setGeometry(Twips::Rect(p.cmdFind));
    picAnimation->setGeometry(Twips::Rect(p.picAnimation));
}

void uSearchAudiowall::resizeEvent(QResizeEvent* e)
{
    if (e)
        QWidget::resizeEvent(e);
    // The "cart" panel has a fixed width; the "progress" panel follows it after the bar's margins.
    const double panelLeft = CartPanelWidth + Gap;
    const auto l = ComputeLayout(Twips::FromPixelsX(width()), Twips::FromPixelsY(height()),
                                 Twips::FromPixelsY(StatusBar1->sizeHint().height()), panelLeft);
    if (!l.Moved)
        return;
    // Must be read before the geometry is set; afterwards the list would already have its new
    // width and the text columns would not be fitted again.
    const bool widthChanged = lvwHDItems->width() != Twips::Rect(l.lvwHDItems).width();
    for (const auto& [w, p] : {std::pair<QWidget*, Twips::tyPlace>{tbsFind, l.tbsFind}, {lvwHDItems, l.lvwHDItems},
                               {StatusBar1, l.StatusBar1}, {prgProgress, l.prgProgress}})
        w->setGeometry(Twips::Rect(p));
    // The progress bar is a sibling of the status bar and not a child, so it has to be raised to
    // show on top of it.
    prgProgress->raise();
    // Without a layout of the user's the text columns share the list's width.
    if (widthChanged && !hasStoredLayout()) {
        const qint32 text = TextColumnWidth(Twips::FromPixelsX(lvwHDItems->width()));
        for (int c = 0; c < kColumnCount; ++c)
            if (kColumns[c].Width < 0)
                lvwHDItems->setColumnWidth(c, Twips::ToPixelsX(text));
    }
}

void uSearchAudiowall::hideEvent(QHideEvent* e)
{
    // When the host hides the pane, the search is only asked to stop. The button and the inputs
    // return to their idle state in searchEnded, once the pane reports the end.
    QWidget::hideEvent(e);
    // A host window that is minimised leaves its search running.
    if (e->spontaneous())
        return;
    mPaneHidden = true;
    mPane.RequestStop();
}

// A single column sized by the user is enough to return true, and resizeEvent then leaves all text
// columns at their widths.
bool uSearchAudiowall::hasStoredLayout() const
{
    // Widths the user set (now or last time); the others follow the list's width.
    for (int c = 0; c < kColumnCount; ++c)
        if (ListColumnFit::UserSized(lvwHDItems, c))
            return true;
    return false;
}

QString uSearchAudiowall::firstCart() const
{
    return mAudio ? mAudio->FirstCart(QString()) : QString();
}

QString uSearchAudiowall::lastCart() const
{
    return mAudio ? mAudio->LastCart(QString()) : QString();
}

// The pane searches through its own pointer, so both must be set. The control does not delete the
// object, so the caller has to keep it alive for as long as it is set here.
void uSearchAudiowall::SetPlayoutSystemAudio(IPlayoutSystemAudio* audio)
{
    mAudio = audio;
    mPane.SetPlayoutSystemAudio(audio);
    InitialiseSearchPane();
}

void uSearchAudiowall::SetCurrentUser(IDirectoryEntry* user)
{
    mUser = user;
    InitialiseSearchPane();
}

void uSearchAudiowall::SetCorvane(cCrvCore4* core)
{
    mCorvane = core;
    InitialiseSearchPane();
}

QString uSearchAudiowall::StartHDReference() const
{
    return txtRangeStart->text();
}

// Text set by code is not checked against the other box, because rangeLeft runs only when the user
// leaves a range box.
void uSearchAudiowall::SetStartHDReference(const QString& v)
{
    txtRangeStart->setText(v);
}

QString uSearchAudiowall::EndHDReference() const
{
    return txtRangeEnd->text();
}

void uSearchAudiowall::SetEndHDReference(const QString& v)
{
    txtRangeEnd->setText(v);
}

QString uSearchAudiowall::SearchText() const
{
    return comboSearch->currentText();
}

void uSearchAudiowall::SetSearchText(const QString& v)
{
    comboSearch->setEditText(v);
}

bool uSearchAudiowall::RangeSearchEnabled() const
{
    return chkRange->isChecked();
}

void uSearchAudiowall::SetRangeSearchEnabled(bool v)
{
    chkRange->setChecked(v);
    // Called explicitly because toggled is not sent when the tick already had this value.
    applyRuleChecks();
}

bool uSearchAudiowall::TimeSearchEnabled() const
{
    return chkTimeSearch->isChecked();
}

void uSearchAudiowall::SetTimeSearchEnabled(bool v)
{
    chkTimeSearch->setChecked(v);
    applyRuleChecks();
}

float uSearchAudiowall::TimeSearchTime() const
{
    return static_cast<float>(cGeneralFunctions::TimeTextToSeconds(mskLength->text(), 2));
}

void uSearchAudiowall::SetTimeSearchTime(float seconds)
{
    mskLength->setText(cTimeFunctions::FormatTime(seconds, 2));
}

qint32 uSearchAudiowall::TimeSearchFuzzy() const
{
    return comboLength->currentData().toInt();
}

// Chooses the largest offered tolerance that does not exceed the request, so a value between two
// entries takes the lower one. A request below the smallest entry leaves the current choice
// unchanged.
void uSearchAudiowall::SetTimeSearchFuzzy(qint32 seconds)
{
    int chosen = -1;
    for (int i = 0; i < comboLength->count(); ++i)
        if (comboLength->itemData(i).toInt() <= seconds)
            chosen = i;
    if (chosen >= 0)
        comboLength->setCurrentIndex(chosen);
}

void uSearchAudiowall::SetUseFastSearch(bool v)
{
    // Takes effect with the next search, since StartSearching passes the setting to the pane just
    // before it begins.
    mUseFastSearch = v;
}

void uSearchAudiowall::ReadProperties(const cPropertyBag& bag)
{
    // The default of true is repeated in WriteProperties, and the two must stay the same.
    mUseFastSearch = bag.ReadProperty("UseFastSearch", true).toBool();
    InitialiseSearchPane();
}

void uSearchAudiowall::WriteProperties(cPropertyBag& bag) const
{
    bag.WriteProperty("UseFastSearch", mUseFastSearch, true);
}

// SetCurrentUser does not save the columns of the previous user, so a host that wants them kept
// must call this before it changes the user.
void uSearchAudiowall::StoreContactPreferences()
{
    if (mUser)
        SaveListViewLayout(mUser, lvwHDItems, kLayoutScope, kLayoutName);
}

// Takes a snapshot of all inputs by value, so the choices passed to the pane do not follow later
// changes in the widgets. Tolerance and ending are read from the entries' data and not from their
// captions, so captions can be reworded freely.
tySearchChoices uSearchAudiowall::choices() const
{
    tySearchChoices c;
    c.SearchBoxText = comboSearch->currentText();
    c.SearchTitle = ctlOptions->Value("SearchTitle");
    c.SearchArtist = ctlOptions->Value("SearchArtist");
    c.SearchDescription = ctlOptions->Value("SearchDescription");
    c.SearchNotes = ctlOptions->Value("SearchNotes");
    c.SearchCopyright = ctlOptions->Value("SearchCopyright");
    c.SearchSoundex = ctlOptions->Value("SearchSoundex");
    c.ExcludeRecent = ctlOptions->Value("ExcludeRecent");
    c.RangeEnabled = chkRange->isChecked();
    c.RangeStartText = txtRangeStart->text();
    c.RangeEndText = txtRangeEnd->text();
    c.TimeEnabled = chkTimeSearch->isChecked();
    c.TimeText = mskLength->text();
    c.Tolerance = comboLength->currentData().toInt();
    c.EndingEnabled = chkEndingRules->isChecked();
    c.EndingType = comboEnding->currentData().toInt();
    return c;
}

void uSearchAudiowall::cmdFind_Click()
{
    // Asks the pane and not the button's caption, so the button, Enter and Escape all act on the
    // real state of the search.
    if (mPane.SearchRunning())
        StopSearching();
    else
        StartSearching();
}

void uSearchAudiowall::StartSearching()
{
    if (!mAudio)
        return;
    // Trimmed before the choices are read, so the box shows the same text that is searched for.
    comboSearch->setEditText(comboSearch->currentText().trimmed());
    const tySearchChoices c = choices();
    mPane.SetUseFastSearch(mUseFastSearch);
    // The list is cleared only after the pane has accepted the search; if it refuses, the former
    // results and the Find button stay as they were.
    if (!mPane.StartSearching(c))
        return;
    mPaneHidden = false;
    lvwHDItems->clear();
    // Must be reset together with the list, because addRows and searchEnded continue from this
    // count.
    mShownRows = 0;
    // Built here only to store the range and the search text with the user; the pane itself
    // receives the plain choices.
    const tySearchCriteria criteria = AudiowallSearch::BuildCriteria(*mAudio, c);
    StatusBar1->SetPanelText(1, "Starting..");
    prgProgress->setValue(0);
    prgProgress->show();
    // While a search runs, Escape takes over as the key that stops it, and Enter in the range and
    // length boxes no longer presses the button.
    setFindDefault(false);
    mFindIsCancel = true;
    cmdFind->SetCaption("&Stop");
    cmdFind->SetEnabled(true);
    DisableControls();
    if (mUser) {
        mUser->SaveSetting("SearchAudiowall.RangeStart", criteria.RangeStart, firstCart());
        mUser->SaveSetting("SearchAudiowall.RangeEnd", criteria.RangeEnd, lastCart());
        if (!criteria.SearchText.isEmpty())
            mUser->AddRecentSearch(criteria.SearchText);
    }
    StatusBar1->SetPanelText(1, mPane.StatusText());
}

// Gives the button back its Find caption at once, but the inputs remain locked until searchEnded
// runs. In between, the pane decides whether a new search may be started.
void uSearchAudiowall::StopSearching()
{
    if (!mPane.SearchRunning())
        return;
    mPane.StopSearching();
    setFindDefault(true);
    mFindIsCancel = false;
    cmdFind->SetCaption("&Find");
    cmdFind->SetEnabled(mPane.FindEnabled());
}

// Copies the pane's rows from the given index to the end into the list. Items are collected first
// and added in one call, and a chosen sort is applied again afterwards so that new rows fall into
// place among the old ones.
void uSearchAudiowall::addRows(qsizetype first)
{
    const auto& rows = mPane.Rows();
    // The list may have been cleared since the pane counted, as createColumns does. With first =
    // 40 and no rows shown, copying starts at row 0, so none is left out.
    if (first > mShownRows)
        first = mShownRows;
    QList<QTreeWidgetItem*> items;
    for (qsizetype i = first; i < static_cast<qsizetype>(rows.size()); ++i) {
        const tySearchResultRow& r = rows[static_cast<size_t>(i)];
        auto* item = new QTreeWidgetItem;
        item->setText(0, r.Text);
        item->setData(0, kKeyRole, r.Key);
        for (int c = 1; c < kColumnCount; ++c) {
            // value() returns an empty text when a row has fewer sub-items than there are columns,
            // so a short row is accepted.
            item->setText(c, r.SubItems.value(c - 1));
            item->setTextAlignment(c, kColumns[c].Align | Qt::AlignVCenter);
        }
        items << item;
    }
    mShownRows = static_cast<qsizetype>(rows.size());
    lvwHDItems->addTopLevelItems(items);
    if (mSortColumn >= 0)
        lvwHDItems->sortItems(mSortColumn, mSortOrder);
}

void uSearchAudiowall::searchEnded()
{
    // Fetches rows that have not been announced yet. Starting from the list's own count keeps rows
    // already shown from being added twice.
    addRows(mShownRows);
    StatusBar1->SetPanelText(1, mPane.StatusText());
    prgProgress->hide();
    prgProgress->setValue(0);
    setFindDefault(true);
    mFindIsCancel = false;
    cmdFind->SetCaption("&Find");
    cmdFind->SetEnabled(true);
    EnableControls();
    if (comboSearch->isEnabled() && comboSearch->isVisible())
        comboSearch->setFocus();
    // The first row is chosen only when the search ran to its end, the pane has a row to select
    // and the user has not selected one in the meantime.
    if (!mPane.StopRequested() && mPane.SelectedRow() >= 0 && lvwHDItems->selectedItems().isEmpty()
        && lvwHDItems->topLevelItemCount() > 0)
        lvwHDItems->setCurrentItem(lvwHDItems->topLevelItem(0));
}

void uSearchAudiowall::sortBy(int column)
{
    if (column < 0 || column >= kColumnCount)
        return;
    int sortColumn = column;
    // The list compares texts, where "10" comes before "9", so these columns sort by a hidden
    // partner instead. A click on Length, column 5, looks for LENGTHSORT and sorts by column 11.
    if (kColumns[column].SortsByKey) {
        const QString key = QString(kColumns[column].Key) + "SORT";
        for (int c = 0; c < kColumnCount; ++c)
            if (key == kColumns[c].Key)
                sortColumn = c;
    }
    // The comparison uses the column actually sorted, so a second click on Length finds 11 again
    // and reverses the order. A click on a different column keeps the direction last used.
    if (mSortColumn == sortColumn)
        mSortOrder = mSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    mSortColumn = sortColumn;
    lvwHDItems->sortItems(mSortColumn, mSortOrder);
    if (QTreeWidgetItem* current = lvwHDItems->currentItem(); current && current->isSelected())
        lvwHDItems->scrollToItem(current);
}

QString uSearchAudiowall::selectedReference() const
{
    QTreeWidgetItem* item = lvwHDItems->currentItem();
    // Qt tracks the current item separately from the selection, so a row can be current without
    // being selected; both are tested.
    if (!item || !item->isSelected())
        return {};
    // The stored key carries one leading character ahead of the reference, which mid(1) removes:
    // "K1234" becomes "1234".
    return item->data(0, kKeyRole).toString().mid(1).trimmed();
}

QString uSearchAudiowall::SelectedItemReference() const
{
    return selectedReference();
}

void uSearchAudiowall::itemClicked(bool dbl)
{
    QTreeWidgetItem* item = lvwHDItems->currentItem();
    if (!item || !item->isSelected())
        return;
    // Picking a row asks a running search to stop, even when the row is then not reported because
    // its cart text has no positive number.
    mPane.RequestStop();
    if (cGeneralFunctions::Val(item->text(0)) > 0) {
        if (dbl)
            emit DblClick(selectedReference());
        else
            emit ItemClick(selectedReference());
    }
}

// Returns a new object that the caller must take over, or null when no row is selected or the row
// has no positive cart number. Both drag paths of the result list get their data here.
QMimeData* uSearchAudiowall::DragData() const
{
    QTreeWidgetItem* item = lvwHDItems->currentItem();
    if (!item || !item->isSelected() || !(cGeneralFunctions::Val(item->text(0)) > 0))
        return nullptr;
    auto* data = new QMimeData;
    data->setText(AudiowallSearch::DragText(item->text(0).trimmed()));
    return data;
}

// Only records whether Enter in the range and length boxes presses the button; eventFilter reads
// the flag and switches it as the list gains or loses focus.
void uSearchAudiowall::setFindDefault(bool isDefault)
{
    mFindIsDefault = isDefault;
}

// Tidies the range when the user leaves one of its boxes. An empty box gets the first or last
// cart, and the box just left wins over the other one if the two no longer form a range.
void uSearchAudiowall::rangeLeft(bool start)
{
    if (!mAudio)
        return;
    QLineEdit* box = start ? txtRangeStart : txtRangeEnd;
    QLineEdit* other = start ? txtRangeEnd : txtRangeStart;
    const QString first = firstCart(), last = lastCart();
    if (box->text().isEmpty())
        box->setText(start ? first : last);
    // The upper limit is compared by number, so it applies only to systems whose carts are
    // numeric.
    if ((mAudio->CapabilityBits() & IPlayoutSystemAudio::pscNumericCarts)
        && cGeneralFunctions::Val(box->text()) > cGeneralFunctions::Val(last))
        box->setText(last);
    if (!mAudio->IsValidCartNumber(other->text()))
        return;
    // With carts 1 to 9999, leaving the start box at 5000 while the end is 3000 fails the test
    // against 1 to 3000, so the end becomes 5000. An end of 200 with a start of 500 likewise pulls
    // the start down to 200.
    const bool inside = start ? mAudio->CartInRange(box->text(), first, other->text())
                              : mAudio->CartInRange(box->text(), other->text(), last);
    if (!inside)
        other->setText(box->text());
}

// Focus events are acted on and then passed along, so the widgets still receive them. Key presses
// handled here return true and go no further.
bool uSearchAudiowall::eventFilter(QObject* watched, QEvent* e)
{
    const auto type = e->type();
    if (type == QEvent::FocusIn) {
        if (watched == lvwHDItems) {
            // Moving the focus into the list counts as a click on its selected row, so it can send
            // ItemClick and also asks a running search to stop.
            itemClicked(false);
            setFindDefault(false);
        }
    } else if (type == QEvent::FocusOut) {
        if (watched == comboSearch && comboSearch->currentText().trimmed().isEmpty())
            comboSearch->setEditText(kAllAudio);
        else if (watched == txtRangeStart)
            rangeLeft(true);
        else if (watched == txtRangeEnd)
            rangeLeft(false);
        else if (watched == lvwHDItems)
            setFindDefault(true);
    } else if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Tested first and for every watched object. The control also watches itself, and Qt hands
        // an ignored key press on to the parent, so Escape works from children without a filter of
        // their own.
        if (key->key() == Qt::Key_Escape && mFindIsCancel) {
            cmdFind_Click();
            return true;
        }
        // A typed plus sign starts the search like Enter and is swallowed, so it never reaches the
        // search text from the keyboard.
        if (watched == comboSearch && (enter || key->text() == "+")) {
            cmdFind_Click();
            return true;
        }
        if (watched == lvwHDItems && enter) {
            itemClicked(true);
            return true;
        }
        // Typed keys are filtered only for systems with numeric carts; a true result means that
        // the key was dealt with and must not reach the box.
        if ((watched == txtRangeStart || watched == txtRangeEnd) && mAudio
            && (mAudio->CapabilityBits() & IPlayoutSystemAudio::pscNumericCarts)
            && cControlFunctions::FilterTypedKey(static_cast<QLineEdit*>(watched), key, 1))
            return true;
        if (enter && mFindIsDefault && (watched == txtRangeStart || watched == txtRangeEnd || watched == mskLength)) {
            cmdFind_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
