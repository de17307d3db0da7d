#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <limits>
#include <optional>

class QCoreApplication;
class QFont;
class QPaintDevice;
class QPainter;

// The general helper object of the outside helper library. Every caller makes its own
// object (or calls the members statically); the state the program treats as process-wide
// (debug level, trace folder, program name and folder, command line) is shared by all.
// VB arithmetic that stored results depend on (Val, CInt/CLng, half-even rounding) lives
// here and nowhere else.
class cGeneralFunctions {
public:
    // --- process-wide state -------------------------------------------------------------
    // 0 off, -1 everything, n > 0 lines up to level n.
    static qint32 DebugMode();
    static void SetDebugMode(qint32 level);
    // The trace folder; empty until someone sets it.
    static QString DebugPath();
    static void SetDebugPath(const QString& path);
    // Learns the program's name and folder from the application object.
    static void SetApp(const QCoreApplication* app);
    // The same, given directly (hosts and tests).
    static void SetApp(const QString& exeName, const QString& folder, const QString& title = {});
    // Executable name without extension, its folder (no trailing "/"), the title.
    static QString AppEXEName();
    static QString AppPath();
    static QString AppTitle();
    static QString CommandLine();
    static void SetCommandLine(const QString& commandLine);

    // True when another running instance holds this program's lock for the profile. The
    // first call that finds it free takes the lock and keeps it until the process ends
    // (or ReleasePreviousInstance).
    static bool IsPreviousInstance(const QString& profile = QString());
    static void ReleasePreviousInstance();

    // One trace line (through the program's trace hook), only when the debug level is not 0.
    static void Trace(const QString& text, int level = 5);

    // --- text files ---------------------------------------------------------------------
    // Appends (or, without append, writes) the text and a CR LF; creates the file and its
    // folder when missing. False when it cannot be written.
    static bool WriteTextToFile(const QString& path, bool append, const QString& text);

    // --- named values: key="value" items separated by a separator ------------------------
    // Sets key to value in text: replaces the value of the first item of that key (names
    // compared without regard to case) or adds separator + key + assign + quoted value.
    // A double quote in the value is always written "{22}" (an unescaped one would end the
    // value early); with escape also "{" as "{7B}" and line breaks as "{0D}"/"{0A}", so
    // ParameterPostProcess gives back exactly what was written.
    static QString SetNamedValue(const QString& text, const QString& key, const QString& value,
                                 const QString& assign = "=", bool escape = false,
                                 const QString& separator = " ");
    // The second setter and the older name: the same operation.
    static QString SetNamedValueEx(const QString& text, const QString& key, const QString& value,
                                   const QString& assign = "=", bool escape = false,
                                   const QString& separator = " ");
    static QString AddParameter(const QString& text, const QString& key, const QString& value,
                                const QString& assign = "=", bool escape = false,
                                const QString& separator = " ");
    // Reads key's value back: a quoted value runs to the next quote, a bare one to the next
    // separator; empty when missing. With postProcess the writer's escapes are undone.
    static QString GetNamedValue(const QString& text, const QString& key, const QString& assign = "=",
                                 bool postProcess = true, const QString& separator = " ");
    // Undoes the writer's escapes: every "{hh}" (two hexadecimal digits) becomes that character.
    static QString ParameterPostProcess(const QString& value);
    static QString ParameterPostProcessEx(const QString& value);
    // The text of start (1-based, by reference) up to, not including, the delimiter at or
    // after start, or the rest when none; found is the delimiter's 1-based position, 0 when
    // none. start moves past the delimiter (past the end when none). ignoreCase compares
    // letters without regard to case; the second option is kept for callers' sake.
    static QString TextUpToDelimiter(const QString& text, int& start, const QString& delimiter, int& found,
                                     bool ignoreCase = true, bool option2 = true);
    // The n-th (1-based) piece of text split at separator; empty past the last.
    static QString DelimitedField(const QString& text, int n, const QString& separator);
    static QString ExtractField(const QString& text, int n, const QString& separator) { return DelimitedField(text, n, separator); }

