// What a cart editor save leaves on disk and in the store: the cart's stored format and peak
// file after its audio is written, the headerless Save As kinds, a format change beside a file
// of the new name, and the pictures of a cart (their resized copies, and imports the user
// declined to save).
#include "fixtures/CartEditorFixture.h"

#include "breakfill/audio_files/MultimediaKRVAdditions.h"
#include "breakfill/audio_import/frmSelectAudioFormat.h"
#include "controls/render/uHoverButton.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "tests/support/Answering.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <memory>

using cetest::CartEditorTest;

namespace {

// ffmpeg run to its end; false when it failed.
bool ffmpeg(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A tone of the seconds, made by ffmpeg with the output options given.
bool makeTone(const QString& path, double seconds, const QStringList& options)
{
    return ffmpeg(QStringList{"-f", "lavfi", "-i", QString("sine=frequency=440:duration=%1").arg(seconds)} + options + QStringList{path});
}

// What ffprobe reads of the file's audio stream and length, with its input options (a format named).
QMap<QString, QString> probe(const QString& path, const QStringList& inputOptions = {})
{
    QProcess p;
    p.start("ffprobe", QStringList{"-v", "error"} + inputOptions +
                           QStringList{"-show_entries", "stream=codec_name,sample_rate,channels,bit_rate:format=duration",
                                       "-of", "default=noprint_wrappers=1", path});
    QMap<QString, QString> out;
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return out;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            out.insert(line.left(eq), line.mid(eq + 1).trimmed());
    }
    return out;
}

// The root mean square of the file decoded by ffmpeg (with its input options), 0 to 32768.
double decodedLevel(const QString& path, const QStringList& inputOptions)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-v", "error"} + inputOptions + QStringList{"-i", path, "-f", "s16le", "-ac", "1", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return 0;
    const QByteArray pcm = p.readAllStandardOutput();
    const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
    const qsizetype n = pcm.size() / 2;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    return n > 0 ? std::sqrt(sum / double(n)) : 0;
}

class SavedFilesTest : public CartEditorTest {
protected:
    void SetUp() override
    {
        CartEditorTest::SetUp();
        mModel.SetTempLocationOverride(mRoot.File("EditorTemp/A"));
    }

    // A cart whose audio is the file made by ffmpeg with the options, stored as an import stores it.
    bool addMadeCart(const QString& cart, qint32 type, const QStringList& options, double seconds = 1.0)
    {
        const QString file = Audio().CartAudioFileName(cart, type);
        QDir().mkpath(QFileInfo(file).path());
        if (!makeTone(file, seconds, options))
            return false;
        IHardDiskItem item;
        if (!item.ReadFromFile(file))
            return false;
        item.SetItemTitle("Made " + cart);
        item.SetExtro(1, float(seconds));
        item.SetEndPoint(1, float(seconds));
        qint32 result = 0;
        return Audio().SaveItem(cart, item, 3, result);
    }

    // A fade over the editor's first half, as the user makes one.
    void fadeFirstHalf()
    {
        platform::IEditorPositions& p = mModel.Editor().Positions();
        p.SetSelection(0, p.TotalSamples() / 2);
        ASSERT_TRUE(mModel.Editor().Processing().FadeVolume(100, 0));
        mModel.SetAudioEdited();
    }

