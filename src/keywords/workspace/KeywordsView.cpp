#include "keywords/workspace/KeywordsView.h"

#include "clients/secrets/KeychainStore.h"
#include "editor/LocaleFlag.h"
#include "keywords/engine/KeywordBulkActions.h"
#include "keywords/engine/KeywordCSVExporter.h"
#include "keywords/engine/KeywordNotesTranslator.h"
#include "keywords/engine/KeywordTags.h"
#include "keywords/suggestions/views/SuggestionsSheet.h"
#include "keywords/tools/views/KeywordDensitySheet.h"
#include "keywords/tools/views/KeywordImportSheet.h"
#include "keywords/tools/views/KeywordInspectorSheet.h"
#include "keywords/workspace/AddKeywordRow.h"
#include "keywords/workspace/KeywordActionsDelegate.h"
#include "keywords/workspace/KeywordConfirmations.h"
#include "keywords/workspace/KeywordFilterBar.h"
#include "keywords/workspace/KeywordGaugeDelegate.h"
#include "keywords/workspace/KeywordNoteDelegate.h"
#include "keywords/workspace/KeywordSelectionBar.h"
#include "keywords/workspace/KeywordTableModel.h"
#include "keywords/workspace/KeywordTagFilterStrip.h"
#include "keywords/workspace/KeywordTagsCell.h"
#include "keywords/workspace/KeywordTableView.h"
#include "keywords/workspace/NotesTranslationLine.h"
#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "nav/Shortcuts.h"
#include "nav/holders/NotesTranslationHolder.h"
#include "nav/holders/ScanHolder.h"
#include "overview/views/CoverageCard.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/system/Log.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"
#include "research/views/CountryScanSheet.h"
#include "ui/content/MinuteTick.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

using keywords::KeywordRow;

// The keyword cell: the heart as its decoration (a click flips the favourite flag, its tooltip names what a
// click does), the term on its first line with the blue seal when the term is already in a keyword field of its
// country, and the tags on its second: the chips that fit (at most three) filter the table, a count of the rest,
// and the edit button; the suggestion stars sit at the right end. Painted, not widgets, so a long list stays quick.
class KeywordCellDelegate : public QStyledItemDelegate, public RowControlDelegate {
public:
    struct Callbacks {
        std::function<void(const QModelIndex&)> onHeart;
        std::function<void(const QString&)> onTapTag;
        std::function<void(const QModelIndex&, const QRect&)> onEditTags;  // the button's rect in the viewport
        std::function<void(const QModelIndex&)> onSuggest;
    };

    // Where the cell's parts go.
    struct TagLine {
        QRect term;         // the term, elided to leave room for the seal
        QRect seal;         // empty when the term is in no keyword field of its country
        QList<QRect> chips;  // the first tags, as many as fit
        QRect more;          // "+N": the tags without a chip
        QStringList hidden;
        QRect edit;
    };

    KeywordCellDelegate(Callbacks callbacks, QObject* parent)
        : QStyledItemDelegate(parent), m_callbacks(std::move(callbacks))
    {
    }

    static int rowHeight(const QFont& font)
    {
        return QFontMetrics(font).height() + chipHeight(font) + 12;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.text.clear();  // the term is drawn below, beside its seal
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        const QStringList tags = index.data(KeywordTableModel::TagsRole).toStringList();
        const TagLine line = tagLine(option, index);
        const QPalette& palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipRect(option.rect);
        painter->setFont(option.font);
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(line.term, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(option.font).elidedText(index.data().toString(), Qt::ElideRight, line.term.width()));
        if (!line.seal.isEmpty()) {
            // Blue on the plain row; on the selection's own blue it takes the selected text's colour to stay seen.
            symbols::paint(*painter, QRectF(line.seal), QStringLiteral("checkmark.seal.fill"),
                           selected ? palette.color(QPalette::HighlightedText) : colors::color(ColorRole::Blue, palette));
        }
        painter->setFont(chipFont(option.font));
        const QColor ink = selected ? palette.color(QPalette::HighlightedText) : colors::color(ColorRole::Secondary, palette);
        QColor fill = ink;
        fill.setAlphaF(fill.alphaF() * (selected ? 0.2 : 0.12));
        for (qsizetype i = 0; i < line.chips.size(); ++i) {
            QPainterPath path;
            path.addRoundedRect(QRectF(line.chips[i]), 4, 4);
            painter->fillPath(path, fill);
            painter->setPen(ink);
            painter->drawText(line.chips[i], Qt::AlignCenter, tags[i]);
        }
        if (!line.more.isEmpty()) {
            painter->setPen(ink);
            painter->drawText(line.more, Qt::AlignCenter, moreText(line.hidden.size()));
        }
        symbols::paint(*painter, QRectF(line.edit), tags.isEmpty() ? QStringLiteral("plus.circle") : QStringLiteral("tag"),
                       ink);
        symbols::paint(*painter, QRectF(suggestRect(option)), QStringLiteral("sparkles"),
                       selected ? palette.color(QPalette::HighlightedText) : colors::color(ColorRole::Purple, palette));
        painter->restore();
    }

