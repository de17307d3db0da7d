#pragma once

#include <QWidget>

// The program's one window, never shown: loading it runs the profile manager, and when
// that closes the window goes and the program ends.
class frmProfileDesk : public QWidget {
    Q_OBJECT
public:
    // Size in twips.
    static constexpr int DesignWidth = 4560;
    static constexpr int DesignHeight = 3030;

    explicit frmProfileDesk(QWidget* parent = nullptr);

    // Opens the profile manager and returns when it has closed.
    void Form_Load();
};
