/*
 * Checks backup and verification of the cart store, including rows the store itself would not have
 * written. Two of the tests save carts, let that store go out of scope, change rows with Alter and
 * then open a new store to see how it copes. Column reads single values back past the store, so
 * the stored text can be compared exactly. Both helpers use a named connection of their own, which
 * is removed before they return to a passing test.
 */
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "tests/platform/playout/fixtures/CartFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using platform::SqlitePlayoutSystemAudio;

namespace {

// Changes the store's file behind the store's back, as another program might.
void Alter(const QString& wallFolder, const QString& sql)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "alter");
        db.setDatabaseName(wallFolder + "/" + SqlitePlayoutSystemAudio::DatabaseFileName);
        // ASSERT needs a function that returns nothing, and it leaves only this helper: the
        // calling test carries on after a failure here.
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase("alter");
}

// Gives the first column of the first row as text. A failed open, a failed query and an empty
// result all give an empty string, so a caller that relies on the value must check for that.
QString Column(const QString& wallFolder, const QString& sql)
{
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "read");
        db.setDatabaseName(wallFolder + "/" + SqlitePlayoutSystemAudio::DatabaseFileName);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase("read");
    return value;
}

} // namespace

TEST(CartStoreMaintenance, ABackupHoldsEveryCartEvenOneThatCannotBeReadAndLeavesNoTemporaryFile)
{
    bftest::TempDataRoot root;
    const QString wallFolder = root.File("wall");
    {
        SqlitePlayoutSystemAudio wall(wallFolder);
        ASSERT_TRUE(wall.Open());
        ASSERT_TRUE(bftest::SaveTitledCart(wall, "5", "Morning Promo", 2));
        ASSERT_TRUE(bftest::SaveTitledCart(wall, "7", "Damaged later", 2));
    }
    // Done between two stores, while none has the file open.
    Alter(wallFolder, "UPDATE Carts SET Item = 'not a record' WHERE CartNumber = 7");
    SqlitePlayoutSystemAudio wall(wallFolder);
    ASSERT_TRUE(wall.Open());
    // With no folder named, the backup goes to the backup folder inside the wall folder.
    ASSERT_TRUE(wall.BackupCartInformation(false, QString(), 0)) << wall.LastError().toStdString();

    const QDir backups(wallFolder + "/" + SqlitePlayoutSystemAudio::BackupFolderName);
    const QStringList files = backups.entryList(QDir::Files);
    // One entry means that no temporary file with an ordinary name stayed beside the backup.
    ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
    EXPECT_TRUE(files.first().startsWith("Audiowall Backup ")) << files.first().toStdString();
    EXPECT_TRUE(files.first().endsWith(".json"));
    QFile file(backups.filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray carts = QJsonDocument::fromJson(file.readAll()).object().value("Carts").toArray();
    // Carts come in number order. A readable record is nested as an object under "Item", while
    // text that does not parse goes under "ItemText" as a plain string, so the backup as a whole
    // remains valid JSON.
    ASSERT_EQ(carts.size(), 2);
    EXPECT_EQ(carts[0].toObject().value("CartNumber").toInt(), 5);
    EXPECT_TRUE(QJsonDocument(carts[0].toObject().value("Item").toObject()).toJson().contains("Morning Promo"));
    EXPECT_EQ(carts[1].toObject().value("CartNumber").toInt(), 7);
    EXPECT_EQ(carts[1].toObject().value("ItemText").toString(), "not a record") << "kept as it was stored";
}

TEST(CartStoreMaintenance, ABackupThatCannotBeWrittenSaysWhyAndReportsAFailure)
{
    bftest::TempDataRoot root;
    const QString wallFolder = root.File("wall");
    SqlitePlayoutSystemAudio wall(wallFolder);
    ASSERT_TRUE(wall.Open());
    ASSERT_TRUE(bftest::SaveTitledCart(wall, "5", "Morning Promo", 2));
    // A file where the backup folder should be.
    QFile blocker(root.File("blocked"));
    // Opening for writing creates an empty plain file, and no folder can be made under a name
    // already taken by a file.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(wall.BackupCartInformation(false, root.File("blocked"), 0));
    EXPECT_FALSE(wall.LastError().isEmpty());
    // Never opened, so the call must fail before it gets as far as any cart.
    SqlitePlayoutSystemAudio closed(root.File("other"));
    EXPECT_FALSE(closed.BackupCartInformation(false, QString(), 0)) << "a store that is not open backs up nothing";
}

TEST(CartStoreMaintenance, VerifyingWritesBackEveryCartStoredInAnotherFormAndNamesTheUnreadable)
{
    bftest::TempDataRoot root;
    const QString wallFolder = root.File("wall");
    QString compact;
    {
        SqlitePlayoutSystemAudio wall(wallFolder);
        ASSERT_TRUE(wall.Open());
        ASSERT_TRUE(bftest::SaveTitledCart(wall, "5", "Morning Promo", 2));
        ASSERT_TRUE(bftest::SaveTitledCart(wall, "6", "Evening Promo", 2));
    }
    // The text as the store writes it now, kept as the measure for the repaired row.
    compact = Column(wallFolder, "SELECT Item FROM Carts WHERE CartNumber = 5");
    ASSERT_FALSE(compact.isEmpty());
    // Cart 5 as an older writer left it (the record spaced out, the title column stale).
    const QString spaced = QString::fromUtf8(QJsonDocument::fromJson(compact.toUtf8()).toJson(QJsonDocument::Indented));
    // Single quotes are doubled because the record goes into an SQL literal. The replacement works
    // in place, so it is done on a copy of the constant string.
    Alter(wallFolder, "UPDATE Carts SET Title = 'stale', Item = '" + QString(spaced).replace("'", "''") +
                          "' WHERE CartNumber = 5");
    {
        SqlitePlayoutSystemAudio wall(wallFolder);
        ASSERT_TRUE(wall.Open());
        EXPECT_TRUE(wall.VerifyAllCarts(false)) << wall.LastError().toStdString();
    }
    // The title comes back from the record, not from the stale column, and the record returns to
    // the same compact text, character for character.
    EXPECT_EQ(Column(wallFolder, "SELECT Title FROM Carts WHERE CartNumber = 5"), "Morning Promo");
    EXPECT_EQ(Column(wallFolder, "SELECT Item FROM Carts WHERE CartNumber = 5"), compact);

    // Now one cart cannot be read and another only needs writing back, so a single run has to
    // report the first and still repair the second.
    Alter(wallFolder, "UPDATE Carts SET Item = 'not a record' WHERE CartNumber = 6");
    Alter(wallFolder, "UPDATE Carts SET Title = 'stale' WHERE CartNumber = 5");
    SqlitePlayoutSystemAudio wall(wallFolder);
    ASSERT_TRUE(wall.Open());
    EXPECT_FALSE(wall.VerifyAllCarts(false));
    // The message has to carry the number of the cart, so that someone can find the damaged row.
    EXPECT_TRUE(wall.LastError().contains("6")) << wall.LastError().toStdString();
    EXPECT_EQ(Column(wallFolder, "SELECT Title FROM Carts WHERE CartNumber = 5"), "Morning Promo")
        << "the readable carts are upgraded all the same";
    EXPECT_EQ(Column(wallFolder, "SELECT Item FROM Carts WHERE CartNumber = 6"), "not a record")
        << "an unreadable cart is left as it was";
}