    // The suggestions button, at the cell's right end.
    static QRect suggestRect(const QStyleOptionViewItem& option)
    {
        const int side = QFontMetrics(textstyle::font(TextStyle::Caption, option.font)).height();
        return {option.rect.right() - side - 6, option.rect.center().y() - side / 2, side, side};
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), rowHeight(option.font)));
        return size;
    }

    QList<RowControl> rowControls(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString term = index.data().toString();
        const QStringList tags = index.data(KeywordTableModel::TagsRole).toStringList();
        const TagLine line = tagLine(option, index);
        const bool favorite = index.data(KeywordTableModel::FavoriteRole).toBool();
        QList<RowControl> controls;
        controls.append({heartRect(option, index), index.data(KeywordTableModel::FavoriteLabelRole).toString(),
                         favorite ? KeywordTableModel::tr("Unfavorite") : KeywordTableModel::tr("Favorite")});
        for (qsizetype i = 0; i < line.chips.size(); ++i)
            controls.append({line.chips[i], tags[i], filterText(tags[i])});
        controls.append({line.edit, KeywordTableModel::tr("Edit tags of %1").arg(term), KeywordTableModel::tr("Edit tags")});
        controls.append({suggestRect(option), KeywordTableModel::tr("Get keyword suggestions for %1").arg(term),
                         KeywordTableModel::tr("Get suggestions based on this term")});
        return controls;
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            if (mouse->button() == Qt::LeftButton) {
                if (heartRect(option, index).contains(at)) {
                    m_callbacks.onHeart(index);
                    return true;
                }
                if (suggestRect(option).contains(at)) {
                    m_callbacks.onSuggest(index);
                    return true;
                }
                const TagLine line = tagLine(option, index);
                const QStringList tags = index.data(KeywordTableModel::TagsRole).toStringList();
                for (qsizetype i = 0; i < line.chips.size(); ++i) {
                    if (line.chips[i].contains(at)) {
                        m_callbacks.onTapTag(tags[i]);
                        return true;
                    }
                }
                if (line.edit.contains(at)) {
                    m_callbacks.onEditTags(index, line.edit);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() == QEvent::ToolTip) {
            QString tip;
            const TagLine line = tagLine(option, index);
            if (heartRect(option, index).contains(event->pos())) {
                tip = index.data(KeywordTableModel::FavoriteRole).toBool() ? KeywordTableModel::tr("Unfavorite")
                                                                             : KeywordTableModel::tr("Favorite");
            } else if (suggestRect(option).contains(event->pos())) {
                tip = KeywordTableModel::tr("Get suggestions based on this term");
            } else if (line.more.contains(event->pos())) {
                tip = line.hidden.join(QStringLiteral(", "));
            } else if (line.term.contains(event->pos())
                       && QFontMetrics(option.font).horizontalAdvance(index.data().toString()) > line.term.width()) {
                tip = index.data().toString();  // shortened in the cell
            } else {
                const QStringList tags = index.data(KeywordTableModel::TagsRole).toStringList();
                for (qsizetype i = 0; i < line.chips.size(); ++i) {
                    if (line.chips[i].contains(event->pos()))
                        tip = filterText(tags[i]);
                }
                if (line.edit.contains(event->pos()))
                    tip = KeywordTableModel::tr("Edit tags");
            }
            if (!tip.isEmpty()) {
                QToolTip::showText(event->globalPos(), tip, view);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

    QRect heartRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        return style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, widget);
    }

    // The term and the tag line sit where the cell's text starts, one above the other, centred in the row; both
    // end before the suggestion stars. Chips that would not fit are counted in "+N" instead of being cut.
    TagLine tagLine(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const QFont font = chipFont(option.font);
        const QFontMetrics metrics(font);
        const QFontMetrics bodyMetrics(option.font);
        const int height = chipHeight(option.font);
        const int block = bodyMetrics.height() + 4 + height;
        const int termTop = option.rect.top() + std::max(0, (option.rect.height() - block) / 2);
        const int top = termTop + bodyMetrics.height() + 4;
        const int left = text.left() + 2;
        const int right = suggestRect(option).left() - 6;
        const int side = QFontMetrics(textstyle::font(TextStyle::Caption, option.font)).height();
        TagLine line;

        const bool sealed = index.data(KeywordTableModel::TrackedInMetadataRole).toBool();
        const int termRoom = std::max(0, right - left - (sealed ? side + 6 : 0));
        const int termWidth = std::min(termRoom, bodyMetrics.horizontalAdvance(index.data().toString()));
        line.term = QRect(left, termTop, termRoom, bodyMetrics.height());
        if (sealed)
            line.seal = QRect(left + termWidth + 6, termTop + (bodyMetrics.height() - side) / 2, side, side);

        const QStringList tags = index.data(KeywordTableModel::TagsRole).toStringList();
        const QStringList offered = keywords::keywordtags::cellChips(tags);
        // The most chips that fit with the count of the rest and the edit button after them.
        qsizetype shown = offered.size();
        for (; shown > 0; --shown) {
            int x = left;
            for (qsizetype i = 0; i < shown; ++i)
                x += metrics.horizontalAdvance(offered[i]) + 10 + 4;
            if (tags.size() > shown)
                x += metrics.horizontalAdvance(moreText(tags.size() - shown)) + 4;
            if (x + side <= right)
                break;
        }
        int x = left;
        for (qsizetype i = 0; i < shown; ++i) {
            const int width = metrics.horizontalAdvance(offered[i]) + 10;
            line.chips.append(QRect(x, top, width, height));
            x += width + 4;
        }
        line.hidden = tags.mid(shown);
        if (!line.hidden.isEmpty()) {
            const int width = metrics.horizontalAdvance(moreText(line.hidden.size()));
            line.more = QRect(x, top, width, height);
            x += width + 4;
        }
        line.edit = QRect(x, top + (height - side) / 2, side, side);
        return line;
    }

private:
    static QFont chipFont(const QFont& body) { return textstyle::font(TextStyle::Caption2, body); }
    static int chipHeight(const QFont& body) { return QFontMetrics(chipFont(body)).height() + 4; }
    static QString moreText(qsizetype hidden) { return KeywordTableModel::tr("+%1").arg(hidden); }
    static QString filterText(const QString& tag) { return KeywordTableModel::tr("Filter by '%1'").arg(tag); }

    Callbacks m_callbacks;
};

namespace {

bool hasImportableKeywords(const AppRecord& app)
{
    const QList<Localization*> locales = app.localizations();
    return std::any_of(locales.cbegin(), locales.cend(),
                       [](const Localization* loc) { return !text::trimSpaces(loc->keywords()).isEmpty(); });
}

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

QLabel* hintLine(const QString& richText, QWidget* parent)
{
    auto* label = new QLabel(richText, parent);
    label->setTextFormat(Qt::RichText);  // our own words: a bullet and one bold name
    // Short lines: wrapping inside the centred panel would squeeze them to their first words.
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignLeft);
    return label;
}

} // namespace

