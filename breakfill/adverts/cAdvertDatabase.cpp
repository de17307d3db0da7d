/*
 * Opens and closes the station database for the whole program and loads, saves and deletes its
 * adverts. Opening takes a new database object from the playout system, publishes it in the
 * program's globals and keeps its connection and information object here for the row work. Adverts
 * travel between a cAdvert and a RowSet on that connection, while settings go through the global
 * database object, so both must belong to the same open database. The category and collision names
 * are held in two lists, loaded on opening and again after the settings window was confirmed.
 * Until opening has succeeded, lookups give nothing or 0, and saving and deleting give false.
 */
#include "breakfill/adverts/cAdvertDatabase.h"

#include "breakfill/adverts/AdvertHelpers.h"
#include "breakfill/adverts/AdvertListRows.h"
#include "services/DirectoryFNShared.h"
#include "breakfill/adverts/RowSet.h"
#include "services/Globals.h"
#include "services/modDebug.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/stationdb/StationDatabaseSchema.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <limits>

namespace {

// The event type of both log entries that opening can write: success 0 when no database was named,
// 1 when it opened.
constexpr qint32 kDatabaseEvent = 11;
// The time of the last save is stored twice, as ISO text under the first key and as a day serial
// under the second; reading prefers the first.
const char* const kLastChangedXml = "Adverts.LastChangedXML";
const char* const kLastChanged = "Adverts.LastChanged";

cAdvertDatabase::SettingsWindow& settingsWindow()
{
    // Built on first use, so the window layer may set it at any point of the program's start, and
    // shared by all instances.
    static cAdvertDatabase::SettingsWindow window;
    return window;
}

QString nameOf(const std::shared_ptr<cListItem>& list, qint32 index)
{
    // ChildByNumber takes 16 bits. Without the range test the cast would wrap, and index 65537
    // would give the name of item 1.
    if (!list || index < std::numeric_limits<qint16>::min() || index > std::numeric_limits<qint16>::max())
        return {};
    const auto child = list->ChildByNumber(static_cast<qint16>(index));
    return child ? child->Description() : QString();
}

// Appends the default names to a list that holds none; true when it did.
bool addDefaults(cListItem& list, const QStringList& names)
{
    // One existing name is enough to leave the list alone; defaults are never mixed with a
    // station's own names.
    if (list.Count() > 0)
        return false;
    for (int i = 0; i < names.size(); ++i) {
        auto item = std::make_shared<cListItem>();
        // Numbers and sort keys start at 1, so the first default name is item 1.
        item->SetItemNumber(static_cast<qint16>(i + 1));
        item->SetSortKey(static_cast<qint16>(i + 1));
        item->SetParentItemNumber(0);
        item->SetDescription(names.at(i));
        list.AddItem(item);
    }
    return true;
}

// Looks for the cart as main or tail cart; the ordering makes the first row the smallest key. An
// invalid connection, a failed query and no match all give 0.
qint32 findCart(const QSqlDatabase& connection, const QString& cart)
{
    if (!connection.isValid())
        return 0;
    RowSet rs;
    if (!rs.Open(connection,
                 "SELECT [Reference] FROM [Adverts] WHERE [HDReference1]=? OR [HDReference2]=? ORDER BY [Reference]",
                 {cart, cart}))
        return 0;
    return rs.EndOfSet() ? 0 : rs.Value(0).toInt();
}

} // namespace

cAdvertDatabase::cAdvertDatabase(QObject* parent)
    : QObject(parent), mCollisions(std::make_shared<cListItem>()), mCategories(std::make_shared<cListItem>())
{
}

cAdvertDatabase::~cAdvertDatabase()
{
    // An instance that holds no connection leaves the program-wide station database open when it
    // goes.
    if (mConnection.isValid())
        CloseAdvertDatabase();
}

void cAdvertDatabase::SetSettingsWindow(SettingsWindow window) { settingsWindow() = std::move(window); }

