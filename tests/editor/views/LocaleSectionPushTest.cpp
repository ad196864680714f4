/*
 * Drives a locale card's Push button end to end: a click goes through the push holder to the push
 * service, whose requests a fake App Store Connect answers, and the card's widgets are then read
 * back beside the record and the service's phase. Each test edits the records first, builds the
 * card after that, clicks, and waits until the service has finished and the card has drawn it. The
 * tests cover text typed while the request is out, a plain success and a refusal.
 */
#include "editor/LocaleSectionModel.h"
#include "editor/views/LocaleSection.h"
#include "editor/views/TextFieldWithCounter.h"
#include "nav/holders/PushHolder.h"
#include "support/Click.h"
#include "support/FindChild.h"
#include "support/LogCapture.h"
#include "support/QStringPrinter.h"
#include "sync/PushServiceFixture.h"
#include "ui/widgets/SymbolLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace pushtest;
using testsupport::child;
using testsupport::waitUntil;

// A card pushing its locale through the editor's push holder against App Store Connect on loopback.
class LocaleSectionPushTest : public PushServiceTest {
protected:
    // The base fixture goes first, because the lines after it use the service, the context and the
    // fake store that it provides.
    void SetUp() override
    {
        PushServiceTest::SetUp();
        app = addAscApp();
        de = addAscLocale(app, QStringLiteral("de-DE"));
        fr = addAscLocale(app, QStringLiteral("fr-FR"));
        ctx().save();
        holder.install(service);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The holder is a member and outlives TearDown, so it has to let
        // go of the service before the base fixture is torn down.
        holder.install(nullptr);
        PushServiceTest::TearDown();
    }

    // A widget that does not exist counts as not shown, so a false result cannot tell a hidden
    // widget from a missing or misspelt one. isVisibleTo(&card) asks whether the widget would be
    // seen if the card were, so the card's own window does not matter.
    static bool shows(const QWidget& card, const char* name)
    {
        const QWidget* found = card.findChild<QWidget*>(QLatin1String(name));
        return found && found->isVisibleTo(&card);
    }
    // True for success and failure alike, so a test that waits on it still has to check which of
    // the two came.
    bool pushEnded() const
    {
        return std::holds_alternative<PushPhase::Done>(service->phase()) ||
               std::holds_alternative<PushPhase::Error>(service->phase());
    }

    AppRecord* app = nullptr;
    Localization* de = nullptr;
    Localization* fr = nullptr;
    PushHolder holder;
};

TEST_F(LocaleSectionPushTest, SendsOnlyItsLocaleShowsProgressAndKeepsWhatWasTypedMeanwhile)
{
    const testsupport::LogCapture log;
    de->setKeywords(QStringLiteral("karte,reise"));
    fr->setKeywords(QStringLiteral("carte"));  // another card's edit: not this push's business
    LocaleSection card(*app, *de, holder);
    card.setExpanded(true);
    card.show();
    QLineEdit* keywords = child<TextFieldWithCounter>(card, "keywordsEditor")->lineEdit();

    QStringList whileSent;
    // Runs while the server has the request and the push has not ended, so it reads the card in
    // mid-push. The card is the connection's context object, which ends the connection when the
    // card is destroyed.
    QObject::connect(&asc.server(), &fake::FakeHttpServer::requestReceived, &card,
                     [&](const RecordedRequest& r) {
                         // Other requests pass by unrecorded. Each PATCH adds three strings, so
                         // the three expected below also mean that one PATCH came.
                         if (r.method != "PATCH")
                             return;
                         auto* progress = child<QLabel>(card, "pushProgressLabel");
                         whileSent << (progress->isVisibleTo(&card) ? progress->text() : QStringLiteral("no count"));
                         whileSent << (child<QPushButton>(card, "pushButton")->isEnabled() ? "push enabled"
                                                                                          : "push disabled");
                         whileSent << (child<QToolButton>(card, "revertButton")->isEnabled() ? "revert enabled"
                                                                                            : "revert disabled");
                         keywords->setFocus();
                         // end(false) moves the caret behind the last character without selecting,
                         // so the keys append: karte,reise becomes karte,reise,wandern.
                         keywords->end(false);
                         QTest::keyClicks(keywords, QStringLiteral(",wandern"));
                     });
    ASSERT_TRUE(testsupport::click(child<QPushButton>(card, "pushButton")));
    ASSERT_TRUE(waitUntil([&] { return pushEnded() && !shows(card, "pushProgressLabel"); }));

    // Done carries 1 although two locales have edits: fr-FR was not counted in.
    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{1}));
    EXPECT_EQ(whileSent, (QStringList{"0/1", "push disabled", "revert disabled"}));
    const QList<RecordedRequest> patches = asc.requests("PATCH");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches[0].path, QStringLiteral("/v1/appStoreVersionLocalizations/") + *de->ascVersionLocalizationId());
    // The body holds the keywords as they stood at the click, and no attribute that was left
    // unedited.
    EXPECT_EQ(sentAttributes(patches[0]), (QJsonObject{{"keywords", "karte,reise"}}));

    // What was typed during the request is still there, unpushed, and goes with the next push.
    EXPECT_EQ(de->keywords(), QStringLiteral("karte,reise,wandern"));
    EXPECT_EQ(keywords->text(), QStringLiteral("karte,reise,wandern"));
    // The baseline moves to what was sent, not to what the field holds when the push ends. The
    // difference, ",wandern", is what keeps the locale dirty and its Push button enabled.
    EXPECT_EQ(de->baseline(ListingField::keywords), QStringLiteral("karte,reise"));
    EXPECT_TRUE(shows(card, "unpushedMarker"));
    EXPECT_TRUE(child<QPushButton>(card, "pushButton")->isEnabled());
    EXPECT_FALSE(shows(card, "pushFailureSymbol"));
    EXPECT_TRUE(fr->isDirty());
    // The card drew at every step of the push: nothing painted on a device that cannot be painted on.
    card.grab();
    EXPECT_EQ(log.painterWarnings(), QStringList());
}