KeywordsView::KeywordsView(AppRecord& app, ModelContext& context, AppNavigationModel& nav,
                           std::function<void()> openPlatformCapabilities, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_context(context)
    , m_nav(nav)
    , m_scanHolder(new ScanHolder(this))
    , m_translationHolder(new NotesTranslationHolder(this))
    , m_model(new KeywordTableModel(this))
    , m_openPlatformCapabilities(std::move(openPlatformCapabilities))
{
    setObjectName(QStringLiteral("keywordsView"));
    m_filter.favoritesOnly = prefs().get(pref::KeywordsFavoritesOnly);
    m_hasOpenRouterKey = KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey);
    buildLayout();

    auto* keywordWatch = new RecordWatch(app, RecordType::Keyword, FieldSet::all(), this);
    connect(keywordWatch, &RecordWatch::changed, this, &KeywordsView::keywordsChanged);
    auto* rankWatch = new RecordWatch(context, RecordType::KeywordRank, FieldSet::all(), this);
    connect(rankWatch, &RecordWatch::changed, this, &KeywordsView::scansChanged);
    auto* metricsWatch = new RecordWatch(context, RecordType::KeywordMetrics, FieldSet::all(), this);
    connect(metricsWatch, &RecordWatch::changed, this, &KeywordsView::scansChanged);
    // The import hint and every row's locale chips and seal depend on the listings' keyword fields, wherever
    // they were changed (the coverage card packs terms into them while this screen shows).
    auto* localeWatch =
        new RecordWatch(app, RecordType::Localization, fieldsOf<Localization>({"keywords", "locale"}), this);
    connect(localeWatch, &RecordWatch::changed, this, [this] {
        refreshEmptyState();
        refreshListingCoverage();
    });

    connect(&prefs(), &Prefs::changed, this, [this](const pref::KeyBase& key) {
        if (key == pref::KeywordsFavoritesOnly) {
            m_filter.favoritesOnly = prefs().get(pref::KeywordsFavoritesOnly);
            rearrange();
        } else if (key == pref::KeywordsSortMode) {
            rearrange();
        } else if (key == pref::KeywordsBulkHintDismissed) {
            refreshHeaderRow();
        }
    });
    // A key stored in the settings window offers Translate at once.
    Notifications::center().observe(notify::credentialsDidUpdate, this, [this](const QVariant&) {
        m_hasOpenRouterKey = KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey);
        refreshHeaderRow();
    });
    connect(m_translationHolder, &NotesTranslationHolder::changed, this, &KeywordsView::refreshTranslation);
    connect(m_scanHolder, &ScanHolder::changed, this, [this] {
        // A run that ends builds the list again, as the newest positions of many rows may have moved.
        const bool running = m_scanHolder->isRunning();
        refreshScanning();
        if (running != m_scanWasRunning) {
            m_scanWasRunning = running;
            if (!running)
                rebuildAll();
        }
    });
    connect(&nav, &AppNavigationModel::pendingIntentChanged, this, [this] {
        if (isVisible())
            handleIntent(m_nav.pendingIntent());
    });
    rebuildAll();
    refreshHeaderRow();
}

KeywordsView::~KeywordsView() = default;