    cFluvoEditModel mModel;
};

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// The save writes a WAV cart as 16-bit PCM (or IMA ADPCM) whatever it was read as; afterwards
// the cart's stored format is the file's own, so the format change, the reports and the
// import checks see what is on disk.
TEST_F(SavedFilesTest, ASavedCartStoresTheFormatOfTheFileItsSaveWrote)
{
    struct Case {
        const char* name;
        qint32 type;
        QStringList options;
        qint32 rate, channels, bits, tag; // of the file written
    };
    const Case cases[] = {
        {"24-bit 48 kHz WAV", afcWAV, {"-ar", "48000", "-ac", "2", "-c:a", "pcm_s24le"}, 48000, 2, 16, 1},
        {"8-bit 22050 Hz mono WAV", afcWAV, {"-ar", "22050", "-ac", "1", "-c:a", "pcm_u8"}, 22050, 1, 16, 1},
        {"16-bit 44.1 kHz WAV", afcWAV, {"-ar", "44100", "-ac", "2", "-c:a", "pcm_s16le"}, 44100, 2, 16, 1},
        {"IMA ADPCM WAV", afcWAV, {"-ar", "44100", "-ac", "2", "-c:a", "adpcm_ima_wav"}, 44100, 2, 4, 17},
        {"MP3 32 kHz", afcMP3, {"-ar", "32000", "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k"}, 32000, 2, 16, 0},
    };
    int n = 100;
    for (const Case& c : cases) {
        const QString cart = QString::number(n++);
        ASSERT_TRUE(addMadeCart(cart, c.type, c.options)) << c.name;
        ASSERT_TRUE(mModel.OpenHDItem(cart, 3)) << c.name;
        fadeFirstHalf();
        ASSERT_TRUE(mModel.SaveHDItem()) << c.name << mRoot.Ui().Messages().join("|").toStdString();
        const auto stored = Stored(cart);
        IAudioFormat onDisk;
        bool read = false;
        onDisk.ReadFileFormat(stored->AudioFileName(), read);
        ASSERT_TRUE(read) << c.name;
        ASSERT_EQ(onDisk.SampleRate(), c.rate) << c.name;
        ASSERT_EQ(onDisk.Channels(), c.channels) << c.name;
        const IAudioFormat& f = stored->AudioFormat();
        EXPECT_EQ(f.FormatType(), c.type) << c.name;
        EXPECT_EQ(f.SampleRate(), c.rate) << c.name;
        EXPECT_EQ(f.Channels(), c.channels) << c.name;
        EXPECT_EQ(f.BitsPerSample(), c.type == afcWAV ? c.bits : onDisk.BitsPerSample()) << c.name;
        if (c.type == afcWAV) {
            EXPECT_EQ(onDisk.BitsPerSample(), c.bits) << c.name;
            EXPECT_EQ(onDisk.FormatTag(), c.tag) << c.name;
            EXPECT_EQ(f.FormatTag(), c.tag) << c.name;
        } else {
            EXPECT_EQ(f.BitRate(), 128) << c.name;
        }
    }

    // A stored format that already describes the file stays as it was stored (the format
    // change compares it as text with the default format).
    auto item = Stored("102");
    item->SetAudioFormat(IAudioFormat());
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("102", *item, 3, result));
    ASSERT_TRUE(mModel.OpenHDItem("102", 3));
    fadeFirstHalf();
    ASSERT_TRUE(mModel.SaveHDItem());
    EXPECT_EQ(Stored("102")->AudioFormat().FormatText(), IAudioFormat().FormatText());
}

// The players and the browser draw a cart from its peak file: a save of edited audio makes it
// again from the new audio at once.
TEST_F(SavedFilesTest, SavingEditedAudioRebuildsTheCartsPeakFileAtOnce)
{
    AddCart("20", "Peaks", 3.0);
    const QString audioFile = Stored("20")->AudioFileName();
    const QString peakFile = platform::IPeakFileScanner::PeakFileOf(audioFile);
    platform::IPeakFileScanner before;
    ASSERT_EQ(before.ScanAudioFile(audioFile, QString(), false), platform::IPeakFileScanner::psrOK);
    ASSERT_TRUE(QFileInfo::exists(peakFile));
    const qint64 framesBefore = before.Frames();
    ASSERT_TRUE(mModel.OpenHDItem("20", 3));
    // A second cut out of the middle.
    platform::IEditorPositions& p = mModel.Editor().Positions();
    p.SetSelection(p.MsToSamples(1000), p.MsToSamples(2000));
    ASSERT_TRUE(mModel.Editor().Delete());
    mModel.SetAudioEdited();
    ASSERT_TRUE(mModel.SaveHDItem());
    platform::IPeakFileScanner after;
    EXPECT_TRUE(after.ReadFreshPeakFile(audioFile)) << "the peak file was made from the audio as it is now";
    ASSERT_TRUE(after.ReadPeakFile(peakFile));
    EXPECT_NEAR(double(after.Frames()), double(framesBefore) * 2 / 3, 2);
    EXPECT_EQ(after.Frames(), qint64(mModel.Editor().Positions().TotalSamples()));

    // A save of the details alone leaves the audio, and so its peak file, as they are.
    const QByteArray peaks = bftest::ReadFile(peakFile);
    mModel.CurrentItem->SetItemTitle("Peaks, renamed");
    mModel.SetTextEdited();
    ASSERT_TRUE(mModel.SaveHDItem());
    EXPECT_EQ(bftest::ReadFile(peakFile), peaks);

    // Where the audiowall makes no peak files, a save makes none either.
    Audio().AudiowallSettings().SetWaveformOption(false);
    p.SetSelection(0, p.MsToSamples(500));
    ASSERT_TRUE(mModel.Editor().Delete());
    mModel.SetAudioEdited();
    ASSERT_TRUE(mModel.SaveHDItem());
    EXPECT_EQ(bftest::ReadFile(peakFile), peaks);
    Audio().AudiowallSettings().SetWaveformOption(true);
}

