#pragma once

#include <functional>

class ListingEditorController;
class Localization;
class QWidget;

// How the listing editor makes the card of one locale. The card reads its locale and the controller's state
// (isExpanded, pushPhase, the AI actions' busy state) and calls the controller for every action; it follows
// the controller's signals itself. The editor places, orders and deletes the cards.
using LocaleCardFactory = std::function<QWidget*(Localization& localization, ListingEditorController& controller,
                                                 QWidget* parent)>;

namespace localecards {

// The editor's own interim card (InterimLocaleCard) until the full locale card takes its place here.
LocaleCardFactory interimFactory();

} // namespace localecards