void KeywordsView::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The header block: the filter bar, the tag strip, then the add row.
    auto* headerBlock = new QWidget(this);
    m_header = headerBlock;
    headerBlock->setObjectName(QStringLiteral("keywordsHeader"));
    // Never taller than its rows: the table below takes the room a row gives up.
    headerBlock->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* headerColumn = new QVBoxLayout(headerBlock);
    headerColumn->setContentsMargins(16, 12, 16, 12);
    headerColumn->setSpacing(10);
    m_filterBar = new KeywordFilterBar(m_app, *m_scanHolder, headerBlock);
    connect(m_filterBar, &KeywordFilterBar::searchPublished, this, [this](const QString& text) {
        m_filter.search = text;
        rearrange();
    });
    connect(m_filterBar, &KeywordFilterBar::localeFilterChosen, this, [this](const std::optional<QString>& locale) {
        m_filter.localeFilter = locale;
        rearrange();
    });
    connect(m_filterBar, &KeywordFilterBar::resetRequested, this, &KeywordsView::resetFilters);
    connect(m_filterBar, &KeywordFilterBar::retryRequested, this, &KeywordsView::startRetryFailed);
    headerColumn->addWidget(m_filterBar);
    m_tagStrip = new KeywordTagFilterStrip(m_app, headerBlock);
    connect(m_tagStrip, &KeywordTagFilterStrip::selectedTagChanged, this, &KeywordsView::setTagFilter);
    headerColumn->addWidget(m_tagStrip);
    // The add row and the tip with nothing selected, the selection bar otherwise.
    m_headerRow = new QWidget(headerBlock);
    m_headerRow->setObjectName(QStringLiteral("keywordsHeaderRow"));
    auto* rowColumn = new QVBoxLayout(m_headerRow);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(10);
    m_selectionBar = new KeywordSelectionBar(
        {[this] { startBulkScan(); }, [this](bool favorite) { setFavoriteForSelection(favorite); },
         [this](const QString& tag) { applyTagToSelection(tag); },
         [this](const QString& code) { applyCountryToSelection(code); }, [this] { requestBulkDelete(); },
         [this] { clearSelection(); }, [this] { return keywords::keywordtags::allTags(m_app); }},
        m_headerRow);
    m_selectionBar->hide();
    rowColumn->addWidget(m_selectionBar);
    m_tip = new BulkSelectionTip(m_headerRow);
    rowColumn->addWidget(m_tip);
    headerColumn->addWidget(m_headerRow);
    layout->addWidget(headerBlock);
    layout->addWidget(horizontalDivider(this));
    refreshTagStrip();

    m_translationLine = new NotesTranslationLine(this);
    layout->addWidget(m_translationLine);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("keywordsStatusLabel"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->setContentsMargins(16, 6, 16, 6);
    m_status->hide();
    layout->addWidget(m_status);

    if (m_app.storefront() == Storefront::playStore && !prefs().get(pref::KeywordsPlayPlatformNoteDismissed)) {
        m_playNote = makePlayNote();
        layout->addWidget(m_playNote);
    }

    // The body: while the app tracks any keyword, the primary locale's keyword coverage heads it, above the
    // table or the no-match state; the empty state takes the whole body.
    m_coverage = new QWidget(this);
    m_coverage->setObjectName(QStringLiteral("coverageCardHolder"));
    auto* coverageBox = new QVBoxLayout(m_coverage);
    coverageBox->setContentsMargins(16, 10, 16, 0);
    coverageBox->addWidget(new CoverageCard(m_app, m_context, m_nav, {}, m_coverage));
    layout->addWidget(m_coverage);

    m_body = new QStackedWidget(this);
    layout->addWidget(m_body, 1);

    m_emptyState = makeEmptyState();
    m_body->addWidget(m_emptyState);
    m_noMatchState = makeNoMatchState();
    m_body->addWidget(m_noMatchState);

    m_table = new KeywordTableView(this);
    m_table->setObjectName(QStringLiteral("keywordsTable"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSortingEnabled(false);  // the order is the sort mode's, never a header click's
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->hide();
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_keywordDelegate = new KeywordCellDelegate(
        {[this](const QModelIndex& index) { toggleFavorite(m_model->keywordAt(index.row())); },
         [this](const QString& tag) { setTagFilter(tag); },
         [this](const QModelIndex& index, const QRect& button) {
             editTags(m_model->keywordAt(index.row()),
                      QRect(m_table->viewport()->mapToGlobal(button.topLeft()), button.size()));
         },
         [this](const QModelIndex& index) { openSuggestions(m_model->keywordAt(index.row())); }},
        m_table);
    m_table->setItemDelegateForColumn(
        KeywordTableModel::actions,
        new KeywordActionsDelegate({[this](const QModelIndex& index) { openInspector(m_model->keywordAt(index.row())); },
                                    [this](const QModelIndex& index) {
                                        if (Keyword* keyword = m_model->keywordAt(index.row()); ownsKeyword(keyword))
                                            scan({keyword});
                                    },
                                    [this](const QModelIndex& index) { requestDeleteKeyword(m_model->keywordAt(index.row())); },
                                    [this] { return m_scanHolder->isRunning(); }},
                                   m_table));
    m_table->setItemDelegateForColumn(KeywordTableModel::keyword, m_keywordDelegate);
    m_table->setItemDelegateForColumn(KeywordTableModel::notes,
                                      new KeywordNoteDelegate([this] { m_context.saveLeavingFailure(); }, m_table));
    auto* gauges = new KeywordGaugeDelegate(m_table);
    for (const int column : {KeywordTableModel::tier, KeywordTableModel::country, KeywordTableModel::popularity,
                             KeywordTableModel::difficulty, KeywordTableModel::rank, KeywordTableModel::topApps})
        m_table->setItemDelegateForColumn(column, gauges);
    // Two lines a row: the term, then its tags; as tall as the rings and the rank over its sparkline.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(
        std::max(KeywordCellDelegate::rowHeight(m_table->font()), KeywordGaugeDelegate::rowHeight(m_table->font())));
    m_table->horizontalHeader()->setStretchLastSection(false);
    // The drawn widths, and what each column's content needs at least: at 1280 × 800 the columns share the
    // width without sideways scrolling, the flexible ones giving up room first.
    const QFont font = m_table->font();
    m_table->setColumnFit({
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
    MinuteTick::follow(m_table, [this] { m_model->redrawScanTimes(); });
    connect(m_table, &QWidget::customContextMenuRequested, this, &KeywordsView::showContextMenu);
    // Only while the table has the focus: text fields keep Delete for themselves.
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), m_table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] {
        if (!m_selected.isEmpty())
            requestBulkDelete();
    });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &KeywordsView::noteSelection);
    connect(m_model, &QAbstractItemModel::modelReset, this, &KeywordsView::restoreSelection);
    m_body->addWidget(m_table);
}

QWidget* KeywordsView::makePlayNote()
{
    auto* note = new TintedPanel({ColorRole::Green, 0.06, ColorRole::Secondary, 0.0, 0}, this);
    note->setObjectName(QStringLiteral("playKeywordNote"));
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto* icon = new SymbolLabel(QStringLiteral("info.circle.fill"), ColorRole::Green, TextStyle::Callout, note);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(styledLabel(tr("Google Play has no keyword field"), TextStyle::Callout, ColorRole::Primary, note,
                                  QFont::DemiBold));
    QLabel* text = styledLabel(
        tr("Play extracts keywords from your description automatically — there's no 100-character field to pack. Use "
           "this table to track ranks, score difficulty, and run AI Discover; the Import and Auto-optimize tools are "
           "App Store-only."),
        TextStyle::Caption, ColorRole::Secondary, note);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* comparison = new QPushButton(tr("See full comparison"), note);
    comparison->setObjectName(QStringLiteral("seeFullComparisonButton"));
    comparison->setFlat(true);
    comparison->setToolTip(tr("Open the iOS vs Android capability matrix."));
    comparison->setEnabled(bool(m_openPlatformCapabilities));
    connect(comparison, &QPushButton::clicked, this, [this] {
        if (m_openPlatformCapabilities)
            m_openPlatformCapabilities();
    });
    auto* gotIt = new QPushButton(tr("Got it"), note);
    gotIt->setObjectName(QStringLiteral("gotItButton"));
    gotIt->setFlat(true);
    // Dismissed once for every Google Play app, and remembered across launches.
    connect(gotIt, &QPushButton::clicked, this, [this] {
        prefs().set(pref::KeywordsPlayPlatformNoteDismissed, true);
        m_playNote->hide();
    });
    buttons->addWidget(comparison);
    buttons->addWidget(gotIt);
    buttons->addStretch(1);
    column->addLayout(buttons);
    row->addLayout(column, 1);
    return note;
}

