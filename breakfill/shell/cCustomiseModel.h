#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>

class IDirectory;
class IDirectoryEntry;
class QWidget;
class cGraphicsRenderer;

// The customise window's state: colours on a private renderer, the chosen language and the
// two preference pages' options, saved to the logged-in user's entry only by Save.
class cCustomiseModel {
public:
    struct tyScheme {
        const char* Caption;
        qint32 Preset;
    };
    // The colour schemes of the scheme menu, in menu order.
    static const std::array<tyScheme, 11>& Schemes();

    // shared: the program's renderer, whose look the private one starts from.
    cCustomiseModel(IDirectory* directory, std::shared_ptr<IDirectoryEntry> user,
                    std::shared_ptr<cGraphicsRenderer> shared, std::shared_ptr<cGraphicsRenderer> local);

    cGraphicsRenderer& Renderer() { return *mLocal; }
    std::shared_ptr<cGraphicsRenderer> RendererPtr() const { return mLocal; }

    // Applies scheme 1 to 11 of the menu.
    void UseScheme(int entry);
    // The colour dialog, started at the current colour; cancelling changes nothing.
    bool ChooseBackColour();
    bool ChooseTextColour();
    bool ChooseInnerTextColour();

    qint32 ChosenLanguage() const { return mLanguage; }
    // Asks for a language among the loaded ones; True when the choice changed.
    bool ChooseLanguage(QWidget* owner);

    // The preference pages.
    bool SearchWholeWords = false;
    bool SearchMatchCase = false;
    bool EditorDisplayDescriptions = true;

    // Asks twice; on two Yes answers puts every preference of this window back to its
    // default, saves and announces it. True when the reset was done.
    bool ResetPreferences();
    // Writes the pages, the language and the colours to the user's entry, saves the entry
    // and announces the change. Returns the change kinds announced (6, or 7 with a new
    // language); 0 when the entry could not be saved (nothing announced).
    qint32 Save();

    static constexpr const char* ResetQuestion1 =
        "Are you sure you want to reset all of your Preferences used in this application to the defaults?";
    static constexpr const char* ResetQuestion2 =
        "Are you ABSOLUTELY sure you want to reset all of your Preferences used in this application to the defaults?";
    static constexpr const char* ResetWarning = "This will remove any changes you have made to the look and feel of Corvane v4!";
    static constexpr const char* SaveFailed = "Your preferences could not be saved.";

private:
    bool chooseColour(qint32 start, qint32& chosen);
    void writeColours(const cGraphicsRenderer& from);
    bool saveAndAnnounce(qint32 kinds);

    IDirectory* mDirectory;
    std::shared_ptr<IDirectoryEntry> mUser;
    std::shared_ptr<cGraphicsRenderer> mLocal;
    qint32 mLanguage = 0;
};
