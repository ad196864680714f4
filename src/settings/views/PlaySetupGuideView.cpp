/*
 * Builds a window-modal dialog that explains how to connect Google Play: a fixed header with
 * links, a scrolling middle and a fixed footer with the Done button. Everything is built once in
 * the constructor and does not change afterwards. The wording of the steps and gotchas comes from
 * `playsetupguide`, so adding one there needs no change here; cards and pairs are made in a loop,
 * in the order given. The dialog collects no input, and Done merely closes it.
 */
#include "settings/views/PlaySetupGuideView.h"

#include "settings/CredentialLinks.h"
#include "settings/PlaySetupGuide.h"
#include "settings/views/CredentialFormParts.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace credentialparts;

namespace {

// The step's number in a tinted circle.
class StepBadge : public QWidget {
public:
    // The fixed square size makes the ellipse drawn in `rect()` a true circle.
    StepBadge(int number, QWidget* parent) : QWidget(parent), m_number(number) { setFixedSize(30, 30); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The disc is filled first, without a pen so that it gets no rim, and the number is drawn
        // over it. Colours are looked up from the palette at each paint, so a change of theme
        // needs only a repaint.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor wash = colors::color(ColorRole::Accent, palette());
        wash.setAlphaF(0.15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawEllipse(rect());
        // The pen was switched off for the disc and has to be set again, or the number would not
        // be drawn.
        painter.setPen(colors::color(ColorRole::Accent, palette()));
        painter.setFont(textstyle::font(TextStyle::Headline));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
};

// Makes a wrapping label for texts with Markdown in them, such as bold words in a step. The
// interaction flags replace the label's default ones, so its text can be selected and copied with
// the mouse.
QLabel* markdown(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::MarkdownText);
    label->setText(text);
    label->setWordWrap(true);
    label->setFont(textstyle::font(TextStyle::Callout));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The outer layout has no margins or spacing so that the dividers run from edge to edge; header,
// content and footer each bring their own margins. Only the content has a stretch, so it takes all
// the extra height when the dialog grows.
PlaySetupGuideView::PlaySetupGuideView(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("playSetupGuide"));
    setWindowTitle(tr("Connect Google Play"));
    // Blocks the parent's window but not the program's other windows. It has to be set before the
    // dialog is shown, as Qt ignores a change while it is visible.
    setWindowModality(Qt::WindowModal);
    setMinimumSize(600, 520);
    resize(720, 700);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(buildContent(), 1);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(buildFooter());
}

// The titles take the spare width, which pushes both links to the right, and top alignment keeps
// the links level with the title however far the caption below it wraps.
QWidget* PlaySetupGuideView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* title = new QLabel(tr("Connect Google Play"), header);
    QFont titleFont = textstyle::font(TextStyle::Title2);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(caption(tr("About 10 minutes. Most of that is waiting for Google to propagate permissions."),
                              TextStyle::Caption, ColorRole::Secondary, header));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 20, 20, 20);
    row->addLayout(titles, 1);
    row->addWidget(linkButton(tr("Play Console"), credentiallinks::playConsole(), QString(), TextStyle::Caption,
                              header),
                   0, Qt::AlignTop);
    row->addSpacing(8);
    row->addWidget(linkButton(tr("Cloud Console"), credentiallinks::cloudConsole(), QString(), TextStyle::Caption,
                              header),
                   0, Qt::AlignTop);
    return header;
}

// Order on the page: the intro, one card for each step, then the gotchas. All of them are children
// of `content`, which the scroll area owns.
QWidget* PlaySetupGuideView::buildContent()
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("guideScrollArea"));
    scroll->setAccessibleName(tr("Setup steps"));
    scroll->setFrameShape(QFrame::NoFrame);
    scrollpage::setUp(*scroll);
    // Set after `scrollpage::setUp` so that this policy has the last word. A bar that is always
    // there tells the reader that more steps follow below, and the width of the text does not
    // depend on whether it is needed.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);
    column->addWidget(buildIntro(content));
    for (const playsetupguide::Step& step : playsetupguide::steps())
        column->addWidget(buildStepCard(step, content));
    column->addWidget(buildGotchas(content));
    // Takes up any height left over, so the cards are not pulled apart when the page is shorter
    // than the view.
    column->addStretch(1);
    // The layout is in place before the widget is handed over, as Qt requires for the content to
    // be shown.
    scroll->setWidget(content);
    return scroll;
}