// Save As to the headerless kinds: G.721, G.723 and G.726 as G.726 ADPCM at 8000 Hz mono of 4,
// 3 and 4 bits a sample, raw PCM as the editor's own 16-bit samples; Voxware is refused.
TEST_F(SavedFilesTest, SaveAsWritesTheHeaderlessKindsAndRefusesVoxware)
{
    const QString source = mRoot.File("plain/tone.wav");
    QDir().mkpath(mRoot.File("plain"));
    QDir().mkpath(mRoot.File("out"));
    ASSERT_TRUE(cetest::WriteTone(source, 1.0));
    mModel.StandaloneMode = true;
    ASSERT_TRUE(mModel.OpenFile(source));
    ASSERT_TRUE(mModel.SetupEditor());
    // Pairs: 1 All Files, 2 G721, 3 G723, 4 G726, 5 RAW PCM, 6 Voxware, 7 Windows Linear WAV.
    ASSERT_TRUE(User()->WriteAccessSetting("SaveFormats", "|G721|G723|G726|PCM|VOX|WAV|"));
    struct Case {
        const char* file;
        int filter;
        QStringList input; // ffprobe's and ffmpeg's input options; none: refused
        const char* codec;
        const char* rate;
        const char* channels;
        const char* bitRate;
        const char* name; // the format's name afterwards
    };
    const Case cases[] = {
        {"a.g721", 2, {"-f", "g726", "-code_size", "4", "-sample_rate", "8000"}, "adpcm_g726", "8000", "1", "32000",
         "G.721 ADPCM 8000 Hz 4 bit mono"},
        {"b.g723", 3, {"-f", "g726", "-code_size", "3", "-sample_rate", "8000"}, "adpcm_g726", "8000", "1", "24000",
         "G.723 ADPCM 8000 Hz 3 bit mono"},
        {"c.g726", 4, {"-f", "g726", "-code_size", "4", "-sample_rate", "8000"}, "adpcm_g726", "8000", "1", "32000",
         "G.726 ADPCM 8000 Hz 4 bit mono"},
        {"d.pcm", 5, {"-f", "s16le", "-ar", "44100", "-ac", "2"}, "pcm_s16le", "44100", "2", "1411200",
         "Raw PCM 44100 Hz 16 bit stereo"},
        {"e.vox", 6, {}, "", "", "", "", ""},
    };
    const QByteArray pcm = cetest::PcmOf(source);
    ASSERT_FALSE(pcm.isEmpty());
    for (const Case& c : cases) {
        const QString path = mRoot.File(QString("out/") + c.file);
        User()->Preferences().SaveSetting("EditorLastSaveFilter", QString::number(c.filter));
        mModel.SetAudioEdited();
        mRoot.Ui().Clear();
        mRoot.Ui().QueueFiles({path});
        QString name;
        const bool written = mModel.SaveAsFile(name, false);
        if (c.input.isEmpty()) {
            EXPECT_FALSE(written) << c.file;
            EXPECT_FALSE(QFileInfo::exists(path)) << c.file;
            EXPECT_EQ(mRoot.Ui().Messages().size(), 1) << c.file;
            EXPECT_TRUE(mModel.AudioEdited) << c.file;
            continue;
        }
        ASSERT_TRUE(written) << c.file << mRoot.Ui().Messages().join("|").toStdString();
        EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << c.file << mRoot.Ui().Messages().join("|").toStdString();
        EXPECT_FALSE(bftest::ReadFile(path).startsWith("RIFF")) << c.file << ": no header";
        QMap<QString, QString> got = probe(path, c.input);
        EXPECT_EQ(got.value("codec_name"), c.codec) << c.file;
        EXPECT_EQ(got.value("sample_rate"), c.rate) << c.file;
        EXPECT_EQ(got.value("channels"), c.channels) << c.file;
        EXPECT_EQ(got.value("bit_rate"), c.bitRate) << c.file;
        EXPECT_NEAR(got.value("duration").toDouble(), 1.0, 0.02) << c.file;
        EXPECT_GT(decodedLevel(path, c.input), 3000) << c.file << ": the tone is there";
        if (QLatin1String(c.codec) == QLatin1String("pcm_s16le")) {
            EXPECT_EQ(bftest::ReadFile(path), pcm) << c.file;
        }
        EXPECT_EQ(mModel.CurrentItem->AudioFileName(), path) << c.file;
        EXPECT_EQ(mModel.CurrentItem->AudioFormat().FormatName(), c.name) << c.file;
        EXPECT_FALSE(mModel.AudioEdited) << c.file;
        // A later Save writes the file in its own kind again.
        mModel.SetAudioEdited();
        ASSERT_TRUE(mModel.SaveFile()) << c.file;
        got = probe(path, c.input);
        EXPECT_FALSE(bftest::ReadFile(path).startsWith("RIFF")) << c.file;
        EXPECT_EQ(got.value("codec_name"), c.codec) << c.file;
        EXPECT_NEAR(got.value("duration").toDouble(), 1.0, 0.02) << c.file;
    }
}

