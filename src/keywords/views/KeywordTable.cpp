#include "keywords/views/KeywordTable.h"

#include "keywords/views/KeywordActionsDelegate.h"
#include "keywords/views/KeywordCellDelegate.h"
#include "keywords/views/KeywordGaugeDelegate.h"
#include "keywords/views/KeywordNoteDelegate.h"
#include "keywords/views/KeywordTableModel.h"
#include "keywords/views/KeywordsView.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleFlag.h"
#include "platform/text/LocaleNames.h"
#include "ui/content/MinuteTick.h"
#include "ui/widgets/CellEditKeys.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QShortcut>

#include <algorithm>

namespace {

QStringList appLocales(const AppRecord& app)
{
    QStringList codes;
    for (const Localization* loc : app.localizations())
        codes.append(loc->locale());
    codes.sort();
    return codes;
}

// The app's locales whose code, lower-cased, reads the keyword's country after its first "-" (or as a whole
// without one): "en-US" for us, "fr" for fr, "zh-Hans" only for hans. Every locale when none does.
QStringList marketsLocales(const QString& country, const QStringList& locales)
{
    const QString wanted = country.toLower();
    QStringList matching;
    for (const QString& code : locales) {
        const QString lower = code.toLower();
        const qsizetype dash = lower.indexOf(u'-');
        if ((dash < 0 ? lower : lower.mid(dash + 1)) == wanted)
            matching.append(code);
    }
    return matching.isEmpty() ? locales : matching;
}

} // namespace

KeywordTable::KeywordTable(AppRecord& app, KeywordTableModel& model, Actions actions, QWidget* parent)
    : KeywordTableView(parent)
    , m_app(app)
    , m_model(model)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("keywordsTable"));
    setAccessibleName(tr("Tracked keywords"));
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only a note is editable, and the keyboard opens it as a click does (its delegate opens it on one): F2, Return,
    // or a key typed into it, which it then holds, as a spreadsheet's cell does.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    celleditkeys::openOnReturn(*this);
    setSortingEnabled(false);  // the order is the sort mode's, never a header click's
    setWordWrap(false);
    setShowGrid(false);
    verticalHeader()->hide();
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_keywordDelegate = new KeywordCellDelegate(
        {[this](const QModelIndex& index) { m_actions.toggleFavorite(m_model.keywordAt(index.row())); },
         [this](const QString& tag) { m_actions.filterByTag(tag); },
         [this](const QModelIndex& index, const QRect& button) {
             m_actions.editTags(m_model.keywordAt(index.row()),
                                QRect(viewport()->mapToGlobal(button.topLeft()), button.size()));
         },
         [this](const QModelIndex& index) { m_actions.suggest(m_model.keywordAt(index.row())); }},
        this);
    setItemDelegateForColumn(
        KeywordTableModel::actions,
        new KeywordActionsDelegate({[this](const QModelIndex& index) { m_actions.inspect(m_model.keywordAt(index.row())); },
                                    [this](const QModelIndex& index) { m_actions.scan(m_model.keywordAt(index.row())); },
                                    [this](const QModelIndex& index) { m_actions.remove(m_model.keywordAt(index.row())); },
                                    [this] { return m_actions.isScanning(); }},
                                   this));
    setItemDelegateForColumn(KeywordTableModel::keyword, m_keywordDelegate);
    setItemDelegateForColumn(KeywordTableModel::notes, new KeywordNoteDelegate([this] { m_actions.saveNote(); }, this));
    auto* gauges = new KeywordGaugeDelegate(this);
    for (const int column : {KeywordTableModel::tier, KeywordTableModel::country, KeywordTableModel::popularity,
                             KeywordTableModel::difficulty, KeywordTableModel::rank, KeywordTableModel::topApps})
        setItemDelegateForColumn(column, gauges);
    // Two lines a row: the term, then its tags; as tall as the rings and the rank over its sparkline.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(
        std::max(KeywordCellDelegate::rowHeight(font()), KeywordGaugeDelegate::rowHeight(font())));
    horizontalHeader()->setStretchLastSection(false);
    // The drawn widths, and what each column's content needs at least: at 1280 × 800 the columns share the
    // width without sideways scrolling, the flexible ones giving up room first.
    const QFont font = this->font();
    setColumnFit({
        {96, 96, false},                                                          // tier
        {260, 150, true},                                                         // keyword
        {160, 70, true},                                                          // notes
        {180, std::min(180, KeywordGaugeDelegate::countryMinimumWidth(font)), true},  // country · locales
        {90, 90, false},                                                          // popularity
        {70, 70, false},                                                          // difficulty
        {140, 96, false},                                                         // rank: text, trend, sparkline
        {120, KeywordGaugeDelegate::topAppsMinimumWidth(), true},                 // top apps
        {100, 76, false},                                                         // last scan
        {60, 60, false},                                                          // actions
    });
    // "Last scan" reads as a time relative to now, so it follows the shared clock, not only a repaint.
    MinuteTick::follow(this, [this] { m_model.redrawScanTimes(); });
    connect(this, &QWidget::customContextMenuRequested, this, &KeywordTable::showContextMenu);
    // Only while the table has the focus: text fields keep Delete for themselves. Backspace too, as many laptops
    // have no Delete key of their own.
    auto* deleteKey = new QShortcut(this);
    deleteKey->setKeys({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] { m_actions.deleteSelection(); });
}

