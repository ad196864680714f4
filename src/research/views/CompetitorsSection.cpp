#include "research/views/CompetitorsSection.h"

#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "nav/AppNavigationModel.h"
#include "research/views/CompetitorsPane.h"

#include <QTimer>
#include <QVBoxLayout>

CompetitorsSection::CompetitorsSection(AppRecord& app, ModelContext& context, AppNavigationModel& nav, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_pane(new CompetitorsPane(CompetitorsPane::Variant::section, app, this))
{
    setObjectName(QStringLiteral("competitorsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The Research header above already says what this section is; the pane starts right under it.
    column->addWidget(m_pane, 1);

    connect(m_pane, &CompetitorsPane::scanRequested, this, [this, &nav] {
        nav.setPendingIntent(AppIntent::forApp(AppIntent::Kind::scanAllKeywords, &m_app));
    });
    // A keyword added, removed or retermed, or a scan stored or dropped for one of the app's keywords, changes
    // the list; several in one turn (a scan run's save) aggregate once, on the next turn.
    auto* later = new QTimer(this);
    later->setSingleShot(true);
    later->setInterval(0);
    connect(later, &QTimer::timeout, this, &CompetitorsSection::reload);
    auto* keywords = new RecordWatch(app, RecordType::Keyword, FieldSet::all(), this);
    connect(keywords, &RecordWatch::changed, later, qOverload<>(&QTimer::start));
    auto* ranks = new RecordWatch(context, RecordType::KeywordRank, fieldsOf<KeywordRank>({"topAppsJSON"}), this);
    connect(ranks, &RecordWatch::changed, this, [this, later](const QList<RecordChange>& changes) {
        for (const RecordChange& change : changes) {
            const Record* keyword = change.record->owner();
            const Record* former = change.formerOwner;
            if (!keyword || keyword->owner() == &m_app || (former && former->owner() == &m_app)) {
                later->start();
                return;
            }
        }
    });
    reload();
}

void CompetitorsSection::reload()
{
    ++m_aggregations;
    m_pane->aggregate();
}
