// What is read of a file before it is imported: its format and length, and the titles its own
// tags hold, through the tag reader loaded at the first read.
#include "breakfill/audio_import/AudioFileDetails.h"

#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

bool mapped(const char* library)
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

QByteArray u32(quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    return QByteArray(c, 4);
}

QByteArray chunk(const QByteArray& id, QByteArray body)
{
    const QByteArray out = id + u32(quint32(body.size())) + body;
    return body.size() % 2 ? out + '\0' : out;
}

// A second of 8 kHz mono 16-bit silence with a RIFF INFO list of the given entries.
QByteArray wavWithInfo(const QList<QPair<QByteArray, QByteArray>>& info)
{
    QByteArray fmt;
    fmt += QByteArray::fromHex("0100" "0100") + u32(8000) + u32(16000) + QByteArray::fromHex("0200" "1000");
    QByteArray list = "INFO";
    for (const auto& [id, text] : info)
        list += chunk(id, text + '\0');
    const QByteArray body = "WAVE" + chunk("fmt ", fmt) + chunk("LIST", list) + chunk("data", QByteArray(16000, '\0'));
    return chunk("RIFF", body);
}

} // namespace

TEST(AudioFileDetails, TheFilesOwnTagsFillTheTitlesAndGivenOnesAreKept)
{
    bftest::TempDataRoot root;
    const QString tagged = root.File("tagged.wav");
    ASSERT_TRUE(bftest::WriteFile(tagged, wavWithInfo({{"INAM", "Spring Sale"}, {"IART", "Market Town Bakery"},
                                                       {"ICMT", "30 second spot"}, {"IGNR", "Advert"}})));
    EXPECT_FALSE(mapped("libtag.so")) << "the tag reader is loaded at the first read";
    tyAudioFileDetails d;
    ASSERT_TRUE(AudioFileDetails::Read(tagged, d));
    EXPECT_TRUE(mapped("libtag.so"));
    EXPECT_NEAR(d.Length, 1.0, 0.01);
    EXPECT_EQ(d.Title, "Spring Sale");
    EXPECT_EQ(d.Artist, "Market Town Bakery");
    EXPECT_EQ(d.Description, "30 second spot");
    EXPECT_EQ(d.Category, "Advert");

    tyAudioFileDetails given;
    given.Title = "Typed title";
    ASSERT_TRUE(AudioFileDetails::Read(tagged, given));
    EXPECT_EQ(given.Title, "Typed title");
    EXPECT_EQ(given.Artist, "Market Town Bakery");

    // No tags: nothing filled; not audio: refused.
    const QString plain = root.File("plain.wav");
    ASSERT_TRUE(bftest::WriteFile(plain, wavWithInfo({})));
    tyAudioFileDetails none;
    ASSERT_TRUE(AudioFileDetails::Read(plain, none));
    EXPECT_EQ(none.Title, QString());
    const QString text = root.File("notes.wav");
    ASSERT_TRUE(bftest::WriteFile(text, "not audio"));
    tyAudioFileDetails refused;
    EXPECT_FALSE(AudioFileDetails::Read(text, refused));
}
