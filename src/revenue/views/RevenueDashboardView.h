#pragma once

#include "model/records/RevenueSource.h"
#include "revenue/RevenueQuery.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <QWidget>

#include <functional>

class AppRecord;
class BusySpinner;
class ModelContext;
class QButtonGroup;
class QLabel;
class QPushButton;
class QShowEvent;
class RevenueContent;
class RevenueEmptyState;
class RevenueSetupCard;
class RevenueSyncHolder;
class RevenueSyncStatusLine;

// The Revenue workspace of one app: the header with the range picker and the refresh control, the sync status
// line, and below it the setup card while the store's setting is missing, the figures of the range when it
// holds revenue, or the empty state. Only the app's own store is shown.
//
// The view owns the pull service through its holder, built the first time it comes on screen, and pulls by
// itself on coming on screen when the last attempt is at least six hours old and setup is not needed. A pull
// belongs to the app, not to the view: it runs to its end when the view is hidden or dropped, and every
// Revenue workspace of the app shows it running. Main thread only; the view must not outlive `app`.
class RevenueDashboardView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(RevenueDashboardView)
public:
    enum class Range { days7, days30, days90 };
    enum class Split { product, country, kind };
    enum class Body { setup, content, empty };

    // Where the view takes the time, the calendar and the wording from, and how it opens Settings → Revenue;
    // each left empty takes the program's own.
    struct Environment {
        std::function<QDateTime()> now;
        std::function<QTimeZone()> zone;
        std::function<QLocale()> locale;
        std::function<void()> openRevenueSettings;
    };

    RevenueDashboardView(AppRecord& app, ModelContext& context, Environment environment = {},
                         QWidget* parent = nullptr);
    ~RevenueDashboardView() override;

    RevenueSyncHolder& holder() const { return *m_holder; }
    Range range() const { return m_range; }
    Split split() const { return m_split; }
    // The first calendar day of the range in the user's calendar; the range has no last day.
    QDate rangeStart() const;
    Body body() const { return m_body; }

signals:
    // The range or the split changed: what the figures show must be read again.
    void queryChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    // Hands the figures the app, the range, the split and the reports' coverage of this moment.
    // The content's query for the range and split picked, before the cursor is read.
    revenue::RevenueQuery contentQuery(const QString& currency) const;
    void feedContent(const QString& currency);
    void setRange(Range range);
    void setSplit(Split split);
    void render();
    void renderRefresh();
    void renderStatus();
    void runSync();
    // Throws StoreError.
    bool hasRevenueInRange() const;

    AppRecord& m_app;
    ModelContext& m_context;
    Environment m_environment;
    RevenueSyncHolder* m_holder;
    Range m_range = Range::days30;
    Split m_split = Split::product;
    Body m_body = Body::empty;

    QLabel* m_appName = nullptr;
    QButtonGroup* m_rangeGroup = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_retry = nullptr;
    QWidget* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    RevenueSyncStatusLine* m_status = nullptr;
    RevenueSetupCard* m_setup = nullptr;
    RevenueContent* m_content = nullptr;
    RevenueEmptyState* m_empty = nullptr;
};
