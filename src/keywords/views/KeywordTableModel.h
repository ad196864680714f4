#pragma once

#include "keywords/engine/KeywordList.h"
#include "keywords/engine/KeywordRow.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

class Keyword;

// The rows of the tracked-keywords table: every row built for the app, and the order in which the filters and
// the sort mode list them. The model never reads the store for a row; it shows what the rows hold (the notes
// column, which edits the keyword itself, reads the keyword). Main thread only.
class KeywordTableModel : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordTableModel)
public:
    enum Column { tier, keyword, notes, country, popularity, difficulty, rank, topApps, lastScan, actions, kColumnCount };
    enum Role {
        // The accessible label of the keyword cell's favourite button: "Favorite …" or "Unfavorite …".
        FavoriteLabelRole = Qt::UserRole + 1,
        FavoriteRole,  // bool
        TagsRole,      // QStringList, the keyword's tags as they are now
        TrackedInMetadataRole,  // bool: the term is in a keyword field of a locale of its country (the seal)
    };

    explicit KeywordTableModel(QObject* parent = nullptr);

    // Every row built for the app, in the app's order, and the visible positions among them.
    void setRows(QList<keywords::KeywordRow> rows);
    // Lists the rows that pass the filter in the mode's order.
    void arrange(const keywords::KeywordFilter& filter, keywords::SortMode mode);
    // Puts `row` in place of the row of its keyword (or adds it); the order is the caller's to arrange again.
    void replaceRow(keywords::KeywordRow row);
    // Changes every row in place (their order stays) and redraws the visible ones.
    void updateRows(const std::function<void(keywords::KeywordRow&)>& update);
    // Re-words the "Last scan" times of the visible rows (they are relative to now).
    void redrawScanTimes();
    // Drops the row of a keyword that left the app.
    void removeRow(const Keyword* keyword);
    // Redraws the visible row of `keyword` (its live texts, such as the notes).
    void redraw(const Keyword* keyword);

    const QList<keywords::KeywordRow>& allRows() const { return m_rows; }
    const keywords::KeywordRow& rowAt(int visibleRow) const { return m_rows[m_order[visibleRow]]; }
    Keyword* keywordAt(int visibleRow) const { return rowAt(visibleRow).keyword; }
    // The visible row of the keyword, or -1.
    int visibleRowOf(const Keyword* keyword) const;
    bool hasRowFor(const Keyword* keyword) const { return indexOf(keyword) >= 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Only the notes are edited in the table; an edit is written into the keyword at once, unsaved.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The texts of one cell as the table shows them, for a row as it stands.
    static QString cellText(const keywords::KeywordRow& row, Column column);
    static QString cellToolTip(const keywords::KeywordRow& row, Column column);
    static QString cellAccessibleText(const keywords::KeywordRow& row, Column column);

private:
    qsizetype indexOf(const Keyword* keyword) const;
    static QString currentNote(const keywords::KeywordRow& row);

    QList<keywords::KeywordRow> m_rows;
    QList<qsizetype> m_order;
};
