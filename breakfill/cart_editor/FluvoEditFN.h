#pragma once

#include <functional>

#include "platform/playout/IAudioFormat.h"

#include <QColor>
#include <QString>
#include <QStringList>

class IHardDiskItem;

// Rules of the cart editor that need no window: captions, the file dialogs' type lists, the
// choice of format for a written file, timing limits, web look-up addresses and tints.
namespace FluvoEditFN {

constexpr qint32 kDefaultBackColour = qint32(0x8000000F);
constexpr qint32 kDefaultForeColour = qint32(0x80000012);
constexpr double kLengthTolerance = 0.05;
constexpr double kMinimumLoopStart = 4.5;
constexpr int kMaxCommandName = 12;
constexpr double kRequiredTempBytes = 786432000.0;

// The folder the cart editors' temporary folders lie in: the audio settings' editor folder
// when one is set, else the system's temporary folder.
QString EditorTempBase();

// The window caption for an item: empty in standalone mode or without reference and file,
// "Cart n - line 1" (" - Preview" in display mode 2) for a cart, else the file name.
QString Caption(const IHardDiskItem* item, bool standalone, const QString& line1, qint32 audioMode);

// The open dialog's pairs (label, patterns, label, patterns...), for the codes between bars in
// LoadFormats, in the fixed order; WavPair is the WAV pair's number (1-based) or 1 without it.
QStringList OpenFilters(const QString& loadFormats, int& wavPair);
// The save dialog's pairs for the codes in SaveFormats, "All Files" first.
QStringList SaveFilters(const QString& saveFormats, int& wavPair);
// Pairs as a Qt file dialog filter ("Label (*.a *.b);;...").
QString QtFilter(const QStringList& pairs);
// The pair number (1-based) whose label the Qt dialog reports as chosen; 0 for none.
int PairOfQtFilter(const QStringList& pairs, const QString& chosen);
QString AppendPattern(const QString& list, const QString& pattern);

// What a save writes.
enum enSaveKind { skRefused = 0, skLinearWav, skImaWav, skMp3, skMp2, skOgg, skWma, skRawPcm, skG721, skG723, skG726 };
// The kind a chosen pair's label names (the first recognising text found decides).
enSaveKind KindOfLabel(const QString& label);
// The kind a file's extension names, for "All Files": wav, mp3, mp2, ogg and wma are written,
// anything else refused.
enSaveKind KindOfFileName(const QString& fileName);
// The format code a kind writes.
qint32 FormatTypeOf(enSaveKind kind);
// The headerless format a raw PCM or G.72x kind writes, from the editor's rate and channels
// (raw PCM keeps them; the ADPCM kinds are 8000 Hz mono).
IAudioFormat HeaderlessFormat(enSaveKind kind, qint32 rate, qint32 channels);
// The refusal for a name whose extension cannot be written.
QString UnwritableExtensionMessage(const QString& fileName);
// Reports a file operation that failed (error 75) and names its reason after the error's own
// text: "Path/File access error: the file could not be deleted". The sentence shown.
QString ReportFileFailure(const QString& what, const QString& why);

// "Name (n)" with the first n from 2 for which no file "Name (n).*" exists; empty for none.
QString ProposedSaveName(const QString& fileName);

// The value limited to the range between two ends, whichever of them is lower.
double ClampOrdered(double value, double a, double b);
// The timing points limited to the audio, each range taken lowest end first.
void LimitTimings(IHardDiskItem& item);

// The look-up address: every placeholder of the template replaced, without regard to case,
// by the escaped value of its member.
QString LookupAddress(const QString& urlTemplate, const IHardDiskItem& item);
// A description-line search address: the two placeholders given replaced by the text (as
// every web search of the program builds it).
QString SearchAddress(const QString& urlTemplate, const QString& placeholder1, const QString& placeholder2,
                      const QString& text);
// Opens a web address: only http and https; false otherwise. In the program's web window
// (under Caption) once one is installed, else through the UI service.
bool OpenWebAddress(const QString& address, const QString& Caption = QString());
// The program's web window for look-ups; unset, addresses go to the UI service.
void SetWebWindowOpener(std::function<bool(const QString& Caption, const QString& address)> opener);

// The two tints of the colour factors: dark and light.
QColor DarkTint(float r, float g, float b);
QColor LightTint(float r, float g, float b);

// A day number (from 30 December 1899) as "dd MMMM yyyy".
QString KillDateText(qint32 dayNumber);
// The day number of a date text, 0 when it is not a date.
qint32 KillDateOf(const QString& text);
// The kill-date box's background: the window's when ticked, the button face when not, red
// for a ticked date already past (today is not past).
enum enKillDateColour { kcWindow, kcButtonFace, kcPast };
enKillDateColour KillDateColour(bool ticked, qint32 killDay, qint32 today);

// The hardware line at the start of a line list's text ("<N/A>" gives 0).
qint32 HardwareLineOf(const QString& text);
// A hardware action can be chosen once the line list's text starts with a line above 0.
bool HardwareActionEnabled(const QString& lineText);
// The command a point's command list names: none for "<No Command>" or any text with "<".
QString CommandNameOf(const QString& comboText);

// What the cart store keeps of a title or description line and of the loop count.
constexpr int kDescriptionLength = 50;
constexpr int kMaxLoopLength = 3;
// The text after pasting into a box that holds at most cap characters, over the selection;
// Cut is set when part of the pasted text had to be left out.
QString FitPastedText(const QString& text, int selectionStart, int selectionLength, const QString& pasted, int cap,
                      bool& cut);
QString PasteCutMessage(int cap);

// What a box lets through of the characters typed into it.
enum enKeyFilter {
    kfAll = 0,
    kfNoAngles, // notes, web notes, web page and online store boxes: no "<" or ">"
    kfIsrc,     // letters (made capitals), digits and "-"; no blank
    kfWhole,    // digits only: the loop count
};
bool KeepsTypedChar(enKeyFilter filter, QChar c);
// The character the box takes for the one typed; a null character when it takes none.
QChar TypedChar(enKeyFilter filter, QChar c);

// The end type entries: key ("e" and the end type), text.
struct tyEndType {
    const char* Key;
    const char* Text;
};
constexpr tyEndType kEndTypes[] = {
    {"e0", "Not Specified"}, {"e1", "Ends"}, {"e2", "Fades"}, {"e8", "Slow Fade"}, {"e4", "Sustain Ending"},
};
// The end type an entry's key names.
qint32 EndTypeOfKey(const QString& key);

// The cart's timing points as the audio overview names the part under the pointer; times in
// the length's unit, 0 for a point not set.
struct tyOverviewPoints {
    double Length = 0;
    double IntroStart = 0, IntroMid = 0, IntroEnd = 0, HookStart = 0, HookEnd = 0, Extro = 0;
    double LoopStart = 0, LoopEnd = 0;
    bool IntroMidEnabled = true;
    // False while the preview has no audio ready.
    bool AudioReady = true;
};
// The overview's tooltip at a pointer position (twips inside an overview of Width x Height
// twips spanning the whole length): "Audio Information" unless a section lies under it.
QString OverviewSection(const tyOverviewPoints& p, double x, double y, double width, double height);

} // namespace FluvoEditFN