bool cAdvertDatabase::OpenAdvertDatabase(const QString& databaseFolder, const QString& databaseServer,
                                         const QString& databaseName)
{
    DebugTrace("Closing any previous Database", -1, vmNone);
    CloseAdvertDatabase();

    mOpenError.clear();
    // A name is needed in every case, together with either a folder or a server.
    if (databaseName.isEmpty() || (databaseFolder.isEmpty() && databaseServer.isEmpty())) {
        mOpenError = "No station database was named";
        LogActionToDirectory(kDatabaseEvent, "Advert Database Opened", "No Database specified", 0);
        DebugTrace("Exit: No DBLocation", dbmNormal, vmOutdent);
        return false;
    }

    auto& g = Globals();
    // Without a playout system the global stays empty after the close above, so the next test
    // fails with "No playout system is open".
    if (g.gPlayoutSystem)
        g.gStationDatabase = g.gPlayoutSystem->NewStationDatabase();
    if (!g.gStationDatabase || g.gStationDatabase->Open(databaseFolder, databaseServer, databaseName, 1) != 0) {
        // The reason is copied before the reset below destroys the object that holds it.
        mOpenError = g.gStationDatabase ? g.gStationDatabase->LastError() : QString("No playout system is open");
        DebugTrace("Exit: couldn't open the Station Database", dbmNormal, vmOutdent);
        g.gStationDatabase.reset();
        return false;
    }
    g.gStationDatabaseSettings = g.gStationDatabase->Settings();
    mInformation = g.gStationDatabase->DatabaseInfo();
    mConnection = g.gStationDatabase->Connection();

    // Reads through mConnection, so it has to follow the assignment above.
    ReadDatabaseSettings();

    const QString area = mInformation ? mInformation->ShortName() + " (" + mInformation->Location() + ")" : QString();
    LogActionToDirectory(kDatabaseEvent, "Station Database Opened", area, 1);
    return true;
}

void cAdvertDatabase::CloseAdvertDatabase()
{
    auto& g = Globals();
    // Copies of a QSqlDatabase share one connection, so this copy is let go before the station
    // database closes it.
    mConnection = QSqlDatabase();
    mInformation.reset();
    // Released whatever state its connection is in: a database whose server went away
    // has no information object left, yet still holds its connection, which must go
    // before Qt's own SQL objects do at the program's end.
    if (!g.gStationDatabase)
        return;
    g.gStationDatabase->Close();
    g.gStationDatabaseSettings.reset();
    g.gStationDatabase.reset();
}

IStationDatabaseInfoPtr cAdvertDatabase::DatabaseInfo() const
{
    // Tests the global too, so that an information object still kept here is not handed out after
    // the station database was closed elsewhere.
    return Globals().gStationDatabase ? mInformation : nullptr;
}

qint32 cAdvertDatabase::DebugMode() const { return cGeneralFunctions::DebugMode(); }
void cAdvertDatabase::SetDebugMode(qint32 level) { cGeneralFunctions::SetDebugMode(level); }

bool cAdvertDatabase::IsServerDatabase() const
{
    return DirectoryFNShared::IsServerConnection(mConnection);
}

void cAdvertDatabase::ReadDatabaseSettings()
{
    // The names of a database read before would otherwise stay in front of this one's.
    mCategories->Clear();
    mCollisions->Clear();
    DirectoryFNShared::LoadListFromDatabase(mCategories.get(), mConnection, "Advert Categories", "AdvertCategories", true, true);
    DirectoryFNShared::LoadListFromDatabase(mCollisions.get(), mConnection, "Collisions", "AdvertCollisions", true, true);
    // Each result goes into its own variable so that both calls run; joined directly by ||, added
    // categories would keep the collision defaults from being added.
    const bool categoriesAdded = addDefaults(*mCategories, platform::StationDatabaseSchema::DefaultCategoryNames());
    const bool collisionsAdded = addDefaults(*mCollisions, platform::StationDatabaseSchema::DefaultCollisionNames());
    if (categoriesAdded || collisionsAdded)
        WriteDatabaseSettings();
}

bool cAdvertDatabase::WriteDatabaseSettings(bool withinCallersTransaction)
{
    // Both lists are stored together or not at all.
    const bool own = !withinCallersTransaction && mConnection.transaction();
    // A failed save of the categories skips the collisions.
    const bool ok = DirectoryFNShared::SaveListToDatabase(mConnection, "AdvertCategories", 0, mCategories.get(), true, false, true)
                    && DirectoryFNShared::SaveListToDatabase(mConnection, "AdvertCollisions", 0, mCollisions.get(), true, false, true);
    if (own) {
        if (!ok || !mConnection.commit()) {
            mConnection.rollback();
            return false;
        }
    }
    return ok;
}