// The icon keeps its size at the top while the text takes the rest of the width and wraps beside
// it.
QWidget* PlaySetupGuideView::buildIntro(QWidget* parent)
{
    auto* panel = new TintedPanel({ColorRole::Accent, 0.08, ColorRole::Accent, 0.20, 10}, parent);
    panel->setObjectName(QStringLiteral("guideIntroPanel"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(10);
    row->addWidget(new SymbolLabel(QStringLiteral("info.circle.fill"), ColorRole::Accent, TextStyle::Title3, panel),
                   0, Qt::AlignTop);
    row->addWidget(caption(tr("Quorvix authenticates against the Google Play Developer API using a Google Cloud "
                              "service-account JSON key. You generate the key once and paste it into Settings — we "
                              "keep it on this computer, in a file only your user account can read."),
                           TextStyle::Callout, ColorRole::Primary, panel),
                   1);
    return panel;
}

// Puts the badge at the left and a column at the right with the title, the body and, where the
// step has them, bullets and a hint. The column is made without a parent and joins the card only
// when the row takes it at the end; the labels are created as children of the card, so they are
// owned from the start.
QWidget* PlaySetupGuideView::buildStepCard(const playsetupguide::Step& step, QWidget* parent)
{
    auto* card = new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.15, 10}, parent);
    // The card's name carries the number while the names inside it repeat on every card. To find
    // the title of step 3, look up "stepCard3" first and then "stepTitleLabel" within it.
    card->setObjectName(QStringLiteral("stepCard%1").arg(step.number));
    auto* badge = new StepBadge(step.number, card);
    badge->setObjectName(QStringLiteral("stepBadge"));
    // The number is painted, not text in a label, so a screen reader learns it only from this
    // name. The total is counted from the list and follows it when steps are added.
    badge->setAccessibleName(
        tr("Step %1 of %2").arg(step.number).arg(playsetupguide::steps().size()));

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    auto* title = new QLabel(step.title, card);
    title->setObjectName(QStringLiteral("stepTitleLabel"));
    // The title is shown letter for letter, unlike the body and the bullets, which are read as
    // Markdown.
    title->setTextFormat(Qt::PlainText);
    title->setFont(textstyle::font(TextStyle::Headline));
    column->addWidget(title);
    QLabel* body = markdown(step.body, card);
    body->setObjectName(QStringLiteral("stepBodyLabel"));
    column->addWidget(body);
    // Without bullets no layout is added, since an empty one could still cost the column its
    // spacing.
    if (!step.bullets.isEmpty()) {
        auto* bullets = new QVBoxLayout;
        bullets->setSpacing(4);
        for (const QString& bullet : step.bullets) {
            auto* line = new QHBoxLayout;
            line->setSpacing(8);
            QLabel* dot = caption(QStringLiteral("•"), TextStyle::Callout, ColorRole::Secondary, card);
            // The dot keeps its natural width and stays by the first line when the text next to it
            // wraps. It is a separate label so that wrapped lines line up with the text and not
            // with the dot.
            dot->setWordWrap(false);
            line->addWidget(dot, 0, Qt::AlignTop);
            QLabel* text = markdown(bullet, card);
            text->setObjectName(QStringLiteral("stepBulletLabel"));
            line->addWidget(text, 1);
            bullets->addLayout(line);
        }
        column->addLayout(bullets);
    }
    // The hint is optional; a step without one gets no panel at all.
    if (step.hint) {
        auto* tip = new TintedPanel({ColorRole::Secondary, 0.08, ColorRole::Secondary, 0.0, 6}, card);
        tip->setObjectName(QStringLiteral("stepHintPanel"));
        // The light bulb marks the text as a tip only for those who see it; the name says the same
        // in words.
        tip->setAccessibleName(tr("Tip: %1").arg(*step.hint));
        auto* tipLayout = new QVBoxLayout(tip);
        tipLayout->setContentsMargins(8, 8, 8, 8);
        auto* hint = new SymbolTextLabel(QStringLiteral("lightbulb"), *step.hint, ColorRole::Secondary,
                                         TextStyle::Caption, tip);
        hint->setObjectName(QStringLiteral("stepHintLabel"));
        tipLayout->addWidget(hint);
        column->addWidget(tip);
    }
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(14);
    row->addWidget(badge, 0, Qt::AlignTop);
    row->addLayout(column, 1);
    return card;
}

// Each title and its explanation form a pair 2 apart, while pairs are 10 apart, so it stays clear
// which explanation belongs to which title.
QWidget* PlaySetupGuideView::buildGotchas(QWidget* parent)
{
    auto* panel = new TintedPanel({ColorRole::Yellow, 0.08, ColorRole::Yellow, 0.30, 10}, parent);
    panel->setObjectName(QStringLiteral("gotchasPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    auto* heading = new QLabel(tr("Common gotchas"), panel);
    heading->setFont(textstyle::font(TextStyle::Headline));
    column->addWidget(heading);
    for (const playsetupguide::Gotcha& gotcha : playsetupguide::gotchas()) {
        auto* pair = new QVBoxLayout;
        pair->setSpacing(2);
        QLabel* title = caption(gotcha.title, TextStyle::Callout, ColorRole::Primary, panel);
        // Starts from the font the caption already has and changes only the weight, so the title
        // keeps the Callout size.
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        pair->addWidget(title);
        pair->addWidget(caption(gotcha.explanation, TextStyle::Caption, ColorRole::Secondary, panel));
        column->addLayout(pair);
    }
    return panel;
}

QWidget* PlaySetupGuideView::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* done = new QPushButton(tr("Done"), footer);
    done->setObjectName(QStringLiteral("doneButton"));
    SheetPresenter::markDefault(done);
    // `accept` closes the dialog with the accepted result; there is nothing to save first.
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 16, 16, 16);
    row->addWidget(caption(tr("Then in Quorvix: Settings → Google Play → Choose JSON file → Save & Verify."),
                           TextStyle::Caption, ColorRole::Secondary, footer),
                   1);
    row->addWidget(done);
    return footer;
}
