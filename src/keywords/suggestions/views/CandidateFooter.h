#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class SymbolTextLabel;

// The foot of a sheet that adds ticked candidates as keywords: what the last add did (the terms it skipped)
// or, until then, a count line; then the sheet's own buttons, Close and the default add button.
class CandidateFooter : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CandidateFooter)
public:
    // The object names of the count line and of the add button.
    CandidateFooter(const QString& countName, const QString& addName, QWidget* parent = nullptr);

    // Places a button of the sheet's own before Close, in the layout and in the tab order.
    void insertButton(QPushButton* button);
    // The outcome of the last add while there is one, else the count line.
    void showLines(const std::optional<QString>& addResult, const QString& count);

    SymbolTextLabel* resultLine() const { return m_resultLine; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* addButton() const { return m_add; }

signals:
    void closeClicked();
    void addClicked();

private:
    QHBoxLayout* m_row;
    SymbolTextLabel* m_resultLine;
    QLabel* m_countLine;
    QPushButton* m_close;
    QPushButton* m_add;
};