// A format change whose new name is taken by a file the program did not write refuses with the
// rename's message: that file, the cart's audio and its stored format stay as they were.
TEST_F(SavedFilesTest, AFormatChangeNeverReplacesAFileOfTheNewName)
{
    IAudioSettings& settings = *Globals().gAudioSettings;
    settings.DefaultAudioFormat().SetFormatType(afcMP3);
    settings.DefaultAudioFormat().SetBitRate(128);
    settings.SetAskForAudioFormat(false);
    auto item = AddCart("8", "Convert", 1.0);
    const QString wav = item->AudioFileName();
    const QString mp3 = QFileInfo(wav).path() + "/" + QFileInfo(wav).completeBaseName() + ".mp3";
    ASSERT_TRUE(bftest::WriteFile(mp3, "somebody else's file"));
    const QByteArray audioBefore = bftest::ReadFile(wav);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "8", 3);
    ASSERT_NE(w, nullptr);
    QAction* convert = cetest::AudioButton(w, "audioformat");
    ASSERT_NE(convert, nullptr);
    mRoot.Ui().Clear();
    convert->trigger();
    EXPECT_EQ(mRoot.Ui().Messages(),
              QStringList{"Could not rename '" + mRoot.Ui().Messages().value(0).section('\'', 1, 1) + "' to '" + mp3 +
                          "' as the destination file already exists.."});
    EXPECT_EQ(bftest::ReadFile(mp3), "somebody else's file");
    EXPECT_EQ(bftest::ReadFile(wav), audioBefore);
    EXPECT_EQ(Stored("8")->AudioFileName(), wav);
    EXPECT_EQ(Stored("8")->AudioFileType(), afcWAV);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->Model().CurrentItem->AudioFileName(), wav);
    // No converted file is left behind.
    QStringList left = QDir(QFileInfo(wav).path()).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, QStringList({"8.mp3", "8.wav"}));

    // With the name free the change goes ahead.
    QFile::remove(mp3);
    mRoot.Ui().Clear();
    convert->trigger();
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << mRoot.Ui().Messages().join("|").toStdString();
    EXPECT_EQ(Stored("8")->AudioFileName(), mp3);
    EXPECT_EQ(Stored("8")->AudioFileType(), afcMP3);
    EXPECT_FALSE(QFileInfo::exists(wav));
}

// Each imported picture gets its resized copy at the audiowall's picture size, as a bitmap, and
// the copies follow their pictures through a deletion; a size of 0 makes none.
TEST_F(SavedFilesTest, AnImportedPictureGetsItsResizedCopy)
{
    IAudiowallSettings& aw = Audio().AudiowallSettings();
    struct Case {
        const char* name;
        qint32 width, height; // the audiowall's picture size
        bool resized;
    };
    const Case cases[] = {
        {"the default 64 x 64", 64, 64, true},
        {"32 x 16", 32, 16, true},
        {"no width", 0, 64, false},
    };
    int n = 30;
    for (const Case& c : cases) {
        const QString cart = QString::number(n++);
        AddCart(cart, "Pictures", 1.0);
        aw.SetPictureWidth(c.width);
        aw.SetPictureHeight(c.height);
        ASSERT_TRUE(mModel.OpenHDItem(cart, 1)) << c.name;
        const QColor colours[] = {Qt::red, Qt::blue, Qt::green};
        QStringList files;
        for (const QColor& colour : colours) {
            files << mRoot.File(QString("%1-%2.jpg").arg(cart).arg(files.size() + 1));
            ASSERT_TRUE(filled(120, 80, colour).save(files.last(), "JPG")) << c.name;
        }
        ASSERT_EQ(mModel.ImportPictures(files), 3) << c.name;
        auto colourOf = [&](int picture) {
            const QImage copy(Audio().CartPictureFile(cart, picture, true), "BMP");
            return copy.isNull() ? QColor() : copy.pixelColor(copy.width() / 2, copy.height() / 2);
        };
        for (int picture = 1; picture <= Audio().CartPictureCount(cart); ++picture) {
            const QString file = Audio().CartPictureFile(cart, picture, true);
            EXPECT_EQ(QFileInfo::exists(file), c.resized) << c.name << " " << picture;
            if (!c.resized)
                continue;
            const QImage copy(file, "BMP");
            ASSERT_FALSE(copy.isNull()) << c.name << " " << picture;
            EXPECT_EQ(copy.size(), QSize(c.width, c.height)) << c.name;
            EXPECT_LT(std::abs(colourOf(picture).hue() - colours[picture - 1].hue()), 10) << c.name << " " << picture;
        }
        if (c.resized) {
            // Deleting picture 1: the copies of 2 and 3 move up with their pictures.
            mModel.CurrentPicture = 1;
            mRoot.Ui().QueueAnswer(platform::vbYes);
            ASSERT_TRUE(mModel.DeleteCurrentPicture()) << c.name;
            EXPECT_EQ(Audio().CartPictureCount(cart), 2) << c.name;
            EXPECT_LT(std::abs(colourOf(1).hue() - QColor(Qt::blue).hue()), 10) << c.name;
            EXPECT_LT(std::abs(colourOf(2).hue() - QColor(Qt::green).hue()), 10) << c.name;
            EXPECT_FALSE(QFileInfo::exists(Audio().CartPictureFile(cart, 3, true))) << c.name;
        }
        ASSERT_TRUE(mModel.SaveHDItem()) << c.name;
    }
    aw.SetPictureWidth(64);
    aw.SetPictureHeight(64);
}

