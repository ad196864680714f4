#pragma once

#include "ai/core/AIKeywordDiscoveryService.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>

// One section of the discovery results (top picks or alternatives): the service's list of candidates, best
// opportunity first. Candidates arrive at the end of the service's list; each is inserted at its place once
// (stable: after every candidate of an equal or better ratio), so the list is never sorted again and the
// service's own order is never touched. The check box of a row shows whether its term is in the sheet's
// selection; ticking asks the sheet (toggled) and the sheet calls selectionChanged.
class DiscoveryCandidateModel : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY(DiscoveryCandidateModel)
public:
    enum Column { title, target, weekly, popularity, difficulty, ratio, rank, kColumnCount };
    enum Role {
        MeaningRole = Qt::UserRole + 1,  // the English meaning, if any
        TargetRole,                      // the KeywordTarget, as an int
    };

    DiscoveryCandidateModel(const QSet<QString>& selection, QObject* parent = nullptr);

    // Follows the service's list: new candidates at its end are placed; a shorter list (a reset) starts over.
    void follow(const QList<AIDiscoveredCandidate>& candidates);
    // The selection changed: every check box is drawn again.
    void selectionChanged();

    const AIDiscoveredCandidate& candidateAt(int row) const { return m_rows[row]; }
    QStringList terms() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void toggled(const QString& term, bool on);

private:
    const QSet<QString>& m_selection;
    QList<AIDiscoveredCandidate> m_rows;
    qsizetype m_followed = 0;  // how many of the service's list are placed
};
