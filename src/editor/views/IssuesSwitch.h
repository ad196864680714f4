#pragma once

#include <QAbstractButton>

class QLabel;
class SymbolLabel;

// The toolbar's "Show issues only" switch: a capsule that reads "Show issues only" with the number of locales
// needing attention beside it, or, when on, "Showing issues only" in white on orange with a close mark.
// Clicking flips it; the owner sets what it shows.
class IssuesSwitch : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY(IssuesSwitch)
public:
    explicit IssuesSwitch(QWidget* parent = nullptr);

    // `on`: the switch is on; `attention`: how many locales need attention.
    void setState(bool on, int attention);
    bool isOn() const { return m_on; }
    QString badgeText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
    SymbolLabel* m_leading;
    QLabel* m_text;
    QLabel* m_badge;
    SymbolLabel* m_trailing;
};