// Pictures imported in the editor belong to the unsaved work: a "No" to the save question takes
// them back (files and resized copies), a "Yes" keeps them, and pictures saved before stay.
TEST_F(CartEditorTest, PicturesImportedAndNotSavedGoWhenTheUserAnswersNo)
{
    struct Case {
        const char* name;
        int saved;        // pictures saved with the cart before
        bool moveNewFirst; // the first new picture moved to the front before closing
        int answer;
        int left;         // pictures afterwards
    };
    const Case cases[] = {
        {"two new, No", 0, false, platform::vbNo, 0},
        {"two new, Yes", 0, false, platform::vbYes, 2},
        {"one saved and two new moved to the front, No", 1, true, platform::vbNo, 1},
    };
    int n = 5;
    for (const Case& c : cases) {
        const QString cart = QString::number(n++);
        AddCart(cart, "Pictured", 1.0);
        auto picture = [&](const QString& label, QColor colour) {
            const QString file = mRoot.File(cart + "-" + label + ".jpg");
            EXPECT_TRUE(filled(40, 40, colour).save(file, "JPG"));
            return file;
        };
        if (c.saved > 0) {
            ASSERT_TRUE(Audio().SetCartPicture(cart, 1, picture("saved", Qt::yellow))) << c.name;
        }
        const QByteArray savedBytes = bftest::ReadFile(Audio().CartPictureFile(cart, 1, false));
        const qint16 storedCount = Stored(cart)->PictureCount();
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, cart);
        ASSERT_NE(w, nullptr) << c.name;
        w->tbsDetails->setCurrentIndex(1);
        for (const QColor& colour : {QColor(Qt::red), QColor(Qt::blue)}) {
            mRoot.Ui().QueueFiles({picture(colour.name().mid(1), colour)});
            ASSERT_TRUE(w->cmdImportPicture->isEnabled()) << c.name;
            QTest::mouseClick(w->cmdImportPicture, Qt::LeftButton);
        }
        const int total = c.saved + 2;
        ASSERT_EQ(w->lblPictureReferenceDesc->text(), QString("%1 of %1").arg(total)) << c.name;
        for (int i = c.saved + 1; i <= total; ++i)
            ASSERT_TRUE(QFileInfo::exists(Audio().CartPictureFile(cart, i, true))) << c.name << " " << i;
        if (c.moveNewFirst) {
            // Picture 2 (the first new one) to the front, by the buttons.
            QTest::mouseClick(w->cmdPreviousPicture, Qt::LeftButton);
            ASSERT_EQ(w->lblPictureReferenceDesc->text(), QString("2 of %1").arg(total)) << c.name;
            QTest::mouseClick(w->cmdMovePicUp, Qt::LeftButton);
            ASSERT_NE(bftest::ReadFile(Audio().CartPictureFile(cart, 1, false)), savedBytes) << c.name;
        }
        mRoot.Ui().Clear();
        mRoot.Ui().QueueAnswer(c.answer);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"Do you want to save the changes you made to Cart " + cart + "?"}) << c.name;
        EXPECT_FALSE(w->isVisible()) << c.name;
        EXPECT_EQ(Audio().CartPictureCount(cart), c.left) << c.name;
        for (int i = c.left + 1; i <= total; ++i) {
            EXPECT_FALSE(QFileInfo::exists(Audio().CartPictureFile(cart, i, false))) << c.name << " " << i;
            EXPECT_FALSE(QFileInfo::exists(Audio().CartPictureFile(cart, i, true))) << c.name << " " << i;
        }
        if (c.saved > 0) {
            EXPECT_EQ(bftest::ReadFile(Audio().CartPictureFile(cart, 1, false)), savedBytes) << c.name << ": the saved picture stays";
        }
        // Reopened, the cart shows what is left.
        w = AudioEditor_FN::EditHDItem(nullptr, cart);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->lblPictureReferenceDesc->text(),
                  c.left == 0 ? QString("No Pictures") : QString("1 of %1").arg(c.left)) << c.name;
        EXPECT_EQ(Stored(cart)->PictureCount(), c.answer == platform::vbYes ? c.left : storedCount) << c.name;
        AudioEditor_FN::CloseAudioEditors();
    }
}