    // --- padding and fitting ------------------------------------------------------------
    // Text made exactly width characters: filled on the left (right-aligned; a longer text
    // keeps its first width characters) or on the right.
    static QString PadLeft(const QString& text, int width, const QString& padChar = " ");
    static QString PadRight(const QString& text, int width, const QString& padChar = " ");
    // The text shortened (with "...") so that it fits widthTwips on the surface.
    static QString FitTextToWidth(QPainter& surface, const QString& text, double widthTwips);
    static QString FitTextToWidth(const QFont& font, QPaintDevice* device, const QString& text, double widthTwips);

    // --- escaping -----------------------------------------------------------------------
    // forUrl false: one-line escaping ("+" for a blank, "%hh" for "+", "%", "|", and every
    // code below 32 or from 127 to 255; "%uhhhh" for each UTF-16 unit beyond Latin-1).
    // forUrl true: percent-encoding that may stand in a URL (blank as "%20").
    static QString EscapeText(const QString& text, bool forUrl = false, bool option2 = false);
    // Undoes EscapeText(text, false): "+" to blank, "%hh" and "%uhhhh" to the character;
    // a broken "%" stays.
    static QString UnescapeText(const QString& text);
    // A character as text for a settings value ("," or "{09}" for a tab) and back.
    static QString CharacterToText(QChar c);
    static QChar TextToCharacter(const QString& text, QChar def = QChar(','));

    // --- character classes and keys -----------------------------------------------------
    // 1 letters and digits; 2 characters allowed in file names; 3 digits; 4 printable
    // characters (not control characters); any other set: every character.
    static bool IsValidCharacter(QChar c, int characterSet);
    static bool IsValidCharacter(const QString& c, int characterSet);
    // Mode 1 whole numbers: digits and the editing keys (backspace 8, tab 9, CR 13, Ctrl+C/V/X/Z);
    // mode 2 codes: letters (made upper case) and digits and editing keys; mode 3 decimals:
    // as mode 1 and "." "-". Returns the key to use, 0 to drop it; key is set to it too.
    static int FilterNumericKey(int& key, int mode = 1);
    static int FilterKeyAscii(int& key, int mode = 1) { return FilterNumericKey(key, mode); }

    // --- values -------------------------------------------------------------------------
    // True for a null or invalid value, an empty text, or a number equal to 0.
    static bool IsEmptyValue(const QVariant& value);
    static qint32 Clamp(qint32 value, qint32 minimum, qint32 maximum);
    static double Clamp(double value, double minimum, double maximum);
    static qint32 ClampValue(qint32 value, qint32 minimum, qint32 maximum) { return Clamp(value, minimum, maximum); }
    static double ClampDouble(double value, double minimum, double maximum) { return Clamp(value, minimum, maximum); }
    static qint32 Larger(qint32 a, qint32 b) { return a > b ? a : b; }
    static double Larger(double a, double b) { return a > b ? a : b; }
    static qint32 Smaller(qint32 a, qint32 b) { return a < b ? a : b; }
    static double Smaller(double a, double b) { return a < b ? a : b; }
    static double MaxDouble(double a, double b) { return a > b ? a : b; }
    static double MinDouble(double a, double b) { return a < b ? a : b; }
    // An unsigned 64-bit count in two 32-bit halves as a double.
    static double LargeIntegerToDouble(quint32 low, quint32 high);
    // True while (x, y) lies within tolerance (on both axes) of (startX, startY); a start
    // of -1, -1 means no start point and gives False.
    static bool IsNearPoint(double x, double y, double startX, double startY, double tolerance = 30);
    // A colour split into its red, green and blue bytes; an OLE colour (system colours
    // &H800000nn included) as an RGB colour (red in the low byte).
    static void SplitColour(quint32 rgb, int& red, int& green, int& blue);
    static quint32 OleColourToRGB(quint32 oleColour);
    static QColor ToQColor(quint32 rgb);
    static quint32 FromQColor(const QColor& colour);