TEST_F(LocaleSectionPushTest, APushedLocaleTurnsClean)
{
    // The edit comes before the card is built, so the marker is there from the start and needs no
    // turn of the event loop.
    de->setSubtitle(QStringLiteral("Wandern"));
    LocaleSection card(*app, *de, holder);
    card.show();
    ASSERT_TRUE(shows(card, "unpushedMarker"));

    ASSERT_TRUE(testsupport::click(child<QPushButton>(card, "pushButton")));
    // The phase reaches the cards through the holder, a turn after the service has it.
    ASSERT_TRUE(waitUntil(
        [&] { return pushEnded() && !shows(card, "unpushedMarker") && !shows(card, "pushProgressLabel"); }));

    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{1}));
    EXPECT_FALSE(shows(card, "revertButton"));
    EXPECT_FALSE(child<QPushButton>(card, "pushButton")->isEnabled());
    EXPECT_EQ(card.model().look().border, ColorRole::Secondary);
}

// A failed push is never drawn as a success: the card keeps its edits and shows the service's message beside a
// red warning until the locale is clean.
TEST_F(LocaleSectionPushTest, AFailedPushShowsAsAFailure)
{
    de->setKeywords(QStringLiteral("karte"));
    // The first PATCH gets a 409 whatever its path. The reply has to be in place before the click
    // that sends the request.
    asc.answerNth(1, "PATCH", QStringLiteral(".*"),
                  FakeAppStoreConnect::errorReply(409, QStringLiteral("ENTITY_ERROR.ATTRIBUTE.INVALID"),
                                                  QStringLiteral("An attribute value is invalid."),
                                                  QStringLiteral("Keywords are not allowed.")));
    LocaleSection card(*app, *de, holder);
    // A second card on the same holder, to see that a failure shows on the card that pushed and
    // not on each card the holder serves.
    LocaleSection other(*app, *fr, holder);
    card.show();
    other.show();

    ASSERT_TRUE(testsupport::click(child<QPushButton>(card, "pushButton")));
    ASSERT_TRUE(waitUntil([&] { return pushEnded() && shows(card, "pushFailureSymbol"); }));

    const auto* error = std::get_if<PushPhase::Error>(&service->phase());
    // An ASSERT, because the pointer is read below for the service's message.
    ASSERT_NE(error, nullptr);
    auto* failure = child<SymbolLabel>(card, "pushFailureSymbol");
    EXPECT_EQ(failure->role(), ColorRole::Red);
    EXPECT_EQ(failure->symbol(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(failure->accessibleName(), error->message);
    EXPECT_TRUE(de->isDirty());
    EXPECT_TRUE(shows(card, "unpushedMarker"));
    EXPECT_TRUE(child<QPushButton>(card, "pushButton")->isEnabled());
    EXPECT_FALSE(shows(other, "pushFailureSymbol"));  // not this card's push

    de->setKeywords(de->baseline(ListingField::keywords));  // back to clean: nothing failed is left
    QCoreApplication::processEvents();
    EXPECT_FALSE(shows(card, "pushFailureSymbol"));
    // The very text that was refused makes the locale dirty again, yet the old failure stays away:
    // it was dropped when the locale became clean, not merely hidden.
    de->setKeywords(QStringLiteral("karte"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shows(card, "pushFailureSymbol"));
}

} // namespace
