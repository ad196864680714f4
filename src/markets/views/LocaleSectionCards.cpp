/*
 * Makes locale cards and connects each one to the listing editor's controller. State flows to the
 * card through aiChanged, while the card's requests come back as controller calls or as sheets
 * presented from the card. The handlers hold the localization by address, so it has to outlive the
 * card.
 */
#include "markets/views/LocaleSectionCards.h"

#include "ai/views/GenerateListingSheet.h"
#include "editor/views/ListingEditorController.h"
#include "editor/views/LocaleSection.h"
#include "keywords/tools/views/KeywordOptimizerSheet.h"
#include "locales/views/LocaleRemovalSheet.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "ui/content/SheetPresenter.h"

#include <QPointer>

namespace {

// Shows the controller's state on the card and hands the card's requests to the controller.
void wire(LocaleSection* card, Localization& localization, ListingEditorController& controller)
{
    // Copies the AI progress for this one locale onto the card. The card is the connection's
    // context object, so the updates stop when it is destroyed.
    const auto ai = [card, &localization, &controller] {
        const LocaleAIActions& actions = controller.ai();
        card->setSyncingFromPrimary(actions.isSyncing(localization.locale()));
        card->setFillingMissing(actions.isFilling(localization.locale()));
        card->setPropagation(actions.propagatingField(), actions.propagateProgress());
    };
    QObject::connect(&controller, &ListingEditorController::aiChanged, card, ai);
    // Run once by hand: a card made while a sync or fill is under way must show it without waiting
    // for the next aiChanged.
    ai();

    Localization* loc = &localization;
    ListingEditorController* c = &controller;
    QObject::connect(card, &LocaleSection::toggleRequested, c, [c, loc] { c->toggleExpansion(loc->locale()); });
    QObject::connect(card, &LocaleSection::revertRequested, c, [c, loc] { c->revertLocalization(loc); });
    QObject::connect(card, &LocaleSection::generateDraftRequested, c, [card, c, loc] {
        c->openGenerateDraft(loc);
        // openGenerateDraft may end without choosing this locale for a draft, so its outcome is
        // read back from the controller before a sheet is made.
        if (!c->hasAppBrief() || c->generateSheetLocale() != loc)
            return;  // the brief comes first
        auto* sheet = new GenerateListingSheet(c->app(), loc->locale(), *c->app().context(), card->window());
        SheetPresenter::of(card).present(sheet);
    });
    QObject::connect(card, &LocaleSection::syncFromPrimaryRequested, c, [c, loc] { c->syncFromPrimary(loc); });
    QObject::connect(card, &LocaleSection::fillMissingRequested, c, [c, loc] { c->fillMissing(loc); });
    QObject::connect(card, &LocaleSection::propagateRequested, c,
                     [c, loc](AIField field) { c->propagateField(field, loc); });
    QObject::connect(card, &LocaleSection::optimizerRequested, c, [card, c, loc] {
        auto* sheet = new KeywordOptimizerSheet(c->app(), *loc, *c->app().context(), c->nav(), card->window());
        SheetPresenter::of(card).present(sheet);
    });
    QObject::connect(card, &LocaleSection::removeRequested, c, [card, c, loc] {
        AppRecord& app = c->app();
        // Removal is offered for App Store locales other than the primary one; for anything else
        // the request ends here without a sheet.
        if (app.storefront() != Storefront::appStore || loc->locale() == app.primaryLocale())
            return;
        // The removal may end after the editor has gone; it then has nothing to forget.
        QPointer<ListingEditorController> editor = c;
        // The code is copied because the callback runs around the removal of loc and must not read
        // it.
        const QString code = loc->locale();
        auto* sheet = new LocaleRemovalSheet(app, *loc, [editor, code] {
            // toggleExpansion flips the state, so calling it for a collapsed locale would expand
            // it. The check makes this a collapse only.
            if (editor && editor->expandedLocales().contains(code))
                editor->toggleExpansion(code);
        }, card->window());
        SheetPresenter::of(card).present(sheet);
    });
    card->setRemoveEnabled(true);
    card->setGenerateEnabled(true);
}

} // namespace

LocaleCardFactory localecards::sectionFactory()
{
    return [](Localization& localization, ListingEditorController& controller, QWidget* parent) {
        auto* card = new LocaleSection(controller.app(), localization, controller.pushHolder(), parent);
        wire(card, localization, controller);
        // The expand function holds a plain pointer to the card, so it may be called only while
        // the card lives.
        return LocaleCard{card, [card](bool expanded) { card->setExpanded(expanded); }};
    };
}