    // --- time texts ---------------------------------------------------------------------
    // Seconds that a time text names, read by format: 0 "mm:ss.hh", 1 "hh:mm:ss.hh",
    // 2 and 12 "hh:mm:ss", 3 "mm:ss", 4 "hh:mm", 202 "h:mm:ss". Fields are read from the
    // right (seconds last, a fraction after "." or ","); fewer fields than the format are
    // taken as its smaller units; "_" (mask prompt) and blanks count as 0. Not a time: 0.
    static double TimeTextToSeconds(const QString& text, int format = 2);

    // --- Soundex ------------------------------------------------------------------------
    // The four-character Soundex code of a word; with wholeText the codes of every word of
    // the text, separated by blanks (words are runs of letters; others are dropped).
    static QString Soundex(const QString& text, bool wholeText = true);
    static QString SoundexText(const QString& text, bool wholeText = true) { return Soundex(text, wholeText); }
    static void SoundexText(const QString& text, bool wholeText, QString& result) { result = Soundex(text, wholeText); }

    // --- VB arithmetic ------------------------------------------------------------------
    // VB Val: leading blanks (and blanks between digits) skipped, "&H"/"&O" prefixes, an
    // optional sign, digits, "." fraction, "e"/"d" exponent; stops at the first other
    // character; 0 when nothing is read.
    static double Val(const QString& text);
    // Rounding half to even ("banker's"), to a number of decimal places.
    static double RoundHalfEven(double value, int decimals = 0);
    // CInt/CLng: half-even rounding; ok is false (and the result 0) when it overflows.
    static qint16 CInt(double value, bool* ok = nullptr);
    static qint32 CLng(double value, bool* ok = nullptr);
    // The whole part of a number (cut towards 0) when it lies from minimum to maximum;
    // nothing for NaN, infinities and numbers outside, whose conversion to an integer
    // would be undefined. Every number read from outside goes through this (or CInt/CLng)
    // before it becomes an integer.
    static std::optional<qint64> WholeNumber(double value, qint64 minimum, qint64 maximum);
    template <typename T>
    static std::optional<T> WholeNumberOf(double value)
    {
        const auto n = WholeNumber(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
        return n ? std::optional<T>(static_cast<T>(*n)) : std::nullopt;
    }
    // Whether a number is finite and within the range of a single-precision number.
    static bool FitsSingle(double value);
    // The shortest text (C locale) that Val reads back to the same single-precision
    // number: 2.3f is "2.3", not the "2.299999952" of its double.
    static QString SingleText(float value);
    // A flag as the programs store it: "True" or "False" (any case, blanks around), or a
    // number, where 0 is False and any other (VB's -1, or 1) True; an empty or unreadable
    // value gives the default.
    static bool StoredFlag(const QString& text, bool defaultValue = false);
    // The same, with nothing for an empty or unreadable value.
    static std::optional<bool> StoredFlagValue(const QString& text);
    // A number by a VB-style pattern: "0", "00", "0.00", "#,##0", "#0.0"; other text kept.
    static QString FormatNumber(double value, const QString& pattern);
    // Texts compared by character code (VB binary compare): <0, 0, >0.
    static int CompareBinary(const QString& a, const QString& b);
    // Wildcard match as VB Like: "*" any run, "?" one character, "#" one digit, "[...]"
    // one of a set ("[!...]" none of it); letters compared with their case.
    static bool Like(const QString& text, const QString& pattern);

    // --- settings -----------------------------------------------------------------------
    // Writes a copy of both settings hives into one text file in the documents folder
    // ("Breakfill Settings yyyy-MM-dd hhmmss.txt"); its full path, empty when nothing
    // was written.
    static QString ExportSettings(bool option = true);

    // --- programs -----------------------------------------------------------------------
    // Starts program with the arguments (no shell: nothing in them is interpreted) and,
    // with wait, returns when it has ended; exitCode its exit code. False when it could
    // not be started.
    static bool StartProgram(const QString& program, const QStringList& arguments, bool wait,
                             int* exitCode = nullptr);
};
