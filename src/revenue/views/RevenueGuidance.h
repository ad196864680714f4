#pragma once

#include "model/records/RevenueSource.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class SymbolLabel;
class SymbolTextLabel;

// What the Revenue workspace shows below its status line when the store's setting is missing: what to paste
// in Settings → Revenue, where the store shows it and what it looks like, and a button that opens that tab.
class RevenueSetupCard : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(RevenueSetupCard)
public:
    explicit RevenueSetupCard(QWidget* parent = nullptr);

    void setSource(RevenueSource source);
    QString title() const;

signals:
    void openSettingsClicked();

private:
    SymbolLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_paragraph;
    SymbolTextLabel* m_where;
    SymbolTextLabel* m_looks;
    QPushButton* m_open;
};

// What the Revenue workspace shows when its range holds no revenue: why ("No data pulled yet", or "Last sync
// failed" with the cleaned failure), a "Refresh now" button, and two notes on what a pull fetches and where it
// is kept.
class RevenueEmptyState : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(RevenueEmptyState)
public:
    explicit RevenueEmptyState(QWidget* parent = nullptr);

    // `lastError`: the cursor's recorded failure, even an empty one; none when the last pull succeeded or none ran.
    void setState(RevenueSource source, const std::optional<QString>& lastError);
    // The stored figures or settings could not be read: why, in place of the figures.
    void setReadFailure(RevenueSource source, const QString& cause);
    QString title() const;
    QString message() const;

signals:
    void refreshClicked();

private:
    QLabel* m_title;
    QLabel* m_message;
    QLabel* m_hint;
    QPushButton* m_refresh;
};