QString cAdvertDatabase::CategoryName(qint32 index) const { return nameOf(mCategories, index); }
QString cAdvertDatabase::CollisionName(qint32 index) const { return nameOf(mCollisions, index); }

QVariant cAdvertDatabase::DatabaseSetting(const QString& item, const QVariant& defaultValue) const
{
    const auto& db = Globals().gStationDatabase;
    // While closed the result is an empty value, not defaultValue.
    if (!db)
        return {};
    return db->SettingsItem(item, defaultValue);
}

void cAdvertDatabase::SetDatabaseSetting(const QString& item, const QVariant&, const QVariant& value)
{
    if (const auto& db = Globals().gStationDatabase)
        db->SetSettingsItem(item, value);
}

double cAdvertDatabase::LastAdvertChanged() const
{
    const QString iso = DatabaseSetting(kLastChangedXml, QString()).toString();
    double when = 0;
    if (!iso.isEmpty() && AdvertHelpers::FromIsoText(iso, when))
        return when;
    // Reached when the ISO text is missing or cannot be read; a number of 0 or less counts as
    // never saved.
    const double legacy = AdvertHelpers::Val(DatabaseSetting(kLastChanged, QString()).toString());
    return legacy > 0 ? legacy : 0.0;
}

void cAdvertDatabase::SetLastAdvertChanged(double when)
{
    SetDatabaseSetting(kLastChangedXml, QString(), AdvertHelpers::ToIsoText(when));
    // Rounds to five decimals, steps of just under a second: 45000.123456 becomes 4500012345.6,
    // then 4500012346, and is stored as 45000.12346.
    const double rounded = AdvertHelpers::RoundHalfEven(when * 100000.0) / 100000.0;
    SetDatabaseSetting(kLastChanged, QString(), AdvertHelpers::NumberText(rounded, 5));
}

bool cAdvertDatabase::DisplaySettings()
{
    if (!AdvertHelpers::MayChangeAdvertSettings()) {
        platform::Ui().MsgBox("You are not allowed to use or alter the Advert Database's Settings",
                              platform::vbExclamation | platform::vbOKOnly, AdvertHelpers::AppTitle());
        return false;
    }
    const auto& window = settingsWindow();
    // With no window set the call ends as if the user had cancelled, and nothing is stored.
    if (!window || !window(*this))
        return false;
    WriteDatabaseSettings();
    // Reading back also refills a list with the default names when it was left empty.
    ReadDatabaseSettings();
    return true;
}

bool cAdvertDatabase::LogActionToDirectory(qint32 eventType, const QString& action, const QString& area, qint32 success)
{
    return AdvertHelpers::LogEvent(4, eventType, action, area, success);
}

cAdvertPtr cAdvertDatabase::GetAdvert(qint32 reference) const
{
    // Key 0 belongs to an advert that has not been stored yet, so there is no row to look for.
    if (reference == 0 || !mConnection.isValid())
        return nullptr;
    RowSet rs;
    if (!rs.Open(mConnection, "SELECT * FROM [Adverts] WHERE [Reference]=?",
                 {reference}))
        return nullptr;
    auto advert = std::make_shared<cAdvert>();
    // Also false when the query found no row, so a missing key gives nothing here without a test
    // of its own.
    if (!advert->ReadFromRecordSet(&rs))
        return nullptr;
    return advert;
}