// The same through the model's own question, as opening another file or clearing asks it.
TEST_F(SavedFilesTest, ClearingWithNoTakesBackTheUnsavedPicturesAndCancelKeepsThem)
{
    AddCart("40", "Pictured", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("40", 1));
    const QString file = mRoot.File("new.jpg");
    ASSERT_TRUE(filled(40, 40, Qt::red).save(file, "JPG"));
    ASSERT_EQ(mModel.ImportPictures({file}), 1);
    mRoot.Ui().QueueAnswer(platform::vbCancel);
    EXPECT_FALSE(mModel.ClearDetails(0));
    EXPECT_EQ(Audio().CartPictureCount("40"), 1);
    mRoot.Ui().QueueAnswer(platform::vbNo);
    EXPECT_TRUE(mModel.ClearDetails(0));
    EXPECT_EQ(Audio().CartPictureCount("40"), 0);
    EXPECT_FALSE(QFileInfo::exists(Audio().CartPictureFile("40", 1, true)));

    // Pictures saved with the cart are the cart's: a later No takes back only newer ones.
    ASSERT_TRUE(mModel.OpenHDItem("40", 1));
    ASSERT_EQ(mModel.ImportPictures({file}), 1);
    ASSERT_TRUE(mModel.SaveHDItem());
    ASSERT_EQ(mModel.ImportPictures({file}), 1);
    mRoot.Ui().QueueAnswer(platform::vbNo);
    EXPECT_TRUE(mModel.ClearDetails(0));
    EXPECT_EQ(Audio().CartPictureCount("40"), 1);
}

namespace {

// The whole file as ffmpeg decodes it (with its input options), 16-bit interleaved.
QByteArray straightDecode(const QString& path, const QStringList& inputOptions)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-v", "error"} + inputOptions + QStringList{"-i", path, "-f", "s16le", "-c:a", "pcm_s16le", "-"});
    return p.waitForFinished(60000) && p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// The whole file as the program's own file object reads it.
QByteArray programDecode(const QString& path, qint32* frames)
{
    platform::IAudioFile f;
    QByteArray all;
    *frames = -1;
    if (!f.OpenFile(path))
        return all;
    *frames = f.LengthFrames();
    for (;;) {
        const platform::SampleBlock b = f.Read(10000);
        if (b.empty())
            break;
        all.append(reinterpret_cast<const char*>(b.data()), qsizetype(b.size() * 2));
    }
    return all;
}

} // namespace

