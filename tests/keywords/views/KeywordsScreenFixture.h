#pragma once

#include "keywords/engine/EngineFixture.h"
#include "keywords/views/KeywordTableModel.h"
#include "keywords/views/KeywordsView.h"
#include "nav/AppNavigationModel.h"
#include "platform/http/SharedNetwork.h"
#include "support/Click.h"
#include "support/NetworkIdle.h"
#include "support/FakeItunes.h"
#include "support/Wait.h"

#include <QApplication>
#include <QJsonArray>
#include <QMenu>
#include <QNetworkReply>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

// The tracked-keywords screen of one app ("Notes", no iTunes track id yet) on a real store, with a loopback
// iTunes that knows the app in the US.
class KeywordsScreenTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        itunes.addApp(QStringLiteral("com.example.notes"), QStringLiteral("us"), {999, QStringLiteral("Notes"), {}, {}, {}});
        app = enginetest::addApp(ctx(), QStringLiteral("Notes"));
    }
    void TearDown() override
    {
        view.reset();
        // The top apps' icons of a scan load over the shared network; none is left half-way.
        EXPECT_TRUE(testsupport::waitUntil(testsupport::sharedNetworkIdle));
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        StoreTest::TearDown();
    }

    KeywordsView& show(int width = 1400)
    {
        view = std::make_unique<KeywordsView>(*app, ctx(), nav);
        view->resize(width, 600);
        view->show();
        QCoreApplication::processEvents();
        return *view;
    }
    QStringList listedTerms() const
    {
        QStringList terms;
        for (int row = 0; row < view->model().rowCount(); ++row)
            terms.append(view->model().rowAt(row).term);
        return terms;
    }
    // Clicks the row of `term` (with Ctrl: adds it to the selection).
    void clickRow(const QString& term, Qt::KeyboardModifiers modifiers = {})
    {
        const int row = int(listedTerms().indexOf(term));
        ASSERT_GE(row, 0) << term.toStdString();
        const QRect cell = view->table()->visualRect(view->model().index(row, KeywordTableModel::rank));
        ASSERT_TRUE(testsupport::click(view->table()->viewport(), modifiers, cell.center()));
    }
    // Opens the button's menu with a real click and clicks the entry titled `title`, as a person would.
    template <typename Button>
    static void chooseFromMenu(Button* button, const QString& title)
    {
        bool found = false;
        QTimer::singleShot(0, button, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            for (QAction* action : menu->actions()) {
                if (action->text() == title) {
                    found = true;
                    ASSERT_TRUE(testsupport::click(menu, {}, menu->actionGeometry(action).center()));
                    return;
                }
            }
            menu->close();
        });
        ASSERT_TRUE(testsupport::click(button));
        QCoreApplication::processEvents();
        EXPECT_TRUE(found) << title.toStdString();
    }
    // The titles of the button's menu, with "✓" before a checked one, and "--" for a divider.
    template <typename Button>
    static QStringList menuEntries(Button* button)
    {
        QStringList entries;
        emit button->menu()->aboutToShow();
        for (QAction* action : button->menu()->actions()) {
            if (action->isSeparator())
                entries << QStringLiteral("--");
            else
                entries << (action->icon().isNull() && !action->isChecked() ? QString() : QStringLiteral("✓ ")) + action->text();
        }
        return entries;
    }

    fake::FakeItunes itunes;
    AppNavigationModel nav;
    AppRecord* app = nullptr;
    std::unique_ptr<KeywordsView> view;
};