EmptyStatePanel* KeywordsView::makeEmptyState()
{
    auto* panel = new EmptyStatePanel(
        QStringLiteral("key"), tr("No keywords yet"),
        tr("Add a few keywords you want to rank for — Quorvix will scan their ranks, score difficulty, and surface "
           "easy wins."),
        this);
    panel->setObjectName(QStringLiteral("keywordsEmptyState"));
    auto* hints = new QWidget(panel);
    auto* column = new QVBoxLayout(hints);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const QString bullet = QStringLiteral("<span style=\"color:palette(mid)\">• </span>");
    column->addWidget(hintLine(bullet + tr("Open the <b>Discover</b> tab above to let AI propose candidates from your "
                                           "app brief"),
                               hints));
    column->addWidget(hintLine(bullet + tr("Type one in the field above (%1) and press Return")
                                            .arg(shortcuts::label(shortcuts::newKeyword()).toHtmlEscaped()),
                               hints));
    QLabel* importHint = hintLine(bullet + tr("Import the terms already set in your App Store keyword field"), hints);
    importHint->setObjectName(QStringLiteral("importKeywordsHint"));
    column->addWidget(importHint);
    panel->addContent(hints);

    // Research follows its section preference, so this switches the workspace around this screen.
    QPushButton* discover = panel->addButton(tr("Open Discover"), QStringLiteral("sparkles"),
                                             EmptyStatePanel::ButtonKind::prominent, QStringLiteral("openDiscoverButton"));
    discover->setToolTip(tr("Switch to the Discover tab — let AI generate keyword candidates based on your app brief."));
    connect(discover, &QPushButton::clicked, this,
            [] { prefs().set(pref::ResearchSection, QStringLiteral("Discover")); });
    QPushButton* import = panel->addButton(tr("Import from App Store"), QStringLiteral("square.and.arrow.down"),
                                           EmptyStatePanel::ButtonKind::bordered,
                                           QStringLiteral("importFromAppStoreButton"));
    connect(import, &QPushButton::clicked, this, &KeywordsView::openImport);
    return panel;
}

EmptyStatePanel* KeywordsView::makeNoMatchState()
{
    auto* panel = new EmptyStatePanel(QStringLiteral("line.3.horizontal.decrease.circle"),
                                      tr("No keywords match your filters"), QString(), this);
    panel->setObjectName(QStringLiteral("keywordsNoMatchState"));
    m_filterSummary = new QLabel(panel);
    m_filterSummary->setObjectName(QStringLiteral("filterSummaryLabel"));
    m_filterSummary->setTextFormat(Qt::PlainText);  // it quotes the user's search text
    m_filterSummary->setAlignment(Qt::AlignHCenter);
    m_filterSummary->setWordWrap(true);
    m_filterSummary->setForegroundRole(QPalette::PlaceholderText);
    panel->addContent(m_filterSummary);
    QPushButton* reset = panel->addButton(tr("Reset filters"), QStringLiteral("xmark.circle"),
                                          EmptyStatePanel::ButtonKind::prominent, QStringLiteral("resetFiltersButton"));
    reset->setToolTip(tr("Clear search, locale filter, favorites toggle, and tag filter to see every keyword again."));
    connect(reset, &QPushButton::clicked, this, &KeywordsView::resetFilters);
    return panel;
}

void KeywordsView::refreshEmptyState()
{
    const bool offerImport = m_app.storefront() == Storefront::appStore && hasImportableKeywords(m_app);
    m_emptyState->findChild<QLabel*>(QStringLiteral("importKeywordsHint"))->setVisible(offerImport);
    m_emptyState->findChild<QPushButton*>(QStringLiteral("importFromAppStoreButton"))->setVisible(offerImport);
}

KeywordsView::Body KeywordsView::body() const
{
    if (m_body->currentWidget() == m_emptyState)
        return Body::empty;
    return m_body->currentWidget() == m_noMatchState ? Body::noMatch : Body::table;
}

void KeywordsView::showBody()
{
    const qsizetype count = m_app.keywords().size();
    if (count == 0) {
        refreshEmptyState();
        m_body->setCurrentWidget(m_emptyState);
    } else if (m_model->rowCount() == 0 && keywords::isFiltering(m_filter)) {
        m_noMatchState->setDescription(tr("%1 in this app — none of them survive the filters you've set.")
                                           .arg(text::countedNoun(count, tr("tracked keyword"))));
        m_filterSummary->setText(keywords::filterSummary(m_filter));
        m_filterSummary->setVisible(!m_filterSummary->text().isEmpty());
        m_body->setCurrentWidget(m_noMatchState);
    } else {
        m_body->setCurrentWidget(m_table);
    }
}

void KeywordsView::rebuildAll()
{
    try {
        m_rowContext = keywords::KeywordRowContext::make(m_app);
        m_model->setRows(keywords::buildRows(m_app));
    } catch (const std::exception& e) {
        // A store that cannot be read leaves the last list on screen and says why.
        diag::log(QStringLiteral("Keywords"), QStringLiteral("building the keyword rows failed: %1").arg(e.what()));
        m_status->setText(tr("Couldn't read the keywords: %1").arg(QString::fromUtf8(e.what())));
        m_status->show();
    }
    rearrange();
}

void KeywordsView::refreshListingCoverage()
{
    if (m_app.isDeleted())
        return;
    m_rowContext = keywords::KeywordRowContext::make(m_app);
    // Neither a filter nor a sort mode reads these answers, so the rows stay where they are.
    m_model->updateRows([this](KeywordRow& row) { keywords::applyListingCoverage(row, m_rowContext); });
}

void KeywordsView::rearrange()
{
    m_model->arrange(m_filter, keywords::sortmode::fromStored(prefs().get(pref::KeywordsSortMode)));
    m_filterBar->setState(m_filter, m_model->rowCount(), m_app.isDeleted() ? 0 : m_app.keywords().size());
    m_coverage->setVisible(!m_app.isDeleted() && !m_app.keywords().isEmpty());
    showBody();
}

void KeywordsView::rebuildRow(Keyword* keyword, bool reorder)
{
    if (!ownsKeyword(keyword) || !m_model->hasRowFor(keyword))
        return;
    try {
        m_model->replaceRow(keywords::makeRow(*keyword, m_rowContext));
    } catch (const std::exception& e) {
        diag::log(QStringLiteral("Keywords"), QStringLiteral("building a keyword row failed: %1").arg(e.what()));
        return;
    }
    if (reorder)
        rearrange();
}

bool KeywordsView::ownsKeyword(const Keyword* keyword) const
{
    return keyword && !keyword->isDeleted() && keyword->app() == &m_app;
}

