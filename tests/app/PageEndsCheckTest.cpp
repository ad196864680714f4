// The page-end check looks at the pages of a window at rest. A view that makes a page, or the content it scrolls, anew
// meanwhile (here: as soon as it is scrolled) is a finding of its own that names the view, never a page passed over.
#include "support/PageEnds.h"
#include "support/QStringPrinter.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>


namespace {

enum class Restless { no, page, content };

// A column of rows taller than the page shows, ending at its last row.
QWidget* rows()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    for (int i = 0; i < 40; ++i)
        column->addWidget(new QLabel(QStringLiteral("Row %1").arg(i)));
    return content;
}

// A view holding one page, which it makes anew (the page, or only its content) the first time it is scrolled.
class View : public QWidget {
public:
    explicit View(Restless restless)
        : m_restless(restless)
        , m_column(new QVBoxLayout(this))
    {
        setObjectName(QStringLiteral("restlessView"));
        resize(300, 200);
        makePage();
    }

private:
    void makePage()
    {
        auto* page = new QScrollArea;
        page->setObjectName(QStringLiteral("restlessPage"));
        page->setWidgetResizable(true);
        page->setWidget(rows());
        m_column->addWidget(page);
        QObject::connect(page->verticalScrollBar(), &QScrollBar::valueChanged, page, [this, page] {
            if (m_rebuilt)
                return;
            m_rebuilt = true;
            // Later, as a model's change would come: the check has settled by then.
            QTimer::singleShot(0, page, [this, page] {
                if (m_restless == Restless::page) {
                    delete page;
                    makePage();
                } else if (m_restless == Restless::content) {
                    page->setWidget(rows());
                }
            });
        });
    }

    Restless m_restless;
    QVBoxLayout* m_column;
    bool m_rebuilt = false;
};

TEST(PageEndsCheckTest, APageMadeAnewAtRestIsAFindingThatNamesIt)
{
    const struct {
        const char* name;
        Restless restless;
        QString found;  // the finding, empty for none
    } cases[] = {
        {"a page that stays", Restless::no, QString()},
        {"a page made anew", Restless::page,
         QStringLiteral("QScrollArea/restlessPage was deleted while the program was at rest")},
        {"a page's content made anew", Restless::content,
         QStringLiteral("QScrollArea/restlessPage had its content made anew while the program was at rest")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View view(c.restless);
        view.show();
        const QStringList found = testsupport::emptyPageEnds(view);
        EXPECT_EQ(found, c.found.isEmpty() ? QStringList() : QStringList{c.found});
    }
}

} // namespace
