#pragma once

#include <QStatusBar>
#include <QString>
#include <vector>

class QLabel;

// A status bar of numbered text panels (from 1), as windows show figures in it.
class uStatusBar : public QStatusBar {
    Q_OBJECT
public:
    // How a panel is sized: its set width, or fitted to its text.
    enum AutoSize : int { sbrNoAutoSize = 0, sbrSpring = 1, sbrContents = 2 };

    explicit uStatusBar(QWidget* parent = nullptr, int panels = 3);

    int PanelCount() const { return static_cast<int>(mPanels.size()); }
    void SetPanelCount(int count);
    // Panels are numbered from 1; other numbers read "" and are not set.
    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString& text);
    int PanelAutoSize(int panel) const;
    void SetPanelAutoSize(int panel, int mode);
    QLabel* Panel(int panel) const;

private:
    struct Entry {
        QLabel* label = nullptr;
        int autoSize = sbrNoAutoSize;
    };
    void applySize(Entry& e);
    std::vector<Entry> mPanels;
};