void KeywordsView::keywordsChanged(const QList<RecordChange>& changes)
{
    const FieldSet link = fieldsOf<Keyword>({"app"});
    const bool countChanged = std::any_of(changes.cbegin(), changes.cend(), [&link](const RecordChange& change) {
        return change.isInserted() || change.isDeleted() || change.fields.intersects(link);
    });
    // A deleted keyword leaves the selection, which the bar counts.
    for (const RecordChange& change : changes) {
        if (change.isDeleted())
            m_selected.remove(static_cast<const Keyword*>(change.record));
    }
    // The strip counts keywords and tags afresh on any change.
    refreshTagStrip();
    refreshHeaderRow();
    if (countChanged) {
        rebuildAll();
        return;
    }
    // Edits the list's order does not follow: the row shows the keyword as it is now, where it stands.
    for (const RecordChange& change : changes)
        rebuildRow(static_cast<Keyword*>(change.record), false);
}

void KeywordsView::scansChanged(const QList<RecordChange>& changes)
{
    QList<Keyword*> touched;
    for (const RecordChange& change : changes) {
        Keyword* keyword = nullptr;
        if (change.record->type() == RecordType::KeywordRank)
            keyword = static_cast<KeywordRank*>(change.record)->keyword();
        else
            keyword = static_cast<KeywordMetrics*>(change.record)->keyword();
        if (ownsKeyword(keyword) && !touched.contains(keyword))
            touched.append(keyword);
    }
    if (touched.isEmpty())
        return;
    for (Keyword* keyword : std::as_const(touched))
        rebuildRow(keyword, false);
    rearrange();
}

void KeywordsView::noteSelection()
{
    if (m_restoringSelection)
        return;
    m_selected.clear();
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        m_selected.insert(m_model->keywordAt(index.row()));
    refreshHeaderRow();
}

void KeywordsView::restoreSelection()
{
    // A new order or a new list keeps the keywords selected that are still listed.
    m_restoringSelection = true;
    QItemSelection selection;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_selected.contains(m_model->keywordAt(row)))
            selection.select(m_model->index(row, 0), m_model->index(row, KeywordTableModel::kColumnCount - 1));
    }
    m_table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_restoringSelection = false;
}

void KeywordsView::resetFilters()
{
    prefs().set(pref::KeywordsFavoritesOnly, false);
    m_filter = keywords::KeywordFilter{};
    m_tagStrip->setSelectedTag(std::nullopt);
    m_filterBar->resetSearch();
    rearrange();
}

void KeywordsView::editTags(Keyword* keyword, const QRect& anchor)
{
    if (!ownsKeyword(keyword))
        return;
    const QPointer<KeywordsView> self(this);
    openKeywordTagsPopup(*keyword, keywords::keywordtags::allTags(m_app),
                         [self, keyword] {
                             if (!self || !self->ownsKeyword(keyword))
                                 return;
                             // The row and the strip show the change at once, not on the watch's next turn.
                             self->m_model->redraw(keyword);
                             self->refreshTagStrip();
                             self->m_context.saveLeavingFailure();
                         },
                         anchor, this);
}

QRect KeywordsView::tagChipRect(int row, int chip) const
{
    const QModelIndex index = m_model->index(row, KeywordTableModel::keyword);
    if (!index.isValid())
        return {};
    const KeywordCellDelegate::TagLine line = m_keywordDelegate->tagLine(m_table->optionFor(index), index);
    if (chip == kEditTags)
        return line.edit;
    return chip >= 0 && chip < line.chips.size() ? line.chips[chip] : QRect();
}

QRect KeywordsView::sealRect(int row) const
{
    const QModelIndex index = m_model->index(row, KeywordTableModel::keyword);
    return index.isValid() ? m_keywordDelegate->tagLine(m_table->optionFor(index), index).seal : QRect();
}

QTableView* KeywordsView::table() const
{
    return m_table;
}

void KeywordsView::refreshTagStrip()
{
    // Without tags the strip hides itself and takes no room; the header stays for the filter bar and the add
    // row or the selection bar.
    m_tagStrip->refresh();
}

void KeywordsView::setTagFilter(const std::optional<QString>& tag)
{
    m_tagStrip->setSelectedTag(tag);
    if (m_filter.tag == tag)
        return;
    m_filter.tag = tag;
    rearrange();
}

void KeywordsView::toggleFavorite(Keyword* keyword)
{
    if (!ownsKeyword(keyword))
        return;
    keyword->setIsFavorite(!keyword->isFavorite());
    // The heart shows the new state at once, not on the watch's next turn.
    rebuildRow(keyword, false);
    m_context.saveLeavingFailure();
}

void KeywordsView::addSuggestedKeyword(const QString& term, const QString& seedCountry)
{
    const QList<Keyword*> tracked = m_app.keywords();
    const bool known = std::any_of(tracked.cbegin(), tracked.cend(), [&](const Keyword* keyword) {
        return keyword->country() == seedCountry && keyword->term().compare(term, Qt::CaseInsensitive) == 0;
    });
    if (known)
        return;
    auto* keyword = m_context.insert(std::make_unique<Keyword>(term, seedCountry));
    keyword->setApp(&m_app);
    m_context.saveLeavingFailure();
}

void KeywordsView::openSuggestions(Keyword* seed)
{
    if (!ownsKeyword(seed))
        return;
    const QString country = seed->country();
    auto* sheet = new SuggestionsSheet(*seed, m_app, m_context,
                                       [self = QPointer<KeywordsView>(this), country](const QString& term) {
                                           if (self)
                                               self->addSuggestedKeyword(term, country);
                                       },
                                       this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void KeywordsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_scanHolder->ensureService(m_context, m_app);
    m_scanWasRunning = m_scanHolder->isRunning();
    m_translationHolder->ensureService(m_context, m_app);
    const bool hasKey = KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey);
    if (hasKey != m_hasOpenRouterKey) {
        m_hasOpenRouterKey = hasKey;
        refreshHeaderRow();
    }
    refreshScanning();
    handleIntent(m_nav.pendingIntent());
}

