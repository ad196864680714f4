#include "keywords/suggestions/views/DiscoveryCandidateTable.h"

#include "keywords/suggestions/views/DiscoveryCandidateModel.h"
#include "support/Click.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

AIDiscoveredCandidate candidate(const char* term, std::optional<QString> meaning)
{
    AIDiscoveredCandidate c;
    c.term = QString::fromUtf8(term);
    c.country = QStringLiteral("de");
    c.popularity = 40;
    c.difficulty = 20;
    c.target = KeywordTarget::goodTarget;
    c.englishMeaning = std::move(meaning);
    return c;
}

// Where the check box of a row is drawn: what changes in the term's cell when its term is ticked.
QRect drawnBox(DiscoveryCandidateTable& table, DiscoveryCandidateModel& model, QSet<QString>& selection, int row)
{
    const QRect cell = table.visualRect(model.index(row, DiscoveryCandidateModel::title));
    const QImage clear = table.viewport()->grab(cell).toImage();
    selection.insert(model.candidateAt(row).term);
    model.selectionChanged();
    const QImage ticked = table.viewport()->grab(cell).toImage();
    selection.clear();
    model.selectionChanged();
    QRect changed;
    for (int y = 0; y < clear.height(); ++y) {
        for (int x = 0; x < clear.width(); ++x) {
            if (clear.pixel(x, y) != ticked.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    return changed.translated(cell.topLeft());
}

// A term with its meaning under it and one without: a click anywhere on the drawn box ticks the term, and a click
// on the term's text neither ticks it nor opens an editor.
TEST(DiscoveryCandidateTableTest, TheWholeDrawnBoxTicksAndTheTextDoesNot)
{
    QSet<QString> selection;
    DiscoveryCandidateModel model(selection);
    model.follow({candidate("gezeitenkalender", QStringLiteral("tide calendar")), candidate("ebbe", std::nullopt)});
    DiscoveryCandidateTable table;
    table.setModel(&model);
    table.resize(640, table.sizeHint().height());
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    QSignalSpy toggled(&model, &DiscoveryCandidateModel::toggled);

    for (int row = 0; row < model.rowCount(); ++row) {
        const std::string term = model.candidateAt(row).term.toStdString();
        const QRect box = drawnBox(table, model, selection, row);
        ASSERT_TRUE(box.isValid()) << term;
        const QPoint points[] = {box.center(), box.topLeft() + QPoint(1, 1), box.topRight() + QPoint(-1, 1),
                                 QPoint(box.right() - 1, box.center().y()), box.bottomRight() - QPoint(1, 1),
                                 box.bottomLeft() + QPoint(1, -1)};
        for (const QPoint& at : points) {
            toggled.clear();
            ASSERT_TRUE(testsupport::click(table.viewport(), {}, at));
            ASSERT_EQ(toggled.size(), 1) << term << " at " << at.x() << ',' << at.y() << " of box " << box.x() << ','
                                         << box.y() << ' ' << box.width() << 'x' << box.height();
            EXPECT_EQ(toggled.first().value(0).toString().toStdString(), term);
            EXPECT_TRUE(toggled.first().value(1).toBool());
            EXPECT_EQ(table.findChild<QLineEdit*>(), nullptr);
        }
        toggled.clear();
        const QPoint onText(box.right() + 30, box.center().y());
        ASSERT_TRUE(testsupport::click(table.viewport(), {}, onText));
        EXPECT_TRUE(toggled.isEmpty()) << term;
        EXPECT_EQ(table.findChild<QLineEdit*>(), nullptr);
    }
}

} // namespace