QRect KeywordTable::tagChipRect(int row, int chip) const
{
    const QModelIndex index = m_model.index(row, KeywordTableModel::keyword);
    if (!index.isValid())
        return {};
    const KeywordCellDelegate::TagLine line = m_keywordDelegate->tagLine(optionFor(index), index);
    if (chip == kEditTags)
        return line.edit;
    return chip >= 0 && chip < line.chips.size() ? line.chips[chip] : QRect();
}

QRect KeywordTable::sealRect(int row) const
{
    const QModelIndex index = m_model.index(row, KeywordTableModel::keyword);
    return index.isValid() ? m_keywordDelegate->tagLine(optionFor(index), index).seal : QRect();
}

QSet<const Keyword*> KeywordTable::selectedKeywords() const
{
    QSet<const Keyword*> selected;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        selected.insert(m_model.keywordAt(index.row()));
    return selected;
}

void KeywordTable::selectKeywords(const QSet<const Keyword*>& keywords)
{
    QItemSelection selection;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (keywords.contains(m_model.keywordAt(row)))
            selection.select(m_model.index(row, 0), m_model.index(row, KeywordTableModel::kColumnCount - 1));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void KeywordTable::showContextMenu(const QPoint& position)
{
    const QModelIndex clicked = indexAt(position);
    if (!clicked.isValid())
        return;
    Keyword* keyword = m_model.keywordAt(clicked.row());
    QList<Keyword*> chosen;
    if (m_actions.isSelected(keyword)) {
        for (int row = 0; row < m_model.rowCount(); ++row) {
            if (m_actions.isSelected(m_model.keywordAt(row)))
                chosen.append(m_model.keywordAt(row));
        }
    } else {
        chosen = {keyword};
    }
    // Shown with popup(), not exec(): no event loop of its own runs while it is open, and the menu goes once closed.
    // The keywords may change meanwhile: each action on one checks that it is still the app's.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    if (chosen.size() == 1) {
        Keyword* only = chosen.first();
        menu->addAction(only->isFavorite() ? KeywordsView::tr("Unfavorite") : KeywordsView::tr("Favorite"), this,
                        [this, only] { m_actions.toggleFavorite(only); });
        menu->addAction(KeywordsView::tr("Inspect"), this, [this, only] { m_actions.inspect(only); });
        QAction* scanNow = menu->addAction(KeywordsView::tr("Scan now"), this, [this, only] { m_actions.scan(only); });
        scanNow->setEnabled(!m_actions.isScanning());
        menu->addAction(KeywordsView::tr("Get suggestions"), this, [this, only] { m_actions.suggest(only); });
        const QStringList locales = marketsLocales(only->country(), appLocales(m_app));
        if (!locales.isEmpty()) {
            menu->addSeparator();
            QMenu* markets = menu->addMenu(KeywordsView::tr("Open in Markets…"));
            for (const QString& code : locales) {
                markets->addAction(KeywordsView::tr("%1  %2 — %3")
                                       .arg(localeflag::flagEmoji(code), code, localenames::englishName(code)),
                                   this, [this, code] { m_actions.jumpToLocale(code); });
            }
        }
        menu->addSeparator();
        menu->addAction(KeywordsView::tr("Remove…"), this, [this, only] { m_actions.remove(only); });
    } else {
        QAction* count = menu->addAction(KeywordsView::tr("%1 selected").arg(chosen.size()));
        count->setEnabled(false);
        menu->addSeparator();
        // Flips each one, in the table's order: favourites among them lose the mark. The selection bar's
        // Favorite and Unfavorite set one state for all.
        menu->addAction(KeywordsView::tr("Favorite all"), this, [this, chosen] {
            for (Keyword* each : chosen)
                m_actions.toggleFavorite(each);
        });
    }
    menu->popup(viewport()->mapToGlobal(position));
}