void KeywordsView::handleIntent(const std::optional<AppIntent>& intent)
{
    using Kind = AppIntent::Kind;
    if (!intent || m_app.isDeleted())
        return;
    switch (intent->kind()) {
    case Kind::scanAllKeywords:
        if (intent->appId() != &m_app)
            return;
        m_nav.setPendingIntent(std::nullopt);
        scan(m_app.keywords());
        return;
    case Kind::scanKeyword: {
        const QList<Keyword*> tracked = m_app.keywords();
        const auto found = std::find(tracked.cbegin(), tracked.cend(), intent->keywordId().value_or(nullptr));
        if (found == tracked.cend())
            return;  // another app's keyword: its own screen takes it
        m_nav.setPendingIntent(std::nullopt);
        scan({*found});
        return;
    }
    case Kind::exportKeywordsCSV:
        if (intent->appId() != &m_app)
            return;
        m_nav.setPendingIntent(std::nullopt);
        exportCSV();
        return;
    case Kind::openKeywordDensity:
        if (intent->appId() != &m_app)
            return;
        m_nav.setPendingIntent(std::nullopt);
        openDensity();
        return;
    case Kind::openCountryScan:
        if (intent->appId() != &m_app)
            return;
        m_nav.setPendingIntent(std::nullopt);
        openCountryScan();
        return;
    // Every other request has its own owner.
    default: return;
    }
}

