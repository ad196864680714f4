#pragma once

#include <QWidget>

class QLabel;
class SymbolTextLabel;
class TintedPanel;

// The palette's last line: the key legend, and at the trailing edge how many rows show, or a chip when the
// cap cut the list.
class PaletteFooter : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(PaletteFooter)
public:
    explicit PaletteFooter(QWidget* parent = nullptr);

    void render(int shown, int totalMatches);

private:
    QLabel* m_count;
    TintedPanel* m_cut;
    SymbolTextLabel* m_cutLabel;
};