// What Save As writes in a headerless kind the program reads back: by its own file object with
// the samples ffmpeg decodes and the length they make, measured so, and opened again in the
// editor without a word. Both from a window for plain files and from one that was opened for a
// cart before it was given a plain file; a failure names its reason.
TEST_F(SavedFilesTest, SaveAsOfAHeaderlessKindIsReadBackWithItsLength)
{
    AddCart("12", "Jingle", 1.0);
    // Pairs: 1 All Files, 2 G721, 3 G723, 4 G726, 5 RAW PCM, 6 Windows Linear WAV.
    ASSERT_TRUE(User()->WriteAccessSetting("SaveFormats", "|G721|G723|G726|PCM|WAV|"));
    QDir().mkpath(mRoot.File("out"));
    QDir().mkpath(mRoot.File("plain"));
    struct Kind {
        const char* file;
        int filter;
        QStringList input; // how ffmpeg is told the file's format
        qint32 rate;
    };
    const Kind kinds[] = {
        {"a.g721", 2, {"-f", "g726", "-code_size", "4", "-sample_rate", "8000"}, 8000},
        {"b.g723", 3, {"-f", "g726", "-code_size", "3", "-sample_rate", "8000"}, 8000},
        {"c.g726", 4, {"-f", "g726", "-code_size", "4", "-sample_rate", "8000"}, 8000},
        {"d.pcm", 5, {"-f", "s16le", "-ar", "44100", "-ac", "2"}, 44100},
    };
    for (const bool fromCart : {false, true}) {
        const char* road = fromCart ? "a window opened for a cart" : "the plain-file editor";
        const QString tone = mRoot.File(QString("plain/tone-%1.wav").arg(fromCart));
        frmFluvoEdit* w = nullptr;
        if (fromCart) {
            User()->Preferences().SaveSetting("EditorUsesAudioEditor", "1");
            w = AudioEditor_FN::EditHDItem(nullptr, "12", 3);
            ASSERT_NE(w, nullptr);
            w->show();
            cetest::OpenPlainFile(w, mRoot, tone, 1.0);
        } else {
            ASSERT_TRUE(cetest::WriteTone(tone, 1.0));
            mModel.StandaloneMode = true;
            ASSERT_TRUE(mModel.OpenFile(tone));
            ASSERT_TRUE(mModel.SetupEditor());
        }
        cFluvoEditModel& model = fromCart ? w->Model() : mModel;
        for (const Kind& k : kinds) {
            const QString path = mRoot.File(QString("out/%1-%2").arg(fromCart).arg(k.file));
            User()->Preferences().SaveSetting("EditorLastSaveFilter", QString::number(k.filter));
            mRoot.Ui().Clear();
            mRoot.Ui().QueueFiles({path});
            if (fromCart) {
                cetest::PressMainTool(w, w->actSaveAs);
            } else {
                QString name;
                EXPECT_TRUE(mModel.SaveAsFile(name, false)) << road << " " << k.file;
            }
            ASSERT_TRUE(mRoot.Ui().Messages().isEmpty()) << road << " " << k.file << mRoot.Ui().Messages().join("|").toStdString();
            ASSERT_EQ(model.CurrentItem->AudioFileName(), path) << road << " " << k.file;
            const QByteArray straight = straightDecode(path, k.input);
            ASSERT_FALSE(straight.isEmpty()) << road << " " << k.file;
            const qint32 frames = qint32(straight.size() / (k.rate == 8000 ? 2 : 4));
            EXPECT_NEAR(double(frames) / k.rate, 1.0, 0.02) << road << " " << k.file;
            qint32 length = 0;
            EXPECT_EQ(programDecode(path, &length), straight) << road << " " << k.file << ": the samples ffmpeg decodes";
            EXPECT_EQ(length, frames) << road << " " << k.file;
            EXPECT_NEAR(MultimediaKRVAdditions::GetAudioFileLength(path), double(frames) / k.rate, 0.001) << road << " " << k.file;
            IAudioFormat probed;
            bool read = false;
            probed.ReadFileFormat(path, read);
            EXPECT_TRUE(read) << road << " " << k.file;
            EXPECT_EQ(probed.FormatName(), model.CurrentItem->AudioFormat().FormatName()) << road << " " << k.file;

            // Opened again in the editor, as the Open button opens it.
            cFluvoEditModel reader;
            reader.SetTempLocationOverride(mRoot.File("EditorTemp/B"));
            reader.StandaloneMode = true;
            EXPECT_TRUE(reader.OpenFile(path)) << road << " " << k.file;
            EXPECT_TRUE(reader.SetupEditor()) << road << " " << k.file;
            EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << road << " " << k.file << mRoot.Ui().Messages().join("|").toStdString();
            EXPECT_EQ(reader.AudioMode, 3) << road << " " << k.file;
            EXPECT_EQ(reader.Editor().Positions().TotalSamples(), frames) << road << " " << k.file;
            EXPECT_NEAR(reader.CurrentItem->Length(), double(frames) / k.rate, 0.001) << road << " " << k.file;
        }
        AudioEditor_FN::CloseAudioEditors();
    }
}

// Windows Media is written in one of its profiles. A request no profile meets (22050 Hz mono at
// 64 kbit/s) is written in the nearest, of its rate and channels, and the user is told so; one a
// profile meets is written as asked, without a word.
TEST_F(CartEditorTest, AWindowsMediaRequestIsWrittenInTheNearestProfileAndTheUserIsTold)
{
    ASSERT_TRUE(User()->WriteAccessSetting("SaveFormats", "|WMA|WAV|"));
    QDir().mkpath(mRoot.File("out"));
    QDir().mkpath(mRoot.File("plain"));
    AddCart("12", "Jingle", 1.0);
    User()->Preferences().SaveSetting("EditorUsesAudioEditor", "1");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12", 3);
    ASSERT_NE(w, nullptr);
    w->show();
    cetest::OpenPlainFile(w, mRoot, mRoot.File("plain/tone.wav"), 1.0);
    struct Case {
        const char* file;
        qint32 rate, channels, bitRate; // asked for
        const char* told;               // the message, empty for none
        const char* writtenRate;
        const char* writtenChannels;
        const char* writtenBitRate;
    };
    const Case cases[] = {
        {"a.wma", 22050, 1, 64, "Windows Media has no profile of 64 kbit/s, 22050 Hz, mono: the nearest, 32 kbps, 22050 Hz, mono, is used",
         "22050", "1", "32000"},
        {"b.wma", 44100, 2, 128, "", "44100", "2", "128000"},
    };
    for (const Case& c : cases) {
        const QString path = mRoot.File(QString("out/") + c.file);
        // Pairs: 1 All Files, 2 Windows Media, 3 Windows Linear WAV.
        User()->Preferences().SaveSetting("EditorLastSaveFilter", "2");
        bftest::Answering<frmSelectAudioFormat> choose([&](frmSelectAudioFormat& f) {
            f.comboFormatType->setCurrentText("WMA");
            f.comboSampleRate->setCurrentIndex(f.comboSampleRate->findData(c.rate));
            f.comboChannels->setCurrentIndex(f.comboChannels->findData(c.channels));
            f.comboBitRate->setCurrentIndex(f.comboBitRate->findData(c.bitRate));
            bftest::Press(f.cmdOK);
        });
        mRoot.Ui().Clear();
        mRoot.Ui().QueueFiles({path});
        cetest::PressMainTool(w, w->actSaveAs);
        EXPECT_EQ(choose.shown, 1) << c.file;
        EXPECT_EQ(mRoot.Ui().Messages(), *c.told ? QStringList{c.told} : QStringList()) << c.file;
        const QMap<QString, QString> got = probe(path);
        EXPECT_EQ(got.value("codec_name"), "wmav2") << c.file;
        EXPECT_EQ(got.value("sample_rate"), c.writtenRate) << c.file;
        EXPECT_EQ(got.value("channels"), c.writtenChannels) << c.file;
        EXPECT_EQ(got.value("bit_rate"), c.writtenBitRate) << c.file;
        EXPECT_EQ(w->Model().CurrentItem->AudioFormat().SampleRate(), QString(c.writtenRate).toInt()) << c.file;
        EXPECT_EQ(w->Model().CurrentItem->AudioFormat().Channels(), QString(c.writtenChannels).toInt()) << c.file;
    }
    AudioEditor_FN::CloseAudioEditors();
}

