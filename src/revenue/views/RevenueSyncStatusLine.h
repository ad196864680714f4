#pragma once

#include "revenue/RevenueSyncStatus.h"

#include <QWidget>

class Banner;
class QLabel;
class QPushButton;

// The panel at the top of the Revenue workspace: how current the app's revenue is, in one row of the status
// symbol, the two lines of revenuestatus::line and the "Why the delay?" button, which opens the store's page on
// its publishing delay. It keeps nothing: the workspace hands it a new line whenever the cursor or the clock moves.
class RevenueSyncStatusLine : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(RevenueSyncStatusLine)
public:
    explicit RevenueSyncStatusLine(QWidget* parent = nullptr);

    void setLine(const revenuestatus::Line& line, RevenueSource source);

    QString title() const;
    QString detail() const;
    QString symbol() const;
    ColorRole tint() const;

private:
    Banner* m_panel;
    QLabel* m_detail;
    QPushButton* m_why;
    RevenueSource m_source = RevenueSource::appStore;
};
