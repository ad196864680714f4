#include "ui/content/SheetWork.h"

#include "platform/system/QuitWindDown.h"
#include "platform/system/WorkStop.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <QBoxLayout>
#include <QDialog>
#include <QMargins>
#include <QPushButton>

SheetWork::SheetWork(QDialog& sheet, QPushButton* cancelButton)
    : QObject(&sheet)
    , m_sheet(sheet)
    , m_cancel(cancelButton)
    , m_cancelText(cancelButton ? cancelButton->text() : QString())
{
    setObjectName(QStringLiteral("sheetWork"));
    connect(&sheet, &QDialog::finished, this, [this](int result) {
        m_accepted = result == QDialog::Accepted;
        // Closed some other way than by its reject() (a done() of its own, its app removed): its run ends all the same.
        if (!m_accepted && m_stop)
            m_stop->stop();
    });
}

SheetWork::~SheetWork()
{
    if (!m_stop)
        return;
    // The sheet is being taken down: nothing of it is shown again.
    disconnect(m_stop.get(), nullptr, this, nullptr);
    if (!m_accepted)
        m_stop->stop();
}

SheetWork* SheetWork::of(const QWidget* sheet)
{
    return sheet ? sheet->findChild<SheetWork*>(QStringLiteral("sheetWork"), Qt::FindDirectChildrenOnly) : nullptr;
}

std::shared_ptr<WorkStop> SheetWork::begin()
{
    if (m_stop)
        disconnect(m_stop.get(), nullptr, this, nullptr);
    m_stop = std::make_shared<WorkStop>();
    connect(m_stop.get(), &WorkStop::changed, this, &SheetWork::render);
    return m_stop;
}

void SheetWork::end(const QString& done)
{
    if (!m_stop)
        return;
    disconnect(m_stop.get(), nullptr, this, nullptr);
    m_stop.reset();
    if (m_state != State::stopping) {
        render();
        return;
    }
    if (done.isEmpty()) {
        // Nothing came of it after all: the sheet closes as Cancel asked.
        m_state = State::working;
        m_sheet.reject();
        return;
    }
    m_state = State::said;
    m_said = done;
    render();
}

void SheetWork::restate(const QString& done)
{
    if (m_state != State::said || done.isEmpty() || done == m_said)
        return;
    m_said = done;
    render();
}

bool SheetWork::mayClose()
{
    if (m_letGo || m_state == State::said)
        return true;
    if (!m_stop)
        return true;
    if (m_state == State::stopping) {
        // Asked once more while the run waits for the answer to a change it sent: the person will not wait. The run
        // gives the answer up, so its change counts as one whose answer never came (recorded so, for a pull to
        // settle), and the sheet closes.
        m_stop->stopWaiting();
        m_letGo = true;
        return true;
    }
    m_stop->stop();
    if (QuitWindDown::isWindingDown() || !m_stop->hasSent())
        return true;
    m_state = State::stopping;
    render();
    return false;
}

void SheetWork::letGo()
{
    m_letGo = true;
    if (m_stop)
        m_stop->stop();
}

QString SheetWork::noticeText() const
{
    switch (m_state) {
    case State::working: return {};
    case State::stopping: {
        const QStringList waiting = m_stop ? m_stop->sendingNow() : QStringList();
        const QString cannot = tr("What was already sent can't be taken back.");
        if (waiting.isEmpty())
            return tr("Stopping… %1").arg(cannot);
        return tr("Stopping… %1 %2. Close the sheet to stop waiting; the next pull of the app shows what became "
                  "of it.")
            .arg(cannot, waiting.join(QStringLiteral(" · ")));
    }
    case State::said: return m_said;
    }
    return {};
}

void SheetWork::placeNotice(QBoxLayout* layout, int index)
{
    m_noticeLayout = layout;
    m_noticeIndex = index;
}

void SheetWork::render()
{
    const QString text = noticeText();
    if (!m_notice && !text.isEmpty() && m_noticeLayout) {
        m_notice = new Banner({ColorRole::Orange, 0.08, ColorRole::Orange, 0.30, 8}, &m_sheet);
        m_notice->setObjectName(QStringLiteral("stoppedWorkNotice"));
        m_notice->setPadding(QMargins(10, 8, 10, 8), 8);
        // What was done is often a store's own answer, of any length: it is shown whole, selectable, and scrolls
        // past its most lines instead of ending in "…" with the rest out of reach. The banner's own line, which
        // shortens, stays hidden.
        m_notice->textLabel()->hide();
        m_noticeText = new WrapAnywhereLabel(m_notice);
        m_noticeText->setObjectName(QStringLiteral("stoppedWorkText"));
        m_noticeText->setFont(textstyle::font(TextStyle::Callout));
        m_noticeText->setMostLines(ErrorLine::kMostLines);  // as a sheet's failure line
        tint::text(m_noticeText, ColorRole::Orange);
        m_notice->addDetail(m_noticeText);
        accessibility::announceWhenShown(*m_notice, [notice = m_notice] { return notice->text(); });
        m_noticeLayout->insertWidget(m_noticeIndex, m_notice);
    }
    if (m_notice) {
        m_notice->setMessage(QStringLiteral("exclamationmark.triangle.fill"), text, ColorRole::Orange);
        m_noticeText->setText(text);
        m_notice->setVisible(!text.isEmpty());
    }
    if (m_cancel) {
        m_cancel->setText(m_state == State::stopping ? tr("Stopping…")
                          : m_state == State::said   ? tr("Close")
                                                     : m_cancelText);
        m_cancel->setEnabled(m_state != State::stopping);
    }
    emit changed();
}
