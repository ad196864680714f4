#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class SymbolTextLabel;

// The key-file part of a credentials section: the button that chooses (or changes) the file and, beside or
// under it, exactly one of the chosen file's name, a "Saved" mark for a key kept from before, or the hint that
// the file may be dropped on the section. Its controls are named after `namePrefix` ("p8FileButton", …).
class KeyFileChooser : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KeyFileChooser)
public:
    struct Texts {
        QString choose;               // "Choose .p8 file…"
        QString change;               // "Change .p8 file…"
        QString savedHelp;            // the "Saved" mark's hover help
        QString savedAccessibleName;
        QString dropHint;
    };

    KeyFileChooser(const QString& namePrefix, Qt::Orientation orientation, const Texts& texts,
                   QWidget* parent = nullptr);

    // `fileName`: the file chosen or dropped while the form is shown; `hasKey`: the section holds a key.
    void render(const QString& fileName, bool hasKey);

signals:
    void chooseRequested();

private:
    Texts m_texts;
    QPushButton* m_button;
    QLabel* m_fileName;
    SymbolTextLabel* m_saved;
    QLabel* m_dropHint;
};