// A window opened on a cart's details and then given a plain file holds that file's details
// only: its Save As loads the audio and writes it, and a Save As that cannot write says why.
TEST_F(CartEditorTest, SaveAsFromAWindowOpenedOnACartsDetailsWritesTheAudioAndAFailureNamesItsReason)
{
    AddCart("12", "Jingle", 1.0);
    ASSERT_TRUE(User()->WriteAccessSetting("SaveFormats", "|G721|G723|G726|PCM|WAV|"));
    QDir().mkpath(mRoot.File("out"));
    QDir().mkpath(mRoot.File("locked"));
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_NE(w, nullptr);
    w->show();
    const QString tone = mRoot.File("plain.wav");
    ASSERT_TRUE(cetest::WriteTone(tone, 1.0));
    w->SetStandaloneMode(true);
    mRoot.Ui().QueueFiles({tone});
    cetest::PressMainTool(w, w->actOpen);
    ASSERT_EQ(w->Model().CurrentItem->AudioFileName(), tone);
    struct Case {
        const char* file;
        int filter;
        QStringList input;
    };
    for (const Case& c : {Case{"a.g721", 2, {"-f", "g726", "-code_size", "4", "-sample_rate", "8000"}},
                          Case{"d.pcm", 5, {"-f", "s16le", "-ar", "44100", "-ac", "2"}}}) {
        const QString path = mRoot.File(QString("out/") + c.file);
        User()->Preferences().SaveSetting("EditorLastSaveFilter", QString::number(c.filter));
        mRoot.Ui().Clear();
        mRoot.Ui().QueueFiles({path});
        QString name;
        EXPECT_TRUE(w->Model().SaveAsFile(name, false)) << c.file;
        EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << c.file << mRoot.Ui().Messages().join("|").toStdString();
        qint32 length = 0;
        const QByteArray straight = straightDecode(path, c.input);
        EXPECT_FALSE(straight.isEmpty()) << c.file;
        EXPECT_EQ(programDecode(path, &length), straight) << c.file;
    }

    cetest::LockedFolder locked(mRoot.File("locked"));
    if (!locked.Available())
        GTEST_SKIP() << "the file system here does not lock folders";
    const QString path = mRoot.File("locked/b.g721");
    User()->Preferences().SaveSetting("EditorLastSaveFilter", "2");
    mRoot.Ui().Clear();
    mRoot.Ui().QueueFiles({path});
    QString name;
    EXPECT_FALSE(w->Model().SaveAsFile(name, false));
    ASSERT_EQ(mRoot.Ui().Messages().size(), 1);
    const QString shown = mRoot.Ui().Messages()[0];
    EXPECT_TRUE(shown.startsWith("There was a problem saving the audio as '" + path + "'")) << shown.toStdString();
    const qsizetype at = shown.indexOf("\"Path/File access error: ");
    ASSERT_GE(at, 0) << shown.toStdString();
    EXPECT_GT(shown.size() - at, qsizetype(QString("\"Path/File access error: ").size() + 3)) << shown.toStdString()
        << ": the reason follows the colon";
    AudioEditor_FN::CloseAudioEditors();
}
