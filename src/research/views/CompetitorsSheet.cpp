/*
 * Presents the competitors pane as a window-modal dialog with a title above it and a count below.
 * The pane does the filtering and reports through signals: a changed list rewrites the footer,
 * while its two requests go to the navigation model and then close the dialog. A watch on the
 * app's keywords leads to `reload`, which aggregates again when their number differs from the last
 * one seen.
 */
#include "research/views/CompetitorsSheet.h"

#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "research/views/CompetitorsPane.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/StyledLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The signals are connected before the first `reload`, so the list it sets already reaches the
// footer. `nav` and `app` are held by reference and must outlive the sheet.
CompetitorsSheet::CompetitorsSheet(AppRecord& app, ModelContext&, AppNavigationModel& nav, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_pane(new CompetitorsPane(CompetitorsPane::Variant::sheet, app, this))
{
    setObjectName(QStringLiteral("competitorsSheet"));
    setWindowTitle(tr("Competitors"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(560, 420);
    resize(780, 600);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(styledLabel(tr("Competitors"), TextStyle::Title2, ColorRole::Primary, this, QFont::Bold));
    QLabel* subtitle = styledLabel(tr("Apps that keep showing up in your top-4 across keyword scans — your actual "
                                      "competition surfaces here."),
                                   TextStyle::Caption, ColorRole::Secondary, this);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto* done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    SheetPresenter::markDefault(done);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(done, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));
    column->addWidget(m_pane, 1);
    column->addWidget(horizontalDivider(this));
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    m_footer = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this);
    m_footer->setObjectName(QStringLiteral("competitorFooterLabel"));
    footer->addWidget(m_footer);
    footer->addStretch();
    column->addLayout(footer);

    // Counts the filtered list, so the number follows the filter: five competitors of which one
    // matches read "1 distinct competitor".
    const auto updateFooter = [this] {
        const qsizetype n = m_pane->filtered().size();
        m_footer->setText(n == 1 ? tr("%1 distinct competitor").arg(n) : tr("%1 distinct competitors").arg(n));
    };
    connect(m_pane, &CompetitorsPane::filteredChanged, this, updateFooter);
    // The intent is set before `accept`, so it is already pending when the sheet reports that it
    // has finished.
    connect(m_pane, &CompetitorsPane::scanRequested, this, [this, &nav] {
        nav.setPendingIntent(AppIntent::forApp(AppIntent::Kind::scanAllKeywords, &m_app));
        accept();
    });
    connect(m_pane, &CompetitorsPane::researchRequested, this, [this, &nav] {
        nav.setActiveView(AppView::research);
        accept();
    });
    // The watch covers all keyword fields, so it also fires for edits that leave the number of
    // keywords alone; `reload` drops those.
    auto* keywords = new RecordWatch(app, RecordType::Keyword, FieldSet::all(), this);
    connect(keywords, &RecordWatch::changed, this, &CompetitorsSheet::reload);
    // `m_keywordCount` starts at -1, which no real size equals, so this first call aggregates even
    // for an app without keywords.
    reload();
    updateFooter();
}

QString CompetitorsSheet::footerText() const
{
    return m_footer->text();
}

void CompetitorsSheet::reload()
{
    // Only a change of the number of keywords aggregates again; a scan finishing meanwhile leaves the list.
    const qsizetype count = m_app.keywords().size();
    if (count == m_keywordCount)
        return;
    // Stored before aggregating, so a run that ends in a store error isn't repeated until the
    // number changes again. Going from 3 to 4 keywords aggregates; a new term on one of the 3 does
    // not.
    m_keywordCount = count;
    m_pane->aggregate();
}