bool cAdvertDatabase::SaveAdvert(cAdvert* advert)
{
    if (!Globals().gStationDatabase)
        return false;
    if (DebugMode() != 0) {
        if (advert)
            AdvertHelpers::Trace(QStringLiteral("Started SaveAdvert - Reference:%1 Advert:%2").arg(advert->Reference()).arg(advert->ItemTitle()));
        else
            AdvertHelpers::Trace("Started SaveAdvert - No Advert Object");
    }
    if (!mInformation) {
        AdvertHelpers::ReportError("saving a Advert because no Advert Database has been opened", {}, mSilentMode);
        AdvertHelpers::Trace("No Database File so exiting");
        return false;
    }
    if (!advert) {
        AdvertHelpers::ReportError("saving a Advert because no Advert was supplied to save", {}, mSilentMode);
        return false;
    }
    // Taken before the write, so that the signal reports the state before saving whatever the
    // write does to the flag.
    const bool wasEdited = advert->Edited();
    RowSet rs;
    bool opened;
    // A reference of 0 marks a new advert, which needs a row set for appending; any other opens
    // just its own row.
    if (advert->Reference() != 0)
        opened = rs.OpenTable(mConnection, "Adverts", "Reference", "[Reference]=?", {advert->Reference()});
    else
        opened = rs.OpenForAppend(mConnection, "Adverts", "Reference");
    bool result = false;
    if (opened && advert->WriteToRecordSet(&rs)) {
        AdvertHelpers::Trace("Setting LastAdvertFiled");
        // Set before the signal, so that a directly connected slot asking for the last change
        // already gets the new time.
        SetLastAdvertChanged(AdvertHelpers::NowSerial());
        AdvertHelpers::Trace("Raising AdvertSaved Event");
        emit AdvertSaved(wasEdited, advert);
        result = true;
    } else {
        AdvertHelpers::Trace("Couldn't save Advert - " + rs.LastError());
    }
    rs.Close();
    AdvertHelpers::Trace("Finished SaveAdvert");
    return result;
}

bool cAdvertDatabase::DeleteAdvert(qint32 reference, bool ask)
{
    if (reference < 1)
        return false;
    QString carts[2];
    {
        if (!mConnection.transaction()) {
            AdvertHelpers::ReportError(QStringLiteral("deleting the advert details for %1").arg(reference),
                                       mConnection.lastError().text(), false);
            return false;
        }
        RowSet rs;
        bool ok = rs.OpenTable(mConnection, "Adverts", "Reference", "[Reference]=?", {reference});
        // A row that is already gone is no error: the empty transaction is committed and the
        // result is true.
        if (ok && !rs.EndOfSet()) {
            for (int i = 0; i < 2; ++i) {
                // The carts are read before the row is deleted, as the questions further down need
                // them.
                const QVariant v = rs.Value(QStringLiteral("HDReference%1").arg(i + 1));
                carts[i] = v.isNull() ? QString() : v.toString();
            }
            ok = rs.Delete();
        }
        if (!ok || !mConnection.commit()) {
            // The error text is fetched before the rollback, which could replace it; the row set's
            // own text comes first.
            const QString error = rs.LastError().isEmpty() ? mConnection.lastError().text() : rs.LastError();
            mConnection.rollback();
            AdvertHelpers::ReportError(QStringLiteral("deleting the advert details for %1").arg(reference), error, false);
            return false;
        }
    }
    // The row is gone for good by now, so the result stays true whatever becomes of the carts.
    if ((carts[0].isEmpty() && carts[1].isEmpty()) || !ask)
        return true;

    auto audio = Globals().gPlayoutSystemAudio;
    if (!audio)
        return true;
    // Runs after the commit, so the deleted advert no longer counts as a user of its carts and a
    // match must be another advert.
    for (const QString& cart : carts) {
        if (cart.isEmpty() || !audio->IsValidCartNumber(cart))
            continue;
        // A cart that another advert still plays is not offered for deletion.
        if (findCart(mConnection, cart) != 0) {
            AdvertHelpers::Trace("Cart " + cart + " is used by another Advert, so it is kept");
            continue;
        }
        // No is the default button, so pressing Enter keeps the cart.
        const int answer = platform::Ui().MsgBox("Do you want to delete the cart used by this Advert - Cart " + cart + "?",
                                                 platform::vbQuestion | platform::vbYesNo | platform::vbDefaultButton2,
                                                 AdvertHelpers::AppTitle());
        // The right to edit the cart is checked only after a Yes; without it the cart stays and
        // the advert is still deleted.
        if (answer == platform::vbYes && AdvertHelpers::CanEditCart(cart, true))
            audio->DeleteItem(cart);
    }
    return true;
}

void cAdvertDatabase::FillAdvertsListView(QTreeWidget* listView, qint32 contactReference, qint32 availability)
{
    AdvertListRows::Fill(listView, mConnection, contactReference, availability);
}

qint32 cAdvertDatabase::FindHDItemInDatabase(const QString& cart) const
{
    // Asked of the program's one advert database.
    const auto& g = Globals();
    // Falls back to this instance's own connection when no program-wide advert database is set.
    return findCart(g.gAdvertDatabase ? g.gAdvertDatabase->Connection() : mConnection, cart);
}