void KeywordsView::openImport()
{
    auto* sheet = new KeywordImportSheet(m_app, m_context, m_nav, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void KeywordsView::openInspector(Keyword* keyword)
{
    if (!ownsKeyword(keyword))
        return;
    auto* sheet = new KeywordInspectorSheet(*keyword, m_context, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void KeywordsView::openCountryScan()
{
    auto* sheet = new CountryScanSheet(m_app, m_context, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void KeywordsView::openDensity()
{
    auto* sheet = new KeywordDensitySheet(m_app, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void KeywordsView::scan(QList<Keyword*> keywords)
{
    if (!m_scanHolder->hasService())
        return;
    // The run keeps its service alive, and the service checks the app and keywords again after each wait.
    const std::shared_ptr<KeywordScanService> service = m_scanHolder->sharedService();
    [](std::shared_ptr<KeywordScanService> service, QList<Keyword*> keywords, AppRecord* app) -> QCoro::Task<> {
        co_await service->scan(std::move(keywords), app);
    }(service, std::move(keywords), &m_app);
}

void KeywordsView::startScanAll()
{
    if (!m_scanHolder->hasService())
        return;
    [](std::shared_ptr<KeywordScanService> service, AppRecord* app) -> QCoro::Task<> {
        co_await service->scanAll(app);
    }(m_scanHolder->sharedService(), &m_app);
}

void KeywordsView::startBulkScan()
{
    // Taken now, in the app's order: a selection changed during the run does not change the run.
    QList<Keyword*> selected = selectedKeywordsInOrder();
    if (selected.isEmpty())
        return;
    // One run, not one per keyword: a run per keyword would end showing only the last keyword's outcome and
    // forget the failures before it.
    scan(std::move(selected));
}

void KeywordsView::startRetryFailed()
{
    if (!m_scanHolder->hasService())
        return;
    [](std::shared_ptr<KeywordScanService> service, AppRecord* app) -> QCoro::Task<> {
        co_await service->retryFailed(app);
    }(m_scanHolder->sharedService(), &m_app);
}

void KeywordsView::exportCSV()
{
    auto* dialog = new QFileDialog(window(), tr("Export keywords as CSV"));
    dialog->setObjectName(QStringLiteral("keywordsCSVDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(tr("CSV files (*.csv)"));
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->selectFile(KeywordCSVExporter::suggestedFileName(m_app, QDate::currentDate()));
    dialog->setWindowModality(Qt::NonModal);
    const QPointer<KeywordsView> self(this);
    AppRecord* app = &m_app;
    connect(dialog, &QFileDialog::fileSelected, this, [self, app](const QString& path) {
        if (!self || app->isDeleted())
            return;
        if (const std::optional<QString> failure = KeywordCSVExporter::write(*app, path)) {
            self->m_status->setText(*failure);
            self->m_status->show();
        } else {
            self->m_status->hide();
        }
    });
    dialog->show();
}

void KeywordsView::jumpToLocale(const QString& locale)
{
    m_nav.setActiveView(AppView::markets);
    m_nav.setMarketsSelectedLocale(locale);
    m_nav.setPendingLocale(locale);
}

void KeywordsView::showContextMenu(const QPoint& position)
{
    const QModelIndex clicked = m_table->indexAt(position);
    if (!clicked.isValid())
        return;
    Keyword* keyword = m_model->keywordAt(clicked.row());
    QList<Keyword*> chosen;
    if (m_selected.contains(keyword)) {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (m_selected.contains(m_model->keywordAt(row)))
                chosen.append(m_model->keywordAt(row));
        }
    } else {
        chosen = {keyword};
    }
    QMenu menu(this);
    menu.setToolTipsVisible(true);
    if (chosen.size() == 1) {
        Keyword* only = chosen.first();
        menu.addAction(only->isFavorite() ? tr("Unfavorite") : tr("Favorite"), this, [this, only] { toggleFavorite(only); });
        menu.addAction(tr("Inspect"), this, [this, only] { openInspector(only); });
        QAction* scanNow = menu.addAction(tr("Scan now"), this, [this, only] {
            if (ownsKeyword(only))
                scan({only});
        });
        scanNow->setEnabled(!m_scanHolder->isRunning());
        menu.addAction(tr("Get suggestions"), this, [this, only] { openSuggestions(only); });
        const QStringList locales = marketsLocales(only->country(), appLocales(m_app));
        if (!locales.isEmpty()) {
            menu.addSeparator();
            QMenu* markets = menu.addMenu(tr("Open in Markets…"));
            for (const QString& code : locales) {
                markets->addAction(tr("%1  %2 — %3").arg(localeflag::flagEmoji(code), code, localenames::englishName(code)),
                                   this, [this, code] { jumpToLocale(code); });
            }
        }
        menu.addSeparator();
        menu.addAction(tr("Remove…"), this, [this, only] { requestDeleteKeyword(only); });
    } else {
        QAction* count = menu.addAction(tr("%1 selected").arg(chosen.size()));
        count->setEnabled(false);
        menu.addSeparator();
        // Flips each one, in the table's order: favourites among them lose the mark. The selection bar's
        // Favorite and Unfavorite set one state for all.
        menu.addAction(tr("Favorite all"), this, [this, chosen] {
            for (Keyword* each : chosen)
                toggleFavorite(each);
        });
    }
    menu.exec(m_table->viewport()->mapToGlobal(position));
}

void KeywordsView::addKeyword(const QString& term, const QString& country)
{
    if (m_app.isDeleted())
        return;
    auto* keyword = m_context.insert(std::make_unique<Keyword>(term, country));
    keyword->setApp(&m_app);
    m_context.saveLeavingFailure();
}

QList<Keyword*> KeywordsView::selectedKeywordsInOrder() const
{
    return keywords::selectedKeywords(m_app, m_selected);
}

void KeywordsView::refreshHeaderRow()
{
    const bool selecting = !m_selected.isEmpty();
    m_selectionBar->setVisible(selecting);
    m_selectionBar->setCount(m_selected.size());
    if (!m_addRow) {
        const QList<AppSettings*> settings = m_context.fetch<AppSettings>();
        m_addRow = new AddKeywordRow(
            m_app, settings.isEmpty() ? nullptr : settings.first(),
            {[this](const QString& term, const QString& country) { addKeyword(term, country); },
             [this] { openImport(); }, [this] { requestNotesTranslation(); }, [this] { startScanAll(); },
             [this](AppToolsAction tool) {
                 if (tool == AppToolsAction::exportKeywordsCSV)
                     exportCSV();
                 else if (tool == AppToolsAction::keywordDensity)
                     openDensity();
                 else if (tool == AppToolsAction::keywordCountryScan)
                     openCountryScan();
             }},
            m_headerRow);
        static_cast<QVBoxLayout*>(m_headerRow->layout())->insertWidget(0, m_addRow);
    }
    // The selection bar only covers the add row: what was typed there is there again when the bar goes.
    m_addRow->setVisible(!selecting);
    if (selecting) {
        m_tip->hide();
    } else {
        m_addRow->setHasOpenRouterKey(m_hasOpenRouterKey);
        m_addRow->setTranslating(m_translationHolder->isTranslating());
        m_addRow->setScanning(m_scanHolder->isRunning());
        m_addRow->refresh();
        m_tip->setVisible(!prefs().get(pref::KeywordsBulkHintDismissed) && !m_app.keywords().isEmpty());
    }
    refreshScanning();
}

void KeywordsView::refreshScanning()
{
    const bool running = m_scanHolder->isRunning();
    m_selectionBar->setScanning(running);
    if (m_addRow)
        m_addRow->setScanning(running);
}

void KeywordsView::refreshTranslation()
{
    if (!m_translationHolder->hasService())
        return;
    const KeywordNotesTranslator& translator = *m_translationHolder->service();
    m_translationLine->setState(translator.isTranslating(), translator.status(), translator.failures());
    if (m_addRow)
        m_addRow->setTranslating(translator.isTranslating());
}

void KeywordsView::setFavoriteForSelection(bool favorite)
{
    keywords::setFavoriteForSelection(selectedKeywordsInOrder(), favorite);
    m_context.saveLeavingFailure();
}

void KeywordsView::applyTagToSelection(const QString& tag)
{
    if (keywords::applyTagToSelection(selectedKeywordsInOrder(), tag))
        m_context.saveLeavingFailure();
}

void KeywordsView::applyCountryToSelection(const QString& code)
{
    if (keywords::applyCountryToSelection(selectedKeywordsInOrder(), code))
        m_context.saveLeavingFailure();
}

void KeywordsView::requestBulkDelete()
{
    if (m_selected.isEmpty())
        return;
    const QPointer<KeywordsView> self(this);
    KeywordConfirmations::confirmBulkDelete(m_selected.size(), [self] {
        if (self)
            self->deleteSelectedKeywords();
    }, this);
}

void KeywordsView::clearSelection()
{
    // Keywords the filters hide may be selected too: the table alone would not let them go.
    m_selected.clear();
    m_table->clearSelection();
    refreshHeaderRow();
}

void KeywordsView::deleteSelectedKeywords()
{
    const QList<Keyword*> doomed = selectedKeywordsInOrder();
    for (Keyword* keyword : doomed)
        m_context.remove(keyword);
    m_selected.clear();
    m_table->clearSelection();
    m_context.saveLeavingFailure();
    refreshHeaderRow();
}

void KeywordsView::requestDeleteKeyword(Keyword* keyword)
{
    if (!ownsKeyword(keyword))
        return;
    const QPointer<KeywordsView> self(this);
    KeywordConfirmations::confirmDeleteKeyword(keyword->term(), [self, keyword] {
        // The box waited for an answer: the keyword may have gone meanwhile.
        if (!self || !self->ownsKeyword(keyword))
            return;
        self->m_context.remove(keyword);
        self->m_context.saveLeavingFailure();
    }, this);
}

void KeywordsView::requestNotesTranslation()
{
    if (!m_translationHolder->hasService() || m_translationHolder->isTranslating())
        return;
    if (!keywords::hasAnyNote(m_app)) {
        translateNotes(true);
        return;
    }
    const QPointer<KeywordsView> self(this);
    KeywordConfirmations::askTranslateOverwrite([self](bool overwrite) {
        if (self)
            self->translateNotes(overwrite);
    }, this);
}

void KeywordsView::translateNotes(bool overwrite)
{
    if (!m_translationHolder->hasService())
        return;
    // The translator outlives this screen; the run keeps it alive and checks every keyword after each answer.
    [](std::shared_ptr<KeywordNotesTranslator> translator, AppRecord* app, bool overwrite) -> QCoro::Task<> {
        co_await translator->translate(app, overwrite);
    }(m_translationHolder->sharedService(), &m_app, overwrite);
}

AddKeywordRow* KeywordsView::addRow() const
{
    return m_selected.isEmpty() ? m_addRow.data() : nullptr;
}
